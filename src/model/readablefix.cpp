#include "readablefix.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

// Coarse enough that a search from one end to the other stays cheap, fine
// enough not to step over a band of passing lightness; the bisection after it
// finds the edge of the band.
constexpr double lightnessStep = 1.0 / 128;
constexpr int refinements = 10;

Color painted(Color background)
{
    return ColourScience::blendOver(background, background);
}

Color shownColour(const Theme &theme, Role role)
{
    return ColourScience::blendOver(theme.color(role), painted(theme.color(Role::Background)));
}

// The colour a failing rule moves: the role drawn on the background, or the
// highlight Source Code is drawn on.
Role moverOf(const ContrastRule &rule)
{
    return rule.against == Role::Background ? rule.role : rule.against;
}

// Whether moving the role's colour can change what the rule measures.
bool involves(const ContrastRule &rule, Role role)
{
    return rule.role == role || rule.against == role;
}

bool sameRule(const ContrastRule &a, const ContrastRule &b)
{
    return a.role == b.role && a.against == b.against;
}

bool passes(const Theme &theme, const ContrastRule &rule)
{
    return measureContrast(theme, rule) >= rule.needed;
}

QString hexText(Color c)
{
    const quint32 rgb = (quint32(c.red) << 16) | (quint32(c.green) << 8) | c.blue;
    QString text = QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
    if (c.alpha)
        text += QStringLiteral("%1").arg(c.alpha, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString ratioText(double ratio)
{
    return QString::number(ratio, 'f', 2) + QLatin1String(":1");
}

QString neededText(double needed)
{
    return QString::number(needed) + QLatin1String(":1");
}

QString label(Role role)
{
    return roleInfo(role).label;
}

// "A", "A and B", "A, B and C"
QString listText(const QStringList &items)
{
    if (items.size() < 2)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QLatin1String(", ")) + QLatin1String(" and ")
           + items.last();
}

// The ratio a change reports: the mover's check furthest below (or closest
// to) what it needs.
double reportedRatio(const Theme &theme, Role role)
{
    double ratio = 0;
    double worst = 0;
    bool found = false;
    for (const ContrastRule &rule : contrastRules) {
        if (moverOf(rule) != role)
            continue;
        const double r = measureContrast(theme, rule);
        if (!found || r / rule.needed < worst) {
            worst = r / rule.needed;
            ratio = r;
            found = true;
        }
    }
    return ratio;
}

QList<ColourChange> changesBetween(const Theme &before, const Theme &after)
{
    QList<ColourChange> changes;
    for (const RoleInfo &info : roleTable) {
        if (before.color(info.role) != after.color(info.role))
            changes.append(
                {info.role, before.color(info.role), after.color(info.role), reportedRatio(after, info.role)});
    }
    return changes;
}

QString changesText(const QList<ColourChange> &changes)
{
    QStringList sentences;
    for (const ColourChange &c : changes)
        sentences << QStringLiteral("%1 is now %2 (%3).").arg(label(c.role), hexText(c.to), ratioText(c.ratio));
    return sentences.join(u' ');
}

QString cannotText(const ContrastRule &rule)
{
    if (rule.against == Role::Background)
        return QStringLiteral("No lightness of %1 reaches %2 on the background.")
            .arg(label(rule.role), neededText(rule.needed));
    return QStringLiteral("No lightness of %1 gives %2 %3 on it.")
        .arg(label(rule.against), label(rule.role), neededText(rule.needed));
}

// Whether two colours differ in one channel by one step.
bool oneStepApart(Color a, Color b)
{
    const int dr = std::abs(int(a.red) - int(b.red));
    const int dg = std::abs(int(a.green) - int(b.green));
    const int db = std::abs(int(a.blue) - int(b.blue));
    return dr + dg + db == 1;
}

struct Found
{
    Color colour;
    double distance; // of its lightness from the start's
};

// One side of a search: the lightnesses start.L ± k steps, k = 1 to last,
// clamped to black and white; the last is where black or white is reached, or
// the reach is passed.
class Side
{
public:
    Side(const OkLch &start, const ColourScience::LightnessLine &line, double direction, double reach)
        : start(start)
        , line(line)
        , direction(direction)
    {
        // The first step the reach does not allow, and the first at black or white.
        int beyond = std::clamp(int(reach / lightnessStep), 1, 1 << 20);
        while (!(beyond * lightnessStep > reach + lightnessStep))
            ++beyond;
        while (beyond > 1 && (beyond - 1) * lightnessStep > reach + lightnessStep)
            --beyond;
        int end = std::clamp(int((direction < 0 ? start.L : 1 - start.L) / lightnessStep) - 1, 1, beyond);
        while (end < beyond && !atEnd(end))
            ++end;
        last = std::min(beyond - 1, end);
    }

    int lastStep() const { return last; }
    // -1 towards black, 1 towards white.
    double towards() const { return direction; }

    double lightness(int k) const
    {
        return k == 0 ? start.L : std::clamp(start.L + direction * k * lightnessStep, 0.0, 1.0);
    }
    Color colour(int k) const { return line.at(lightness(k)); }

    // Between step k, the first whose colour `accept` takes, and the step
    // before it: the nearest lightness at which the rounding is taken.
    // `turnedDown`, when known, is the colour of step k - 1, which `accept`
    // does not take.
    template <typename Accept>
    Found refine(int k, Color taken, const Accept &accept, std::optional<Color> turnedDown = std::nullopt) const
    {
        Color best = taken;
        double lo = lightness(k - 1);
        double hi = lightness(k);
        for (int i = 0; i < refinements; ++i) {
            // Where the two ends are a single 8-bit step apart and nothing
            // turns between them, every colour between is one of the two: the
            // rest of the bisection would only move the ends and keep best.
            if (turnedDown && oneStepApart(*turnedDown, best) && line.steadyBetween(lo, hi))
                break;
            const double mid = (lo + hi) / 2;
            const Color m = line.at(mid);
            if (m == best || accept(m)) {
                hi = mid;
                best = m;
            } else {
                lo = mid;
                turnedDown = m;
            }
        }
        return Found{best, std::abs(ColourScience::toOkLab(best).L - start.L)};
    }

    // Every step in turn from `from`, for a test of any kind.
    template <typename Accept>
    std::optional<Found> scan(const Accept &accept, int from = 1) const
    {
        std::optional<Color> previous;
        for (int k = from; k <= last; ++k) {
            const Color c = colour(k);
            // Neighbouring lightnesses often round to the same colour, and
            // that one was turned down already.
            if (c != previous && accept(c))
                return refine(k, c, accept, previous);
            previous = c;
        }
        return std::nullopt;
    }

private:
    bool atEnd(int k) const
    {
        const double L = lightness(k);
        return L <= 0 || L >= 1;
    }

    const OkLch &start;
    const ColourScience::LightnessLine &line;
    double direction;
    int last = 0;
};

template <typename SearchSide>
std::optional<Color> nearestOnEitherSide(const OkLch &start, LightnessSide side, const SearchSide &search)
{
    if (!std::isfinite(start.L) || !std::isfinite(start.C) || !std::isfinite(start.h))
        return std::nullopt;
    const ColourScience::LightnessLine line(start.C, start.h);
    std::optional<Found> darker;
    std::optional<Found> lighter;
    if (side != LightnessSide::Lighter)
        darker = search(Side(start, line, -1, 1.0));
    // No further than the darker answer (and a step for rounding): beyond it
    // a lighter one could not win.
    if (side != LightnessSide::Darker)
        lighter = search(Side(start, line, 1, darker ? darker->distance + 2 * lightnessStep : 1.0));
    if (darker && (!lighter || darker->distance <= lighter->distance))
        return darker->colour;
    if (lighter)
        return lighter->colour;
    return std::nullopt;
}

// nearestLightness for any test: one step after another.
template <typename Accept>
std::optional<Color> nearestScanning(const OkLch &start, const Accept &accept,
                                     LightnessSide side = LightnessSide::Either)
{
    return nearestOnEitherSide(start, side, [&](const Side &s) { return s.scan(accept); });
}

// Contrast with fixed colours depends on a colour's luminance alone: the
// needs turn into stretches of luminance where some need fails.
class ContrastTest
{
public:
    explicit ContrastTest(const QList<ContrastNeed> &needs)
    {
        for (const ContrastNeed &n : needs) {
            const double y = ColourScience::relativeLuminance(n.against);
            against.append({y, n.needed});
            // The need fails between the luminance that gives its ratio
            // below the colour it is against and the one that gives it above.
            failing.append({(y + 0.05) / n.needed - 0.05, (y + 0.05) * n.needed - 0.05});
        }
        std::sort(failing.begin(), failing.end(), [](const Gap &a, const Gap &b) { return a.from < b.from; });
        QVarLengthArray<Gap, 4> merged;
        for (const Gap &g : std::as_const(failing)) {
            if (!merged.isEmpty() && g.from <= merged.back().to)
                merged.back().to = std::max(merged.back().to, g.to);
            else
                merged.append(g);
        }
        failing = merged;
    }

    // contrastRatio(c, against) >= needed for each need, as contrastRatio
    // works it out.
    bool operator()(Color c) const { return passesAt(ColourScience::relativeLuminance(c)); }
    bool passesAt(double y) const
    {
        return std::all_of(against.begin(), against.end(), [&](const Need &n) {
            return (std::max(y, n.luminance) + 0.05) / (std::min(y, n.luminance) + 0.05) >= n.needed;
        });
    }

    struct Gap
    {
        double from;
        double to;
    };
    // The stretch of failing luminance that holds y; none where y passes.
    std::optional<Gap> gapAround(double y) const
    {
        for (const Gap &g : failing) {
            if (y > g.from && y < g.to)
                return g;
        }
        return std::nullopt;
    }

private:
    struct Need
    {
        double luminance;
        double needed;
    };
    QVarLengthArray<Need, 4> against;
    QVarLengthArray<Gap, 4> failing;
};

// The search of one side for colours that must pass a test of contrast and
// `also` another test. Along the line a colour's luminance rises with its
// lightness, so rather than trying every step that fails the contrast it
// looks for the first step out of the failing stretch it is in, by luminance:
// a few tries. Steps that pass the contrast but not `also` are tried in turn,
// and the step found is bisected as the scan does. Where sRGB's edge takes
// chroma away the luminance may dip by a little; a step found that fails
// after all goes on from there.
template<typename Also>
std::optional<Found> searchByLuminance(const Side &side, const ContrastTest &test, const Also &also)
{
    auto accept = [&](Color c) { return test(c) && also(c); };
    const double direction = side.towards();
    int k = 1;
    Color c = side.colour(k);
    std::optional<Color> below; // the colour of step k - 1, when known
    for (;;) {
        if (test(c)) {
            if (also(c))
                break;
            if (k >= side.lastStep())
                return std::nullopt;
            below = c;
            c = side.colour(++k);
            continue;
        }
        const std::optional<ContrastTest::Gap> gap = test.gapAround(ColourScience::relativeLuminance(c));
        if (!gap)
            return side.scan(accept, k + 1); // on the very edge of a need: step by step
        const double edge = direction > 0 ? gap->to : gap->from;
        // Luminance runs from 0 (black) to 1 (white).
        if (direction > 0 ? edge > 1 : edge < 0)
            return std::nullopt;
        auto beyond = [&](double y) { return direction > 0 ? y >= edge : y <= edge; };
        // Guesses go by the cube root: luminance is nearly the cube of
        // lightness, so there the steps are nearly evenly spaced.
        const double target = ColourScience::quickCubeRoot(edge);
        // A bracket: lo short of the gap's edge, hi beyond it.
        int lo = k;
        Color loColour = c;
        double loLevel = ColourScience::quickCubeRoot(ColourScience::relativeLuminance(c));
        int hi = side.lastStep();
        if (hi <= lo)
            return std::nullopt;
        Color hiColour = side.colour(hi);
        double hiY = ColourScience::relativeLuminance(hiColour);
        if (!beyond(hiY))
            return std::nullopt;
        double hiLevel = ColourScience::quickCubeRoot(hiY);
        auto take = [&](int at, Color colour) {
            const double y = ColourScience::relativeLuminance(colour);
            const bool over = beyond(y);
            if (over) {
                hi = at;
                hiColour = colour;
                hiLevel = ColourScience::quickCubeRoot(y);
            } else {
                lo = at;
                loColour = colour;
                loLevel = ColourScience::quickCubeRoot(y);
            }
            return over;
        };
        bool bisect = false;
        while (hi - lo > 1) {
            const int width = hi - lo;
            const double share = (target - loLevel) / (hiLevel - loLevel);
            int guess = bisect || !std::isfinite(share) ? lo + width / 2 : lo + int(std::lround(share * width));
            guess = std::clamp(guess, lo + 1, hi - 1);
            // Most guesses land on the step or next to it: try the neighbour
            // that would close the bracket.
            const int next = take(guess, side.colour(guess)) ? guess - 1 : guess + 1;
            if (hi - lo > 1 && next > lo && next < hi)
                take(next, side.colour(next));
            // Where the line bends too much for a straight guess, halve.
            bisect = (hi - lo) * 2 > width;
        }
        k = hi;
        c = hiColour;
        below = loColour;
    }
    // Turned down by its luminance or by `also`, but for a rounding at the
    // very edge of a need.
    if (below && accept(*below))
        below.reset();
    return side.refine(k, c, accept, below);
}

// What the rules compare an opaque colour of the mover with, where that stays
// the same whatever the mover's colour: all but a translucent role drawn on a
// highlight that moves, which the highlight shows through.
std::optional<QList<ContrastNeed>> fixedNeeds(const Theme &theme, Role mover, const QList<ContrastRule> &rules)
{
    const Color background = painted(theme.color(Role::Background));
    QList<ContrastNeed> needs;
    for (const ContrastRule &r : rules) {
        if (r.role == mover) {
            needs.append({ColourScience::blendOver(theme.color(r.against), background), r.needed});
        } else {
            const Color on = theme.color(r.role);
            if (on.alpha != 0)
                return std::nullopt;
            needs.append({on, r.needed});
        }
    }
    return needs;
}

// Moves the mover of a failing rule to the nearest lightness at which the rule
// passes. Of its other checks, those that pass must keep passing if any
// lightness allows, and those that fail are made to pass too where they can,
// so that a highlight moves only when the role cannot serve both. False, and
// the theme untouched, when the rule itself cannot pass.
bool moveToPass(Theme &theme, const ContrastRule &rule)
{
    const Role mover = moverOf(rule);
    Q_ASSERT(mover != Role::Background);
    QList<ContrastRule> keep{rule};
    QList<ContrastRule> wanted;
    for (const ContrastRule &r : contrastRules) {
        if (involves(r, mover) && !sameRule(r, rule))
            (passes(theme, r) ? keep : wanted).append(r);
    }
    const OkLch start = ColourScience::toOkLch(shownColour(theme, mover));
    Theme trial = theme;
    auto search = [&](const QList<ContrastRule> &rules) {
        if (const std::optional<QList<ContrastNeed>> needs = fixedNeeds(theme, mover, rules))
            return nearestContrasting(start, *needs);
        return nearestLightness(start, [&](Color c) {
            trial.setColor(mover, c);
            return std::all_of(rules.begin(), rules.end(), [&](const ContrastRule &r) { return passes(trial, r); });
        });
    };
    std::optional<Color> to = search(keep);
    if (!to) {
        keep = {rule};
        to = search(keep);
    }
    if (!to)
        return false;
    for (const ContrastRule &r : wanted) {
        QList<ContrastRule> more = keep;
        more.append(r);
        if (const std::optional<Color> better = search(more)) {
            keep = more;
            to = better;
        }
    }
    theme.setColor(mover, *to);
    return true;
}

// Fixes a failing rule and then any check the move broke (only Source Code on
// a highlight can break, when Source Code had to move where nothing kept it
// readable there). On failure the theme is left as it was and *why says why.
bool fixInPlace(Theme &theme, const ContrastRule &rule, QString *why)
{
    Theme work = theme;
    if (!moveToPass(work, rule)) {
        *why = cannotText(rule);
        return false;
    }
    // Only the checks of the role that moved can have changed, and a
    // highlight moved for one of them is in no other.
    const Role mover = moverOf(rule);
    for (const ContrastRule &r : contrastRules) {
        if (!involves(r, mover))
            continue;
        if (passes(theme, r) && !passes(work, r) && !moveToPass(work, r)) {
            *why = QStringLiteral("%1 cannot reach %2 without %3 failing on %4.")
                       .arg(label(rule.role), neededText(rule.needed), label(r.role), label(r.against));
            return false;
        }
    }
    theme = work;
    return true;
}

// Less central first: the order in which look-alike pairs are separated.
constexpr std::array<Role, 5> separationOrder{Role::Comments, Role::Integers, Role::Strings, Role::Keywords,
                                              Role::Matched};

int centrality(Role role)
{
    const auto it = std::find(separationOrder.begin(), separationOrder.end(), role);
    return it == separationOrder.end() ? int(separationOrder.size()) : int(it - separationOrder.begin());
}

Role lessCentral(const RolePair &pair)
{
    return centrality(pair.first) <= centrality(pair.second) ? pair.first : pair.second;
}

Role moreCentral(const RolePair &pair)
{
    return lessCentral(pair) == pair.first ? pair.second : pair.first;
}

bool inPair(const RolePair &pair, Role role)
{
    return pair.first == role || pair.second == role;
}

Role partnerIn(const RolePair &pair, Role role)
{
    return pair.first == role ? pair.second : pair.first;
}

// Which pairs look alike with normal vision, in a theme that changes one role
// at a time: each role's place in OKLab worked out once per colour.
class LookAlikes
{
public:
    explicit LookAlikes(const Theme &theme)
        : theme(theme)
    {}

    bool alike(const RolePair &pair)
    {
        return ColourScience::okLabDistance(seen(pair.first), seen(pair.second)) < lookAlikeDistance;
    }
    void moved(Role role) { labs[size_t(role)].reset(); }

private:
    ColourScience::OkLab seen(Role role)
    {
        std::optional<ColourScience::OkLab> &lab = labs[size_t(role)];
        if (!lab)
            lab = seenAs(theme, role, Vision::Normal);
        return *lab;
    }

    const Theme &theme;
    std::array<std::optional<ColourScience::OkLab>, roleCount> labs;
};

// Moves `role` in lightness until it is clear of every role it pairs with, its
// passing checks still passing. False, and nothing moved, when it cannot.
bool separate(Theme &theme, Role role)
{
    QList<ContrastRule> keep;
    for (const ContrastRule &r : contrastRules) {
        if (involves(r, role) && passes(theme, r))
            keep.append(r);
    }
    QList<ColourScience::OkLab> partners;
    for (const RolePair &pair : lookAlikeRules) {
        if (inPair(pair, role))
            partners.append(seenAs(theme, partnerIn(pair, role), Vision::Normal));
    }
    auto apart = [&](const ColourScience::OkLab &lab) {
        return std::all_of(partners.begin(), partners.end(), [&](const ColourScience::OkLab &p) {
            return ColourScience::okLabDistance(lab, p) >= lookAlikeDistance;
        });
    };
    // Most colours are clearly apart or clearly alike: the quick OKLab tells
    // them, and the exact one is worked out only near the limit.
    auto apartFromColour = [&](Color c) {
        const ColourScience::OkLab quick = ColourScience::quickOkLab(c);
        bool clear = true;
        const bool quickly = std::all_of(partners.begin(), partners.end(), [&](const ColourScience::OkLab &p) {
            const double d = ColourScience::okLabDistance(quick, p);
            clear = clear && std::abs(d - lookAlikeDistance) > 1e-9;
            return d >= lookAlikeDistance;
        });
        return clear ? quickly : apart(ColourScience::toOkLab(c));
    };
    const OkLch start = ColourScience::toOkLch(shownColour(theme, role));
    std::optional<Color> to;
    if (const std::optional<QList<ContrastNeed>> needs = fixedNeeds(theme, role, keep)) {
        // An opaque colour shows on the background as it is.
        const ContrastTest test(*needs);
        to = nearestOnEitherSide(start, LightnessSide::Either,
                                 [&](const Side &s) { return searchByLuminance(s, test, apartFromColour); });
    } else {
        Theme trial = theme;
        to = nearestScanning(start, [&](Color c) {
            trial.setColor(role, c);
            return std::all_of(keep.begin(), keep.end(), [&](const ContrastRule &r) { return passes(trial, r); })
                   && apart(seenAs(trial, role, Vision::Normal));
        });
    }
    if (!to)
        return false;
    theme.setColor(role, *to);
    return true;
}

} // namespace

