#pragma once

#include "color.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace GlobalModule {

// Eight upper-case hex digits RRGGBBAA.
QString colorToText(Color c);

// Reads the four hex pairs at the start of t (red, green, blue, alpha).
// Characters after the eighth are ignored; a seven-character text reads its
// last pair as one digit. Returns nothing (bad data) when a pair is empty or
// holds anything but hex digits.
std::optional<Color> hexToColor(QStringView t);

// The theme shown by the swatch panel and the preview; -1 means none.
inline qint64 currentTheme = 0;
// Set while the program itself moves the list or the font and size controls.
inline bool appIsUpdatingUI = false;

} // namespace GlobalModule
