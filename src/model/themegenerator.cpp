#include "themegenerator.h"

#include "colourscience.h"
#include "readability.h"
#include "readablefix.h"
#include "themeadjust.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <functional>
#include <optional>

using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

constexpr Color black = Color::rgb(0, 0, 0);
constexpr Color white = Color::rgb(255, 255, 255);

// Kept inside the promised tolerance so that the promise holds with room.
constexpr double searchHueTolerance = generatorHueTolerance - 1.5;

// Where the text roles are first tried, from 0 (the contrast they need) to 1
// (black or white), on a log scale of contrast, which spaces them about
// evenly to the eye on light and dark backgrounds alike: source code boldest,
// comments quietest, the accents between, each level far enough from the
// next to tell apart. The later layouts are tried when the first cannot keep
// every promise.
struct Layout
{
    double source;
    double keywords;
    double strings;
    double numbers;
    double comments;
};
constexpr std::array<Layout, 4> layouts{{
    {0.85, 0.5, 0.3, 0.42, 0.06},
    {0.9, 0.3, 0.55, 0.42, 0.05},
    {0.95, 0.65, 0.4, 0.25, 0.12},
    {0.7, 0.95, 0.45, 0.6, 0.15},
}};

constexpr double sourceChroma = 0.03;
// Paler accents are given this much, so that their hue shows in text.
constexpr double leastAccentChroma = 0.08;
constexpr double unmatchedHue = 27; // red: an error
constexpr double coolHue = 250;     // the tint of a theme without any hue
constexpr double linkHue = 240;     // links are blue where blue is free
// How far the highlights stand off the background in OKLab: the debugger's
// line plainly, the block highlights less.
constexpr double debuggerDistance = 0.09;
constexpr double blocksDistance = 0.06;
// The chroma of a highlight: a tint of the background's hue, a little more
// than the background has, never a colour of its own.
constexpr double leastHighlightChroma = 0.008;
constexpr double mostHighlightChroma = 0.05;

// The accent roles: keywords, strings, numbers.
constexpr std::array<Role, 3> accentRoles{Role::Keywords, Role::Strings, Role::Integers};
QLatin1String accentOrdinal(size_t i)
{
    static constexpr std::array<QLatin1String, 3> names{QLatin1String("first"), QLatin1String("second"),
                                                        QLatin1String("third")};
    return names[i];
}

struct Setup
{
    ReadabilityTarget target;
    ContrastModel model = ContrastModel::Wcag2;
    Color given;      // the background as given
    Color background; // as the editor paints it
    double backgroundL = 0;
    bool darkText = true;
    double extremeL = 0;                         // black or white
    double reach = 0;                            // the contrast of black or white on it
    std::array<std::optional<double>, 3> hues{}; // per accent role; none: grey
    std::array<double, 3> chroma{};
    std::array<bool, 3> promised{};              // the role keeps a given accent's hue
    std::array<std::optional<Color>, 3> exact{}; // the accents as given, tried first
    double tintHue = coolHue;                    // source code, comments and the quiet roles
    double urlHue = linkHue;
    double backgroundC = 0;
    std::optional<double> backgroundHue;
    QString name;

    double figure(Color c) const { return contrastFigure(c, background, model); }
    double textNeed() const { return target.need(NeedKind::Text); }
    double hintNeed() const { return target.need(NeedKind::Hint); }
};

double ratioOf(const Theme &t, Role role, const Setup &s)
{
    return measureContrast(t, ContrastRule{role, Role::Background, NeedKind::Text}, s.model);
}

// The lightness, towards the text side, at which a grey has `ratio` on the
// background; black or white when none has.
double greyLightnessFor(const Setup &s, double ratio)
{
    double lo = s.backgroundL; // too little
    double hi = s.extremeL;
    if (s.figure(ColourScience::fromOkLch({hi, 0, 0})) < ratio)
        return hi;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        (s.figure(ColourScience::fromOkLch({mid, 0, 0})) >= ratio ? hi : lo) = mid;
    }
    return hi;
}

// How far apart two hues stay at one lightness for normal vision and
// red-green colour blindness: the smaller of the three distances.
double redGreenSafeDistance(double h1, double h2, double L)
{
    const Color a = ColourScience::fromOkLch({L, 0.12, h1});
    const Color b = ColourScience::fromOkLch({L, 0.12, h2});
    double d = 2;
    for (Vision v : {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia})
        d = std::min(d, ColourScience::okLabDistance(ColourScience::simulate(a, v), ColourScience::simulate(b, v)));
    return d;
}

