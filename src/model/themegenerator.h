#pragma once

#include "readability.h"
#include "theme.h"

#include <QList>
#include <QString>
#include <QStringList>

// Generate a theme from a background and one to three accent colours.
//
// What the result promises:
// - the background exactly as given (its alpha byte too);
// - the verdict of checkReadability is clean at the target: every contrast
//   check passes, both highlights show, no look-alike pair;
// - no look-alike pair with protanopia or deuteranopia either (with
//   tritanopia too where the colours allow: see tritanopiaSeparated);
// - each accent exactly as given where it passes its checks and stands apart;
//   every accent that had to change is named, with why (changedAccents);
// - keywords keep the first accent's hue, strings the second's, integer and
//   floating point numbers (one colour) the third's, each within
//   generatorHueTolerance degrees, for each accent that has a hue at all
//   (ColourScience::hasHue). A grey accent makes its role grey. Roles without
//   an accent get hues of their own, chosen to stay apart from the given
//   ones, also for red-green colour blindness;
// - comments clearly quieter than source code: less chroma and less contrast,
//   still 4.5:1; autocomplete ghost text at least 3:1 and less contrast than
//   source code;
// - URLs in a hue of their own, away from the accents';
// - the highlights tints of the background's own hue, visibly off it, source
//   code readable on them; braces derived to pass their checks.
// Dark or light follows from the background: dark text when black has at
// least the contrast white has on it.
//
// Deterministic, and well under 50 ms.

inline constexpr double generatorHueTolerance = 5.0;

struct GeneratedTheme
{
    Theme theme;                      // always a full theme, the best found even when a promise fails
    bool promisesHold = false;        // every promise above holds (tritanopia aside)
    QStringList unmet;                // one sentence per promise that does not hold; empty when they all do
    bool tritanopiaSeparated = false; // no look-alike pair with tritanopia either
    // "Strings: #A6DA95 → #78A967, to stay apart from Keywords": one per
    // given accent whose colour the theme does not keep.
    QStringList changedAccents;
};

// `accents` holds one to three colours; their alpha bytes are not read, more
// than three are ignored, and none works as one grey accent would. The theme
// gets `name`, the default font and size, and is not read-only.
GeneratedTheme generateTheme(Color background, const QList<Color> &accents, const QString &name,
                             const ReadabilityTarget &target = {});
