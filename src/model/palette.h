#pragma once

#include "theme.h"

#include <QList>

// A theme's distinct colours, for the palette view: equal values (all four
// bytes, alpha included) are one colour.
struct PaletteColour
{
    Color color;
    QList<Role> roles; // in role-table order
};

// In role-table order of each colour's first use.
QList<PaletteColour> paletteOf(const Theme &theme);

// The theme with every role that holds `from` holding `to` instead; the rest,
// name, font and size as they are.
Theme withPaletteColour(const Theme &theme, Color from, Color to);
