#pragma once

#include "foreigncolor.h"
#include "foreigntheme.h"
#include "xmltext.h"

#include <QStringView>

// Reads an Xcode colour theme (.xccolortheme, an XML property list). Such a
// theme has no name of its own: the file's name is the theme's.
Conversion convertXcodeTheme(const QString &filePath, const QByteArray &bytes, XmlReading how = XmlReading::Fast);

// A colour as Xcode writes it: "r g b a" (or "r g b"), each from 0 to 1.
std::optional<ForeignColor> parseXcodeColor(QStringView text);
