/*
 * Judges how readable a theme is and puts the result into words. checkReadability fills a
 * ReadabilityReport in three passes. The first measures contrast for each contrast rule, with the
 * role blended over its backing role and that over the opaque background. The second measures each
 * highlight's seen distance from the background, and the third compares look-alike pairs under
 * each simulated vision. The report's methods count and locate failures in those lists, and the
 * text functions turn them into translated sentences. ReadabilityTarget maps a chosen level to the
 * figure each kind of check needs, as WCAG 2 ratios or APCA Lc, and to the key and label that name
 * it.
 */
#include "readability.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <bitset>
#include <cmath>

using ColourScience::Vision;

namespace {

// One index per ordered pair, below roleCount², so a pair can key a bitset of that size; (A, B)
// and (B, A) get different keys.
size_t pairKey(Role first, Role second)
{
    return size_t(first) * roleCount + size_t(second);
}

// Every text here is looked up under the context "Readability", so translation files must list
// them there.
QString tr(const char *text)
{
    return QCoreApplication::translate("Readability", text);
}

// "1 colour", "2 colours": the count put in the text the number calls for.
QString counted(int n, const char *one, const char *many)
{
    // The translated text gets n as its first argument; callers may fill a later %2 with a further
    // arg, as readabilitySummary does.
    return tr(n == 1 ? one : many).arg(n);
}

// A ratio with no more digits than it needs: "4.5", "7", "5.25".
QString ratioNumber(double ratio)
{
    // Three significant digits with trailing zeros dropped: 4.5 stays "4.5", 7.0 gives "7", 5.25
    // keeps its digits, and 12.345 gives "12.3".
    return QString::number(ratio, 'g', 3);
}

} // namespace

// Rounded to two decimals, so 4.567 becomes 4.57.
std::optional<ReadabilityTarget> ReadabilityTarget::ratio(double textRatio)
{
    // Written negated so that a NaN is refused as well; 3 and 21 themselves are accepted.
    if (!(textRatio >= 3 && textRatio <= 21))
        return std::nullopt;
    // Kept to what the menu and the command line can write back.
    return ReadabilityTarget(Level::Ratio, std::round(textRatio * 100) / 100);
}

// Case and surrounding spaces are ignored. Named levels are tried first, then a number with an
// optional ":1", so " AA ", "4.5" and "4.5:1" all parse. The number goes through ratio, so text
// out of range or not a number gives nothing.
std::optional<ReadabilityTarget> ReadabilityTarget::fromKey(QStringView key)
{
    const QString k = key.trimmed().toString().toLower();
    if (k == QLatin1String("aa"))
        return of(Level::AA);
    if (k == QLatin1String("aaa"))
        return of(Level::AAA);
    if (k == QLatin1String("apca60"))
        return of(Level::Apca60);
    if (k == QLatin1String("apca75"))
        return of(Level::Apca75);
    QString number = k;
    if (number.endsWith(QLatin1String(":1")))
        number.chop(2);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? ratio(value) : std::nullopt;
}

ContrastModel ReadabilityTarget::model() const
{
    return chosen == Level::Apca60 || chosen == Level::Apca75 ? ContrastModel::Apca : ContrastModel::Wcag2;
}

// Hint checks need less. For a typed ratio they need two thirds of it, never below 3: 6:1 asks 4
// of hints, and 3.5:1 asks 3 (2.33 raised).
double ReadabilityTarget::need(NeedKind kind) const
{
    const bool text = kind == NeedKind::Text;
    switch (chosen) {
    case Level::AA:
        return text ? 4.5 : 3.0;
    case Level::AAA:
        return text ? 7.0 : 4.5;
    case Level::Ratio:
        return text ? typedRatio : std::max(3.0, 2 * typedRatio / 3);
    case Level::Apca60:
        return text ? 60.0 : 45.0;
    case Level::Apca75:
        return text ? 75.0 : 60.0;
    }
    // Reached only for a value outside the enum; a need of 0 is met by any figure of 0 or more.
    return 0;
}

// AA's enhanced level is AAA's need. AAA and typed ratios ask half as much again, capped at 21, so
// AAA text needs 10.5 and hints 6.75. APCA levels add Lc 15, so Apca60 text needs 75.
double ReadabilityTarget::enhanced(NeedKind kind) const
{
    switch (chosen) {
    case Level::AA:
        return kind == NeedKind::Text ? 7.0 : 4.5;
    case Level::AAA:
    case Level::Ratio:
        return std::min(21.0, need(kind) * 1.5);
    case Level::Apca60:
        return need(kind) + 15;
    case Level::Apca75:
        return need(kind) + 15;
    }
    return 0;
}

