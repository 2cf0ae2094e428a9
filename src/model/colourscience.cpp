#include "colourscience.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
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

// What fromLinear rounds with. steps[k - 1] is the linear value at which the
// sRGB encoding reaches k - 0.5 steps, so counting the steps at or below a
// value rounds exactly as encoding and rounding would, without a power per
// channel. fromLinear runs for every channel of every colour a search tries
// (the theme generator tries thousands); a bucket of linear values finds the
// steps below it at once rather than by a binary search.
constexpr int buckets = 4096;
struct Encoding
{
    std::array<double, 255> steps;
    std::array<quint8, buckets> below; // steps below each bucket's start
};

const Encoding &encoding()
{
    static const Encoding table = [] {
        Encoding t{};
        for (int k = 1; k < 256; ++k)
            t.steps[size_t(k - 1)] = decode((k - 0.5) / 255.0);
        for (int i = 0; i < buckets; ++i)
            t.below[size_t(i)] =
                quint8(std::upper_bound(t.steps.begin(), t.steps.end(), double(i) / buckets) - t.steps.begin());
        return t;
    }();
    return table;
}

quint8 encode(const Encoding &e, double value)
{
    if (value <= 0)
        return 0;
    if (!(value < 1))
        return 255;
    // Start from the steps below the value's bucket: at most a few more to count.
    int k = e.below[size_t(value * buckets)];
    while (k < 255 && e.steps[size_t(k)] <= value)
        ++k;
    return quint8(k);
}

// `value` encoded into *channel; false when something within `spread` of it
// would round otherwise.
bool encodeClear(const Encoding &e, double value, double spread, quint8 *channel)
{
    const int k = encode(e, value);
    *channel = quint8(k);
    return (k == 0 || value - spread >= e.steps[size_t(k - 1)]) && (k == 255 || value + spread < e.steps[size_t(k)]);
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
    return encode(encoding(), value);
}

double relativeLuminance(Color c)
{
    const std::array<double, 256> &linear = linearTable();
    return 0.2126 * linear[c.red] + 0.7152 * linear[c.green] + 0.0722 * linear[c.blue];
}

double contrastRatio(Color a, Color b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

const std::array<double, 256> &apcaTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = std::pow(i / 255.0, 2.4);
        return t;
    }();
    return table;
}

// APCA's soft clamp of near-black, which keeps dark pairs from counting as
// contrast they do not have on a screen.
double apcaClamped(double y)
{
    constexpr double blackThreshold = 0.022;
    return y > blackThreshold ? y : y + std::pow(blackThreshold - y, 1.414);
}

} // namespace

double apcaLuminance(Color c)
{
    const std::array<double, 256> &p = apcaTable();
    return 0.2126729 * p[c.red] + 0.7151522 * p[c.green] + 0.0721750 * p[c.blue];
}

double apcaContrast(double textY, double backgroundY)
{
    const double text = apcaClamped(textY);
    const double background = apcaClamped(backgroundY);
    if (std::abs(background - text) < 0.0005)
        return 0;
    if (background > text) {
        const double s = (std::pow(background, 0.56) - std::pow(text, 0.57)) * 1.14;
        return s < 0.1 ? 0 : (s - 0.027) * 100;
    }
    const double s = (std::pow(background, 0.65) - std::pow(text, 0.62)) * 1.14;
    return s > -0.1 ? 0 : (s + 0.027) * 100;
}

double apcaContrast(Color text, Color background)
{
    return apcaContrast(apcaLuminance(text), apcaLuminance(background));
}

Color blendOver(Color fg, Color bg)
{
    const int opacity255 = 255 - fg.alpha;
    return Color::rgb(mix(fg.red, bg.red, opacity255), mix(fg.green, bg.green, opacity255),
                      mix(fg.blue, bg.blue, opacity255));
}

double quickCubeRoot(double v)
{
    if (!(v > 0))
        return v < 0 ? -quickCubeRoot(-v) : 0;
    double x = std::bit_cast<double>(std::bit_cast<quint64>(v) / 3 + 0x2A9F7893782DA1CEull);
    for (int i = 0; i < 3; ++i)
        x -= (x * x * x - v) / (3 * x * x);
    return x;
}

