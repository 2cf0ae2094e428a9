#pragma once

#include <QLatin1String>

// The program's addresses on the web, kept in one place.
namespace Links {
inline constexpr QLatin1String website("https://zododade.com/diravizi");
// How to use the program: the README's section, as published on the website.
inline constexpr QLatin1String help("https://zododade.com/diravizi#using-it");
inline constexpr QLatin1String authorMail("diravizi@zododade.com");
} // namespace Links
