#pragma once

#include <QtGlobal>

// A colour as theme files know it. Alpha is transparency: 0 is fully opaque.
struct Color
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 alpha = 0;

    static constexpr Color rgb(quint8 r, quint8 g, quint8 b, quint8 a = 0) { return {r, g, b, a}; }

    // alpha × 2^24 + red × 2^16 + green × 2^8 + blue
    constexpr quint32 packed() const
    {
        return (quint32(alpha) << 24) | (quint32(red) << 16) | (quint32(green) << 8) | quint32(blue);
    }
    static constexpr Color fromPacked(quint32 v)
    {
        return {quint8(v >> 16), quint8(v >> 8), quint8(v), quint8(v >> 24)};
    }

    friend constexpr bool operator==(const Color &, const Color &) = default;
};
