/*
 * Lists a theme's distinct colours with the roles that use each, and replaces one colour value
 * throughout a copy of the theme.
 */
#include "palette.h"

#include <algorithm>

QList<PaletteColour> paletteOf(const Theme &theme)
{
    QList<PaletteColour> palette;
    for (const RoleInfo &info : roleTable) {
        const Color c = theme.color(info.role);
        // A linear search, so each colour joins the entry its first role made; quadratic in the
        // role count.
        auto it = std::find_if(palette.begin(), palette.end(), [c](const PaletteColour &p) { return p.color == c; });
        if (it == palette.end())
            palette.append({c, {info.role}});
        else
            it->roles.append(info.role);
    }
    return palette;
}

Theme withPaletteColour(const Theme &theme, Color from, Color to)
{
    Theme out = theme;
    for (Color &c : out.colors) {
        if (c == from)
            c = to;
    }
    return out;
}
