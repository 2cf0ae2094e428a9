#pragma once

#include "theme.h"

#include <QLatin1String>
#include <QList>
#include <QString>

// One row in which two themes differ: a colour role, the font or the size.
struct ThemeDifference
{
    enum class Kind { Colour, Font, Size };
    Kind kind = Kind::Colour;
    Role role = Role::Keywords; // for a colour
    Color firstColour;
    Color secondColour;
    QString firstFont;
    QString secondFont;
    qint64 firstSize = 0;
    qint64 secondSize = 0;

    // The preference name of the row: the role's, "Code Font" or "Code Font Size".
    QLatin1String prefName() const;
};

// What differs from a to b: the colours in role-table order (all four bytes
// compared), then the font, then the size. Names are not compared. Empty when
// the two are the same theme in other names.
QList<ThemeDifference> compareThemes(const Theme &a, const Theme &b);
