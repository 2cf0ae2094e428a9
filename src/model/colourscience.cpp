#include "colourscience.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ColourScience {

namespace {

double decode(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Every 8-bit value decoded once: contrast and distance run for every role on
// each colour edit, and over thousands of files in a batch check.
const std::array<double, 256> &linearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = decode(i / 255.0);
        return t;
    }();
    return table;
}

// step[k - 1] is the linear value at which the sRGB encoding reaches k - 0.5
// steps, so counting the steps at or below a value rounds exactly as encoding
// and rounding would, without a power per channel.
const std::array<double, 255> &stepTable()
{
    static const std::array<double, 255> table = [] {
        std::array<double, 255> t{};
        for (int k = 1; k < 256; ++k)
            t[size_t(k - 1)] = decode((k - 0.5) / 255.0);
        return t;
    }();
    return table;
}

// fromLinear runs for every channel of every colour a search tries (the
// theme generator tries thousands); a bucket of linear values finds the
// steps below it at once rather than by a binary search.
constexpr int buckets = 4096;
const std::array<quint8, buckets> &bucketTable()
{
    static const std::array<quint8, buckets> table = [] {
        const std::array<double, 255> &steps = stepTable();
        std::array<quint8, buckets> t{};
        for (int i = 0; i < buckets; ++i)
            t[size_t(i)] = quint8(std::upper_bound(steps.begin(), steps.end(), double(i) / buckets) - steps.begin());
        return t;
    }();
    return table;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr Matrix protanopia{{
    {0.152286, 1.052583, -0.204868},
    {0.114503, 0.786281, 0.099216},
    {-0.003882, -0.048116, 1.051998},
}};
constexpr Matrix deuteranopia{{
    {0.367322, 0.860646, -0.227968},
    {0.280085, 0.672501, 0.047413},
    {-0.011820, 0.042940, 0.968881},
}};
constexpr Matrix tritanopia{{
    {1.255528, -0.076749, -0.178779},
    {-0.078411, 0.930809, 0.147602},
    {0.004733, 0.691367, 0.303900},
}};

Color applyMatrix(Color c, const Matrix &m)
{
    const double r = toLinear(c.red);
    const double g = toLinear(c.green);
    const double b = toLinear(c.blue);
    return Color::rgb(fromLinear(m[0][0] * r + m[0][1] * g + m[0][2] * b),
                      fromLinear(m[1][0] * r + m[1][1] * g + m[1][2] * b),
                      fromLinear(m[2][0] * r + m[2][1] * g + m[2][2] * b), c.alpha);
}

quint8 mix(quint8 fg, quint8 bg, int opacity255)
{
    // Integer rounding is exact here: a sum over 255 never ends in one half.
    const int sum = opacity255 * fg + (255 - opacity255) * bg;
    return quint8((sum + 127) / 255);
}

} // namespace

double toLinear(quint8 channel)
{
    return linearTable()[channel];
}

quint8 fromLinear(double value)
{
    if (value <= 0)
        return 0;
    if (!(value < 1))
        return 255;
    // Start from the steps below the value's bucket: at most a few more to count.
    const std::array<double, 255> &steps = stepTable();
    int k = bucketTable()[size_t(value * buckets)];
    while (k < 255 && steps[size_t(k)] <= value)
        ++k;
    return quint8(k);
}

double relativeLuminance(Color c)
{
    return 0.2126 * toLinear(c.red) + 0.7152 * toLinear(c.green) + 0.0722 * toLinear(c.blue);
}

