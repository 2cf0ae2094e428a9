#pragma once

#include "colourscience.h"
#include "theme.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The one readability verdict: each colour's contrast with what it is drawn
// on, whether the highlights can be seen at all, and the colours too close to
// tell apart. Every surface that says a theme is readable (badges, summary,
// the list's mark, Fix, Make Readable, the command line, the variants, the
// generator, the guesses of import) asks checkReadability.

// How contrast is measured: the WCAG 2 ratio (1 to 21) or APCA's lightness
// contrast |Lc| (0 to about 108), which follows perception on dark
// backgrounds where WCAG 2 overstates it.
enum class ContrastModel { Wcag2, Apca };

// What a contrast check asks for: body text, or a hint (the autocomplete
// ghost text, the caret, brace marks), which may be fainter.
enum class NeedKind { Text, Hint };

// The contrast a theme must reach: the user's choice, remembered.
class ReadabilityTarget
{
public:
    enum class Level { AA, AAA, Ratio, Apca60, Apca75 };

    constexpr ReadabilityTarget() = default; // WCAG AA
    static constexpr ReadabilityTarget of(Level level) { return ReadabilityTarget(level, 0); }
    // A WCAG 2 ratio for text, typed; none outside 3 to 21.
    static std::optional<ReadabilityTarget> ratio(double textRatio);
    // "aa", "aaa", a ratio such as "5.5", "apca60", "apca75" (any case).
    static std::optional<ReadabilityTarget> fromKey(QStringView key);

    Level level() const { return chosen; }
    ContrastModel model() const;
    // What a check needs, in the target's model: text 4.5 and hints 3 at AA,
    // 7 and 4.5 at AAA, R and max(3, 2R/3) for a typed ratio, Lc 60 and 45,
    // Lc 75 and 60.
    double need(NeedKind kind) const;
    // The level above: where a badge turns green and the lightness track's
    // mark brightens (AAA for AA; half as much again for AAA and a ratio;
    // the next APCA level for APCA).
    double enhanced(NeedKind kind) const;

    QString key() const;
    // "WCAG AA", "WCAG AAA", "WCAG 5.5:1", "APCA Lc 60", "APCA Lc 75"
    QString label() const;
    // A figure as this model writes it: "8.2" (a ratio), "Lc 56" (|Lc|).
    QString figureText(double figure) const;
    // A need as this model writes it: "4.5:1", "Lc 60".
    QString needText(double need) const;

    friend bool operator==(const ReadabilityTarget &, const ReadabilityTarget &) = default;

private:
    constexpr ReadabilityTarget(Level level, double typed)
        : chosen(level)
        , typedRatio(typed)
    {}
    Level chosen = Level::AA;
    double typedRatio = 0;
};

// A role drawn on another: on the background, or on a highlight (Debugger,
// Blocks) that is itself drawn over the background.
struct ContrastRule
{
    Role role;
    Role against;
    NeedKind kind;
};

// In the order of the reports: role table order, then Source on the highlights.
inline constexpr std::array<ContrastRule, 13> contrastRules{{
    {Role::Keywords, Role::Background, NeedKind::Text},
    {Role::Strings, Role::Background, NeedKind::Text},
    {Role::Integers, Role::Background, NeedKind::Text},
    {Role::Floats, Role::Background, NeedKind::Text},
    {Role::Source, Role::Background, NeedKind::Text},
    {Role::Comments, Role::Background, NeedKind::Text},
    {Role::Autocomplete, Role::Background, NeedKind::Hint},
    {Role::Cursor, Role::Background, NeedKind::Hint},
    {Role::Matched, Role::Background, NeedKind::Hint},
    {Role::Unmatched, Role::Background, NeedKind::Hint},
    {Role::Urls, Role::Background, NeedKind::Text},
    {Role::Source, Role::Debugger, NeedKind::Text},
    {Role::Source, Role::Blocks, NeedKind::Text},
}};

// The surfaces drawn behind code: they are no text, but a reader must see
// where they are. The built-in themes hold them 0.036 to 0.15 away.
inline constexpr std::array<Role, 2> highlightRoles{Role::Debugger, Role::Blocks};
inline constexpr double visibleHighlightDistance = 0.03;
bool isHighlight(Role role);

// Two colours closer than this in OKLab are easily confused at a glance.
inline constexpr double lookAlikeDistance = 0.05;

struct RolePair
{
    Role first;
    Role second;
};

