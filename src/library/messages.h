#pragma once

#include <QLatin1String>

// The texts the program shows when a theme file cannot be written or removed.
namespace Messages {
inline constexpr QLatin1String couldNotSave("Could not save Theme. Error: ");
inline constexpr QLatin1String couldNotDelete("Could not delete Theme. Error: ");
} // namespace Messages
