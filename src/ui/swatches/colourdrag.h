#pragma once

#include "model/color.h"

#include <QString>
#include <optional>

class QMimeData;

// A colour dragged between the program's own controls (a palette chip onto
// a swatch). It carries the whole colour, alpha included, under a type of
// our own, and its value as text for anything else it is dropped on.
namespace ColourDrag {

QString mimeType();
QMimeData *mimeData(Color c);
// The colour a drag carries, when it is one of ours.
std::optional<Color> colour(const QMimeData *data);

} // namespace ColourDrag
