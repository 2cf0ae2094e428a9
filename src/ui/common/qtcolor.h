#pragma once

#include "model/color.h"

#include <QColor>

// How the desktop program draws a theme colour: opaque. The alpha byte is the
// IDE's transparency, which neither the swatches nor the preview show.
inline QColor toQColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}