Setup setUp(Color background, const QList<Color> &accents, const QString &name, const ReadabilityTarget &target)
{
    Setup s;
    s.target = target;
    s.model = target.model();
    s.name = name;
    s.given = background;
    s.background = Color::rgb(background.red, background.green, background.blue);
    const OkLch bg = ColourScience::toOkLch(s.background);
    s.backgroundL = bg.L;
    s.darkText = isLightBackground(s.background);
    s.extremeL = s.darkText ? 0 : 1;
    s.reach = s.figure(s.darkText ? black : white);
    s.backgroundC = bg.C;
    if (ColourScience::hasHue(bg))
        s.backgroundHue = bg.h;

    for (size_t i = 0; i < accentRoles.size() && i < size_t(accents.size()); ++i) {
        const Color a = accents.at(qsizetype(i));
        const OkLch lch = ColourScience::toOkLch(Color::rgb(a.red, a.green, a.blue));
        if (ColourScience::hasHue(lch)) {
            s.hues[i] = lch.h;
            s.chroma[i] = std::max(lch.C, leastAccentChroma);
            s.promised[i] = true;
        }
        s.exact[i] = Color::rgb(a.red, a.green, a.blue);
    }
    const double midL = (greyLightnessFor(s, s.textNeed()) + s.extremeL) / 2;
    // A second hue of its own: the one furthest from the first, red-green
    // blindness included.
    if (accents.size() < 2 && s.hues[0]) {
        double best = -1;
        for (double offset : {180.0, 150.0, 210.0, 120.0, 240.0, 90.0, 270.0}) {
            const double h = std::fmod(*s.hues[0] + offset, 360.0);
            const double d = redGreenSafeDistance(*s.hues[0], h, midL);
            if (d > best) {
                best = d;
                s.hues[1] = h;
            }
        }
        s.chroma[1] = s.chroma[0];
    }
    // A third of its own: as far round the circle from the others as can be.
    if (accents.size() < 3 && (s.hues[0] || s.hues[1])) {
        double best = -1;
        for (int h = 0; h < 360; h += 5) {
            double nearest = 360;
            for (size_t i = 0; i < 2; ++i) {
                if (s.hues[i])
                    nearest = std::min(nearest, ColourScience::hueDifference(h, *s.hues[i]));
            }
            if (nearest > best) {
                best = nearest;
                s.hues[2] = h;
            }
        }
        s.chroma[2] = std::max(s.chroma[0], s.chroma[1]);
    }
    if (ColourScience::hasHue(bg))
        s.tintHue = bg.h;
    else if (s.hues[0])
        s.tintHue = *s.hues[0];
    // Links: a hue none of the accents has; blue where blue stands 60 degrees
    // from them all, else the hue nearest blue as far from them as can be.
    auto nearestAccent = [&](double h) {
        double nearest = 360;
        for (const std::optional<double> &accent : s.hues) {
            if (accent)
                nearest = std::min(nearest, ColourScience::hueDifference(h, *accent));
        }
        return nearest;
    };
    double furthest = 0;
    for (int h = 0; h < 360; h += 5)
        furthest = std::max(furthest, nearestAccent(h));
    const double enough = std::min(furthest, 60.0);
    for (int step = 0; step <= 36; ++step) {
        const double h = std::fmod(linkHue + (step % 2 ? 1 : -1) * ((step + 1) / 2) * 5.0 + 360.0, 360.0);
        if (nearestAccent(h) >= enough) {
            s.urlHue = h;
            break;
        }
    }
    return s;
}

// One attempt at a theme: the roles placed one after another, each at the
// lightness nearest its plan that keeps every promise towards the roles placed
// before it.
class Builder
{
public:
    Builder(const Setup &setup, const Layout &layout, QList<Vision> visions)
        : s(setup)
        , layout(layout)
        , visions(std::move(visions))
    {
        theme.name = s.name;
        theme.font = FontRole::defaultFont;
        theme.size = SizeRole::defaultSize;
        theme.colors.fill(s.background);
        theme.setColor(Role::Background, s.given);
    }

