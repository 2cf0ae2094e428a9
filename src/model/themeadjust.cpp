#include "themeadjust.h"

#include "colourscience.h"
#include "readablefix.h"

#include <algorithm>
#include <cmath>

using ColourScience::OkLch;

namespace {

// The roles read against the background, whose lightness the contrast slider
// and the variants set relative to it.
bool drawnOnBackground(Role role)
{
    return std::any_of(contrastRules.begin(), contrastRules.end(),
                       [role](const ContrastRule &r) { return r.role == role && r.against == Role::Background; });
}

bool isHighlight(Role role)
{
    return std::any_of(contrastRules.begin(), contrastRules.end(),
                       [role](const ContrastRule &r) { return r.against == role && role != Role::Background; });
}

double wrapHue(double h)
{
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

// Contrast for the variants' backgrounds: what black or white text has on them.
constexpr double variantTextRoom = 7.0;
constexpr Color black = Color::rgb(0, 0, 0);
constexpr Color white = Color::rgb(255, 255, 255);

bool roomyFor(Color background, VariantKind kind)
{
    return ColourScience::contrastRatio(kind == VariantKind::Light ? black : white, background) >= variantTextRoom;
}

// The background mirrored in lightness, then moved on towards white (light)
// or black (dark) until its text has room.
OkLch variantBackground(const OkLch &old, VariantKind kind)
{
    OkLch mirrored{1 - old.L, old.C, old.h};
    if (roomyFor(ColourScience::fromOkLch(mirrored), kind))
        return mirrored;
    // Black on white and white on black have 21:1, so the far end is roomy.
    double lo = mirrored.L;
    double hi = kind == VariantKind::Light ? 1.0 : 0.0;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        (roomyFor(ColourScience::fromOkLch({mid, old.C, old.h}), kind) ? hi : lo) = mid;
    }
    return {hi, old.C, old.h};
}

// A colour with start's hue and chroma, as near the background's lightness
// as it can be while having `target`:1 on it, on the side text goes for this
// background: dark text on a light one. Where that side cannot reach the
// target the colour goes as far as it can, and where it cannot even reach
// `needed` it goes to the other side.
Color placeAtContrast(const OkLch &start, Color background, double target, double needed)
{
    const OkLch fromBackground{ColourScience::toOkLch(background).L, start.C, start.h};
    const bool darkText = isLightBackground(background);
    for (bool dark : {darkText, !darkText}) {
        const double reach = ColourScience::contrastRatio(dark ? black : white, background);
        if (reach < needed)
            continue;
        const double want = std::min(target, reach);
        const std::optional<Color> c = nearestLightness(
            fromBackground, [&](Color c) { return ColourScience::contrastRatio(c, background) >= want; },
            dark ? LightnessSide::Darker : LightnessSide::Lighter);
        // Black or white themselves reach it, so only a start already there misses.
        return c.value_or(dark ? black : white);
    }
    // Needs above 4.58 can be out of reach on a mid tone; take the better end.
    return darkText ? black : white;
}

// The most contrast text can have on a background: black or white on it.
double reachOn(Color background)
{
    return std::max(ColourScience::contrastRatio(black, background), ColourScience::contrastRatio(white, background));
}

// How near the new background's reach the highest contrast of a variant goes,
// leaving its colours some chroma rather than black or white.
constexpr double topOfRange = 0.95;

} // namespace

Theme adjustColours(const Theme &theme, const ColourAdjustment &adjustment)
{
    if (adjustment.isIdentity())
        return theme;
    const double backgroundL =
        std::clamp(ColourScience::toOkLch(theme.color(Role::Background)).L + adjustment.lightness, 0.0, 1.0);
    Theme out = theme;
    for (const RoleInfo &info : roleTable) {
        const Color c = theme.color(info.role);
        OkLch lch = ColourScience::toOkLch(c);
        lch.L = std::clamp(lch.L + adjustment.lightness, 0.0, 1.0);
        if (adjustment.contrast != 0 && drawnOnBackground(info.role)) {
            const double offset = lch.L - backgroundL;
            if (adjustment.contrast < 0) {
                lch.L = backgroundL + offset * (1 + std::max(adjustment.contrast, -1.0));
            } else {
                // Text level with the background goes the way text goes on it.
                const bool lighter = offset > 0 || (offset == 0 && backgroundL < 0.5);
                lch.L += std::min(adjustment.contrast, 1.0) * ((lighter ? 1.0 : 0.0) - lch.L);
            }
        }
        lch.C *= std::max(adjustment.chroma, 0.0);
        lch.h = wrapHue(lch.h + adjustment.hueRotation);
        out.setColor(info.role, ColourScience::fromOkLch(lch, c.alpha));
    }
    return out;
}

bool isLightBackground(Color background)
{
    const Color opaque = Color::rgb(background.red, background.green, background.blue);
    return ColourScience::contrastRatio(black, opaque) >= ColourScience::contrastRatio(white, opaque);
}

QString variantName(const QString &name, VariantKind kind)
{
    QString base = name;
    for (QLatin1String suffix : {QLatin1String(" Light"), QLatin1String(" Dark")}) {
        if (base.endsWith(suffix)) {
            base.chop(suffix.size());
            break;
        }
    }
    const QLatin1String word(kind == VariantKind::Light ? "Light" : "Dark");
    return base.isEmpty() ? QString(word) : base + QLatin1Char(' ') + word;
}

Theme makeVariant(const Theme &theme, VariantKind kind)
{
    Theme out = theme;
    out.name = variantName(theme.name, kind);

    const Color oldBackground = ColourScience::blendOver(theme.color(Role::Background), theme.color(Role::Background));
    if (isLightBackground(oldBackground) != (kind == VariantKind::Light)) {
        const OkLch oldLch = ColourScience::toOkLch(oldBackground);
        const OkLch newLch = variantBackground(oldLch, kind);
        const Color background = ColourScience::fromOkLch(newLch);
        out.setColor(Role::Background, background);
        for (const RoleInfo &info : roleTable) {
            const OkLch was = ColourScience::toOkLch(ColourScience::blendOver(theme.color(info.role), oldBackground));
            if (isHighlight(info.role)) {
                // On the other side of the background, as far from it as before.
                out.setColor(info.role, ColourScience::fromOkLch({newLch.L - (was.L - oldLch.L), was.C, was.h}));
            }
        }
        const double oldReach = reachOn(oldBackground);
        const double newTop = reachOn(background) * topOfRange;
        for (const ContrastRule &rule : contrastRules) {
            if (rule.against != Role::Background)
                continue;
            const OkLch was = ColourScience::toOkLch(ColourScience::blendOver(theme.color(rule.role), oldBackground));
            double target = std::max(measureContrast(theme, rule), rule.needed);
            // Where the new background has less room than the old, the
            // contrasts above the need shrink in proportion (on a log scale),
            // so that the roles stay apart rather than all end up black.
            if (target > rule.needed && oldReach > newTop && newTop > rule.needed)
                target =
                    rule.needed
                    * std::pow(newTop / rule.needed, std::log(target / rule.needed) / std::log(oldReach / rule.needed));
            out.setColor(rule.role, placeAtContrast(was, background, target, rule.needed));
        }
    }
    return makeReadable(out).theme;
}
