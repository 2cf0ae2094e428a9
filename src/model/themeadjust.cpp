#include "themeadjust.h"

#include "colourscience.h"
#include "readablefix.h"

#include <QList>
#include <array>
#include <functional>

#include <algorithm>
#include <cmath>

using ColourScience::OkLch;

namespace {

// The roles read against the background, whose contrast the sliders and the
// variants set.
QList<ContrastRule> rulesOnBackground()
{
    QList<ContrastRule> rules;
    for (const ContrastRule &r : contrastRules) {
        if (r.against == Role::Background)
            rules.append(r);
    }
    return rules;
}

double wrapHue(double h)
{
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

constexpr Color black = Color::rgb(0, 0, 0);
constexpr Color white = Color::rgb(255, 255, 255);

Color opaque(Color c)
{
    return ColourScience::blendOver(c, c);
}

// The most contrast anything can have on a background: black or white on it.
double reachOn(Color background, ContrastModel model)
{
    return std::max(contrastFigure(black, background, model), contrastFigure(white, background, model));
}

// Contrast on a scale whose steps look about equal: the log of a WCAG 2
// ratio; APCA's Lc is built to be one already.
double level(double figure, ContrastModel model)
{
    return model == ContrastModel::Wcag2 ? std::log(std::max(figure, 1.0)) : figure;
}
double figureAt(double level, ContrastModel model)
{
    return model == ContrastModel::Wcag2 ? std::exp(level) : level;
}

// The chroma a placed colour has at a lightness.
using ChromaAt = std::function<double(double)>;

// The colour of hue h, with the chroma chromaAt gives, on the lighter or the
// darker side of the background, that has `want` on it and is nearest the
// background; where the end of that side falls short, the end.
Color placeAt(double h, const ChromaAt &chromaAt, Color background, double want, bool lighter, ContrastModel model)
{
    auto colourAt = [&](double L) { return ColourScience::fromOkLch({L, chromaAt(L), h}); };
    double nearL = ColourScience::toOkLch(background).L;
    double farL = lighter ? 1.0 : 0.0;
    if (contrastFigure(colourAt(farL), background, model) < want)
        return colourAt(farL);
    for (int i = 0; i < 40; ++i) {
        const double mid = (nearL + farL) / 2;
        (contrastFigure(colourAt(mid), background, model) >= want ? farL : nearL) = mid;
    }
    return colourAt(farL);
}

// A highlight of the given hue and chroma at the distance `want` from the
// background in OKLab, on the given side in lightness (the other side where
// that one has no room), or as far as it goes.
Color placeHighlight(const OkLch &look, Color background, double want, bool lighter)
{
    const double backgroundL = ColourScience::toOkLch(background).L;
    auto colourAt = [&](double L) { return ColourScience::fromOkLch({L, look.C, look.h}); };
    auto distance = [&](double L) { return ColourScience::seenDistance(colourAt(L), background); };
    for (bool side : {lighter, !lighter}) {
        double nearL = backgroundL;
        double farL = side ? 1.0 : 0.0;
        if (distance(farL) < want)
            continue;
        if (distance(nearL) >= want)
            return colourAt(nearL);
        for (int i = 0; i < 40; ++i) {
            const double mid = (nearL + farL) / 2;
            (distance(mid) >= want ? farL : nearL) = mid;
        }
        return colourAt(farL);
    }
    return colourAt(lighter ? 1.0 : 0.0);
}

// The old way for a translucent colour, which shows what is under it: its own
// lightness moved with the background's.
Color shifted(Color c, const ColourAdjustment &adjustment)
{
    OkLch lch = ColourScience::toOkLch(c);
    lch.L = std::clamp(lch.L + adjustment.lightness, 0.0, 1.0);
    lch.C *= std::max(adjustment.chroma, 0.0);
    lch.h = wrapHue(lch.h + adjustment.hueRotation);
    return ColourScience::fromOkLch(lch, c.alpha);
}

// The contrast slider: a role's level as a share u of the most the background
// allows, raised to the power 2^-s, so that each step looks alike and the
// order of the roles is kept; at +1 (the square root) the faint come up most
// and nothing but what was black or white already reaches it, the roles still
// apart; below 0 no role goes under its need (or under where it was, if it was
// under it already).
double contrastLevel(double level, double needLevel, double reachLevel, double slider)
{
    if (slider == 0 || reachLevel <= 0)
        return level;
    const double u = std::clamp(level / reachLevel, 0.0, 1.0);
    const double out = std::pow(u, std::pow(2.0, -1.0 * std::clamp(slider, -1.0, 1.0))) * reachLevel;
    return slider < 0 ? std::max(out, std::min(level, needLevel)) : out;
}

} // namespace

Theme adjustColours(const Theme &theme, const ColourAdjustment &adjustment, const ReadabilityTarget &target)
{
    if (adjustment.isIdentity())
        return theme;
    const ContrastModel model = target.model();
    const double chromaFactor = std::max(adjustment.chroma, 0.0);
    Theme out = theme;

    const Color oldBackground = opaque(theme.color(Role::Background));
    const OkLch oldBackgroundLch = ColourScience::toOkLch(oldBackground);
    const Color givenBackground = theme.color(Role::Background);
    out.setColor(Role::Background,
                 ColourScience::fromOkLch({std::clamp(oldBackgroundLch.L + adjustment.lightness, 0.0, 1.0),
                                           oldBackgroundLch.C * chromaFactor,
                                           wrapHue(oldBackgroundLch.h + adjustment.hueRotation)},
                                          givenBackground.alpha));
    const Color background = opaque(out.color(Role::Background));
    const double backgroundL = ColourScience::toOkLch(background).L;

    const double reachLevel = level(reachOn(background, model), model);
    for (const ContrastRule &rule : rulesOnBackground()) {
        const Color c = theme.color(rule.role);
        if (c.alpha != 0) {
            out.setColor(rule.role, shifted(c, adjustment));
            continue;
        }
        const double want =
            figureAt(contrastLevel(level(measureContrast(theme, rule, model), model),
                                   level(neededFor(rule, target), model), reachLevel, adjustment.contrast),
                     model);
        // Moved as the background moved, if that keeps its contrast (a hue
        // turned all the way round comes back to the very same colour).
        const Color moved = shifted(c, adjustment);
        if (std::abs(contrastFigure(moved, background, model) / want - 1) < 0.01) {
            out.setColor(rule.role, moved);
            continue;
        }
        const OkLch lch = ColourScience::toOkLch(c);
        // The side it was on; level with the background, the side text goes.
        const bool lighter = lch.L > oldBackgroundLch.L || (lch.L == oldBackgroundLch.L && backgroundL < 0.5);
        const double chroma = lch.C * chromaFactor;
        const auto place = [&](double figure) {
            out.setColor(rule.role, placeAt(
                                        wrapHue(lch.h + adjustment.hueRotation), [chroma](double) { return chroma; },
                                        background, figure, lighter, model));
        };
        place(want);
        // Less contrast stops where source code would no longer read on a
        // highlight it read on (the highlights are placed below, by their
        // distance from the background, which this does not change).
        if (rule.role == Role::Source && adjustment.contrast < 0) {
            Theme trial = out;
            for (Role highlight : highlightRoles)
                trial.setColor(highlight, theme.color(highlight));
            const double was = measureContrast(theme, rule, model);
            for (double figure = want; figure < was; figure = std::min(was, figure * 1.05)) {
                trial.setColor(Role::Source, out.color(Role::Source));
                bool reads = true;
                for (Role highlight : highlightRoles) {
                    const ContrastRule on{Role::Source, highlight, NeedKind::Text};
                    reads = reads
                            && (measureContrast(theme, on, model) < neededFor(on, target)
                                || measureContrast(trial, on, model) >= neededFor(on, target));
                }
                if (reads)
                    break;
                place(std::min(was, figure * 1.05));
            }
        }
    }

    for (Role highlight : highlightRoles) {
        const Color c = theme.color(highlight);
        if (c.alpha != 0) {
            out.setColor(highlight, shifted(c, adjustment));
            continue;
        }
        const double distance = ColourScience::seenDistance(c, oldBackground);
        const Color moved = shifted(c, adjustment);
        if (std::abs(ColourScience::seenDistance(moved, background) - distance) < 0.002) {
            out.setColor(highlight, moved);
            continue;
        }
        const OkLch lch = ColourScience::toOkLch(c);
        out.setColor(highlight, placeHighlight({lch.L, lch.C * chromaFactor, wrapHue(lch.h + adjustment.hueRotation)},
                                               background, distance, lch.L >= oldBackgroundLch.L));
    }
    return out;
}

bool isLightBackground(Color background)
{
    const Color opaqueBackground = Color::rgb(background.red, background.green, background.blue);
    return ColourScience::contrastRatio(black, opaqueBackground)
           >= ColourScience::contrastRatio(white, opaqueBackground);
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

namespace {

// Where in the band from its need to variantCeiling times its need a role
// goes: 4 % above the need at the bottom and 2 % below the ceiling at the top,
// so that 8-bit rounding never takes it out.
constexpr double bandBottom = 1.04;
constexpr double bandTop = variantCeiling * 0.98;
// Highlights closer than this to their background get it, to be seen with room.
constexpr double variantHighlightDistance = visibleHighlightDistance + 0.008;
// The most chroma a variant's background keeps, so that it stays a tint.
constexpr double lightBackgroundChroma = 0.015;
constexpr double darkBackgroundChroma = 0.04;

} // namespace

Theme makeVariant(const Theme &theme, VariantKind kind, const ReadabilityTarget &target, ReadableOutcome *finish)
{
    const ContrastModel model = target.model();
    const bool light = kind == VariantKind::Light;
    Theme out = theme;
    out.name = variantName(theme.name, kind);

    const Color oldBackground = opaque(theme.color(Role::Background));
    const OkLch oldLch = ColourScience::toOkLch(oldBackground);
    const bool wasLight = isLightBackground(oldBackground);
    // A deep dark turns into a near white and back; a theme of the kind asked
    // for keeps its lightness within the range.
    const double turnedL = wasLight == light ? oldLch.L : 1.22 - oldLch.L;
    const double newL = light ? std::clamp(turnedL, lightVariantFrom, lightVariantTo)
                              : std::clamp(turnedL, darkVariantFrom, darkVariantTo);
    const Color background = ColourScience::fromOkLch(
        {newL, std::min(oldLch.C, light ? lightBackgroundChroma : darkBackgroundChroma), oldLch.h});
    out.setColor(Role::Background, background);
    const bool textLighter = !isLightBackground(background);
    const double reach = reachOn(background, model);

    // Where each role stood among the roles of its kind, on a log scale of
    // contrast, from the faintest (0) to the boldest (1): its place in the band.
    const QList<ContrastRule> onBackground = rulesOnBackground();
    QList<double> levels;
    std::array<std::pair<double, double>, 2> spread{{{HUGE_VAL, -HUGE_VAL}, {HUGE_VAL, -HUGE_VAL}}}; // per NeedKind
    for (const ContrastRule &rule : onBackground) {
        const double l = std::log(std::max(measureContrast(theme, rule, model), 1e-3));
        levels.append(l);
        auto &[least, most] = spread[size_t(rule.kind)];
        least = std::min(least, l);
        most = std::max(most, l);
    }
    for (qsizetype i = 0; i < onBackground.size(); ++i) {
        const ContrastRule &rule = onBackground.at(i);
        const double need = neededFor(rule, target);
        const auto [least, most] = spread[size_t(rule.kind)];
        const double t = most > least ? (levels.at(i) - least) / (most - least) : 0.5;
        const double want =
            std::min(need * std::exp(std::log(bandBottom) + t * (std::log(bandTop) - std::log(bandBottom))),
                     std::max(need * bandBottom, 0.95 * reach));
        const OkLch was = ColourScience::toOkLch(ColourScience::blendOver(theme.color(rule.role), oldBackground));
        const double wasMost = ColourScience::maxChroma(was.L, was.h);
        const double share = ColourScience::hasHue(was) && wasMost > 0 ? std::min(was.C / wasMost, 1.0) : 0;
        const ChromaAt chroma = [&](double L) {
            if (!ColourScience::hasHue(was))
                return was.C;
            const double most = ColourScience::maxChroma(L, was.h);
            return std::max(share * most, std::min(was.C, most));
        };
        out.setColor(rule.role, placeAt(was.h, chroma, background, want, textLighter, model));
    }

    // Highlights stay as far off as they were, towards the text if they were.
    const bool oldTextLighter = !wasLight;
    for (Role highlight : highlightRoles) {
        const Color was = ColourScience::blendOver(theme.color(highlight), oldBackground);
        const OkLch lch = ColourScience::toOkLch(was);
        const bool towardsText = (lch.L > oldLch.L) == oldTextLighter;
        const double distance = std::max(ColourScience::seenDistance(was, oldBackground), variantHighlightDistance);
        out.setColor(highlight, placeHighlight(lch, background, distance, towardsText == textLighter));
    }

    ReadableOptions options;
    options.target = target;
    options.ceiling = variantCeiling;
    ReadableOutcome readable = makeReadable(out, options);
    if (finish)
        *finish = readable;
    return readable.theme;
}
