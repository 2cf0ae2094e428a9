#pragma once

#include <QLatin1String>

// The program's addresses on the web, kept in one place.
namespace Links {
inline constexpr QLatin1String website("https://zododade.com/diravizi");
inline constexpr QLatin1String authorMail("diravizi@zododade.com");
} // namespace Links