    Theme build()
    {
        const OkLch source{text(layout.source), sourceChroma, s.tintHue};
        place(Role::Source, source);
        for (size_t i = 0; i < accentRoles.size(); ++i) {
            const double p = i == 0 ? layout.keywords : i == 1 ? layout.strings : layout.numbers;
            const OkLch plan = s.hues[i] ? OkLch{text(p), s.chroma[i], *s.hues[i]} : OkLch{text(p), 0, 0};
            place(accentRoles[i], plan, {}, s.promised[i] ? s.hues[i] : std::nullopt, s.exact[i]);
            if (i == 1)
                placeComments();
        }
        theme.setColor(Role::Floats, theme.color(Role::Integers));

        const OkLch accent = s.hues[0] ? OkLch{0, std::max(s.chroma[0], leastAccentChroma), *s.hues[0]}
                                       : OkLch{0, sourceChroma, s.tintHue};
        const bool anyHue = s.hues[0] || s.hues[1] || s.hues[2];
        place(Role::Urls, {text(0.72), anyHue ? std::max(accent.C, leastAccentChroma) : sourceChroma,
                           anyHue ? s.urlHue : s.tintHue});
        place(Role::Cursor, {text(0.9), accent.C, accent.h});
        const double commentsC = ColourScience::toOkLch(theme.color(Role::Comments)).C;
        place(Role::Autocomplete, {nonText(0.45), commentsC, s.tintHue},
              [this](const Theme &t) { return ratio(t, Role::Autocomplete) < ratio(t, Role::Source); });
        place(Role::Matched, {nonText(0.5), 0.06, s.tintHue});
        place(Role::Unmatched, {text(0.35), 0.2, unmatchedHue});

        placeHighlight(Role::Debugger, debuggerDistance);
        placeHighlight(Role::Blocks, blocksDistance);
        return theme;
    }

private:
    using Check = std::function<bool(const Theme &)>;

    const Setup &s;
    const Layout &layout;
    const QList<Vision> visions;
    Theme theme;
    std::bitset<roleCount> placed;

    // The lightness of a grey p of the way from `from`:1 to `to`:1, on a log scale.
    double between(double from, double to, double p) const
    {
        return greyLightnessFor(s, from * std::pow(std::max(to, from) / from, p));
    }
    double text(double p) const { return between(s.textNeed(), s.reach, p); }
    double nonText(double p) const { return between(s.hintNeed(), s.textNeed(), p); }

    double ratio(const Theme &t, Role role) const
    {
        return measureContrast(t, ContrastRule{role, Role::Background, NeedKind::Text}, s.model);
    }

    bool passesOnBackground(const Theme &t, Role role) const
    {
        return std::all_of(contrastRules.begin(), contrastRules.end(), [&](const ContrastRule &r) {
            return r.role != role || r.against != Role::Background
                   || measureContrast(t, r, s.model) >= neededFor(r, s.target);
        });
    }

    // How the roles a role pairs with look, under each vision, for those
    // already placed: worked out once per role rather than per candidate.
    QList<ColourScience::OkLab> partnersOf(Role role) const
    {
        QList<ColourScience::OkLab> labs;
        for (const RolePair &pair : lookAlikeRules) {
            if (pair.first != role && pair.second != role)
                continue;
            const Role other = pair.first == role ? pair.second : pair.first;
            if (placed.test(size_t(other))) {
                for (Vision v : visions)
                    labs.append(seenAs(theme, other, v));
            }
        }
        return labs;
    }

    // partners as partnersOf gives them: vision after vision for each partner.
    bool apart(const Theme &t, Role role, const QList<ColourScience::OkLab> &partners) const
    {
        if (partners.isEmpty())
            return true;
        // Vision by vision, so that a candidate turned down with normal vision
        // costs no simulation.
        for (qsizetype v = 0; v < visions.size(); ++v) {
            const ColourScience::OkLab own = seenAs(t, role, visions.at(v));
            for (qsizetype i = v; i < partners.size(); i += visions.size()) {
                if (ColourScience::okLabDistance(own, partners.at(i)) < lookAlikeDistance)
                    return false;
            }
        }
        return true;
    }

    bool apartFromPlaced(const Theme &t, Role role) const { return apart(t, role, partnersOf(role)); }

