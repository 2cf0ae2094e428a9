/*
 * Builds the default theme from each role's table colour, default font and size.
 */
#include "theme.h"

Theme Theme::defaults()
{
    Theme t;
    t.name = defaultThemeName;
    for (const RoleInfo &info : roleTable)
        t.setColor(info.role, info.defaultColor);
    t.font = FontRole::defaultFont;
    t.size = SizeRole::defaultSize;
    return t;
}