// The inverse of fromKey: a typed ratio is written as its bare number, which fromKey reads back
// through ratio.
QString ReadabilityTarget::key() const
{
    switch (chosen) {
    case Level::AA:
        return QStringLiteral("aa");
    case Level::AAA:
        return QStringLiteral("aaa");
    case Level::Ratio:
        return ratioNumber(typedRatio);
    case Level::Apca60:
        return QStringLiteral("apca60");
    case Level::Apca75:
        return QStringLiteral("apca75");
    }
    return {};
}

QString ReadabilityTarget::label() const
{
    switch (chosen) {
    case Level::AA:
        return tr("WCAG AA");
    case Level::AAA:
        return tr("WCAG AAA");
    case Level::Ratio:
        return tr("WCAG %1:1").arg(ratioNumber(typedRatio));
    case Level::Apca60:
        return tr("APCA Lc 60");
    case Level::Apca75:
        return tr("APCA Lc 75");
    }
    return {};
}

// APCA figures show as a whole Lc with the sign dropped, so -62.4 gives "Lc 62"; WCAG ratios show
// one decimal, so 12.34 gives "12.3".
QString ReadabilityTarget::figureText(double figure) const
{
    if (model() == ContrastModel::Apca)
        return QStringLiteral("Lc %1").arg(std::round(std::abs(figure)));
    return QString::number(figure, 'f', 1);
}

QString ReadabilityTarget::needText(double need) const
{
    if (model() == ContrastModel::Apca)
        return QStringLiteral("Lc %1").arg(need);
    return ratioNumber(need) + QLatin1String(":1");
}

bool isHighlight(Role role)
{
    return std::find(highlightRoles.begin(), highlightRoles.end(), role) != highlightRoles.end();
}

// The enhanced level compares the check's figure, in the target's model, with enhanced() for the
// check's kind.
ContrastLevel contrastLevel(const ContrastCheck &check, const ReadabilityTarget &target)
{
    if (!check.passes)
        return ContrastLevel::Fails;
    return check.figure >= target.enhanced(check.kind) ? ContrastLevel::Enhanced : ContrastLevel::Passes;
}

// A WCAG text check takes its name from the WCAG 2 ratio alone: 7 or more is AAA and 4.5 or more
// is AA. A typed 3:1 target met at 4.0 reads "passes".
QLatin1String contrastLevelKey(const ContrastCheck &check, const ReadabilityTarget &target)
{
    if (!check.passes)
        return QLatin1String("fails");
    // WCAG's own names where they apply, whatever the target asked.
    if (target.model() == ContrastModel::Wcag2 && check.kind == NeedKind::Text)
        return QLatin1String(check.ratio >= 7 ? "AAA" : check.ratio >= 4.5 ? "AA" : "passes");
    return QLatin1String(contrastLevel(check, target) == ContrastLevel::Enhanced ? "enhanced" : "passes");
}

// Pairs counted only by warningPairs do not stop a pass.
bool ReadabilityReport::passes() const
{
    return failingContrast() == 0 && hiddenHighlights() == 0 && lookAlikePairs() == 0;
}

int ReadabilityReport::failingContrast() const
{
    return int(std::count_if(contrast.begin(), contrast.end(), [](const ContrastCheck &c) { return !c.passes; }));
}

// A role that fails against several backgrounds counts once, since the bitset is indexed by role.
int ReadabilityReport::failingColours() const
{
    std::bitset<roleCount> roles;
    for (const ContrastCheck &c : contrast) {
        if (!c.passes)
            roles.set(size_t(c.role));
    }
    return int(roles.count());
}

int ReadabilityReport::hiddenHighlights() const
{
    return int(std::count_if(highlights.begin(), highlights.end(), [](const HighlightCheck &c) { return !c.passes; }));
}

namespace {

// Distinct pairs, those that fail or those that only warn.
int countPairs(const QList<LookAlike> &lookAlikes, bool failing)
{
    // A pair fails when any of its entries fails, under any vision. Warnings are pairs with
    // entries but none failing, so no pair is in both counts. Pairs are ordered, as pairKey keeps
    // them.
    std::bitset<roleCount * roleCount> fails;
    for (const LookAlike &l : lookAlikes) {
        if (l.fails())
            fails.set(pairKey(l.first, l.second));
    }
    if (failing)
        return int(fails.count());
    std::bitset<roleCount * roleCount> warns;
    for (const LookAlike &l : lookAlikes) {
        if (!fails.test(pairKey(l.first, l.second)))
            warns.set(pairKey(l.first, l.second));
    }
    return int(warns.count());
}

} // namespace

