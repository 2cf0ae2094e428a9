#pragma once

#include "model/theme.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <optional>

class IdeSettings;

namespace IdeBridge {
// Lead-in of the one message shown when a theme cannot be applied.
inline constexpr QLatin1String couldNotApply("Could not apply the theme to the Xojo IDE. Error: ");

// The IDE's notation of a colour: "&h" and eight upper-case hex digits
// AARRGGBB, alpha first (opaque red is "&h00FF0000").
QString colorText(Color c);

// Reads the IDE's notation back: "&h" (any case) and one to eight hex digits
// (any case) standing for the number AARRGGBB, so "&hFF0000" is opaque red;
// blanks around are ignored. Anything else gives nothing.
std::optional<Color> colorFromText(QStringView text);

// The IDE's names of the sixteen values, in role-table order: the fourteen
// colours, the code font and its size.
const QStringList &valueNames();

// The theme's sixteen values as texts in the IDE's notation, in the order of
// valueNames().
QStringList valueTexts(const Theme &theme);

// Writes texts under the names of valueNames(), in that order, as many as
// there are texts; a null text removes the value. A failure ends the writing
// at that point and puts the reason into *error; *written gets how many values
// were written (a refused value is left as it was, so it is not counted).
bool writeValues(IdeSettings &settings, const QStringList &texts, int *written, QString *error);

// Writes the theme's fourteen colours, its font and its size into the IDE's
// settings, in role-table order, one value after the other. A failure ends the
// writing at that point (values already written stay) and gives the one
// message to show; success gives an empty text. *written, when asked for,
// gets how many values were written (16 on success).
QString applyTheme(const Theme &theme);
QString applyTheme(const Theme &theme, IdeSettings &settings, int *written = nullptr);

// What the IDE's settings hold, read back.
struct Reading
{
    QString error;        // not empty: the settings could not be read, and this is why
    Theme theme;          // the sixteen values as a theme (no name)
    QStringList stored;   // the sixteen texts as stored, in the order of valueNames(); null where missing
    QStringList missing;  // names of values the settings do not hold
    QStringList unusable; // names of values held in a form that cannot be read

    bool ok() const { return error.isEmpty(); }
    // Whether every value came from the settings as they are.
    bool complete() const { return missing.isEmpty() && unusable.isEmpty(); }
};

// Reads the sixteen values. A value that is missing or cannot be read (a
// colour not in the notation above, a size that is not a whole number) is
// taken from the default theme and named in missing or unusable; the font is
// any text, even an empty one.
Reading readTheme(IdeSettings &settings);
} // namespace IdeBridge
