#pragma once

#include "foreigncolor.h"
#include "foreigntheme.h"
#include "xmltext.h"

#include <QStringView>

// Reads a JetBrains IDE colour scheme (.icls, or .xml whose root element is
// <scheme>): the scheme's colours, its text attributes (following
// baseAttributes) and its editor font.
Conversion convertJetBrainsScheme(const QString &filePath, const QByteArray &bytes, XmlReading how = XmlReading::Fast);

// A colour as those IDEs write it: hexadecimal RRGGBB without "#" and with
// leading zeros dropped ("ff" is 0000FF, "0" black).
std::optional<ForeignColor> parseJetBrainsColor(QStringView text);
