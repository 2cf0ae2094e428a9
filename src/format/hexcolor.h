#pragma once

#include "model/color.h"

#include <QString>
#include <QStringView>
#include <optional>

// The colour notation of theme files: eight upper-case hex digits RRGGBBAA.
namespace HexColor {

QString toText(Color c);

// Reads the four hex pairs at the start of t (red, green, blue, alpha).
// Characters after the eighth are ignored; a seven-character text reads its
// last pair as one digit. Returns nothing (bad data) when a pair is empty or
// holds anything but hex digits.
std::optional<Color> fromText(QStringView t);

} // namespace HexColor

// The notation people type and paste: "#RRGGBB", with the alpha byte as
// "#RRGGBBAA" when it is not zero.
namespace UserColor {

QString toText(Color c);

// Accepts #RGB, #RRGGBB and #RRGGBBAA, with or without "#", in any case, with
// blanks around. Without alpha digits the colour takes `alpha`.
std::optional<Color> fromText(QStringView text, quint8 alpha = 0);

} // namespace UserColor
