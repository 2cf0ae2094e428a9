#pragma once

#include <QLatin1String>

// The texts the program shows when a theme file cannot be written or read.
namespace Messages {
inline constexpr QLatin1String couldNotSave("Could not save Theme. Error: ");
inline constexpr QLatin1String brokenTheme("Sorry, but there's something wrong with this theme! Error: ");
inline constexpr QLatin1String notATheme("This is not a valid Xojo theme!");
inline constexpr QLatin1String couldNotDelete("Could not delete Theme. Error: ");
} // namespace Messages
