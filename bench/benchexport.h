// Exporting themes to other editors' formats, against writing the program's
// own theme file. Qt Core and the codecs only.
#pragma once

#include "benchclock.h"
#include "format/themeexport.h"
#include "format/themeformat.h"

#include <array>
#include <vector>

namespace Bench {

struct ExportTimes
{
    static constexpr std::array<const char *, 4> formats{"VS Code", "TextMate", "KDE", "base16"};
    std::array<std::vector<double>, 4> exported; // per theme, one value per round, per format
    std::vector<double> own;                     // ThemeFormat::write per theme
};

// n distinct themes, each written to every format and to a theme file;
// rounds after one warm-up, the formats interleaved within each round.
inline ExportTimes benchExport(int n, int rounds)
{
    std::vector<Theme> themes;
    for (int i = 0; i < n; ++i) {
        Theme t = Theme::defaults();
        t.name = QStringLiteral("Exported Theme %1").arg(i);
        for (size_t r = 0; r < t.colors.size(); ++r)
            t.colors[r] = Color::fromPacked(quint32(i * 2654435761u + r * 40503u));
        themes.push_back(t);
    }
    using Writer = QByteArray (*)(const Theme &);
    const std::array<Writer, 4> writers{exportVsCodeTheme, exportTextMateTheme, exportKdeTheme,
                                        [](const Theme &t) { return exportBase16Scheme(t); }};
    ExportTimes times;
    for (int round = 0; round <= rounds; ++round) {
        qint64 bytes = 0;
        std::array<double, 4> ms{};
        for (size_t f = 0; f < writers.size(); ++f) {
            ms[f] = timeMs([&] {
                for (const Theme &t : themes)
                    bytes += writers[f](t).size();
            });
        }
        const double ownMs = timeMs([&] {
            for (const Theme &t : themes)
                bytes += ThemeFormat::write(t).size();
        });
        if (bytes < qint64(n) * 5 * 500)
            qFatal("the exports are too short: %lld bytes", bytes);
        if (round == 0)
            continue;
        for (size_t f = 0; f < writers.size(); ++f)
            times.exported[f].push_back(ms[f] / n);
        times.own.push_back(ownMs / n);
    }
    return times;
}

} // namespace Bench