std::optional<Color> nearestLightness(const OkLch &start, const std::function<bool(Color)> &accept, LightnessSide side)
{
    return nearestScanning(start, accept, side);
}

std::optional<Color> nearestContrasting(const OkLch &start, const QList<ContrastNeed> &needs, LightnessSide side)
{
    const ContrastTest test(needs);
    return nearestOnEitherSide(start, side,
                               [&](const Side &s) { return searchByLuminance(s, test, [](Color) { return true; }); });
}

std::optional<Color> nearestReadable(Color colour, Color against, double needed)
{
    const Color under = painted(against);
    const Color shown = ColourScience::blendOver(colour, under);
    if (ColourScience::contrastRatio(shown, under) >= needed)
        return colour;
    return nearestContrasting(ColourScience::toOkLch(shown), {{under, needed}});
}

FixOutcome fixCheck(const Theme &theme, const ContrastRule &rule)
{
    FixOutcome out;
    out.theme = theme;
    if (passes(theme, rule)) {
        out.passes = true;
        out.message = QStringLiteral("%1 already has %2 on %3.")
                          .arg(label(rule.role), ratioText(measureContrast(theme, rule)), label(rule.against));
        return out;
    }
    QString why;
    if (!fixInPlace(out.theme, rule, &why)) {
        out.message = why + QLatin1String(" Nothing changed.");
        return out;
    }
    out.passes = true;
    out.changes = changesBetween(theme, out.theme);
    out.message = changesText(out.changes);
    return out;
}

