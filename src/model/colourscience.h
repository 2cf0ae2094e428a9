#pragma once

#include "color.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Contrast, colour distance and colour-vision simulation on 8-bit sRGB theme
// colours. Unless a function says otherwise it reads red, green and blue only
// and leaves the alpha byte to the caller (see blendOver).
namespace ColourScience {

// One 8-bit sRGB channel in linear light, 0 to 1 (a table look-up).
double toLinear(quint8 channel);
// Linear light back to an 8-bit sRGB channel, clamped to 0..1 first and
// rounded to the nearest step.
quint8 fromLinear(double value);

// WCAG 2 relative luminance, 0 (black) to 1 (white).
double relativeLuminance(Color c);
// WCAG 2 contrast ratio, 1 to 21; the order of the two colours does not matter.
double contrastRatio(Color a, Color b);

// fg drawn over bg: fg's alpha byte is its transparency, bg counts as opaque.
// Mixed in sRGB and rounded to 8 bits; the result is opaque.
Color blendOver(Color fg, Color bg);

struct OkLab
{
    double L;
    double a;
    double b;
};
OkLab toOkLab(Color c);
double okLabDistance(const OkLab &x, const OkLab &y);
// White to black is 1.0; under 0.05 two text colours are easily confused.
double okLabDistance(Color x, Color y);

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia, Achromatopsia };
inline constexpr std::array<Vision, 5> visions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                               Vision::Tritanopia, Vision::Achromatopsia};

// How c looks with the given colour vision (full severity); the alpha byte is
// kept as it is.
Color simulate(Color c, Vision vision);

// "normal", "protanopia", ...: for files and command lines, and lower case in
// sentences.
QLatin1String visionKey(Vision vision);
// "Normal vision", "Protanopia", ...: for a menu or a heading.
QString visionLabel(Vision vision);
// The vision a key names, if any.
std::optional<Vision> visionFromKey(QStringView key);

} // namespace ColourScience
