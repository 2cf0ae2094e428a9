/*
 * Gives Color two text forms: HexColor, the fixed RRGGBBAA of theme files, and UserColor, the
 * "#"-prefixed form people type. UserColor::fromText checks and widens its input to eight digits
 * and then reads it through HexColor::fromText, so both share one pair reader.
 */
#include "hexcolor.h"

namespace HexColor {

QString toText(Color c)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Alpha is always written, so the text is always eight characters.
    const quint8 bytes[4] = {c.red, c.green, c.blue, c.alpha};
    QString text(8, Qt::Uninitialized);
    QChar *out = text.data();
    for (quint8 b : bytes) {
        *out++ = QLatin1Char(digits[b >> 4]);
        *out++ = QLatin1Char(digits[b & 0xF]);
    }
    return text;
}

namespace {

int hexDigit(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// One pair, read on its own; a single digit is allowed (the tail of a
// seven-character text).
std::optional<quint8> readPair(QStringView t, qsizetype at)
{
    if (at >= t.size())
        return std::nullopt;
    const int hi = hexDigit(t[at]);
    if (hi < 0)
        return std::nullopt;
    // A lone last digit is its own value, not doubled: in "1234567" alpha reads as 0x07.
    if (at + 1 >= t.size())
        return quint8(hi);
    const int lo = hexDigit(t[at + 1]);
    if (lo < 0)
        return std::nullopt;
    return quint8(hi * 16 + lo);
}

} // namespace

std::optional<Color> fromText(QStringView t)
{
    // Pairs sit at fixed offsets; text shorter than seven characters fails on alpha.
    const auto r = readPair(t, 0), g = readPair(t, 2), b = readPair(t, 4), a = readPair(t, 6);
    if (!r || !g || !b || !a)
        return std::nullopt;
    return Color{*r, *g, *b, *a};
}

} // namespace HexColor

namespace UserColor {

QString toText(Color c)
{
    // Written in place: the command line formats thousands of these.
    static constexpr char digits[] = "0123456789ABCDEF";
    const quint8 bytes[4] = {c.red, c.green, c.blue, c.alpha};
    // Alpha 0 is left out, giving "#RRGGBB" (7 characters); any other alpha gives 9.
    const int shown = c.alpha == 0 ? 3 : 4;
    QString text(1 + 2 * shown, Qt::Uninitialized);
    QChar *out = text.data();
    *out++ = u'#';
    for (int i = 0; i < shown; ++i) {
        *out++ = QLatin1Char(digits[bytes[i] >> 4]);
        *out++ = QLatin1Char(digits[bytes[i] & 0xF]);
    }
    return text;
}

std::optional<Color> fromText(QStringView text, quint8 alpha)
{
    QStringView t = text.trimmed();
    if (t.startsWith(u'#'))
        t = t.sliced(1);
    // Every character must be a hex digit before the length is judged.
    for (const QChar ch : t) {
        if (!(ch >= u'0' && ch <= u'9') && !(ch >= u'a' && ch <= u'f') && !(ch >= u'A' && ch <= u'F'))
            return std::nullopt;
    }
    QString full;
    if (t.size() == 3) {
        // Each digit of #RGB is doubled: "f0a" becomes "ff00aa".
        for (const QChar ch : t)
            full += QString(2, ch);
    } else if (t.size() == 6 || t.size() == 8) {
        full = t.toString();
    } else {
        return std::nullopt;
    }
    if (full.size() == 6)
        full += QStringLiteral("%1").arg(alpha, 2, 16, QLatin1Char('0'));
    return HexColor::fromText(full);
}

} // namespace UserColor
