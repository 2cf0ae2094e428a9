// Measures exporting themes to VS Code, TextMate, KDE and base16 against
// writing the program's own theme file, in memory.
//
//   build/bin/bench_export [N]      (default: 1000 themes; target: under 1 ms per theme and format)
#include "benchexport.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = std::max(1, QCoreApplication::arguments().value(1, QStringLiteral("1000")).toInt());
    const Bench::ExportTimes t = Bench::benchExport(n, 5);
    const double own = Bench::median(t.own);
    std::printf("%d themes, 5 rounds after a warm-up; median per theme\n", n);
    std::printf("  %-9s %.4f ms\n", "own file", own);
    for (size_t f = 0; f < t.formats.size(); ++f) {
        const double m = Bench::median(t.exported[f]);
        std::printf("  %-9s %.4f ms  %.1fx the own file  %s\n", t.formats[f], m, m / own,
                    m < 1.0 ? "(< 1 ms: met)" : "(< 1 ms: NOT met)");
    }
    return 0;
}