FixOutcome fixRole(const Theme &theme, Role role)
{
    FixOutcome out;
    out.theme = theme;
    if (role == Role::Background) {
        out.passes = true;
        out.message = QStringLiteral("The background never moves; fix the colours drawn on it.");
        return out;
    }
    QStringList failures;
    bool any = false;
    // Table order: the check on the background before those on the highlights.
    for (const ContrastRule &rule : contrastRules) {
        if (rule.role != role && moverOf(rule) != role)
            continue;
        any = true;
        QString why;
        if (!passes(out.theme, rule) && !fixInPlace(out.theme, rule, &why))
            failures << why;
    }
    out.passes = any && failures.isEmpty();
    out.changes = changesBetween(theme, out.theme);
    QStringList text;
    if (!out.changes.isEmpty())
        text << changesText(out.changes);
    text << failures;
    if (text.isEmpty())
        text << QStringLiteral("%1 already passes.").arg(label(role));
    out.message = text.join(u' ');
    return out;
}

ReadableLightness readableLightness(const Theme &theme, Role role, double chroma, double hue, quint8 alpha)
{
    ReadableLightness out;
    QList<ContrastRule> rules;
    for (const ContrastRule &rule : contrastRules) {
        if (role != Role::Background && involves(rule, role)) {
            rules.append(rule);
            out.needed = std::max(out.needed, rule.needed);
        }
    }
    if (rules.isEmpty())
        return out;
    Theme trial = theme;
    // Whether every check reaches its need, and 7:1.
    struct Measure
    {
        bool meets;
        bool enhanced;
    };
    auto measure = [&](double L) {
        trial.setColor(role, ColourScience::fromOkLch({L, chroma, hue}, alpha));
        Measure m{true, true};
        for (const ContrastRule &rule : std::as_const(rules)) {
            const double ratio = measureContrast(trial, rule);
            m.meets = m.meets && ratio >= rule.needed;
            m.enhanced = m.enhanced && ratio >= NeededContrast::enhanced;
        }
        return m;
    };
    // Sampled, then each edge between two samples found by bisection.
    constexpr int samples = 128;
    std::array<Measure, samples + 1> at;
    for (int k = 0; k <= samples; ++k)
        at[size_t(k)] = measure(double(k) / samples);
    auto bands = [&](bool Measure::*flag) {
        QList<LightnessBand> found;
        auto edge = [&](int k) {
            // Between sample k (one side) and k + 1 (the other).
            double lo = double(k) / samples;
            double hi = double(k + 1) / samples;
            const bool loValue = at[size_t(k)].*flag;
            for (int i = 0; i < 5; ++i) {
                const double mid = (lo + hi) / 2;
                ((measure(mid).*flag) == loValue ? lo : hi) = mid;
            }
            return loValue ? lo : hi;
        };
        std::optional<double> start;
        for (int k = 0; k <= samples; ++k) {
            const bool on = at[size_t(k)].*flag;
            if (on && !start)
                start = k == 0 ? 0.0 : edge(k - 1);
            if (start && (!on || k == samples)) {
                found.append({*start, on ? 1.0 : edge(k - 1)});
                start.reset();
            }
        }
        return found;
    };
    out.meets = bands(&Measure::meets);
    out.enhanced = bands(&Measure::enhanced);
    return out;
}

