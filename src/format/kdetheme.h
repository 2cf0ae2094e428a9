#pragma once

#include "foreigntheme.h"

#include <QJsonObject>

// Reads a KDE syntax-highlighting theme (JSON, as Kate and KWrite use).
Conversion convertKdeTheme(const QString &filePath, const QByteArray &bytes);

// The same from the theme file's JSON object, already read from the file.
Conversion convertKdeObject(const QString &filePath, const QJsonObject &root);
