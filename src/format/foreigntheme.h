#pragma once

#include "model/theme.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// What reading another editor's colour theme gave: a theme, or the reason
// there is none, and where each of its colours came from.
struct Conversion
{
    bool ok = false;
    QString error; // when !ok: names the format and what is wrong, with line and column where there are some
    QString format; // its format's key in themeFormats() ("vscode", …); empty when the file is of none of them
    Theme theme; // opaque colours; the default font and size
    // Where each role's colour came from, e.g. colors["editor.background"],
    // "scope keyword.control", "base0E"; empty for a guessed role.
    std::array<QString, roleCount> sources;
    QList<Role> guessed; // roles no source gave, derived from the others, in role order
    QStringList warnings; // values that were skipped because they are not colours
};

// Reads a file that a theme names (a VS Code theme's `include` or
// `tokenColors`): its bytes, or nothing and the reason in *error.
using FileLoader = std::function<std::optional<QByteArray>(const QString &path, QString *error)>;

// By extension, as themeFormats() lists them for the other editors' formats.
bool isForeignThemeFile(const QString &fileName);

// Reads a theme of another editor from its bytes; the file's path gives the
// format, the fallback name and the folder that relative paths inside it
// start from. Files it names are read through `load` only.
Conversion convertForeignTheme(const QString &filePath, const QByteArray &bytes, const FileLoader &load);

// Filters for a file dialog, ";;"-separated: all the formats, then each one.
QString foreignFormatFilter();
