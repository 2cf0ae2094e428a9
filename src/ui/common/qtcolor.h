#pragma once

#include "model/color.h"

#include <QColor>

// A theme colour's red, green and blue, opaque. The alpha byte is the IDE's
// transparency: what is painted as the IDE paints it is blended first
// (ColourScience::blendOver), as the preview does.
inline QColor toQColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}
