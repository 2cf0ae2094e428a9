// diravizi-cli over many files, one process per command with every file as
// an argument: show and check against a bare process reading the same files,
// fix against check. Qt Core only; the programs are run, not linked.
#pragma once

#include "benchsupport.h"

#include <QProcess>
#include <vector>

namespace Bench {

// User plus system CPU time of this process's children that have ended, in ms.
inline double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One run of a command-line program over many files, started in `folder`.
// Its standard output goes to /dev/null, or is returned when `keepOutput`.
// *cpuMs, when given, gets the CPU time the program took.
inline double runCommand(const QString &program, const QStringList &args, const QString &folder, int highestExit,
                         QByteArray *keptOutput = nullptr, double *cpuMs = nullptr)
{
    const double cpuBefore = childrenCpuMs();
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(folder);
    if (!keptOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    const bool finished = process.waitForFinished(600000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray errors = process.readAllStandardError();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() > highestExit
        || !errors.isEmpty()) {
        qFatal("%s %s ... failed (exit %d): %s\n%s", qPrintable(program), qPrintable(args.value(0)), process.exitCode(),
               qPrintable(process.errorString()), errors.left(2000).constData());
    }
    if (keptOutput)
        *keptOutput = process.readAllStandardOutput();
    if (cpuMs)
        *cpuMs = childrenCpuMs() - cpuBefore;
    return ms;
}

struct CliTimes
{
    std::vector<double> bare, show, check, fix;
    std::vector<double> bareWrite; // bench_bare_write of the same files: the floor of fix's writing
    std::vector<double> checkCpu, fixCpu, bareWriteCpu; // CPU time (user + system) of the same runs
};

// diravizi-cli show, check and fix of every file of a folder (the files
// generateLibrary makes), against a bare process reading the same files.
// fix writes into `fixFolder`, replacing its own files of the round before
// (--force), and a bare write process copies the files beside it, into
// `fixFolder`-bare, in the same way. Rounds interleaved; the first is a
// warm-up whose output is checked, and the fixed files with it.
inline CliTimes benchCli(const QString &bin, const QString &folder, const QString &fixFolder, int files, int rounds)
{
    QStringList names;
    for (int i = 0; i < files; ++i)
        names << themeFileName(i);
    QDir().mkpath(fixFolder);
    const QString bareFolder = fixFolder + QStringLiteral("-bare");
    QDir().mkpath(bareFolder);
    const QString cli = bin + QStringLiteral("/diravizi-cli");
    const QString bare = bin + QStringLiteral("/bench_bare_read");
    const QString bareWrite = bin + QStringLiteral("/bench_bare_write");
    const QStringList fix{QStringLiteral("fix"), QStringLiteral("--force"), QStringLiteral("-o"), fixFolder};
    CliTimes times;
    for (int round = 0; round <= rounds; ++round) {
        QByteArray bareOut, showOut, checkOut, fixOut;
        const bool warmUp = round == 0;
        const double b = runCommand(bare, names, folder, 0, warmUp ? &bareOut : nullptr);
        const double s =
            runCommand(cli, QStringList{QStringLiteral("show")} + names, folder, 0, warmUp ? &showOut : nullptr);
        // A theme whose contrast fails makes check exit with 1, and fix too
        // when a check cannot be fixed.
        double checkCpu = 0, fixCpu = 0, bareWriteCpu = 0;
        const double c = runCommand(cli, QStringList{QStringLiteral("check")} + names, folder, 1,
                                    warmUp ? &checkOut : nullptr, &checkCpu);
        const double f = runCommand(cli, fix + names, folder, 1, warmUp ? &fixOut : nullptr, &fixCpu);
        const double w = runCommand(bareWrite, QStringList{bareFolder} + names, folder, 0, nullptr, &bareWriteCpu);
        if (warmUp) {
            // show prints a heading and 16 values per file; check a heading per
            // file and its checks indented; fix "file -> output" per file and
            // what changed indented. Every fixed file must pass check.
            const qsizetype showLines = showOut.count('\n');
            qsizetype headings = 0, fixed = 0;
            for (const QByteArray &line : checkOut.split('\n'))
                headings += line.endsWith(" passes") || line.endsWith(" fails");
            for (const QByteArray &line : fixOut.split('\n'))
                fixed += !line.startsWith(' ') && line.contains(" -> ");
            if (!bareOut.contains(QByteArray(" in ") + QByteArray::number(files) + " files") || showLines != 17 * files
                || headings != files || fixed != files)
                qFatal("diravizi-cli did not handle every file: show %lld lines, check %lld headings, fix %lld files",
                       static_cast<long long>(showLines), static_cast<long long>(headings),
                       static_cast<long long>(fixed));
            runCommand(cli, QStringList{QStringLiteral("check")} + names, fixFolder, 0);
            continue;
        }
        times.bare.push_back(b);
        times.show.push_back(s);
        times.check.push_back(c);
        times.fix.push_back(f);
        times.bareWrite.push_back(w);
        times.bareWriteCpu.push_back(bareWriteCpu);
        times.checkCpu.push_back(checkCpu);
        times.fixCpu.push_back(fixCpu);
    }
    return times;
}

} // namespace Bench
