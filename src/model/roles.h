#pragma once

#include "color.h"

#include <QLatin1String>
#include <QStringView>
#include <array>

// The fourteen colour roles of a theme, in the order of the lines of a theme
// file, of the IDE's values and of the swatch rows.
enum class Role : int {
    Keywords,
    Strings,
    Integers,
    Floats,
    Source,
    Comments,
    Autocomplete,
    Background,
    Cursor,
    Matched,
    Unmatched,
    Debugger,
    Urls,
    Blocks,
};
inline constexpr int roleCount = 14;

// What the IDE calls a role, how the program labels it and what the default
// theme holds.
struct RoleInfo
{
    Role role;
    QLatin1String prefName; // attribute in theme files and the IDE's settings name
    QLatin1String label;    // what the user reads
    Color defaultColor;
};

// The only list of the roles.
inline constexpr std::array<RoleInfo, roleCount> roleTable{{
    {Role::Keywords, QLatin1String("Code Editor Keywords Color"), QLatin1String("Keywords"), Color::rgb(0, 0, 255)},
    {Role::Strings, QLatin1String("Code Editor Strings Color"), QLatin1String("Strings"), Color::rgb(101, 0, 254)},
    {Role::Integers, QLatin1String("Code Editor Numbers Color"), QLatin1String("Integer Numbers"),
     Color::rgb(50, 101, 152)},
    {Role::Floats, QLatin1String("Code Editor Floating Point Numbers Color"), QLatin1String("Floating Point Numbers"),
     Color::rgb(50, 101, 152)},
    {Role::Source, QLatin1String("Code Editor Source Code Color"), QLatin1String("Source Code"), Color::rgb(0, 0, 0)},
    {Role::Comments, QLatin1String("Code Editor Comments Color"), QLatin1String("Comments"), Color::rgb(127, 0, 0)},
    {Role::Autocomplete, QLatin1String("Code Editor Autocomplete Color"), QLatin1String("Autocomplete"),
     Color::rgb(127, 127, 127)},
    {Role::Background, QLatin1String("Code Editor Background"), QLatin1String("Code Editor Background"),
     Color::rgb(255, 255, 255)},
    {Role::Cursor, QLatin1String("Code Editor Cursor Color"), QLatin1String("Code Editor Cursor Color"),
     Color::rgb(0, 0, 0)},
    {Role::Matched, QLatin1String("Matched Indent Brace Color"), QLatin1String("Matched Block Braces"),
     Color::rgb(192, 192, 192)},
    {Role::Unmatched, QLatin1String("Unmatched Indent Brace Color"), QLatin1String("Unmatched Block Braces"),
     Color::rgb(255, 0, 0)},
    {Role::Debugger, QLatin1String("Debugger Highlight Color"), QLatin1String("Debugger Highlight"),
     Color::rgb(223, 223, 223)},
    {Role::Urls, QLatin1String("Code Editor URL Color"), QLatin1String("URLs"), Color::rgb(0, 0, 255)},
    {Role::Blocks, QLatin1String("Code Editor Source Matching Color"), QLatin1String("Block Highlights"),
     Color::rgb(0, 174, 254)},
}};

constexpr const RoleInfo &roleInfo(Role role)
{
    return roleTable[size_t(role)];
}

// The two rows after the colours: the code font and its size.
namespace FontRole {
inline constexpr QLatin1String prefName("Code Font");
inline constexpr QLatin1String attribute("font");
inline constexpr QLatin1String defaultFont("System");
// The two names that stand for the platform's fonts rather than a family.
inline constexpr QLatin1String systemFont("System");
inline constexpr QLatin1String smallSystemFont("SmallSystem");
inline bool isSystemFont(QStringView font)
{
    return font.compare(systemFont, Qt::CaseInsensitive) == 0;
}
inline bool isSmallSystemFont(QStringView font)
{
    return font.compare(smallSystemFont, Qt::CaseInsensitive) == 0;
}
} // namespace FontRole
namespace SizeRole {
inline constexpr QLatin1String prefName("Code Font Size");
inline constexpr QLatin1String attribute("size");
inline constexpr qint64 defaultSize = 0;
} // namespace SizeRole

inline constexpr QLatin1String defaultThemeName("Xojo Default");
