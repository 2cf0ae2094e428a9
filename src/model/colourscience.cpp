#include "colourscience.h"

#include <algorithm>
#include <cmath>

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
    const std::array<double, 255> &steps = stepTable();
    return quint8(std::upper_bound(steps.begin(), steps.end(), value) - steps.begin());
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
