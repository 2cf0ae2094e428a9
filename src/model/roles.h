#pragma once

#include "color.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <array>

namespace Themes {
// The collection: one element per theme in every array, element i of each
// belonging to theme index i. Index 0 is the built-in default theme.
inline QStringList names;
inline QList<Color> keywords, strings, integers, floats, source, comments, autocomplete, background,
    cursor, matched, unmatched, debugger, urls, blocks;
inline QStringList fonts;
inline QList<qint64> fontsizes;
} // namespace Themes

// One colour setting of a theme: where it lives in memory, what the IDE calls
// it, how the swatch panel shows it and what the default theme holds.
struct ColorRole
{
    QList<Color> *array;
    QLatin1String prefName;     // attribute in theme files and the IDE's settings name
    QLatin1String label;        // swatch panel label
    QLatin1String roleKey;      // text a swatch hands to the click handler
    const char *labelControl;   // object name of the label
    const char *swatchControl;  // object name of the swatch canvas
    Color defaultColor;
};

// The fourteen colour roles, in the order of the arrays, of the lines of a
// theme file, of the IDE's values and of the swatch rows. This is the only
// place that lists them.
inline const std::array<ColorRole, 14> colorRoles{{
    {&Themes::keywords, QLatin1String("Code Editor Keywords Color"), QLatin1String("Keywords"),
     QLatin1String("Keywords"), "lblKeywords", "canKeywords", Color::rgb(0, 0, 255)},
    {&Themes::strings, QLatin1String("Code Editor Strings Color"), QLatin1String("Strings"),
     QLatin1String("Strings"), "lblStrings", "canStrings", Color::rgb(101, 0, 254)},
    {&Themes::integers, QLatin1String("Code Editor Numbers Color"), QLatin1String("Integer Numbers"),
     QLatin1String("Integer Numbers"), "lblIntegers", "canInteger", Color::rgb(50, 101, 152)},
    {&Themes::floats, QLatin1String("Code Editor Floating Point Numbers Color"),
     QLatin1String("Floating Point Numbers"), QLatin1String("Floating Point Numbers"), "lblFloats",
     "canFloats", Color::rgb(50, 101, 152)},
    {&Themes::source, QLatin1String("Code Editor Source Code Color"), QLatin1String("Source Code"),
     QLatin1String("Source Code"), "lblSource", "canSource", Color::rgb(0, 0, 0)},
    {&Themes::comments, QLatin1String("Code Editor Comments Color"), QLatin1String("Comments"),
     QLatin1String("Comments"), "lblComments", "canComments", Color::rgb(127, 0, 0)},
    {&Themes::autocomplete, QLatin1String("Code Editor Autocomplete Color"), QLatin1String("Autocomplete"),
     QLatin1String("Autocomplete"), "lblAutocomplete", "canAutocomplete", Color::rgb(127, 127, 127)},
    {&Themes::background, QLatin1String("Code Editor Background"), QLatin1String("Code Editor Background"),
     QLatin1String("Code Editor Background"), "lblBackground", "canBackground", Color::rgb(255, 255, 255)},
    {&Themes::cursor, QLatin1String("Code Editor Cursor Color"), QLatin1String("Code Editor Cursor Color"),
     QLatin1String("Code Editor Cursor Color"), "lblCursor", "canCursor", Color::rgb(0, 0, 0)},
    {&Themes::matched, QLatin1String("Matched Indent Brace Color"), QLatin1String("Matched Block Braces"),
     QLatin1String("Matched Block Braces"), "lblMatched", "canMatched", Color::rgb(192, 192, 192)},
    {&Themes::unmatched, QLatin1String("Unmatched Indent Brace Color"), QLatin1String("Unmatched Block Braces"),
     QLatin1String("Unmatched Block Braces"), "lblUnmatched", "canUnmatched", Color::rgb(255, 0, 0)},
    {&Themes::debugger, QLatin1String("Debugger Highlight Color"), QLatin1String("Debugger Highlight"),
     QLatin1String("Debugger Highlight"), "lblDebugger", "canDebugger", Color::rgb(223, 223, 223)},
    {&Themes::urls, QLatin1String("Code Editor URL Color"), QLatin1String("URLs"), QLatin1String("URLs"),
     "lblURLs", "canURLs", Color::rgb(0, 0, 255)},
    {&Themes::blocks, QLatin1String("Code Editor Source Matching Color"), QLatin1String("Block Highlights"),
     QLatin1String("Blocks"), "lblBlocks", "canBlocks", Color::rgb(0, 174, 254)},
}};

// The two rows after the colours: the code font and its size.
namespace FontRole {
inline constexpr QLatin1String prefName("Code Font");
inline constexpr QLatin1String attribute("font");
inline constexpr QLatin1String defaultFont("System");
// The two names that stand for the platform's fonts rather than a family.
inline constexpr QLatin1String systemFont("System");
inline constexpr QLatin1String smallSystemFont("SmallSystem");
} // namespace FontRole
namespace SizeRole {
inline constexpr QLatin1String prefName("Code Font Size");
inline constexpr QLatin1String attribute("size");
inline constexpr qint64 defaultSize = 0;
} // namespace SizeRole

inline constexpr QLatin1String defaultThemeName("Xojo Default");
