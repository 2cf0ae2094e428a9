/*
 * Compares two themes row by row, colours in role-table order then font then size, and names each
 * differing row by its preference name. Each ThemeDifference fills only the fields its kind uses.
 */
#include "themediff.h"

QLatin1String ThemeDifference::prefName() const
{
    switch (kind) {
    case Kind::Colour:
        return roleInfo(role).prefName;
    case Kind::Font:
        return FontRole::prefName;
    case Kind::Size:
        return SizeRole::prefName;
    }
    // Reached only for a kind outside the three enumerators.
    return QLatin1String();
}

QList<ThemeDifference> compareThemes(const Theme &a, const Theme &b)
{
    QList<ThemeDifference> out;
    for (const RoleInfo &info : roleTable) {
        if (a.color(info.role) == b.color(info.role))
            continue;
        // The kind stays at its default, Colour.
        ThemeDifference d;
        d.role = info.role;
        d.firstColour = a.color(info.role);
        d.secondColour = b.color(info.role);
        out.append(d);
    }
    if (a.font != b.font) {
        ThemeDifference d;
        d.kind = ThemeDifference::Kind::Font;
        d.firstFont = a.font;
        d.secondFont = b.font;
        out.append(d);
    }
    if (a.size != b.size) {
        ThemeDifference d;
        d.kind = ThemeDifference::Kind::Size;
        d.firstSize = a.size;
        d.secondSize = b.size;
        out.append(d);
    }
    return out;
}