    // The colour nearest the plan in lightness that passes on the background,
    // stays apart from the roles placed before and passes `extra`; its chroma
    // tried as planned, then more, then less. When nothing works the plan is
    // kept and the promise it breaks is reported at the end.
    void place(Role role, const OkLch &plan, const Check &extra = {}, std::optional<double> keepHue = std::nullopt,
               std::optional<Color> exact = std::nullopt)
    {
        const QList<ColourScience::OkLab> partners = partnersOf(role);
        Theme trial = theme;
        auto accept = [&](Color c) {
            trial.setColor(role, c);
            if (keepHue && ColourScience::hueDifference(ColourScience::toOkLch(c).h, *keepHue) > searchHueTolerance)
                return false;
            return passesOnBackground(trial, role) && (!extra || extra(trial)) && apart(trial, role, partners);
        };
        placed.set(size_t(role));
        // A colour the user gave is kept where it can be.
        if (exact && accept(*exact)) {
            theme.setColor(role, *exact);
            return;
        }
        for (double factor : {1.0, 1.6, 0.6}) {
            if (plan.C == 0 && factor != 1.0)
                break;
            const OkLch tried{plan.L, plan.C * factor, plan.h};
            const Color first = ColourScience::fromOkLch(tried);
            if (accept(first)) {
                theme.setColor(role, first);
                return;
            }
            if (const std::optional<Color> c = nearestLightness(tried, accept)) {
                theme.setColor(role, *c);
                return;
            }
        }
        theme.setColor(role, ColourScience::fromOkLch(plan));
    }

    // Clearly quieter than source code where there is room for it: a fifth
    // less contrast and less chroma; otherwise just less of each.
    void placeComments()
    {
        const Color source = theme.color(Role::Source);
        const double sourceC = ColourScience::toOkLch(source).C;
        const OkLch plan{text(layout.comments), sourceC / 2, s.tintHue};
        const double sourceRatio = ratio(theme, Role::Source);
        auto quieter = [=, this](double ratioMargin, double chromaMargin) {
            return [=, this](const Theme &t) {
                return ratio(t, Role::Comments) * ratioMargin < sourceRatio
                       && ColourScience::toOkLch(t.color(Role::Comments)).C + chromaMargin < sourceC;
            };
        };
        place(Role::Comments, plan, quieter(1.2, 0.005));
        if (!quieter(1.2, 0.005)(theme) || !apartFromPlaced(theme, Role::Comments)
            || !passesOnBackground(theme, Role::Comments))
            place(Role::Comments, plan, quieter(1.0, 0.0));
    }

    // A tint of the background's own hue, `distance` off it in OKLab towards
    // the text, with source code readable on it; further or the other way
    // where that cannot be.
    void placeHighlight(Role role, double distance)
    {
        const double chroma = std::clamp(s.backgroundC * 1.5, leastHighlightChroma, mostHighlightChroma);
        const double hue = s.backgroundHue.value_or(s.tintHue);
        const Color background = s.background;
        const ContrastRule rule{Role::Source, role, NeedKind::Text};
        Theme trial = theme;
        auto readableOn = [&](Color c) {
            trial.setColor(role, c);
            return measureContrast(trial, rule, s.model) >= neededFor(rule, s.target);
        };
        for (bool towardsText : {true, false}) {
            const double endL = towardsText ? s.extremeL : 1 - s.extremeL;
            auto colourAt = [&](double L) { return ColourScience::fromOkLch({L, chroma, hue}); };
            auto off = [&](double L) { return ColourScience::seenDistance(colourAt(L), background); };
            if (off(endL) < distance)
                continue;
            double nearL = s.backgroundL;
            double farL = endL;
            for (int i = 0; i < 30; ++i) {
                const double mid = (nearL + farL) / 2;
                (off(mid) >= distance ? farL : nearL) = mid;
            }
            const Color c = colourAt(farL);
            if (readableOn(c) && off(farL) >= visibleHighlightDistance) {
                theme.setColor(role, c);
                return;
            }
        }
        // No room at that distance: the nearest visible lightness that keeps
        // source code readable.
        const Color fallback = background;
        const std::optional<Color> c = nearestLightness(ColourScience::toOkLch(fallback), [&](Color c) {
            return readableOn(c) && ColourScience::seenDistance(c, background) >= visibleHighlightDistance;
        });
        theme.setColor(role, c.value_or(fallback));
    }
};

QString tr(const char *text)
{
    return QCoreApplication::translate("ThemeGenerator", text);
}

