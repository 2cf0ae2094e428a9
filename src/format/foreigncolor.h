#pragma once

#include "model/color.h"

#include <QStringView>
#include <optional>

// A colour as other editors write it: alpha is opacity, 255 is opaque.
struct ForeignColor
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 opacity = 255;

    friend constexpr bool operator==(const ForeignColor &, const ForeignColor &) = default;
};

// How a format spells colours in hex.
enum class HexLayout {
    Css, // #RGB, #RGBA, #RRGGBB, #RRGGBBAA (VS Code, TextMate)
    Argb, // #RGB, #RRGGBB, #AARRGGBB (KDE, as Qt reads colour names)
    Bare, // RRGGBB with or without "#" (base16)
};

std::optional<ForeignColor> parseHexColor(QStringView text, HexLayout layout);

// The opaque colour a translucent one shows over `background`, per sRGB
// channel: opacity × colour + (1 − opacity) × background.
Color blendOver(ForeignColor color, Color background);

// The foreign colour with its opacity dropped.
Color opaque(ForeignColor color);

// `from` moved `fraction` of the way to `to`, per channel.
Color mixColors(Color from, Color to, double fraction);

// Whether text in this colour reads as light (so it wants a dark background).
bool isLight(Color color);
