// diravizi-cli over a generated library on its own (bench_all has the same
// rows): show against a bare read process, check against show, fix against
// check, and a bare process that only writes what fix writes.
//
//   build/bin/bench_cli [N] [--rounds R]      (default: 10000 files, 5 rounds after a warm-up)
#include "benchcli.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int rounds = 5;
    if (const qsizetype at = args.indexOf(QLatin1String("--rounds")); at >= 0) {
        rounds = std::max(1, args.value(at + 1).toInt());
        args.remove(at, 2);
    }
    const int n = std::max(1, args.value(0, QStringLiteral("10000")).toInt());
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    const QString library = root.filePath(QStringLiteral("library"));
    Bench::generateLibrary(library, n);
    const Bench::CliTimes t = Bench::benchCli(QCoreApplication::applicationDirPath(), library,
                                              root.filePath(QStringLiteral("fixed")), n, rounds);
    const double bare = Bench::median(t.bare), show = Bench::median(t.show), check = Bench::median(t.check),
                 fix = Bench::median(t.fix);
    std::printf("%d files, %d rounds after a warm-up; medians (p95)\n", n, rounds);
    std::printf("  bare read process %9.1f ms (%.1f)\n", bare, Bench::percentile(t.bare, 0.95));
    std::printf("  show              %9.1f ms (%.1f)  %.2fx the bare read (target <= 1.50x)\n", show,
                Bench::percentile(t.show, 0.95), show / bare);
    std::printf("  check             %9.1f ms (%.1f)  %.2fx show (target <= 2.00x)\n", check,
                Bench::percentile(t.check, 0.95), check / show);
    std::printf("  fix               %9.1f ms (%.1f)  %.2fx check (target <= 2.00x)\n", fix,
                Bench::percentile(t.fix, 0.95), fix / check);
    // What the processes computed, without the waits for the disk.
    const double checkCpu = Bench::median(t.checkCpu), fixCpu = Bench::median(t.fixCpu);
    std::printf("  CPU (user + system): check %.1f ms, fix %.1f ms, %.2fx\n", checkCpu, fixCpu, fixCpu / checkCpu);
    // Copying the files as fix puts its outputs in place, and nothing else.
    const double bareWrite = Bench::median(t.bareWrite);
    std::printf("  bare write process %8.1f ms (%.1f)  %.2fx check, CPU %.1f ms; fix is %.2fx it\n", bareWrite,
                Bench::percentile(t.bareWrite, 0.95), bareWrite / check, Bench::median(t.bareWriteCpu),
                fix / bareWrite);
    return 0;
}