QStringList unmetPromises(const Setup &s, const Theme &t, const ReadabilityReport &report)
{
    QStringList unmet;
    if (t.color(Role::Background) != s.given)
        unmet << tr("The background is not the one given.");
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes)
            unmet << tr("%1 has %2 on %3, below %4.")
                         .arg(roleInfo(c.role).label, s.target.needText(std::round(c.figure * 100) / 100),
                              c.against == Role::Background ? tr("the background") : QString(roleInfo(c.against).label),
                              s.target.needText(c.needed));
    }
    for (const HighlightCheck &h : report.highlights) {
        if (!h.passes)
            unmet << hiddenHighlightText(h) + QLatin1Char('.');
    }
    for (const LookAlike &l : report.lookAlikes) {
        if (l.vision != Vision::Tritanopia)
            unmet << lookAlikeText(l) + QLatin1Char('.');
    }
    for (size_t i = 0; i < accentRoles.size(); ++i) {
        if (!s.promised[i])
            continue;
        for (Role role : {accentRoles[i], i == 2 ? Role::Floats : accentRoles[i]}) {
            const double h = ColourScience::toOkLch(t.color(role)).h;
            if (ColourScience::hueDifference(h, *s.hues[i]) > generatorHueTolerance) {
                unmet << tr("%1 do not have the %2 accent's hue.").arg(roleInfo(role).label, accentOrdinal(i));
                break;
            }
        }
    }
    auto ratio = [&](Role role) {
        return measureContrast(t, ContrastRule{role, Role::Background, NeedKind::Text}, s.model);
    };
    const OkLch source = ColourScience::toOkLch(t.color(Role::Source));
    if (ratio(Role::Comments) >= ratio(Role::Source) || ColourScience::toOkLch(t.color(Role::Comments)).C >= source.C)
        unmet << tr("Comments are not quieter than source code.");
    if (ratio(Role::Autocomplete) >= ratio(Role::Source))
        unmet << tr("Autocomplete is not quieter than source code.");
    return unmet;
}

QString hexText(Color c)
{
    return QStringLiteral("#%1").arg(c.packed() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Why a given accent could not be kept: what it would fail in the theme made.
QStringList changedAccents(const Setup &s, const Theme &t, const QList<Vision> &visions)
{
    QStringList notes;
    for (size_t i = 0; i < accentRoles.size(); ++i) {
        const Role role = accentRoles[i];
        if (!s.exact[i] || t.color(role) == *s.exact[i])
            continue;
        Theme given = t;
        given.setColor(role, *s.exact[i]);
        if (role == Role::Integers)
            given.setColor(Role::Floats, *s.exact[i]);
        QStringList why;
        const double figure = ratioOf(given, role, s);
        const double need = s.textNeed();
        if (figure < need)
            why << tr("to reach %1 on the background").arg(s.target.needText(need));
        QStringList apartFrom;
        for (const RolePair &pair : lookAlikeRules) {
            if (pair.first != role && pair.second != role)
                continue;
            const Role other = pair.first == role ? pair.second : pair.first;
            if (other == Role::Floats)
                continue;
            for (Vision v : visions) {
                if (ColourScience::okLabDistance(seenAs(given, role, v), seenAs(given, other, v)) < lookAlikeDistance) {
                    apartFrom << (v == Vision::Normal
                                      ? QString(roleInfo(other).label)
                                      : tr("%1 (with %2)").arg(roleInfo(other).label, ColourScience::visionKey(v)));
                    break;
                }
            }
        }
        if (!apartFrom.isEmpty())
            why << tr("to stay apart from %1").arg(apartFrom.join(tr(" and ")));
        if (why.isEmpty())
            why << tr("to fit beside the colours placed before it");
        notes << tr("%1: %2 \u2192 %3, %4")
                     .arg(roleInfo(role).label, hexText(*s.exact[i]), hexText(t.color(role)), why.join(tr(" and ")));
    }
    return notes;
}

} // namespace

GeneratedTheme generateTheme(Color background, const QList<Color> &accents, const QString &name,
                             const ReadabilityTarget &target)
{
    const Setup setup = setUp(background, accents, name, target);
    const QList<Vision> redGreen{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia};
    QList<Vision> all = redGreen;
    all.append(Vision::Tritanopia);

    std::optional<GeneratedTheme> best;
    for (const QList<Vision> &visions : {all, redGreen}) {
        for (const Layout &layout : layouts) {
            GeneratedTheme g;
            g.theme = Builder(setup, layout, visions).build();
            const ReadabilityReport report = checkReadability(g.theme, target);
            g.unmet = unmetPromises(setup, g.theme, report);
            g.promisesHold = g.unmet.isEmpty();
            g.tritanopiaSeparated = !report.hasLookAlike(Vision::Tritanopia);
            g.changedAccents = changedAccents(setup, g.theme, visions);
            if (g.promisesHold && (g.tritanopiaSeparated || visions.size() == redGreen.size()))
                return g;
            const bool better = !best || (g.promisesHold && !best->promisesHold)
                                || (g.promisesHold == best->promisesHold && g.unmet.size() < best->unmet.size());
            if (better)
                best = g;
        }
    }
    return *best;
}
