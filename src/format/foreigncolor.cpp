/*
 * Reads the hex spellings of other editors' formats into ForeignColor and combines colours per
 * channel. parseHexColor applies each layout's "#" and length rules, then readChannels expands
 * short forms into four channel slots, which are reordered for 8-digit ARGB. blendOver, mixColors
 * and isLight work on opaque Color values.
 */
#include "foreigncolor.h"

#include <cmath>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads `digits` as 3, 4, 6 or 8 hex digits into channel values 0…255;
// short forms repeat each digit (#abc is #aabbcc).
bool readChannels(QStringView digits, int out[4])
{
    const qsizetype n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    // A short-form digit times 17 doubles it: 'a' is 10, giving 170, that is 0xAA.
    const bool shortForm = n <= 4;
    const qsizetype channels = shortForm ? n : n / 2;
    for (qsizetype c = 0; c < channels; ++c) {
        if (shortForm) {
            const int d = hexDigit(digits[c]);
            if (d < 0)
                return false;
            out[c] = d * 17;
        } else {
            const int hi = hexDigit(digits[2 * c]), lo = hexDigit(digits[2 * c + 1]);
            if (hi < 0 || lo < 0)
                return false;
            out[c] = hi * 16 + lo;
        }
    }
    if (channels == 3)
        out[3] = 255;
    return true;
}

} // namespace

std::optional<ForeignColor> parseHexColor(QStringView text, HexLayout layout)
{
    text = text.trimmed();
    // Only Bare accepts text without a leading "#".
    if (text.startsWith(u'#'))
        text = text.sliced(1);
    else if (layout != HexLayout::Bare)
        return std::nullopt;
    if (layout == HexLayout::Bare && text.size() != 6)
        return std::nullopt;
    // Argb has no four-digit short form.
    if (layout == HexLayout::Argb && text.size() == 4)
        return std::nullopt;
    int ch[4];
    if (!readChannels(text, ch))
        return std::nullopt;
    if (layout == HexLayout::Argb && text.size() == 8)
        return ForeignColor{quint8(ch[1]), quint8(ch[2]), quint8(ch[3]), quint8(ch[0])};
    return ForeignColor{quint8(ch[0]), quint8(ch[1]), quint8(ch[2]), quint8(ch[3])};
}

Color blendOver(ForeignColor color, Color background)
{
    const int a = color.opacity;
    // Adding 127 rounds to nearest: fg 255 over bg 0 at opacity 128 gives (32640 + 127) / 255 =
    // 128.
    auto channel = [a](int fg, int bg) { return quint8((fg * a + bg * (255 - a) + 127) / 255); };
    return Color::rgb(channel(color.red, background.red), channel(color.green, background.green),
                      channel(color.blue, background.blue));
}

Color opaque(ForeignColor color)
{
    return Color::rgb(color.red, color.green, color.blue);
}

Color mixColors(Color from, Color to, double fraction)
{
    // std::lround rounds halves away from zero, so 0.5 of the way from 0 to 1 gives 1.
    auto channel = [fraction](int a, int b) { return quint8(std::lround(a + (b - a) * fraction)); };
    return Color::rgb(channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue));
}

bool isLight(Color color)
{
    // A weighted sum scaled by 1000 against 127 of 255: white gives 255000 and is light, black
    // gives 0 and is dark.
    return 299 * color.red + 587 * color.green + 114 * color.blue > 127 * 1000;
}