int ReadabilityReport::lookAlikePairs() const
{
    return countPairs(lookAlikes, true);
}

int ReadabilityReport::warningPairs() const
{
    return countPairs(lookAlikes, false);
}

// Any entry for the vision counts, failing or only warning.
bool ReadabilityReport::hasLookAlike(Vision vision) const
{
    return std::any_of(lookAlikes.begin(), lookAlikes.end(),
                       [vision](const LookAlike &l) { return l.vision == vision; });
}

// A role is marked when it is the foreground of a failing contrast check, when it is a highlight
// behind failing text, when its highlight check fails, or when it is in a failing look-alike pair.
bool ReadabilityReport::fails(Role role) const
{
    return std::any_of(contrast.begin(), contrast.end(),
                       [role](const ContrastCheck &c) {
                           return !c.passes && (c.role == role || (c.against == role && isHighlight(role)));
                       })
           || std::any_of(highlights.begin(), highlights.end(),
                          [role](const HighlightCheck &c) { return !c.passes && c.role == role; })
           || std::any_of(lookAlikes.begin(), lookAlikes.end(),
                          [role](const LookAlike &l) { return l.fails() && (l.first == role || l.second == role); });
}

namespace {

// The background as the editor paints it, opaque whatever its alpha byte says.
Color paintedBackground(const Theme &theme)
{
    // Mixing the colour with itself affects only the alpha byte, which becomes opaque.
    const Color background = theme.color(Role::Background);
    return ColourScience::blendOver(background, background);
}

// A colour as it shows on the background: what look-alikes compare, and what
// the highlights are for the text drawn on them.
Color shownOn(const Theme &theme, Role role, Color background)
{
    return ColourScience::blendOver(theme.color(role), background);
}

} // namespace

// APCA's sign only says which colour is lighter, so it is dropped and both polarities meet the
// same positive need; the WCAG ratio needs no such step.
double contrastFigure(Color text, Color background, ContrastModel model)
{
    if (model == ContrastModel::Apca)
        return std::abs(ColourScience::apcaContrast(text, background));
    return ColourScience::contrastRatio(text, background);
}

// Layered as in checkReadability: the backing role over the painted background, then the role over
// that, so alpha counts at both steps.
double measureContrast(const Theme &theme, const ContrastRule &rule, ContrastModel model)
{
    const Color under = shownOn(theme, rule.against, paintedBackground(theme));
    return contrastFigure(ColourScience::blendOver(theme.color(rule.role), under), under, model);
}

double highlightDistance(const Theme &theme, Role highlight)
{
    const Color background = paintedBackground(theme);
    return ColourScience::seenDistance(shownOn(theme, highlight, background), background);
}

// Blended onto the background, then simulated, then taken as seen with the screen flare: the order
// in which the colour reaches the eye.
ColourScience::OkLab seenAs(const Theme &theme, Role role, Vision vision)
{
    return ColourScience::seenOkLab(ColourScience::simulate(shownOn(theme, role, paintedBackground(theme)), vision));
}

ReadabilityReport checkReadability(const Theme &theme, const ReadabilityTarget &target)
{
    ReadabilityReport report;
    report.target = target;
    report.contrast.reserve(qsizetype(contrastRules.size()));
    const Color background = paintedBackground(theme);
    for (const ContrastRule &rule : contrastRules) {
        const Color under = shownOn(theme, rule.against, background);
        const Color over = ColourScience::blendOver(theme.color(rule.role), under);
        // The WCAG ratio is kept in every check, even under APCA, for contrastLevelKey's AA and
        // AAA names. For WCAG targets the figure reuses it rather than measuring again.
        const double ratio = ColourScience::contrastRatio(over, under);
        const double figure =
            target.model() == ContrastModel::Wcag2 ? ratio : contrastFigure(over, under, target.model());
        const double needed = neededFor(rule, target);
        report.contrast.append({rule.role, rule.against, figure, needed, figure >= needed, rule.kind, ratio});
    }

    for (Role highlight : highlightRoles) {
        const double distance = highlightDistance(theme, highlight);
        // A highlight passes at visibleHighlightDistance or more.
        report.highlights.append({highlight, distance, distance >= visibleHighlightDistance});
    }

    for (Vision vision : lookAlikeVisions) {
        // Each role once per vision rather than once per pair it is in.
        std::array<std::optional<ColourScience::OkLab>, roleCount> lab;
        auto labOf = [&](Role role) {
            std::optional<ColourScience::OkLab> &slot = lab[size_t(role)];
            if (!slot)
                slot = seenAs(theme, role, vision);
            return *slot;
        };
        for (const RolePair &pair : lookAlikeRules) {
            const double distance = ColourScience::okLabDistance(labOf(pair.first), labOf(pair.second));
            // Only pairs closer than lookAlikeDistance are recorded, one entry per vision, so a
            // pair can appear several times; countPairs folds those entries together.
            if (distance < lookAlikeDistance)
                report.lookAlikes.append({pair.first, pair.second, vision, distance});
        }
    }
    return report;
}

