#pragma once

#include "theme.h"

#include <QString>

// Whole-theme changes made in OKLCH: the Adjust Colours sliders and the light
// and dark versions of a theme. Colours that leave sRGB lose chroma, never get
// clipped channels.

// What the Adjust Colours sliders hold. The default is the identity.
struct ColourAdjustment
{
    // Added to every colour's OKLab lightness, background and highlights
    // included: -1 to 1.
    double lightness = 0;
    // Every role drawn on the background (all but the background and the two
    // highlights) moved in lightness relative to the background, after the
    // lightness above: from -1 (onto the background's lightness) through 0
    // (unchanged) to 1 (black or white, whichever side of the background it is on).
    double contrast = 0;
    // Every colour's chroma multiplied by this: 0 (greys) to about 2.
    double chroma = 1;
    // Degrees added to every hue; greys stay grey.
    double hueRotation = 0;

    bool isIdentity() const { return lightness == 0 && contrast == 0 && chroma == 1 && hueRotation == 0; }
    friend bool operator==(const ColourAdjustment &, const ColourAdjustment &) = default;
};

// The theme with every colour adjusted; alpha bytes, name, font and size
// kept. The identity adjustment returns the theme as it is, byte for byte.
// Cheap enough to run on every slider move (fourteen colours).
Theme adjustColours(const Theme &theme, const ColourAdjustment &adjustment);

enum class VariantKind { Light, Dark };

// Whether dark text reads better on this background than light text (black
// has at least the contrast white has on it). The alpha byte is not read.
bool isLightBackground(Color background);

// "<name> Light" or "<name> Dark"; a name that already ends in " Light" or
// " Dark" has that word replaced ("Solarized Dark" -> "Solarized Light").
// The caller numbers it if the name is taken.
QString variantName(const QString &name, VariantKind kind);

// Make Light Version / Make Dark Version. The background and the two
// highlights are mirrored in OKLab lightness (L -> 1 - L; the highlights keep
// their distance from the background), hue and chroma kept; should the mirror
// of a mid-tone background not give black (light) or white (dark) text at
// least 7:1 on it, it moves on just until it does. Each role drawn on the
// background is then placed, hue kept, at the contrast it had on the old
// background (at least what it needs) on the new one; where the new
// background cannot give as much contrast as the old (a dark theme's white on
// near-black against black on a mid-light grey), the contrasts above the need
// are scaled down in proportion on a log scale, the highest to 95 % of what
// black or white would have, so the roles keep apart. Finally makeReadable
// puts right what is left (source code on a highlight, look-alikes), so the
// result passes every contrast check. Every colour it placed is opaque.
// A theme that already is of the kind asked for keeps its background and
// highlights and comes back as makeReadable makes it: still a valid theme of
// that kind, under the new name. Font and size are kept; never read-only.
Theme makeVariant(const Theme &theme, VariantKind kind);