// Colours that sit side by side in code and must not be mistaken for each
// other. Integers and floats may share a colour; where floats have one of
// their own, it must stand apart as the integers' must.
inline constexpr std::array<RolePair, 17> lookAlikeRules{{
    {Role::Keywords, Role::Source},
    {Role::Strings, Role::Source},
    {Role::Comments, Role::Source},
    {Role::Integers, Role::Source},
    {Role::Floats, Role::Source},
    {Role::Keywords, Role::Strings},
    {Role::Strings, Role::Comments},
    {Role::Keywords, Role::Comments},
    {Role::Integers, Role::Strings},
    {Role::Integers, Role::Keywords},
    {Role::Floats, Role::Strings},
    {Role::Floats, Role::Keywords},
    {Role::Integers, Role::Comments},
    {Role::Floats, Role::Comments},
    {Role::Urls, Role::Strings},
    {Role::Urls, Role::Comments},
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
    double figure; // in the target's model: a WCAG 2 ratio or |Lc|
    double needed; // in the same model
    bool passes;
    NeedKind kind;
    double ratio; // the WCAG 2 ratio, whatever the model
};

// Fails below the need; Enhanced at the target's level above; Passes between.
enum class ContrastLevel { Fails, Passes, Enhanced };
ContrastLevel contrastLevel(const ContrastCheck &check, const ReadabilityTarget &target);
// "fails", "passes", and for WCAG 2 text "AA" or "AAA" by the ratio; for APCA
// "enhanced" at the level above.
QLatin1String contrastLevelKey(const ContrastCheck &check, const ReadabilityTarget &target);

// A highlight and how far it stands from the background, in OKLab.
struct HighlightCheck
{
    Role role;
    double distance;
    bool passes;
};

struct LookAlike
{
    Role first;
    Role second;
    ColourScience::Vision vision;
    double distance;

    // With normal vision two colours that cannot be told apart are not
    // readable; under a simulation it is a warning.
    bool fails() const { return vision == ColourScience::Vision::Normal; }
};

struct ReadabilityReport
{
    ReadabilityTarget target;
    QList<ContrastCheck> contrast;    // one per contrastRules entry, same order
    QList<HighlightCheck> highlights; // one per highlightRoles entry, same order
    QList<LookAlike> lookAlikes;      // flagged pairs only: by vision, then lookAlikeRules order

    // Readable: no contrast check fails, both highlights show, and no two
    // colours look alike with normal vision.
    bool passes() const;
    int failingContrast() const;  // failing checks
    int failingColours() const;   // roles with at least one failing contrast check
    int hiddenHighlights() const; // highlights too close to the background
    int lookAlikePairs() const;   // distinct pairs alike with normal vision: failures
    int warningPairs() const;     // distinct pairs alike only under a simulation: warnings
    bool hasLookAlike(ColourScience::Vision vision) const;
    // Whether anything flagged as a failure involves the role.
    bool fails(Role role) const;
};

ReadabilityReport checkReadability(const Theme &theme, const ReadabilityTarget &target = {});

// A contrast figure of text on a background, both opaque, in a model: the
// WCAG 2 ratio or APCA's |Lc|.
double contrastFigure(Color text, Color background, ContrastModel model);

// What checkReadability measures, one rule or one role at a time, for code
// that tries many colours for one role and cannot afford a whole report each.
// A rule's role over what it is drawn on, in the model.
double measureContrast(const Theme &theme, const ContrastRule &rule, ContrastModel model = ContrastModel::Wcag2);
// What a rule needs at a target.
inline double neededFor(const ContrastRule &rule, const ReadabilityTarget &target)
{
    return target.need(rule.kind);
}
// How far a highlight stands from the background, as it shows over it.
double highlightDistance(const Theme &theme, Role highlight);
// A role as it shows on the background, seen with the given vision, in OKLab:
// what look-alike distances compare.
ColourScience::OkLab seenAs(const Theme &theme, Role role, ColourScience::Vision vision);

// The role's contrast check furthest below (or closest to) what it needs, for
// a badge on its swatch; none for the background and the highlights.
std::optional<ContrastCheck> worstCheckFor(const ReadabilityReport &report, Role role);
// A highlight's own check; none for other roles.
std::optional<HighlightCheck> highlightCheckFor(const ReadabilityReport &report, Role role);

// One line for the window, e.g. "2 colours below AA, 1 colour below 3:1,
// 1 highlight too close to the background, 1 look-alike pair", or "All
// colours pass WCAG AA"; warnings follow ("; 1 pair alike with colour
// blindness").
QString readabilitySummary(const ReadabilityReport &report);

// "Keywords and Strings look alike", "... look alike with deuteranopia".
QString lookAlikeText(const LookAlike &lookAlike);
// "Debugger Highlight is too close to the background to see"
QString hiddenHighlightText(const HighlightCheck &check);
