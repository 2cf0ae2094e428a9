#pragma once

#include "files.h"

#include "model/theme.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Reading theme files as the program does, wherever they are: the library's
// own, files handed over or imported, and the command-line tool's arguments.
namespace ThemeFiles {

// The largest file that can be a theme; anything larger is not read.
inline constexpr qint64 largestThemeFile = 1 << 20;

// Theme files are entries longer than 10 characters that end in ".xojo_theme".
bool isThemeFileName(const QString &fileName);
// Whether a file name is one Import takes: a theme file or another editor's.
bool isImportable(const QString &fileName);

struct Read
{
    std::optional<Theme> theme;
    QByteArray bytes;    // what the library keeps: the file itself, or the converted theme
    QString message;     // why it could not be read
    QString format;      // "xojo", or the other editor's format it was converted from
    QList<Role> guessed; // roles a converted theme had no colour for
    Files::Stamp stamp;  // the file as it was read
};

// A theme file; the name comes from the file name.
Read read(const QString &path);
// A theme file, or another editor's theme converted (VS Code, TextMate,
// base16, KDE); the name of a converted theme is made safe for a file name.
Read readAny(const QString &path);

} // namespace ThemeFiles