// Worst by figure over need, so that checks with different needs compare: 4.0 of 4.5 (0.89) is
// worse than 3.0 of 3.0 (1.0). Ties keep the first, and a role with no check gives nothing.
std::optional<ContrastCheck> worstCheckFor(const ReadabilityReport &report, Role role)
{
    std::optional<ContrastCheck> worst;
    for (const ContrastCheck &c : report.contrast) {
        if (c.role == role && (!worst || c.figure / c.needed < worst->figure / worst->needed))
            worst = c;
    }
    return worst;
}

std::optional<HighlightCheck> highlightCheckFor(const ReadabilityReport &report, Role role)
{
    for (const HighlightCheck &c : report.highlights) {
        if (c.role == role)
            return c;
    }
    return std::nullopt;
}

// Each role counts once per kind, however many of its checks fail. A result might read "2 colours
// below AA, 1 look-alike pair; 1 pair alike with colour blindness". Warnings are added after a
// semicolon even when all else passes.
QString readabilitySummary(const ReadabilityReport &report)
{
    std::bitset<roleCount> belowText;
    std::bitset<roleCount> belowHint;
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes)
            (c.kind == NeedKind::Text ? belowText : belowHint).set(size_t(c.role));
    }
    const ReadabilityTarget &target = report.target;
    // "below AA" where WCAG names the level, else the need itself.
    auto below = [&](NeedKind kind) {
        // AA and AAA text use the level's name; hints and other targets show the need, so AA hints
        // give "3:1" and Apca60 hints give "Lc 45".
        if (kind == NeedKind::Text && target.level() == ReadabilityTarget::Level::AA)
            return QStringLiteral("AA");
        if (kind == NeedKind::Text && target.level() == ReadabilityTarget::Level::AAA)
            return QStringLiteral("AAA");
        return target.needText(target.need(kind));
    };
    QStringList parts;
    if (belowText.any())
        parts
            << counted(int(belowText.count()), "%1 colour below %2", "%1 colours below %2").arg(below(NeedKind::Text));
    if (belowHint.any())
        parts
            << counted(int(belowHint.count()), "%1 colour below %2", "%1 colours below %2").arg(below(NeedKind::Hint));
    if (const int hidden = report.hiddenHighlights())
        parts << counted(hidden, "%1 highlight too close to the background",
                         "%1 highlights too close to the background");
    if (const int pairs = report.lookAlikePairs())
        parts << counted(pairs, "%1 look-alike pair", "%1 look-alike pairs");
    QString text = parts.isEmpty() ? tr("All colours pass %1").arg(target.label()) : parts.join(QLatin1String(", "));
    if (const int warnings = report.warningPairs())
        text += QLatin1String("; ")
                + counted(warnings, "%1 pair alike with colour blindness", "%1 pairs alike with colour blindness");
    return text;
}

QString lookAlikeText(const LookAlike &lookAlike)
{
    // Normal vision leaves the vision out; any other names it by its lower-case key, as in "look
    // alike with deuteranopia".
    const QString first = roleInfo(lookAlike.first).label;
    const QString second = roleInfo(lookAlike.second).label;
    if (lookAlike.vision == Vision::Normal)
        return tr("%1 and %2 look alike").arg(first, second);
    return tr("%1 and %2 look alike with %3").arg(first, second, ColourScience::visionKey(lookAlike.vision));
}

QString hiddenHighlightText(const HighlightCheck &check)
{
    return tr("%1 is too close to the background to see").arg(roleInfo(check.role).label);
}
