#pragma once

#include "model/theme.h"

#include <QLatin1String>
#include <QString>

class IdeSettings;

namespace IdeBridge {
// Lead-in of the one message shown when a theme cannot be applied.
inline constexpr QLatin1String couldNotApply("Could not apply the theme to the Xojo IDE. Error: ");

// The IDE's notation of a colour: "&h" and eight upper-case hex digits
// AARRGGBB, alpha first (opaque red is "&h00FF0000").
QString colorText(Color c);

// Writes the theme's fourteen colours, its font and its size into the IDE's
// settings, in role-table order, one value after the other. A failure ends the
// writing at that point (values already written stay) and gives the one
// message to show; success gives an empty text.
QString applyTheme(const Theme &theme);
QString applyTheme(const Theme &theme, IdeSettings &settings);
} // namespace IdeBridge