ReadableOutcome makeReadable(const Theme &theme)
{
    ReadableOutcome out;
    Theme work = theme;

    // Text on the background first: where Source Code lands decides what the
    // highlights must do.
    QList<Role> unfixed;
    for (bool onHighlights : {false, true}) {
        for (const ContrastRule &rule : contrastRules) {
            if ((rule.against != Role::Background) != onHighlights || passes(work, rule))
                continue;
            QString why;
            if (!fixInPlace(work, rule, &why) && !unfixed.contains(moverOf(rule)))
                unfixed.append(moverOf(rule));
        }
    }

    LookAlikes seen(work);
    for (Role role : separationOrder) {
        const bool needed = std::any_of(lookAlikeRules.begin(), lookAlikeRules.end(), [&](const RolePair &p) {
            return inPair(p, role) && lessCentral(p) == role && seen.alike(p);
        });
        if (needed && separate(work, role))
            seen.moved(role);
    }
    // The less central role had no room: the other one may, except Source Code,
    // the colour everything else is read against.
    for (const RolePair &pair : lookAlikeRules) {
        if (seen.alike(pair) && moreCentral(pair) != Role::Source && separate(work, moreCentral(pair)))
            seen.moved(moreCentral(pair));
    }

    out.theme = work;
    out.changed = changesBetween(theme, work);
    for (const RoleInfo &info : roleTable) {
        if (unfixed.contains(info.role))
            out.unfixed.append(info.role);
    }
    for (const RolePair &pair : lookAlikeRules) {
        if (seen.alike(pair))
            out.stillAlike.append(pair);
    }

    QStringList sentences;
    if (!out.changed.isEmpty()) {
        QStringList names;
        for (const ColourChange &c : out.changed)
            names << label(c.role);
        sentences << QStringLiteral("Changed %1.").arg(listText(names));
    }
    if (!out.unfixed.isEmpty()) {
        QStringList names;
        for (Role role : out.unfixed)
            names << label(role);
        sentences << QStringLiteral("Could not make %1 readable.").arg(listText(names));
    }
    for (const RolePair &pair : out.stillAlike)
        sentences << QStringLiteral("%1 and %2 still look alike.").arg(label(pair.first), label(pair.second));
    if (sentences.isEmpty())
        sentences << QStringLiteral("Every colour passes and none look alike: nothing to change.");
    out.summary = sentences.join(u' ');
    return out;
}
