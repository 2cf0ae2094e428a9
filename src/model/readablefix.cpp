#include "readablefix.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ReadableFix", text);
}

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

// What a search asks of a theme: the target, which roles may move, how far
// text may go.
struct Aim
{
    ReadabilityTarget target;
    std::bitset<roleCount> movable = std::bitset<roleCount>().set();
    double ceiling = std::numeric_limits<double>::infinity();

    ContrastModel model() const { return target.model(); }
    double need(const ContrastRule &rule) const { return neededFor(rule, target); }
    bool canMove(Role role) const { return role != Role::Background && movable.test(size_t(role)); }
};

Aim aimFor(const ReadableOptions &options)
{
    return Aim{options.target, options.movable, options.ceiling};
}

bool passes(const Theme &theme, const ContrastRule &rule, const Aim &aim)
{
    return measureContrast(theme, rule, aim.model()) >= aim.need(rule);
}

bool visible(const Theme &theme, Role highlight)
{
    return highlightDistance(theme, highlight) >= visibleHighlightDistance;
}

QString hexText(Color c)
{
    const quint32 rgb = (quint32(c.red) << 16) | (quint32(c.green) << 8) | c.blue;
    QString text = QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
    if (c.alpha)
        text += QStringLiteral("%1").arg(c.alpha, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// "4.61:1" or "Lc 61": a figure a fix reached, in the target's model.
QString figureText(double figure, const Aim &aim)
{
    if (aim.model() == ContrastModel::Apca)
        return QStringLiteral("Lc %1").arg(std::round(figure));
    return QString::number(figure, 'f', 2) + QLatin1String(":1");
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
    return tr("%1 and %2").arg(QStringList(items.mid(0, items.size() - 1)).join(QLatin1String(", ")), items.last());
}

QString labelsText(const QList<Role> &roles)
{
    QStringList names;
    for (Role role : roles)
        names << label(role);
    return listText(names);
}

// The figure a change reports: the mover's check furthest below (or closest
// to) what it needs.
double reportedFigure(const Theme &theme, Role role, const Aim &aim)
{
    double figure = 0;
    double worst = 0;
    bool found = false;
    for (const ContrastRule &rule : contrastRules) {
        if (moverOf(rule) != role)
            continue;
        const double f = measureContrast(theme, rule, aim.model());
        if (!found || f / aim.need(rule) < worst) {
            worst = f / aim.need(rule);
            figure = f;
            found = true;
        }
    }
    return figure;
}

// What moved between two themes, with the reasons gathered on the way.
QList<ColourChange> changesBetween(const Theme &before, const Theme &after, const Aim &aim,
                                   const std::array<ColourChange, roleCount> *why = nullptr)
{
    QList<ColourChange> changes;
    for (const RoleInfo &info : roleTable) {
        if (before.color(info.role) == after.color(info.role))
            continue;
        ColourChange change{
            info.role, before.color(info.role), after.color(info.role), reportedFigure(after, info.role, aim), {}, {}};
        if (why) {
            change.reasons = (*why)[size_t(info.role)].reasons;
            change.apartFrom = (*why)[size_t(info.role)].apartFrom;
        }
        if (change.reasons.none())
            change.reasons.set(size_t(isHighlight(info.role) && !visible(before, info.role) ? ChangeReason::Highlight
                                                                                            : ChangeReason::Contrast));
        changes.append(change);
    }
    return changes;
}

QString changesText(const QList<ColourChange> &changes, const Aim &aim)
{
    QStringList sentences;
    for (const ColourChange &c : changes) {
        if (c.movedFor(ChangeReason::Highlight) && !c.movedFor(ChangeReason::Contrast))
            sentences << tr("%1 is now %2, visible on the background.").arg(label(c.role), hexText(c.to));
        else
            sentences << tr("%1 is now %2 (%3).").arg(label(c.role), hexText(c.to), figureText(c.figure, aim));
    }
    return sentences.join(u' ');
}

QString cannotText(const ContrastRule &rule, const Aim &aim)
{
    const QString need = aim.target.needText(aim.need(rule));
    if (rule.against == Role::Background)
        return tr("No lightness of %1 reaches %2 on the background.").arg(label(rule.role), need);
    return tr("No lightness of %1 gives %2 %3 on it.").arg(label(rule.against), label(rule.role), need);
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

// Contrast with fixed colours depends on a colour's luminance alone (WCAG 2's
// or APCA's): the needs turn into stretches of luminance where some need
// fails, and a ceiling into stretches beyond it.
class ContrastTest
{
public:
    ContrastTest(const QList<ContrastNeed> &needs, ContrastModel model)
        : model(model)
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        for (const ContrastNeed &n : needs) {
            const double y = luminance(n.against);
            against.append({y, n.needed, n.searchedIsText, n.atMost});
            failing.append({below(y, n.needed, n.searchedIsText), above(y, n.needed, n.searchedIsText)});
            if (std::isfinite(n.atMost)) {
                failing.append({-inf, below(y, n.atMost, n.searchedIsText)});
                failing.append({above(y, n.atMost, n.searchedIsText), inf});
            }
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

    double luminance(Color c) const
    {
        return model == ContrastModel::Apca ? ColourScience::apcaLuminance(c) : ColourScience::relativeLuminance(c);
    }

    // Each need met (and no ceiling passed), as contrastFigure works it out.
    bool operator()(Color c) const { return passesAt(luminance(c)); }
    bool passesAt(double y) const
    {
        return std::all_of(against.begin(), against.end(), [&](const Need &n) {
            const double f = figure(y, n.luminance, n.searchedIsText);
            return f >= n.needed && f <= n.atMost;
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
        bool searchedIsText;
        double atMost;
    };

    double figure(double y, double fixed, bool searchedIsText) const
    {
        if (model == ContrastModel::Apca)
            return std::abs(searchedIsText ? ColourScience::apcaContrast(y, fixed)
                                           : ColourScience::apcaContrast(fixed, y));
        return (std::max(y, fixed) + 0.05) / (std::min(y, fixed) + 0.05);
    }

    // The luminance below `fixed` at which the figure reaches `value`; less
    // than 0 when none below reaches it. WCAG 2 has it in closed form; APCA's
    // figure only falls as y nears `fixed`, so halving finds it.
    double below(double fixed, double value, bool searchedIsText) const
    {
        if (model == ContrastModel::Wcag2)
            return (fixed + 0.05) / value - 0.05;
        if (figure(0, fixed, searchedIsText) < value)
            return -1;
        double lo = 0;
        double hi = fixed;
        for (int i = 0; i < 50; ++i) {
            const double mid = (lo + hi) / 2;
            (figure(mid, fixed, searchedIsText) >= value ? lo : hi) = mid;
        }
        return lo;
    }
    // The same above `fixed`; more than 1 when none above reaches it.
    double above(double fixed, double value, bool searchedIsText) const
    {
        if (model == ContrastModel::Wcag2)
            return (fixed + 0.05) * value - 0.05;
        if (figure(1, fixed, searchedIsText) < value)
            return 2;
        double lo = fixed;
        double hi = 1;
        for (int i = 0; i < 50; ++i) {
            const double mid = (lo + hi) / 2;
            (figure(mid, fixed, searchedIsText) >= value ? hi : lo) = mid;
        }
        return hi;
    }

    ContrastModel model;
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
template <typename Also>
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
        const std::optional<ContrastTest::Gap> gap = test.gapAround(test.luminance(c));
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
        double loLevel = ColourScience::quickCubeRoot(test.luminance(c));
        int hi = side.lastStep();
        if (hi <= lo)
            return std::nullopt;
        Color hiColour = side.colour(hi);
        double hiY = test.luminance(hiColour);
        if (!beyond(hiY))
            return std::nullopt;
        double hiLevel = ColourScience::quickCubeRoot(hiY);
        auto take = [&](int at, Color colour) {
            const double y = test.luminance(colour);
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
// highlight that moves, which the highlight shows through. A ceiling holds
// text on the background from going further than the aim allows, or than it
// already is.
std::optional<QList<ContrastNeed>> fixedNeeds(const Theme &theme, Role mover, const QList<ContrastRule> &rules,
                                              const Aim &aim)
{
    const Color background = painted(theme.color(Role::Background));
    QList<ContrastNeed> needs;
    for (const ContrastRule &r : rules) {
        if (r.role == mover) {
            ContrastNeed need{ColourScience::blendOver(theme.color(r.against), background), aim.need(r)};
            if (r.against == Role::Background && std::isfinite(aim.ceiling))
                need.atMost = std::max(aim.need(r) * aim.ceiling, measureContrast(theme, r, aim.model()));
            needs.append(need);
        } else {
            const Color on = theme.color(r.role);
            if (on.alpha != 0)
                return std::nullopt;
            needs.append({on, aim.need(r), false});
        }
    }
    return needs;
}

// The nearest colour of `mover` from `start` that meets every rule, and for a
// highlight that is to stay or become visible, stands off the background.
std::optional<Color> nearestMeeting(const Theme &theme, Role mover, const OkLch &start,
                                    const QList<ContrastRule> &rules, bool mustShow, const Aim &aim)
{
    const Color background = painted(theme.color(Role::Background));
    auto shows = [&](Color c) {
        return !mustShow || ColourScience::seenDistance(c, background) >= visibleHighlightDistance;
    };
    if (const std::optional<QList<ContrastNeed>> needs = fixedNeeds(theme, mover, rules, aim)) {
        const ContrastTest test(*needs, aim.model());
        return nearestOnEitherSide(start, LightnessSide::Either,
                                   [&](const Side &s) { return searchByLuminance(s, test, shows); });
    }
    Theme trial = theme;
    return nearestLightness(start, [&](Color c) {
        trial.setColor(mover, c);
        return shows(c)
               && std::all_of(rules.begin(), rules.end(), [&](const ContrastRule &r) { return passes(trial, r, aim); });
    });
}

// Moves the mover of a failing rule to the nearest lightness at which the rule
// passes. Of its other checks, those that pass must keep passing if any
// lightness allows, and those that fail are made to pass too where they can,
// so that a highlight moves only when the role cannot serve both; a highlight
// that shows keeps showing. False, and the theme untouched, when the rule
// itself cannot pass.
bool moveToPass(Theme &theme, const ContrastRule &rule, const Aim &aim)
{
    const Role mover = moverOf(rule);
    Q_ASSERT(mover != Role::Background);
    QList<ContrastRule> keep{rule};
    QList<ContrastRule> wanted;
    for (const ContrastRule &r : contrastRules) {
        if (involves(r, mover) && !sameRule(r, rule))
            (passes(theme, r, aim) ? keep : wanted).append(r);
    }
    const bool show = isHighlight(mover) && visible(theme, mover);
    const OkLch start = ColourScience::toOkLch(shownColour(theme, mover));
    std::optional<Color> to = nearestMeeting(theme, mover, start, keep, show, aim);
    if (!to) {
        keep = {rule};
        to = nearestMeeting(theme, mover, start, keep, false, aim);
    }
    if (!to)
        return false;
    for (const ContrastRule &r : wanted) {
        QList<ContrastRule> more = keep;
        more.append(r);
        if (const std::optional<Color> better = nearestMeeting(theme, mover, start, more, show, aim)) {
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
bool fixInPlace(Theme &theme, const ContrastRule &rule, QString *why, const Aim &aim)
{
    Theme work = theme;
    if (!moveToPass(work, rule, aim)) {
        *why = cannotText(rule, aim);
        return false;
    }
    // Only the checks of the role that moved can have changed, and a
    // highlight moved for one of them is in no other.
    const Role mover = moverOf(rule);
    for (const ContrastRule &r : contrastRules) {
        if (!involves(r, mover))
            continue;
        if (passes(theme, r, aim) && !passes(work, r, aim) && !(aim.canMove(moverOf(r)) && moveToPass(work, r, aim))) {
            *why = tr("%1 cannot reach %2 without %3 failing on %4.")
                       .arg(label(rule.role), aim.target.needText(aim.need(rule)), label(r.role), label(r.against));
            return false;
        }
    }
    theme = work;
    return true;
}

// Moves a highlight off the background, the nearest way in lightness, with
// source code still readable on it where it was (and made readable where it
// was not, if some lightness serves both). False, and nothing moved, when no
// lightness shows it.
bool makeVisible(Theme &theme, Role highlight, QString *why, const Aim &aim)
{
    QList<ContrastRule> keep;
    QList<ContrastRule> wanted;
    for (const ContrastRule &r : contrastRules) {
        if (r.against == highlight)
            (passes(theme, r, aim) ? keep : wanted).append(r);
    }
    const OkLch start = ColourScience::toOkLch(shownColour(theme, highlight));
    std::optional<Color> to = nearestMeeting(theme, highlight, start, keep, true, aim);
    if (!to && !keep.isEmpty()) {
        *why = tr("No lightness of %1 shows on the background with %2 still readable on it.")
                   .arg(label(highlight), label(Role::Source));
        return false;
    }
    if (!to) {
        *why = tr("No lightness of %1 shows on the background.").arg(label(highlight));
        return false;
    }
    for (const ContrastRule &r : wanted) {
        QList<ContrastRule> more = keep;
        more.append(r);
        if (const std::optional<Color> better = nearestMeeting(theme, highlight, start, more, true, aim)) {
            keep = more;
            to = better;
        }
    }
    theme.setColor(highlight, *to);
    return true;
}

// Less central first: the order in which look-alike pairs are separated.
constexpr std::array<Role, 7> separationOrder{Role::Urls,    Role::Comments, Role::Integers, Role::Floats,
                                              Role::Strings, Role::Keywords, Role::Matched};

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

// How far a separation may turn a hue.
constexpr double separationHueTurn = 10;

// Moves `role` until it is clear of every role it pairs with, its passing
// checks still passing: in lightness first; where no lightness will do, with
// more or less chroma, then with the hue turned up to 10 degrees, taking the
// colour nearest the old one in OKLab. False, and nothing moved, when it
// cannot.
bool separate(Theme &theme, Role role, const Aim &aim)
{
    QList<ContrastRule> keep;
    for (const ContrastRule &r : contrastRules) {
        if (involves(r, role) && passes(theme, r, aim))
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
        const ColourScience::OkLab quick = ColourScience::quickSeenOkLab(c);
        bool clear = true;
        const bool quickly = std::all_of(partners.begin(), partners.end(), [&](const ColourScience::OkLab &p) {
            const double d = ColourScience::okLabDistance(quick, p);
            clear = clear && std::abs(d - lookAlikeDistance) > 1e-9;
            return d >= lookAlikeDistance;
        });
        return clear ? quickly : apart(ColourScience::seenOkLab(c));
    };
    const std::optional<QList<ContrastNeed>> needs = fixedNeeds(theme, role, keep, aim);
    std::optional<ContrastTest> test;
    if (needs)
        test.emplace(*needs, aim.model());
    Theme trial = theme;
    auto accept = [&](Color c) {
        if (test)
            return (*test)(c) && apartFromColour(c);
        trial.setColor(role, c);
        return std::all_of(keep.begin(), keep.end(), [&](const ContrastRule &r) { return passes(trial, r, aim); })
               && apart(seenAs(trial, role, Vision::Normal));
    };
    auto nearestFrom = [&](const OkLch &start) -> std::optional<Color> {
        if (test)
            return nearestOnEitherSide(start, LightnessSide::Either,
                                       [&](const Side &s) { return searchByLuminance(s, *test, apartFromColour); });
        return nearestScanning(start, accept);
    };

    const Color was = shownColour(theme, role);
    const OkLch from = ColourScience::toOkLch(was);
    std::optional<Color> to = nearestFrom(from);
    if (!to) {
        // Chroma, then hue: every start tried, itself and along its lightness,
        // and the answer nearest the old colour kept.
        const bool hasHue = ColourScience::hasHue(from);
        const double most = ColourScience::maxChroma(from.L, from.h);
        QList<double> chromas{from.C * 1.5, from.C * 2, most, from.C * 0.5, 0};
        if (!hasHue)
            chromas = {0.06, 0.1};
        QList<double> turns{0};
        if (hasHue)
            turns << 5 << -5 << separationHueTurn << -separationHueTurn;
        double best = std::numeric_limits<double>::infinity();
        const ColourScience::OkLab wasLab = ColourScience::seenOkLab(was);
        for (double turn : turns) {
            for (double chroma : chromas) {
                const OkLch start{from.L, chroma, std::fmod(from.h + turn + 360, 360)};
                const Color itself = ColourScience::fromOkLch(start);
                std::optional<Color> found = accept(itself) ? std::optional<Color>(itself) : nearestFrom(start);
                if (!found)
                    continue;
                const double distance = ColourScience::okLabDistance(ColourScience::seenOkLab(*found), wasLab);
                if (distance < best) {
                    best = distance;
                    to = found;
                }
            }
            if (to)
                break; // the smallest turn that works
        }
    }
    if (!to)
        return false;
    theme.setColor(role, *to);
    return true;
}

// A role's reasons gathered while Make Readable works.
void note(std::array<ColourChange, roleCount> &why, const Theme &before, const Theme &after, ChangeReason reason,
          const QList<Role> &apartFrom = {})
{
    for (const RoleInfo &info : roleTable) {
        if (before.color(info.role) == after.color(info.role))
            continue;
        ColourChange &c = why[size_t(info.role)];
        c.reasons.set(size_t(reason));
        for (Role r : apartFrom) {
            if (r != info.role && !c.apartFrom.contains(r))
                c.apartFrom.append(r);
        }
    }
}

} // namespace

std::optional<Color> nearestLightness(const OkLch &start, const std::function<bool(Color)> &accept, LightnessSide side)
{
    return nearestScanning(start, accept, side);
}

std::optional<Color> nearestContrasting(const OkLch &start, const QList<ContrastNeed> &needs, ContrastModel model,
                                        LightnessSide side)
{
    const ContrastTest test(needs, model);
    return nearestOnEitherSide(start, side,
                               [&](const Side &s) { return searchByLuminance(s, test, [](Color) { return true; }); });
}

std::optional<Color> nearestReadable(Color colour, Color against, double needed, ContrastModel model)
{
    const Color under = painted(against);
    const Color shown = ColourScience::blendOver(colour, under);
    if (contrastFigure(shown, under, model) >= needed)
        return colour;
    return nearestContrasting(ColourScience::toOkLch(shown), {{under, needed}}, model);
}

FixOutcome fixCheck(const Theme &theme, const ContrastRule &rule, const ReadabilityTarget &target)
{
    const Aim aim{target};
    FixOutcome out;
    out.theme = theme;
    if (passes(theme, rule, aim)) {
        out.passes = true;
        out.message =
            tr("%1 already has %2 on %3.")
                .arg(label(rule.role), figureText(measureContrast(theme, rule, aim.model()), aim), label(rule.against));
        return out;
    }
    QString why;
    if (!fixInPlace(out.theme, rule, &why, aim)) {
        out.message = why + QLatin1Char(' ') + tr("Nothing changed.");
        return out;
    }
    out.passes = true;
    out.changes = changesBetween(theme, out.theme, aim);
    out.message = changesText(out.changes, aim);
    return out;
}

FixOutcome fixRole(const Theme &theme, Role role, const ReadabilityTarget &target)
{
    const Aim aim{target};
    FixOutcome out;
    out.theme = theme;
    if (role == Role::Background) {
        out.passes = true;
        out.message = tr("The background never moves; fix the colours drawn on it.");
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
        if (!passes(out.theme, rule, aim) && !fixInPlace(out.theme, rule, &why, aim))
            failures << why;
    }
    if (isHighlight(role)) {
        QString why;
        if (!visible(out.theme, role) && !makeVisible(out.theme, role, &why, aim))
            failures << why;
    }
    out.passes = any && failures.isEmpty();
    out.changes = changesBetween(theme, out.theme, aim);
    QStringList text;
    if (!out.changes.isEmpty())
        text << changesText(out.changes, aim);
    text << failures;
    if (text.isEmpty())
        text << tr("%1 already passes.").arg(label(role));
    out.message = text.join(u' ');
    return out;
}

ReadableLightness readableLightness(const Theme &theme, Role role, double chroma, double hue, quint8 alpha,
                                    const ReadabilityTarget &target)
{
    const Aim aim{target};
    ReadableLightness out;
    QList<ContrastRule> rules;
    for (const ContrastRule &rule : contrastRules) {
        if (role != Role::Background && involves(rule, role)) {
            rules.append(rule);
            out.needed = std::max(out.needed, aim.need(rule));
        }
    }
    if (rules.isEmpty())
        return out;
    const bool highlight = isHighlight(role);
    Theme trial = theme;
    // Whether every check reaches its need, and the level above.
    struct Measure
    {
        bool meets;
        bool enhanced;
    };
    auto measure = [&](double L) {
        trial.setColor(role, ColourScience::fromOkLch({L, chroma, hue}, alpha));
        Measure m{true, true};
        for (const ContrastRule &rule : std::as_const(rules)) {
            const double figure = measureContrast(trial, rule, aim.model());
            m.meets = m.meets && figure >= aim.need(rule);
            m.enhanced = m.enhanced && figure >= target.enhanced(rule.kind);
        }
        if (highlight && !visible(trial, role))
            m = {false, false};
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

ReadableOutcome makeReadable(const Theme &theme, const ReadableOptions &options)
{
    const Aim aim = aimFor(options);
    ReadableOutcome out;
    Theme work = theme;
    std::array<ColourChange, roleCount> why{};
    QStringList reasons; // why something could not be done, in the order it was tried

    // Text on the background first: where Source Code lands decides what the
    // highlights must do.
    for (bool onHighlights : {false, true}) {
        for (const ContrastRule &rule : contrastRules) {
            if ((rule.against != Role::Background) != onHighlights || passes(work, rule, aim))
                continue;
            const Theme before = work;
            QString whyNot;
            if (!aim.canMove(moverOf(rule)))
                continue;
            if (fixInPlace(work, rule, &whyNot, aim))
                note(why, before, work, ChangeReason::Contrast);
            else if (!reasons.contains(whyNot))
                reasons << whyNot;
        }
    }

    for (Role highlight : highlightRoles) {
        if (visible(work, highlight) || !aim.canMove(highlight))
            continue;
        const Theme before = work;
        QString whyNot;
        if (makeVisible(work, highlight, &whyNot, aim))
            note(why, before, work, ChangeReason::Highlight);
        else
            reasons << whyNot;
    }

    LookAlikes seen(work);
    auto partnersAlike = [&](Role role) {
        QList<Role> partners;
        for (const RolePair &p : lookAlikeRules) {
            if (inPair(p, role) && seen.alike(p))
                partners << partnerIn(p, role);
        }
        return partners;
    };
    auto trySeparating = [&](Role role) {
        if (!aim.canMove(role))
            return;
        const QList<Role> partners = partnersAlike(role);
        const Theme before = work;
        if (separate(work, role, aim)) {
            seen.moved(role);
            note(why, before, work, ChangeReason::LookAlike, partners);
        }
    };
    for (Role role : separationOrder) {
        const bool needed = std::any_of(lookAlikeRules.begin(), lookAlikeRules.end(), [&](const RolePair &p) {
            return inPair(p, role) && lessCentral(p) == role && seen.alike(p);
        });
        if (needed)
            trySeparating(role);
    }
    // The less central role had no room: the other one may, except Source Code,
    // the colour everything else is read against.
    for (const RolePair &pair : lookAlikeRules) {
        if (seen.alike(pair) && moreCentral(pair) != Role::Source)
            trySeparating(moreCentral(pair));
    }

    out.theme = work;
    out.changed = changesBetween(theme, work, aim, &why);
    const ReadabilityReport verdict = checkReadability(work, aim.target);
    for (const RoleInfo &info : roleTable) {
        const bool failing = std::any_of(verdict.contrast.begin(), verdict.contrast.end(), [&](const ContrastCheck &c) {
            return !c.passes && moverOf({c.role, c.against, c.kind}) == info.role;
        });
        if (failing)
            out.unfixed.append(info.role);
    }
    for (const HighlightCheck &h : verdict.highlights) {
        if (!h.passes)
            out.hidden.append(h.role);
    }
    for (const RolePair &pair : lookAlikeRules) {
        if (seen.alike(pair))
            out.stillAlike.append(pair);
    }
    out.readable = verdict.passes();

    QStringList sentences;
    if (!out.changed.isEmpty()) {
        QList<Role> roles;
        for (const ColourChange &c : out.changed)
            roles << c.role;
        sentences << tr("Changed %1.").arg(labelsText(roles));
    }
    auto locked = [&](const QList<Role> &roles) {
        return std::any_of(roles.begin(), roles.end(), [&](Role r) { return !aim.canMove(r); });
    };
    if (!out.unfixed.isEmpty())
        sentences << tr("Could not make %1 readable.").arg(labelsText(out.unfixed));
    if (!out.hidden.isEmpty())
        sentences << tr("Could not make %1 visible.").arg(labelsText(out.hidden));
    for (const RolePair &pair : out.stillAlike)
        sentences << tr("%1 and %2 still look alike: neither can move in lightness or chroma without failing "
                        "its contrast or looking like another colour.")
                         .arg(label(pair.first), label(pair.second));
    if (!out.readable) {
        for (const QString &r : std::as_const(reasons))
            sentences << r;
        if (locked(out.unfixed) || locked(out.hidden))
            sentences << tr("Colours read from the file were left as they are.");
    }
    if (sentences.isEmpty())
        sentences << (verdict.lookAlikes.isEmpty()
                          ? tr("Every colour passes %1 and none look alike: nothing to change.")
                          : tr("Every colour passes %1 and none look alike with normal vision: nothing to change."))
                         .arg(aim.target.label());
    out.summary = sentences.join(u' ');
    return out;
}

QString changeText(const ColourChange &change, const ReadabilityTarget &target)
{
    return QStringLiteral("%1 %2 \u2192 %3 (%4)")
        .arg(label(change.role), hexText(change.from), hexText(change.to), changeWhy(change, target));
}

QString changeWhy(const ColourChange &change, const ReadabilityTarget &target)
{
    const Aim aim{target};
    const bool highlight = isHighlight(change.role);
    QStringList why;
    if (!highlight)
        why << figureText(change.figure, aim);
    else if (change.movedFor(ChangeReason::Contrast))
        why << tr("%1 on it %2").arg(label(Role::Source), figureText(change.figure, aim));
    if (change.movedFor(ChangeReason::Highlight))
        why << tr("visible on the background");
    if (change.movedFor(ChangeReason::LookAlike) && !change.apartFrom.isEmpty())
        why << tr("apart from %1").arg(labelsText(change.apartFrom));
    return why.join(QLatin1String(", "));
}
