// Times the colour algorithms that run while the user waits: generating a
// theme (target: well under 50 ms each), Adjust Colours on every slider move,
// Make Readable and the light and dark versions. Seeds are random but the
// same on every run.
//
//   build/bin/bench_generate [N]      (default: 2000 generated themes)
#include "benchclock.h"
#include "model/readablefix.h"
#include "model/themeadjust.h"
#include "model/themegenerator.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Measures CPU time of the calling thread only. Work on other threads of the process is not
// counted.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The low 24 bits of one draw give the red, green and blue bytes.
Color randomColour(QRandomGenerator &rng)
{
    const quint32 v = rng.generate();
    return Color::rgb(quint8(v >> 16), quint8(v >> 8), quint8(v));
}

// `wall` and `cpu` grow together, one entry per call to time.
struct Samples
{
    std::vector<double> wall;
    std::vector<double> cpu;

    template <typename F>
    void time(F &&f)
    {
        const double cpu0 = threadCpuMs();
        wall.push_back(Bench::timeMs(f));
        cpu.push_back(threadCpuMs() - cpu0);
    }
    void print(const char *what) const
    {
        // Prints the wall-time median, 95th percentile and maximum (percentile 1.0), then the CPU
        // median and maximum.
        std::printf("%-34s %8.3f %8.3f %8.3f   %8.3f %8.3f\n", what, Bench::median(wall), Bench::percentile(wall, 0.95),
                    Bench::percentile(wall, 1.0), Bench::median(cpu), Bench::percentile(cpu, 1.0));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    // The fixed seed gives the same backgrounds and accents on every run.
    QRandomGenerator rng(20240611);

    Samples generate;
    int holding = 0;
    int tritan = 0;
    std::vector<Theme> themes;
    for (int i = 0; i < n; ++i) {
        const Color background = randomColour(rng);
        QList<Color> accents;
        // Uses one to three accents, since bounded(3) yields 0, 1 or 2.
        for (int k = 1 + int(rng.bounded(3)); k > 0; --k)
            accents << randomColour(rng);
        GeneratedTheme g;
        generate.time([&] { g = generateTheme(background, accents, QStringLiteral("Bench")); });
        holding += g.promisesHold;
        tritan += g.tritanopiaSeparated;
        // Only the first 200 themes are kept, so the other three timings cover at most 200 themes
        // each.
        if (themes.size() < 200)
            themes.push_back(g.theme);
    }

    Samples adjust;
    Samples readable;
    Samples variant;
    for (const Theme &t : themes) {
        // The same adjustment is applied to every theme, so the timings differ only by theme.
        ColourAdjustment a;
        a.lightness = 0.05;
        a.contrast = 0.3;
        a.chroma = 1.2;
        a.hueRotation = 40;
        adjust.time([&] { adjustColours(t, a); });
        Theme broken = t;
        // Breaks two roles on purpose: comments in the background's colour, and debugger in the
        // source colour. This gives makeReadable something to repair.
        broken.setColor(Role::Comments, t.color(Role::Background));
        broken.setColor(Role::Debugger, t.color(Role::Source));
        readable.time([&] { makeReadable(broken); });
        variant.time([&] {
            // Asks for the variant opposite to the theme's own background: dark for a light
            // background, light for a dark one.
            makeVariant(t, isLightBackground(t.color(Role::Background)) ? VariantKind::Dark : VariantKind::Light);
        });
    }

    std::printf("%-34s %8s %8s %8s   %8s %8s\n", "ms per call", "median", "p95", "max", "cpu med", "cpu max");
    generate.print("generateTheme");
    adjust.print("adjustColours");
    readable.print("makeReadable (two colours broken)");
    variant.print("makeVariant");
    std::printf("\n%d of %d random seeds keep every promise (%d also for tritanopia); the rest are mostly\n"
                "mid-tone backgrounds, on which only black or only white text reaches 4.5:1.\n",
                holding, n, tritan);
    return 0;
}
