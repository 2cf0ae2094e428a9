#pragma once

#include "colourscience.h"
#include "readability.h"
#include "theme.h"

#include <QList>
#include <QString>
#include <bitset>
#include <functional>
#include <limits>
#include <optional>

// Making a theme readable at a target: moving colours in OKLCH lightness,
// keeping their hue and as much chroma as sRGB allows, until the verdict of
// checkReadability is clean. Everything here is deterministic and leaves the
// editor background alone.

enum class LightnessSide { Either, Darker, Lighter };

// The colour nearest to `start` in lightness, on the given side, whose 8-bit
// rounding `accept` takes. Each candidate keeps start's hue and its chroma, or
// the largest chroma sRGB has at that lightness if less; it is opaque.
// Of a darker and a lighter answer, the one whose lightness is nearer start's
// wins (the darker on a tie). `start` itself is not tried. None when no
// lightness from start to black or white is accepted.
std::optional<Color> nearestLightness(const ColourScience::OkLch &start, const std::function<bool(Color)> &accept,
                                      LightnessSide side = LightnessSide::Either);

// A contrast a colour must have with a fixed colour (its alpha byte unread),
// in the model of the search. Under APCA it matters which of the two is the
// text: the colour searched for, or the fixed one (a highlight is the
// background of the source code on it).
struct ContrastNeed
{
    Color against;
    double needed;
    bool searchedIsText = true;
    // A ceiling: the light and dark versions keep text below 1.7 times its
    // need, so that it never goes to black or white.
    double atMost = std::numeric_limits<double>::infinity();
};

// nearestLightness for a test of contrast alone: the colour must meet each
// need. Found from the luminance the needs ask for, with a handful of tries
// rather than one per step: the same answer wherever luminance rises with
// lightness along the line, which it does but for dips of a fraction of a
// percent where sRGB's edge takes chroma away.
std::optional<Color> nearestContrasting(const ColourScience::OkLch &start, const QList<ContrastNeed> &needs,
                                        ContrastModel model = ContrastModel::Wcag2,
                                        LightnessSide side = LightnessSide::Either);

// `colour` at the nearest lightness at which it has at least `needed` on
// `against` (taken as opaque, as the editor paints it) after rounding to 8
// bits. A translucent colour is blended over `against` first and the answer
// is opaque. Returns `colour` unchanged when it already has that contrast,
// none when no lightness reaches it.
std::optional<Color> nearestReadable(Color colour, Color against, double needed,
                                     ContrastModel model = ContrastModel::Wcag2);

// Why a colour moved.
enum class ChangeReason {
    Contrast,  // it, or text on it, was too faint
    Highlight, // a highlight too close to the background to see
    LookAlike, // it looked like a colour beside it
};

// One colour a fix changed. `figure` is the contrast it now has, in the
// target's model: for a role drawn on the background its figure there, for a
// highlight that of Source Code on it.
struct ColourChange
{
    Role role;
    Color from;
    Color to;
    double figure;
    std::bitset<3> reasons; // by ChangeReason
    QList<Role> apartFrom;  // the colours it was moved away from, for LookAlike

    bool movedFor(ChangeReason reason) const { return reasons.test(size_t(reason)); }
};

struct FixOutcome
{
    bool passes = false;         // the check (or every check of the role) passes now
    Theme theme;                 // the theme with the fix; unchanged when nothing could be done
    QList<ColourChange> changes; // in role-table order; empty when nothing moved
    QString message;             // one or two sentences for the user
};

// The Fix of one failing contrast check. The role moves, or for the two
// checks of Source Code on a highlight the highlight moves; the background
// never does. A translucent colour is blended first and becomes opaque.
// Checks that passed before still pass: the mover avoids lightnesses that
// would break them, and where it cannot (Source Code readable on the
// background only where it is not on a highlight) the highlight moves too.
// Source Code moved for the background also goes on to pass on a highlight
// it failed on, where some lightness serves both, rather than move it.
// A check that already passes leaves the theme as it is.
FixOutcome fixCheck(const Theme &theme, const ContrastRule &rule, const ReadabilityTarget &target = {});

// The Fix of a role's badge: every failing check of the role, the one on the
// background first, then those on the highlights; for a highlight, Source
// Code on it and its own distance from the background.
FixOutcome fixRole(const Theme &theme, Role role, const ReadabilityTarget &target = {});

// A stretch of OKLCH lightness, both ends included.
struct LightnessBand
{
    double from;
    double to;
};

// Where on the lightness axis a role is readable: the role at lightness L with
// the given chroma (reduced where sRGB ends), hue and alpha byte, measured
// by the checks of its badge: the role on the background, Source Code also
// on the highlights, and for a highlight Source Code on it and its distance
// from the background. The background has none. Edges are found to about
// 1/4000 of the axis.
struct ReadableLightness
{
    double needed = 0;             // what the role needs, in the target's model; 0 when it has no check
    QList<LightnessBand> meets;    // every check reaches `needed`
    QList<LightnessBand> enhanced; // every check reaches the target's level above
};
ReadableLightness readableLightness(const Theme &theme, Role role, double chroma, double hue, quint8 alpha = 0,
                                    const ReadabilityTarget &target = {});

// What Make Readable may do.
struct ReadableOptions
{
    ReadabilityTarget target;
    // The roles it may move; the background never moves. Import moves only
    // the colours it guessed.
    std::bitset<roleCount> movable = std::bitset<roleCount>().set();
    // Roles drawn on the background stay below this many times their need
    // where they can (the light and dark versions); none by default.
    double ceiling = std::numeric_limits<double>::infinity();
};

struct ReadableOutcome
{
    Theme theme;                 // every fixable failure fixed
    QList<ColourChange> changed; // one per role that changed, from its colour before to after; table order
    QList<Role> unfixed;         // roles left failing contrast: the role, or the highlight for Source on it
    QList<Role> hidden;          // highlights still too close to the background
    QList<RolePair> stillAlike;  // pairs still alike with normal vision, in lookAlikeRules order
    bool readable = false;       // the verdict on the result is clean
    QString summary;             // what changed and what could not, and why, for the user
};

// Make Readable: fixes every failing contrast check (roles on the background
// first, then the highlights), makes hidden highlights visible (the highlight
// moves away from the background while source code stays readable on it),
// then separates look-alike pairs with normal vision by moving the less
// central role of each pair while its own checks still pass: first in
// lightness, then in chroma, the hue kept within 10 degrees. URLs move first,
// then comments, numbers, strings and keywords, last the matched braces (from
// the unmatched). Where the less central role cannot move far enough the other
// one is tried, never Source Code. Afterwards the verdict is clean, or the
// summary says what remains and why. A theme that needs nothing comes back
// unchanged. One call is one undo step.
ReadableOutcome makeReadable(const Theme &theme, const ReadableOptions &options = {});
inline ReadableOutcome makeReadable(const Theme &theme, const ReadabilityTarget &target)
{
    ReadableOptions options;
    options.target = target;
    return makeReadable(theme, options);
}

// What a change reached and why it was made, for a fix's report: "4.61:1,
// apart from Strings", "Source Code on it 8.00:1", "visible on the background".
QString changeWhy(const ColourChange &change, const ReadabilityTarget &target);
// A whole change: "Comments #5A5A5A → #707070 (4.61:1, apart from Strings)".
QString changeText(const ColourChange &change, const ReadabilityTarget &target);
