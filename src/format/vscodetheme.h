#pragma once

#include "foreigntheme.h"

#include <QJsonObject>

// Reads a VS Code colour theme (JSON with comments). Themes it includes and
// token colour files it names are read through `load`.
Conversion convertVsCodeTheme(const QString &filePath, const QByteArray &bytes, const FileLoader &load);

// The same from the theme file's JSON object, already read from the file.
Conversion convertVsCodeObject(const QString &filePath, const QJsonObject &root, const FileLoader &load);
