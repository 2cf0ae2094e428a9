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

// APCA (the contrast model proposed for the next WCAG): a colour's screen
// luminance as APCA takes it (a plain 2.4 power per channel), 0 to 1.
double apcaLuminance(Color c);
// APCA lightness contrast Lc of text on a background, from luminances as
// apcaLuminance gives them: positive for dark text on a light background,
// negative for light on dark; about -108 to 106, 0 where too close to tell.
double apcaContrast(double textY, double backgroundY);
double apcaContrast(Color text, Color background);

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
// Quick stand-ins for screening before the exact value is worked out, and for
// guesses: a cube root good to about 1e-12 of itself (Newton's steps from a
// guess made of the double's bits), and toOkLab with it, a few times quicker.
double quickCubeRoot(double v);
OkLab quickOkLab(Color c);
double okLabDistance(const OkLab &x, const OkLab &y);

// A colour as a screen in a lit room shows it: a little light over
// everything (1 % of white) evens out the near-blacks that OKLab alone sets
// far apart (#030303 is 0.097 from black in OKLab, 0.006 as seen). What
// look-alikes and the highlights' visibility compare.
inline constexpr double screenFlare = 0.01;
OkLab seenOkLab(Color c);
OkLab quickSeenOkLab(Color c);
double seenDistance(Color x, Color y);
// White to black is 1.0; under 0.05 two text colours are easily confused.
double okLabDistance(Color x, Color y);

// OKLab in polar form: lightness L (0 black .. 1 white), chroma C (0 for a
// grey, up to about 0.32 in sRGB) and hue h in degrees, 0 <= h < 360. A grey's
// hue means nothing (see hasHue).
struct OkLch
{
    double L;
    double C;
    double h;
};
// Below this chroma a colour reads as grey and 8-bit rounding alone can move
// its hue by tens of degrees.
inline constexpr double greyChroma = 0.02;

OkLch toOkLch(const OkLab &lab);
OkLch toOkLch(Color c);
OkLab toOkLab(const OkLch &lch);
inline bool hasHue(const OkLch &lch)
{
    return lch.C >= greyChroma;
}
// The shorter way round from one hue to another, 0 to 180 degrees.
double hueDifference(double h1, double h2);

// Linear-light sRGB, not clamped: outside 0..1 the colour is outside sRGB.
struct LinearRgb
{
    double r;
    double g;
    double b;
};
LinearRgb toLinearRgb(const OkLab &lab);
// Every linear channel within 0..1, allowing 1e-6 for rounding.
bool isInSrgb(const OkLab &lab);

// The largest chroma at this lightness and hue that is inside sRGB (found by
// bisection, to 1e-6); 0 when L is at or beyond 0 or 1.
double maxChroma(double L, double h);
// Gamut mapping by chroma reduction: L (clamped to 0..1) and h kept, C
// lowered to maxChroma(L, h) where it is outside sRGB; never channel clipping.
OkLch inGamut(const OkLch &lch);
// The gamut-mapped colour encoded and rounded to 8-bit channels, with the
// given alpha byte (transparency, 0 = opaque).
Color fromOkLch(const OkLch &lch, quint8 alpha = 0);
// The same for an OKLab colour: its chroma is reduced, never its channels clipped.
Color fromOkLab(const OkLab &lab, quint8 alpha = 0);

// What a hue contributes to the edge of sRGB. On the ray of chroma C from the
// grey of lightness L, each linear channel is L³·q(C/L), q a cubic that
// depends on the hue alone: (L + k·C)³ = L³·(1 + k·C/L)³ in each of l, m, s.
struct HueTerms
{
    double ca; // cosine and sine of the hue
    double sb;
    std::array<std::array<double, 4>, 3> q;       // per channel, q0 + q1 t + q2 t² + q3 t³
    std::array<std::array<double, 2>, 3> turns;   // per channel, where q turns for t > 0, ascending; +inf for none
    std::array<std::array<double, 2>, 3> atTurns; // q there
};

// fromOkLch along one line of lightness: one chroma and hue, any lightness.
// Searches over lightness try hundreds of colours on one line; what the hue
// adds is worked out once. at(L) is fromOkLch({L, C, h}) to the bit.
class LightnessLine
{
public:
    LightnessLine(double C, double h);
    Color at(double L, quint8 alpha = 0) const;

    // Whether between lightnesses a and b (either order) the colours keep
    // the line's full chroma and each of their linear channels only rises or
    // only falls: then every colour rounded there has each channel between
    // those of the colours at a and b.
    bool steadyBetween(double a, double b) const;

private:
    double chroma;
    HueTerms hue;
    std::array<double, 6> turns; // lightnesses at which a channel at full chroma turns
};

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
