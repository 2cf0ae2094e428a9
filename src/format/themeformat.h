#pragma once

#include "model/theme.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ThemeFormat {

inline constexpr QLatin1String extension(".xojo_theme");

// What the program says about a file it cannot read as a theme.
inline constexpr QLatin1String brokenTheme("Sorry, but there's something wrong with this theme! Error: ");
inline constexpr QLatin1String notATheme("This is not a valid Xojo theme!");

// The file's 21 lines, UTF-8, each ending with the platform's line ending.
// The theme's name is not part of the file.
QByteArray write(const Theme &theme);

struct ParseResult
{
    enum Outcome { Ok, NotATheme, Broken };
    Outcome outcome = Broken;
    Theme theme;    // name left empty; valid when outcome is Ok
    QString reason; // for Broken: what is wrong, naming the line

    // The text shown for a file that is not Ok.
    QString message() const;
};

// Reads a theme file's bytes. Values marked "Default" and a missing Source
// Matching line are taken from `fallback` (the default theme).
ParseResult parse(QByteArrayView bytes, const Theme &fallback);

// The theme name a file name stands for: the name without ".xojo_theme".
QString themeNameFromFileName(const QString &fileName);

} // namespace ThemeFormat
