#pragma once

#include "colourscience.h"
#include "theme.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// How readable a theme's code is: each colour's contrast with what it is drawn
// on, and the text colours that are too close to tell apart.

namespace NeededContrast {
inline constexpr double text = 4.5;     // WCAG AA for body text
inline constexpr double enhanced = 7.0; // WCAG AAA
inline constexpr double nonText = 3.0;  // the caret, brace marks, autocomplete ghost text
} // namespace NeededContrast

// Two colours closer than this in OKLab are easily confused at a glance.
inline constexpr double lookAlikeDistance = 0.05;

// A role drawn on another: on the background, or on a highlight (Debugger,
// Blocks) that is itself drawn over the background.
struct ContrastRule
{
    Role role;
    Role against;
    double needed;
};

// In the order of the reports: role table order, then Source on the highlights.
inline constexpr std::array<ContrastRule, 13> contrastRules{{
    {Role::Keywords, Role::Background, NeededContrast::text},
    {Role::Strings, Role::Background, NeededContrast::text},
    {Role::Integers, Role::Background, NeededContrast::text},
    {Role::Floats, Role::Background, NeededContrast::text},
    {Role::Source, Role::Background, NeededContrast::text},
    {Role::Comments, Role::Background, NeededContrast::text},
    {Role::Autocomplete, Role::Background, NeededContrast::nonText},
    {Role::Cursor, Role::Background, NeededContrast::nonText},
    {Role::Matched, Role::Background, NeededContrast::nonText},
    {Role::Unmatched, Role::Background, NeededContrast::nonText},
    {Role::Urls, Role::Background, NeededContrast::text},
    {Role::Source, Role::Debugger, NeededContrast::text},
    {Role::Source, Role::Blocks, NeededContrast::text},
}};

struct RolePair
{
    Role first;
    Role second;
};

// Colours that sit side by side in code and must not be mistaken for each
// other. Integers and floats may share a colour.
inline constexpr std::array<RolePair, 8> lookAlikeRules{{
    {Role::Keywords, Role::Source},
    {Role::Strings, Role::Source},
    {Role::Comments, Role::Source},
    {Role::Integers, Role::Source},
    {Role::Keywords, Role::Strings},
    {Role::Strings, Role::Comments},
    {Role::Keywords, Role::Comments},
    {Role::Matched, Role::Unmatched},
}};

// The visions under which look-alikes are looked for, in report order.
inline constexpr std::array<ColourScience::Vision, 4> lookAlikeVisions{
    ColourScience::Vision::Normal, ColourScience::Vision::Protanopia, ColourScience::Vision::Deuteranopia,
    ColourScience::Vision::Tritanopia};

struct ContrastCheck
{
    Role role;
    Role against;
    double ratio;
    double needed;
    bool passes;
};

// Text checks (needed 4.5) are Fails, AA or AAA; 3:1 checks Fails or Passes.
enum class ContrastLevel { Fails, Passes, AA, AAA };
ContrastLevel contrastLevel(const ContrastCheck &check);
// "fails", "passes", "AA", "AAA"
QLatin1String contrastLevelKey(ContrastLevel level);
bool isTextCheck(const ContrastCheck &check);

struct LookAlike
{
    Role first;
    Role second;
    ColourScience::Vision vision;
    double distance;
};

struct ReadabilityReport
{
    QList<ContrastCheck> contrast;    // one per contrastRules entry, same order
    QList<LookAlike> lookAlikes;      // flagged pairs only: by vision, then lookAlikeRules order

    // Every contrast check passes (look-alikes are advice, not failures).
    bool passes() const;
    int failingContrast() const;      // failing checks
    int failingColours() const;       // roles with at least one failing check
    int lookAlikePairs() const;       // distinct pairs, whatever the vision
    bool hasLookAlike(ColourScience::Vision vision) const;
};

ReadabilityReport checkReadability(const Theme &theme);

// What checkReadability measures, one rule or one role at a time, for code
// that tries many colours for one role and cannot afford a whole report each.
// The ratio of a rule's role over what it is drawn on.
double measureContrast(const Theme &theme, const ContrastRule &rule);
// A role as it shows on the background, seen with the given vision, in OKLab:
// what look-alike distances compare.
ColourScience::OkLab seenAs(const Theme &theme, Role role, ColourScience::Vision vision);

// The role's check furthest below (or closest to) what it needs, for a badge
// on its swatch; none for Background, Debugger and Blocks.
std::optional<ContrastCheck> worstCheckFor(const ReadabilityReport &report, Role role);

// Whether a role drawn as text fails 4.5:1 somewhere.
bool hasFailingTextRole(const ReadabilityReport &report);

// One line for the window, e.g. "2 colours below AA, 1 colour below 3:1,
// 1 look-alike pair", or "All colours pass".
QString readabilitySummary(const ReadabilityReport &report);

// "Keywords and Strings look alike", "... look alike with deuteranopia".
QString lookAlikeText(const LookAlike &lookAlike);