OkLab quickOkLab(Color c)
{
    const std::array<double, 256> &linear = linearTable();
    const double r = linear[c.red];
    const double g = linear[c.green];
    const double b = linear[c.blue];
    const double l = quickCubeRoot(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = quickCubeRoot(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = quickCubeRoot(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

namespace {

// OKLab from the linear channels with the flare added (and white kept at 1),
// with either cube root.
template <typename CubeRoot>
OkLab seenFrom(Color c, const CubeRoot &cubeRoot)
{
    const std::array<double, 256> &linear = linearTable();
    const double r = linear[c.red];
    const double g = linear[c.green];
    const double b = linear[c.blue];
    // Each row of the matrix sums to 1: the flare adds to l, m and s alike.
    constexpr double scale = 1 / (1 + screenFlare);
    const double l = cubeRoot((0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b + screenFlare) * scale);
    const double m = cubeRoot((0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b + screenFlare) * scale);
    const double s = cubeRoot((0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b + screenFlare) * scale);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

} // namespace

OkLab seenOkLab(Color c)
{
    return seenFrom(c, [](double v) { return std::cbrt(v); });
}

OkLab quickSeenOkLab(Color c)
{
    return seenFrom(c, quickCubeRoot);
}

double seenDistance(Color x, Color y)
{
    return okLabDistance(seenOkLab(x), seenOkLab(y));
}

OkLab toOkLab(Color c)
{
    const std::array<double, 256> &linear = linearTable();
    const double r = linear[c.red];
    const double g = linear[c.green];
    const double b = linear[c.blue];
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
// Where the chroma bisection stops.
constexpr double chromaResolution = 1e-6;

double radiansOf(double h)
{
    return h * std::numbers::pi / 180.0;
}

double cubic(const std::array<double, 4> &q, double t)
{
    return ((q[3] * t + q[2]) * t + q[1]) * t + q[0];
}

double cubicSlope(const std::array<double, 4> &q, double t)
{
    return (3 * q[3] * t + 2 * q[2]) * t + q[1];
}

HueTerms hueTerms(double h)
{
    HueTerms terms;
    terms.ca = std::cos(radiansOf(h));
    terms.sb = std::sin(radiansOf(h));
    const std::array<double, 3> k{0.3963377774 * terms.ca + 0.2158037573 * terms.sb,
                                  -0.1055613458 * terms.ca - 0.0638541728 * terms.sb,
                                  -0.0894841775 * terms.ca - 1.2914855480 * terms.sb};
    constexpr double M[3][3]{{4.0767416621, -3.3077115913, 0.2309699292},
                             {-1.2684380046, 2.6097574011, -0.3413193965},
                             {-0.0041960863, -0.7034186147, 1.7076147010}};
    constexpr double none = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < 3; ++j) {
        std::array<double, 4> &q = terms.q[j];
        q = {0, 0, 0, 0};
        for (size_t i = 0; i < 3; ++i) {
            q[0] += M[j][i];
            q[1] += 3 * M[j][i] * k[i];
            q[2] += 3 * M[j][i] * k[i] * k[i];
            q[3] += M[j][i] * k[i] * k[i] * k[i];
        }
        // q' = q1 + 2 q2 t + 3 q3 t²
        std::array<double, 2> turns{none, none};
        const double a = 3 * q[3];
        const double b = 2 * q[2];
        const double c = q[1];
        if (a == 0) {
            if (b != 0 && -c / b > 0)
                turns[0] = -c / b;
        } else if (const double d = b * b - 4 * a * c; d >= 0) {
            // The form that loses no digits to cancellation.
            const double r = -(b + std::copysign(std::sqrt(d), b)) / 2;
            std::array<double, 2> roots{r / a, r != 0 ? c / r : none};
            std::sort(roots.begin(), roots.end());
            size_t n = 0;
            for (double t : roots) {
                if (t > 0 && t < none)
                    turns[n++] = t;
            }
        }
        terms.turns[j] = turns;
        for (size_t n = 0; n < 2; ++n)
            terms.atTurns[j][n] = turns[n] < none ? cubic(q, turns[n]) : 0;
    }
    return terms;
}

// The t in (a, b) where q(t) = v, q monotonic there and v strictly between
// qa = q(a) and qb = q(b): Halley's steps from where the chord crosses v,
// bisection where a step would leave the bracket.
double solveCubic(const std::array<double, 4> &q, double v, double a, double b, double qa, double qb)
{
    const bool rising = qa < v;
    double t = a + (v - qa) / (qb - qa) * (b - a);
    if (!(t > a && t < b))
        t = (a + b) / 2;
    for (int i = 0; i < 100; ++i) {
        const double f = cubic(q, t) - v;
        if (f == 0)
            return t;
        ((f < 0) == rising ? a : b) = t;
        // Halley's step: Newton's with the bend of the cubic.
        const double slope = cubicSlope(q, t);
        const double bend = 6 * q[3] * t + 2 * q[2];
        const double divisor = slope - f * bend / (2 * slope);
        const double step = slope != 0 && divisor != 0 ? f / divisor : b - a;
        // Each step triples the right digits: one this small leaves t as
        // near as the cubic's own rounding allows.
        if (std::abs(step) <= 1e-14 * t)
            return t - step;
        t = t - step > a && t - step < b ? t - step : (a + b) / 2;
    }
    return t;
}

// Where along the chroma ray at lightness L (0 < L < 1), up to `upTo`, the
// colour leaves or re-enters sRGB, from the cubics: each crossing with the
// stretch around it in which the exact maths and the rounded channels might
// disagree, and whether each stretch between crossings is inside. False where
// an edge is only touched, not crossed: then nothing can be told safely.
struct RayEdges
{
    struct Crossing
    {
        double C;
        double doubt;
    };
    std::array<Crossing, 18> at; // ascending by C
    std::array<bool, 19> inside; // inside[i]: between at[i - 1] and at[i]
    size_t count = 0;

    // The common case: inside up to the first crossing, outside after it.
    bool oneEdge() const
    {
        return count > 0
               && std::none_of(inside.begin() + 1, inside.begin() + qsizetype(count) + 1, [](bool in) { return in; });
    }
};

// The stretches of channel j's cubic, up to tMax, on which it only rises or
// only falls: their bounds and the cubic's values there; returns how many
// bounds.
size_t monotoneStretches(const HueTerms &terms, size_t j, double tMax, std::array<double, 4> *bounds,
                         std::array<double, 4> *values)
{
    *bounds = {0, 0, 0, 0};
    *values = {terms.q[j][0], 0, 0, 0};
    size_t n = 1;
    for (size_t k = 0; k < 2; ++k) {
        if (terms.turns[j][k] < tMax) {
            (*bounds)[n] = terms.turns[j][k];
            (*values)[n++] = terms.atTurns[j][k];
        }
    }
    (*bounds)[n] = tMax;
    (*values)[n++] = cubic(terms.q[j], tMax);
    return n;
}

bool rayEdges(double L, const HueTerms &terms, double upTo, RayEdges *edges)
{
    const double cubeL = L * L * L;
    const std::array<double, 2> levels{-gamutSlack / cubeL, (1.0 + gamutSlack) / cubeL};
    const double tMax = upTo / L;
    RayEdges &e = *edges;
    e.count = 0;
    for (size_t j = 0; j < 3; ++j) {
        const std::array<double, 4> &q = terms.q[j];
        std::array<double, 4> bounds{};
        std::array<double, 4> values{};
        const size_t n = monotoneStretches(terms, j, tMax, &bounds, &values);
        for (size_t p = 0; p + 1 < n; ++p) {
            const double qa = values[p];
            const double qb = values[p + 1];
            for (double v : levels) {
                // Too near a level to tell a touch from a crossing.
                const double near = 1e-9 * std::abs(v);
                if (std::abs(qa - v) <= near || std::abs(qb - v) <= near)
                    return false;
                if ((qa < v) == (qb < v))
                    continue;
                const double t = solveCubic(q, v, bounds[p], bounds[p + 1], qa, qb);
                // A channel's slope in C is L²·q'(t); the rounding of the
                // channels is about 1e-15.
                const double slope = L * L * std::abs(cubicSlope(q, t));
                e.at[e.count++] = {t * L, 1e-10 + (slope > 0 ? 1e-13 / slope : 1.0)};
            }
        }
    }
    if (e.count == 1) {
        // One channel crosses one edge once: inside before, outside after.
        e.inside[0] = true;
        e.inside[1] = false;
        return true;
    }
    std::sort(e.at.begin(), e.at.begin() + qsizetype(e.count),
              [](const RayEdges::Crossing &x, const RayEdges::Crossing &y) { return x.C < y.C; });
    auto insideAt = [&](double C) {
        const double t = C / L;
        for (size_t j = 0; j < 3; ++j) {
            const double v = cubic(terms.q[j], t);
            if (v < levels[0] || v > levels[1])
                return false;
        }
        return true;
    };
    for (size_t i = 0; i <= e.count; ++i) {
        const double from = i == 0 ? 0 : e.at[i - 1].C;
        const double to = i == e.count ? upTo : e.at[i].C;
        e.inside[i] = insideAt((from + to) / 2);
    }
    // The grey is inside and, as the caller found, upTo is not.
    return e.inside[0] && !e.inside[e.count];
}

// The chroma at which the ray at lightness L (0 < L < 1) leaves sRGB for
// good before `upTo`, and its doubt as in RayEdges; false where it leaves and
// comes back, or where an edge is only touched. What LightnessLine::at needs,
// for less than rayEdges costs: of the channels that cross an edge, only the
// first crossing is solved for, the others told apart by their sign there.
bool firstEdge(double L, const HueTerms &terms, double upTo, RayEdges::Crossing *edge)
{
    const double cubeL = L * L * L;
    const std::array<double, 2> levels{-gamutSlack / cubeL, (1.0 + gamutSlack) / cubeL};
    const double tMax = upTo / L;
    struct Candidate
    {
        size_t channel;
        double level;
        double a; // the stretch where q only rises or falls, and q at its ends
        double b;
        double qa;
        double qb;
    };
    std::array<Candidate, 18> found;
    size_t count = 0;
    for (size_t j = 0; j < 3; ++j) {
        std::array<double, 4> bounds{};
        std::array<double, 4> values{};
        const size_t n = monotoneStretches(terms, j, tMax, &bounds, &values);
        for (size_t p = 0; p + 1 < n; ++p) {
            for (double v : levels) {
                const double near = 1e-9 * std::abs(v);
                if (std::abs(values[p] - v) <= near || std::abs(values[p + 1] - v) <= near)
                    return false;
                if ((values[p] < v) != (values[p + 1] < v))
                    found[count++] = {j, v, bounds[p], bounds[p + 1], values[p], values[p + 1]};
            }
        }
    }
    if (count == 0)
        return false;
    // The first crossing: solve one, then any other whose channel is already
    // past its level there crossed earlier.
    size_t first = 0;
    double t = solveCubic(terms.q[found[0].channel], found[0].level, found[0].a, found[0].b, found[0].qa, found[0].qb);
    for (size_t i = 1; i < count; ++i) {
        const Candidate &c = found[i];
        if (c.a >= t)
            continue;
        const double at = c.b <= t ? c.qb : cubic(terms.q[c.channel], t);
        if ((at < c.level) == (c.qa < c.level))
            continue; // not yet crossed at t
        t = solveCubic(terms.q[c.channel], c.level, c.a, std::min(c.b, t), c.qa, c.b <= t ? c.qb : at);
        first = i;
    }
    // Once past its level the first channel must stay past it.
    for (size_t i = 0; i < count; ++i) {
        if (i != first && found[i].channel == found[first].channel && found[i].level == found[first].level)
            return false;
    }
    const double slope = L * L * std::abs(cubicSlope(terms.q[found[first].channel], t));
    *edge = {t * L, 1e-10 + (slope > 0 ? 1e-13 / slope : 1.0)};
    return true;
}

// The largest chroma up to `upTo` inside sRGB at lightness L (0 < L < 1), as
// a bisection to chromaResolution finds it. The bisection's own steps are
// taken, each one decided by the crossings of the channels' cubics where it
// is clear of them, by the channels themselves where it is not: the same
// answer, to the bit, for a fraction of the work.
double largestInsideChroma(double L, const HueTerms &terms, double upTo)
{
    auto inside = [&](double C) { return inUnit(toLinearRgb({L, C * terms.ca, C * terms.sb})); };
    if (inside(upTo))
        return upTo;
    RayEdges edges;
    const bool known = rayEdges(L, terms, upTo, &edges);
    auto decide = [&](double C) {
        if (!known)
            return inside(C);
        size_t i = 0;
        for (; i < edges.count && edges.at[i].C < C; ++i) {
        }
        const bool nearBelow = i > 0 && C - edges.at[i - 1].C <= edges.at[i - 1].doubt;
        const bool nearAbove = i < edges.count && edges.at[i].C - C <= edges.at[i].doubt;
        return nearBelow || nearAbove ? inside(C) : edges.inside[i];
    };
    if (known && edges.oneEdge()) {
        const double edge = edges.at[0].C;
        const double doubt = edges.at[0].doubt;
        double lo = 0;
        double hi = upTo;
        while (hi - lo > chromaResolution) {
            const double mid = (lo + hi) / 2;
            const bool in = std::abs(mid - edge) <= doubt ? inside(mid) : mid < edge;
            (in ? lo : hi) = mid;
        }
        return lo;
    }
    double lo = 0;
    double hi = upTo;
    while (hi - lo > chromaResolution) {
        const double mid = (lo + hi) / 2;
        (decide(mid) ? lo : hi) = mid;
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
    return largestInsideChroma(L, hueTerms(h), chromaCeiling);
}

OkLch inGamut(const OkLch &lch)
{
    const double L = std::clamp(lch.L, 0.0, 1.0);
    if (L <= 0 || L >= 1)
        return {L, 0, lch.h};
    return {L, largestInsideChroma(L, hueTerms(lch.h), std::max(lch.C, 0.0)), lch.h};
}

Color fromOkLch(const OkLch &lch, quint8 alpha)
{
    return LightnessLine(lch.C, lch.h).at(lch.L, alpha);
}

LightnessLine::LightnessLine(double C, double h)
    : chroma(std::max(C, 0.0))
    , hue(hueTerms(h))
{
    // Along the line each channel is the sum over l, m, s of M·(L + k·C)³,
    // whose slope in L is 3·(q0·L² + (2/3)·q1·C·L + (1/3)·q2·C²).
    turns.fill(-1);
    for (size_t j = 0; j < 3; ++j) {
        const std::array<double, 4> &q = hue.q[j];
        const double a = q[0];
        const double b = 2 * q[1] * chroma / 3;
        const double c = q[2] * chroma * chroma / 3;
        const double d = b * b - 4 * a * c;
        if (a == 0 || d < 0)
            continue;
        turns[2 * j] = (-b - std::sqrt(d)) / (2 * a);
        turns[2 * j + 1] = (-b + std::sqrt(d)) / (2 * a);
    }
}

bool LightnessLine::steadyBetween(double a, double b) const
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (!(lo > 0 && hi < 1))
        return false;
    // A margin for the rounding of the turns.
    if (std::any_of(turns.begin(), turns.end(), [&](double t) { return t > lo - 1e-9 && t < hi + 1e-9; }))
        return false;
    // Each channel only rises or falls in between, so inside at both ends is
    // inside all the way.
    return inUnit(toLinearRgb({lo, chroma * hue.ca, chroma * hue.sb}))
           && inUnit(toLinearRgb({hi, chroma * hue.ca, chroma * hue.sb}));
}

Color LightnessLine::at(double L, quint8 alpha) const
{
    // As inGamut and toOkLab do it, with the hue's terms kept.
    const Encoding &e = encoding();
    auto colourOf = [&](const LinearRgb &rgb) {
        return Color::rgb(encode(e, rgb.r), encode(e, rgb.g), encode(e, rgb.b), alpha);
    };
    L = std::clamp(L, 0.0, 1.0);
    if (L <= 0 || L >= 1)
        return colourOf(toLinearRgb({L, 0 * hue.ca, 0 * hue.sb}));
    const LinearRgb full = toLinearRgb({L, chroma * hue.ca, chroma * hue.sb});
    if (inUnit(full))
        return colourOf(full);
    // The chroma's bisection ends within a resolution below the edge, or a
    // doubt above it. Where every channel rounds the same anywhere in that
    // stretch, the colour at the edge is the one the bisection gives.
    if (RayEdges::Crossing edge; firstEdge(L, hue, chroma, &edge)) {
        const LinearRgb rgb = toLinearRgb({L, edge.C * hue.ca, edge.C * hue.sb});
        const double t = edge.C / L;
        const double stretch = chromaResolution + 2 * edge.doubt;
        // A channel's slope in C is L²·q'(t); 1e-10 covers its bend over the
        // stretch and the rounding of the sums.
        auto spread = [&](size_t j) { return L * L * std::abs(cubicSlope(hue.q[j], t)) * stretch + 1e-10; };
        Color c = Color::rgb(0, 0, 0, alpha);
        if (encodeClear(e, rgb.r, spread(0), &c.red) && encodeClear(e, rgb.g, spread(1), &c.green)
            && encodeClear(e, rgb.b, spread(2), &c.blue))
            return c;
    }
    const double C = largestInsideChroma(L, hue, chroma);
    return colourOf(toLinearRgb({L, C * hue.ca, C * hue.sb}));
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