double contrastRatio(Color a, Color b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color blendOver(Color fg, Color bg)
{
    const int opacity255 = 255 - fg.alpha;
    return Color::rgb(mix(fg.red, bg.red, opacity255), mix(fg.green, bg.green, opacity255),
                      mix(fg.blue, bg.blue, opacity255));
}

OkLab toOkLab(Color c)
{
    const double r = toLinear(c.red);
    const double g = toLinear(c.green);
    const double b = toLinear(c.blue);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double okLabDistance(const OkLab &x, const OkLab &y)
{
    const double dL = x.L - y.L;
    const double da = x.a - y.a;
    const double db = x.b - y.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

double okLabDistance(Color x, Color y)
{
    return okLabDistance(toOkLab(x), toOkLab(y));
}

OkLch toOkLch(const OkLab &lab)
{
    double h = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    if (h < 0)
        h += 360.0;
    // atan2 of a tiny negative angle gives 360 after the shift above.
    if (h >= 360.0)
        h -= 360.0;
    return {lab.L, std::hypot(lab.a, lab.b), h};
}

OkLch toOkLch(Color c)
{
    return toOkLch(toOkLab(c));
}

OkLab toOkLab(const OkLch &lch)
{
    const double radians = lch.h * std::numbers::pi / 180.0;
    return {lch.L, lch.C * std::cos(radians), lch.C * std::sin(radians)};
}

double hueDifference(double h1, double h2)
{
    const double d = std::fmod(std::abs(h1 - h2), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

LinearRgb toLinearRgb(const OkLab &lab)
{
    const double l1 = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m1 = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s1 = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

namespace {

constexpr double gamutSlack = 1e-6;

bool inUnit(double v)
{
    return v >= -gamutSlack && v <= 1.0 + gamutSlack;
}

bool inUnit(const LinearRgb &rgb)
{
    return inUnit(rgb.r) && inUnit(rgb.g) && inUnit(rgb.b);
}

// Well above the most saturated sRGB colour (blue, about 0.313).
constexpr double chromaCeiling = 0.5;

double largestInsideChroma(double L, double h, double upTo)
{
    const double radians = h * std::numbers::pi / 180.0;
    const double ca = std::cos(radians);
    const double sb = std::sin(radians);
    auto inside = [&](double C) { return inUnit(toLinearRgb({L, C * ca, C * sb})); };
    if (inside(upTo))
        return upTo;
    double lo = 0;
    double hi = upTo;
    while (hi - lo > 1e-6) {
        const double mid = (lo + hi) / 2;
        (inside(mid) ? lo : hi) = mid;
    }
    return lo;
}

} // namespace

bool isInSrgb(const OkLab &lab)
{
    return inUnit(toLinearRgb(lab));
}

double maxChroma(double L, double h)
{
    if (L <= 0 || L >= 1)
        return 0;
    return largestInsideChroma(L, h, chromaCeiling);
}

OkLch inGamut(const OkLch &lch)
{
    const double L = std::clamp(lch.L, 0.0, 1.0);
    if (L <= 0 || L >= 1)
        return {L, 0, lch.h};
    return {L, largestInsideChroma(L, lch.h, std::max(lch.C, 0.0)), lch.h};
}

Color fromOkLch(const OkLch &lch, quint8 alpha)
{
    const LinearRgb rgb = toLinearRgb(toOkLab(inGamut(lch)));
    return Color::rgb(fromLinear(rgb.r), fromLinear(rgb.g), fromLinear(rgb.b), alpha);
}

Color fromOkLab(const OkLab &lab, quint8 alpha)
{
    if (isInSrgb(lab)) {
        const LinearRgb rgb = toLinearRgb(lab);
        return Color::rgb(fromLinear(rgb.r), fromLinear(rgb.g), fromLinear(rgb.b), alpha);
    }
    return fromOkLch(toOkLch(lab), alpha);
}

Color simulate(Color c, Vision vision)
{
    switch (vision) {
    case Vision::Normal:
        return c;
    case Vision::Protanopia:
        return applyMatrix(c, protanopia);
    case Vision::Deuteranopia:
        return applyMatrix(c, deuteranopia);
    case Vision::Tritanopia:
        return applyMatrix(c, tritanopia);
    case Vision::Achromatopsia: {
        const quint8 grey = fromLinear(relativeLuminance(c));
        return Color::rgb(grey, grey, grey, c.alpha);
    }
    }
    return c;
}

QLatin1String visionKey(Vision vision)
{
    switch (vision) {
    case Vision::Normal:
        return QLatin1String("normal");
    case Vision::Protanopia:
        return QLatin1String("protanopia");
    case Vision::Deuteranopia:
        return QLatin1String("deuteranopia");
    case Vision::Tritanopia:
        return QLatin1String("tritanopia");
    case Vision::Achromatopsia:
        return QLatin1String("achromatopsia");
    }
    return QLatin1String();
}

QString visionLabel(Vision vision)
{
    switch (vision) {
    case Vision::Normal:
        return QStringLiteral("Normal vision");
    case Vision::Protanopia:
        return QStringLiteral("Protanopia");
    case Vision::Deuteranopia:
        return QStringLiteral("Deuteranopia");
    case Vision::Tritanopia:
        return QStringLiteral("Tritanopia");
    case Vision::Achromatopsia:
        return QStringLiteral("Achromatopsia");
    }
    return QString();
}

std::optional<Vision> visionFromKey(QStringView key)
{
    for (Vision v : visions) {
        if (key == visionKey(v))
            return v;
    }
    return std::nullopt;
}

} // namespace ColourScience
