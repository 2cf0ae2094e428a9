#include "readability.h"

#include <QStringList>

#include <algorithm>
#include <bitset>

using ColourScience::Vision;

namespace {

QString counted(int n, const char *singular, const char *plural)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? singular : plural));
}

size_t pairKey(Role first, Role second)
{
    return size_t(first) * roleCount + size_t(second);
}

} // namespace

ContrastLevel contrastLevel(const ContrastCheck &check)
{
    if (!check.passes)
        return ContrastLevel::Fails;
    if (!isTextCheck(check))
        return ContrastLevel::Passes;
    return check.ratio >= NeededContrast::enhanced ? ContrastLevel::AAA : ContrastLevel::AA;
}

QLatin1String contrastLevelKey(ContrastLevel level)
{
    switch (level) {
    case ContrastLevel::Fails:
        return QLatin1String("fails");
    case ContrastLevel::Passes:
        return QLatin1String("passes");
    case ContrastLevel::AA:
        return QLatin1String("AA");
    case ContrastLevel::AAA:
        return QLatin1String("AAA");
    }
    return QLatin1String();
}

bool isTextCheck(const ContrastCheck &check)
{
    return check.needed >= NeededContrast::text;
}

bool ReadabilityReport::passes() const
{
    return failingContrast() == 0;
}

int ReadabilityReport::failingContrast() const
{
    return int(std::count_if(contrast.begin(), contrast.end(), [](const ContrastCheck &c) { return !c.passes; }));
}

int ReadabilityReport::failingColours() const
{
    std::bitset<roleCount> roles;
    for (const ContrastCheck &c : contrast) {
        if (!c.passes)
            roles.set(size_t(c.role));
    }
    return int(roles.count());
}

int ReadabilityReport::lookAlikePairs() const
{
    std::bitset<roleCount * roleCount> pairs;
    for (const LookAlike &l : lookAlikes)
        pairs.set(pairKey(l.first, l.second));
    return int(pairs.count());
}

bool ReadabilityReport::hasLookAlike(Vision vision) const
{
    return std::any_of(lookAlikes.begin(), lookAlikes.end(),
                       [vision](const LookAlike &l) { return l.vision == vision; });
}

namespace {

// The background as the editor paints it, opaque whatever its alpha byte says.
Color paintedBackground(const Theme &theme)
{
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

double measureContrast(const Theme &theme, const ContrastRule &rule)
{
    const Color under = shownOn(theme, rule.against, paintedBackground(theme));
    return ColourScience::contrastRatio(ColourScience::blendOver(theme.color(rule.role), under), under);
}

ColourScience::OkLab seenAs(const Theme &theme, Role role, Vision vision)
{
    return ColourScience::toOkLab(ColourScience::simulate(shownOn(theme, role, paintedBackground(theme)), vision));
}

ReadabilityReport checkReadability(const Theme &theme)
{
    ReadabilityReport report;
    report.contrast.reserve(qsizetype(contrastRules.size()));
    for (const ContrastRule &rule : contrastRules) {
        const double ratio = measureContrast(theme, rule);
        report.contrast.append({rule.role, rule.against, ratio, rule.needed, ratio >= rule.needed});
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
            if (distance < lookAlikeDistance)
                report.lookAlikes.append({pair.first, pair.second, vision, distance});
        }
    }
    return report;
}

std::optional<ContrastCheck> worstCheckFor(const ReadabilityReport &report, Role role)
{
    std::optional<ContrastCheck> worst;
    for (const ContrastCheck &c : report.contrast) {
        if (c.role == role && (!worst || c.ratio / c.needed < worst->ratio / worst->needed))
            worst = c;
    }
    return worst;
}

bool hasFailingTextRole(const ReadabilityReport &report)
{
    return std::any_of(report.contrast.begin(), report.contrast.end(),
                       [](const ContrastCheck &c) { return !c.passes && isTextCheck(c); });
}

QString readabilitySummary(const ReadabilityReport &report)
{
    std::bitset<roleCount> belowText;
    std::bitset<roleCount> belowNonText;
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes)
            (isTextCheck(c) ? belowText : belowNonText).set(size_t(c.role));
    }
    QStringList parts;
    if (belowText.any())
        parts << counted(int(belowText.count()), "colour", "colours") + QLatin1String(" below AA");
    if (belowNonText.any())
        parts << counted(int(belowNonText.count()), "colour", "colours") + QLatin1String(" below 3:1");
    if (const int pairs = report.lookAlikePairs())
        parts << counted(pairs, "look-alike pair", "look-alike pairs");
    if (parts.isEmpty())
        return QStringLiteral("All colours pass");
    return parts.join(QLatin1String(", "));
}

QString lookAlikeText(const LookAlike &lookAlike)
{
    QString text = QStringLiteral("%1 and %2 look alike")
                       .arg(roleInfo(lookAlike.first).label, roleInfo(lookAlike.second).label);
    if (lookAlike.vision != Vision::Normal)
        text += QLatin1String(" with ") + ColourScience::visionKey(lookAlike.vision);
    return text;
}
