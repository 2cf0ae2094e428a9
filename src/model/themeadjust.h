#pragma once

#include "readability.h"
#include "readablefix.h"
#include "theme.h"

#include <QString>

// Whole-theme changes made in OKLCH: the Adjust Colours sliders and the light
// and dark versions of a theme. Colours that leave sRGB lose chroma, never get
// clipped channels.

// What the Adjust Colours sliders hold. The default is the identity.
struct ColourAdjustment
{
    // Added to the background's OKLab lightness, -1 to 1; the rest follow it.
    double lightness = 0;
    // The contrast of every role drawn on the background, from -1 (the least
    // that keeps the theme readable) through 0 (unchanged) to 1 (the most).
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
// The background takes the lightness step; each opaque role drawn on it is
// placed at the contrast it had (in the target's model), on the same side of
// it, so text keeps its contrast until it meets black or white. The contrast
// slider scales every such role's contrast on a scale whose steps look equal
// (the log of the WCAG 2 ratio, APCA's Lc as it is): at +1 the most
// contrasting role reaches 90 % of what black or white would have, the others
// in proportion below it; at -1 the first role reaches its need. The
// highlights keep their distance from the background, on the same side.
// Cheap enough to run on every slider move (fourteen colours).
Theme adjustColours(const Theme &theme, const ColourAdjustment &adjustment, const ReadabilityTarget &target = {});

enum class VariantKind { Light, Dark };

// Whether dark text reads better on this background than light text (black
// has at least the contrast white has on it). The alpha byte is not read.
bool isLightBackground(Color background);

// "<name> Light" or "<name> Dark"; a name that already ends in " Light" or
// " Dark" has that word replaced ("Solarized Dark" -> "Solarized Light").
// The caller numbers it if the name is taken.
QString variantName(const QString &name, VariantKind kind);

// Where the variants put their backgrounds, in OKLab lightness: near white, and
// the deep greys designers choose for dark themes.
inline constexpr double lightVariantFrom = 0.95;
inline constexpr double lightVariantTo = 0.99;
inline constexpr double darkVariantFrom = 0.17;
inline constexpr double darkVariantTo = 0.27;
// How far above its need a variant places a role drawn on the background.
inline constexpr double variantCeiling = 1.7;

// Make Light Version / Make Dark Version, as a designer would make one:
// - the background at lightness 0.95-0.99 (light) or 0.17-0.27 (dark): the
//   source's lightness turned over (a deep dark becomes a near white) where
//   the kind changes, kept within the range where it does not; its hue kept
//   at low chroma;
// - each role drawn on the background placed between its need and 1.7 times
//   its need at the target, in the order of emphasis the source gave them
//   (the most contrasting role of each kind near the top of the band), hue
//   kept, and as colourful as it was: its chroma relative to the most sRGB
//   has at its hue and new lightness stays, never below its old chroma where
//   sRGB allows it;
// - the highlights as far from the new background as they were (at least
//   visibly), on the same side relative to the text;
// - then Make Readable under the same ceiling puts right what is left (source
//   code on a highlight, look-alikes the placing made).
// Every colour it placed is opaque; font and size kept; never read-only.
// `finish`, when given, gets what that last Make Readable did and whether the
// result is readable.
Theme makeVariant(const Theme &theme, VariantKind kind, const ReadabilityTarget &target = {},
                  ReadableOutcome *finish = nullptr);
