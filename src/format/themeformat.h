#pragma once

#include "model/themes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ThemeFormat {

inline constexpr QLatin1String extension(".xojo_theme");

// The file's 21 lines, UTF-8, each ending with the platform's line ending.
// The theme's name is not part of the file.
QByteArray write(const ThemeValues &theme);

struct ParseResult
{
    enum Outcome { Ok, NotATheme, Broken };
    Outcome outcome = Broken;
    ThemeValues theme;  // name left empty; valid when outcome is Ok
    QString reason;     // for Broken: what is wrong, naming the line
};

// Reads a theme file's bytes. Values marked "Default" and a missing Source
// Matching line are taken from `fallback` (the default theme).
ParseResult parse(QByteArrayView bytes, const ThemeValues &fallback);

// The theme name a file name stands for: the name without ".xojo_theme".
QString themeNameFromFileName(const QString &fileName);

} // namespace ThemeFormat
