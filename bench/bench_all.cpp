// Runs every performance measure side by side with its baseline and prints one
// table. See docs/performance.md.
//
//   build/bin/bench_all [--rounds R] [--edits N] [--refills N] [--drags N]
//   build/bin/bench_all --prepare DIR      only lay out the test libraries
//
// Start-up: the time from just before QProcess::start to the probe's "ready"
// line (window shown, painted, event loop idle), both read on CLOCK_MONOTONIC.
// diravizi-cli: the time from just before QProcess::start until it has exited.
#include "benchcli.h"
#include "benchexport.h"
#include "benchsupport.h"
#include "generatedthemes.h"

#include "format/foreigntheme.h"
#include "library/themelibrary.h"
#include "model/readablefix.h"
#include "model/themeadjust.h"
#include "model/themegenerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Holds what one probe process reported, parsed from its standard output once it has exited.
struct ProbeRun
{
    // From just before `QProcess::start` to the timestamp on the probe's ready line, in
    // milliseconds.
    double startUpMs = 0;
    // Taken as printed in the fifth field of the ready line; it is not converted.
    double cpuMs = 0;
    // The third field of the ready line divided by 1024, so the probe prints kilobytes and this
    // holds megabytes.
    double peakMb = 0;
    // Every "sample NAME VALUE" line, grouped by NAME in the order printed. `main` looks names up
    // with `at()`, so a probe that never prints an expected name ends the whole run with an
    // exception.
    std::map<QString, std::vector<double>> samples;
    // Only lines starting with "paints" are kept here, whole and with their spaces simplified.
    QStringList notes; // other lines the probe printed
};

// Returns the first three space-separated fields of /proc/loadavg, the 1, 5 and 15 minute load
// averages. Returns "?" where that file cannot be opened.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Where every probe keeps its own settings, so that none reads the user's.
QString configHome;

// Runs one probe to completion and parses everything it printed. Any timeout (600,000 ms, ten
// minutes), crash or non-zero exit aborts the whole benchmark through `qFatal`, so a table is only
// ever printed from runs that all succeeded.
ProbeRun runProbe(const QString &program, const QStringList &args, const QString &dataHome,
                  const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the probe create and paint windows with no display attached.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The XDG variables send the probe's data, runtime files and settings to folders of this run.
    // `configHome` must already be set, which `main` does before its first probe.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(args);

    // Taken immediately before `start()`, so the start-up time includes creating the process. The
    // probe's own timestamp is read on the same monotonic clock, so the two can be subtracted.
    const qint64 started = Bench::monotonicNs();
    process.start();
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // The probe's standard error goes into the message, because it is the only place its
        // reason for failing shows.
        qFatal("%s %s failed (exit %d): %s\n%s", qPrintable(program), qPrintable(args.join(QLatin1Char(' '))),
               process.exitCode(), qPrintable(process.errorString()),
               process.readAllStandardError().constData());
    }

    ProbeRun run;
    bool ready = false;
    // Output is read only after exit. The empty piece after the final newline simplifies to one
    // empty field and matches no branch.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // A ready line has exactly five fields: the probe's monotonic time in ns, peak memory in
        // KB, a painted flag and CPU ms. For example, "ready 5000000000 51200 1 120.5" with
        // `started` at 4,950,000,000 gives 50 ms, 50 MB and 120.5 ms.
        if (f.value(0) == "ready" && f.size() == 5) {
            // A flag other than "1" means the window was never painted, so the measured time would
            // not cover a visible window.
            if (f.at(3) != "1")
                qFatal("%s: the window never painted", qPrintable(program));
            // If a probe prints several ready lines, each one overwrites the values, so the last
            // one counts.
            run.startUpMs = double(f.at(1).toLongLong() - started) / 1e6;
            run.peakMb = double(f.at(2).toLongLong()) / 1024.0;
            run.cpuMs = f.at(4).toDouble();
            ready = true;
        } else if (f.value(0) == "sample" && f.size() == 3) {
            run.samples[QString::fromLatin1(f.at(1))].push_back(f.at(2).toDouble());
        } else if (f.value(0) == "paints") {
            run.notes << QString::fromLatin1(line.simplified());
        }
    }
    // Exiting cleanly without a ready line is treated as a failure, because there would be no
    // start-up time to report.
    if (!ready)
        qFatal("%s printed no ready line", qPrintable(program));
    return run;
}

// Holds one time in ms per generated theme for each tool, in generation order.
struct ToolTimes
{
    std::vector<double> verdict;
    std::vector<double> readable;
    std::vector<double> variant;
};

// The verdict, Make Readable and the versions over generated themes (one in
// three with two colours broken, as a user's would be), the same every run.
ToolTimes benchReadabilityTools(int count)
{
    ToolTimes t;
    // A fixed seed makes every run generate the same sequence of themes, so timings from different
    // runs compare.
    QRandomGenerator rng(20261215);
    const auto colour = [&rng] {
        // Each 32-bit draw is split into red from bits 16–23, green from bits 8–15 and blue from
        // bits 0–7. The top eight bits are dropped.
        const quint32 v = rng.generate();
        return Color::rgb(quint8(v >> 16), quint8(v >> 8), quint8(v));
    };
    for (int i = 0; i < count; ++i) {
        Theme theme = generateTheme(colour(), {colour(), colour()}, QStringLiteral("Bench")).theme;
        // A copy in which Comments and Debugger share the background colour, which gives two roles
        // with no contrast at all.
        Theme broken = theme;
        broken.setColor(Role::Comments, theme.color(Role::Background));
        broken.setColor(Role::Debugger, theme.color(Role::Background));
        // `i % 3` is zero for i = 0, 3, 6 …, so one theme in three is checked in its broken form
        // and the other two intact.
        t.verdict.push_back(Bench::timeMs([&] { checkReadability(i % 3 ? theme : broken); }));
        // Make Readable always gets the broken copy, so every call has two colours to repair.
        t.readable.push_back(Bench::timeMs([&] { makeReadable(broken); }));
        // Odd `i` asks for a light version and even `i` for a dark one, so both directions are
        // timed equally often.
        const VariantKind kind = i % 2 ? VariantKind::Light : VariantKind::Dark;
        t.variant.push_back(Bench::timeMs([&] { makeVariant(theme, kind); }));
    }
    return t;
}

// Holds one table line. Every cell is already a formatted string, so the table printer only pads
// them.
struct Row
{
    QString measure, diravizi, baseline, comparison, target;
    QString met; // "yes", "NO" or "-" for rows without a target
};

QString ms(double v)
{
    // Fewer decimals as values grow. 0.4567 prints "0.457 ms", 4.567 prints "4.57 ms", and 45.67
    // prints "45.7 ms".
    return QString::number(v, 'f', v < 1 ? 3 : v < 10 ? 2 : 1) + QStringLiteral(" ms");
}

QString verdict(bool met)
{
    // Writes a miss in capitals so it stands out in the column.
    return met ? QStringLiteral("yes") : QStringLiteral("NO");
}

// Prints the rows as a pipe table, with a rule of dashes under the head, the form Markdown reads.
// Each column is as wide as its widest cell or heading.
void printTable(const std::vector<Row> &rows)
{
    const QStringList head{QStringLiteral("measure"), QStringLiteral("Diravizi"), QStringLiteral("baseline"),
                           QStringLiteral("ratio/delta"), QStringLiteral("target"), QStringLiteral("met?")};
    // Six columns, matching the six cells that `cells()` builds for every row.
    std::vector<int> width(head.size());
    auto cells = [](const Row &r) {
        return QStringList{r.measure, r.diravizi, r.baseline, r.comparison, r.target, r.met};
    };
    // The first pass finds each column's width. The second pass pads with `leftJustified`, which
    // pads without truncating, so every cell fits.
    for (int c = 0; c < head.size(); ++c)
        width[c] = int(head.at(c).size());
    for (const Row &r : rows) {
        const QStringList cs = cells(r);
        for (int c = 0; c < cs.size(); ++c)
            width[c] = std::max(width[c], int(cs.at(c).size()));
    }
    auto line = [&](const QStringList &cs) {
        QString out = QStringLiteral("|");
        for (int c = 0; c < cs.size(); ++c)
            out += QLatin1Char(' ') + cs.at(c).leftJustified(width[c]) + QStringLiteral(" |");
        std::printf("%s\n", qPrintable(out));
    };
    line(head);
    QStringList rule;
    for (int w : width)
        rule << QString(w, QLatin1Char('-'));
    line(rule);
    for (const Row &r : rows)
        line(cells(r));
}

// Loading the library against only reading its bytes, interleaved so that
// both see the same cache and the same neighbours.
std::pair<double, double> benchLoad(const QString &folder, int expected, int rounds)
{
    std::vector<double> load, read;
    // Kept outside the loop so the library loaded last can be checked after timing.
    std::unique_ptr<ThemeLibrary> library;
    for (int round = 0; round < rounds; ++round) {
        // The bare read comes first in each round, so both measures alternate under the same cache
        // state.
        read.push_back(Bench::timeMs([&] { Bench::bareRead(folder); }));
        // Destroying the previous library happens outside the timed lambda, so teardown is never
        // counted as load time.
        library.reset();
        load.push_back(Bench::timeMs([&] {
            library = std::make_unique<ThemeLibrary>(folder);
            library->loadFolder();
        }));
    }
    // The library's count must be one more than the number of generated files; the message
    // subtracts that one back out. `main` passes 7 rounds, so `library` is set by this point.
    if (library->count() != expected + 1)
        qFatal("loaded %d of %d themes", library->count() - 1, expected);
    // Returns the medians in the order (load, read), which is how `main` unpacks them.
    return {Bench::median(load), Bench::median(read)};
}

// A VS Code colour theme of about 40 KB, made up here: workbench colours
// under made-up but typical keys, token rules from general to specific
// scopes (the ones a conversion looks for among them), a few comments and
// trailing commas as such files have.
QByteArray vsCodeTheme(int n)
{
    // The seed comes only from `n`, so each file gets different colours but the same file every
    // run.
    quint32 seed = quint32(n) * 2654435761u + 1;
    const auto hex = [&seed] {
        // A linear congruential step. Each call advances the seed and yields a new colour.
        seed = seed * 1664525u + 1013904223u;
        // Shifting out the low 8 bits leaves 24 bits, printed as six zero-padded hex digits. For
        // example, 0xAB becomes "#0000ab".
        return QStringLiteral("#%1").arg(seed >> 8, 6, 16, QLatin1Char('0'));
    };
    // The 28 parts times the 10 states below give 280 workbench colour keys, which account for
    // most of the file's size.
    static const char *const parts[] = {"editor", "editorGutter", "panel", "sideBar", "statusBar", "tab",
                                        "terminal", "list", "input", "button", "badge", "scrollbarSlider",
                                        "minimap", "peekView", "diffEditor", "merge", "activityBar", "titleBar",
                                        "menu", "notifications", "breadcrumb", "debugToolBar", "editorWidget",
                                        "gitDecoration", "quickInput", "settings", "welcomePage", "charts"};
    static const char *const states[] = {"background", "foreground", "border", "hoverBackground",
                                         "activeBackground", "inactiveForeground", "focusBorder",
                                         "selectionBackground", "shadow", "highlightForeground"};
    // 28 scopes, cycled through by the token rules.
    static const char *const scopes[] = {"comment", "comment.line.double-slash", "comment.block",
                                         "string", "string.quoted.double", "string.quoted.single",
                                         "constant.numeric", "constant.numeric.integer.decimal",
                                         "constant.numeric.float.decimal", "constant.language", "keyword",
                                         "keyword.control", "keyword.operator", "storage.type", "storage.modifier",
                                         "entity.name.function", "entity.name.type", "entity.other.attribute-name",
                                         "variable", "variable.parameter", "support.function", "support.type",
                                         "markup.underline.link", "invalid.illegal", "punctuation.definition.tag",
                                         "meta.embedded", "source.js keyword", "text.html.basic entity.name.tag"};
    // Opens with a line comment, which strict JSON has no syntax for, so the parser must accept
    // comments.
    QString text = QStringLiteral("// Generated theme %1 for the benchmarks.\n{\n    \"name\": \"Generated %1\",\n"
                                  "    \"type\": \"dark\",\n    \"colors\": {\n")
                       .arg(n);
    text += QStringLiteral("        \"editor.background\": \"%1\",\n        \"editor.foreground\": \"%2\",\n")
                .arg(hex(), hex());
    for (const char *part : parts) {
        for (const char *state : states)
            text += QStringLiteral("        \"%1.%2\": \"%3\",\n")
                        .arg(QLatin1String(part), QLatin1String(state), hex());
    }
    // The colours object ends with a comma after its last entry and before "},", a trailing comma
    // the reader must accept.
    text += QStringLiteral("        \"editorCursor.foreground\": \"%1\",\n"
                           "        \"editorBracketMatch.border\": \"%2\",\n"
                           "        \"editor.lineHighlightBackground\": \"%3\",\n"
                           "        \"editorGhostText.foreground\": \"%4\",\n    },\n    \"tokenColors\": [\n")
                .arg(hex(), hex(), hex(), hex());
    // 210 rules. Rule 5, for example, takes `scopes[5]` "string.quoted.single" and `scopes[38 %
    // 28]`, which is "keyword", written as "keyword.5", and gets italic because 5 % 5 is 0.
    for (int rule = 0; rule < 210; ++rule) {
        const char *scope = scopes[size_t(rule) % std::size(scopes)];
        const char *other = scopes[size_t(rule * 7 + 3) % std::size(scopes)];
        // The first `.arg(rule)` fills both %1 placeholders. The multi-argument `.arg` then fills
        // the lowest remaining ones, %2 to %5, in order.
        text += QStringLiteral("        { \"name\": \"Rule %1\", \"scope\": [\"%2\", \"%3.%1\"], "
                               "\"settings\": { \"foreground\": \"%4\"%5 } },\n")
                    .arg(rule)
                    .arg(QLatin1String(scope), QLatin1String(other), hex(),
                         rule % 5 == 0 ? QStringLiteral(", \"fontStyle\": \"italic\"") : QString());
    }
    // The last rule also keeps its trailing comma before the closing bracket.
    text += QStringLiteral("    ],\n}\n");
    return text.toUtf8();
}

// Holds per-file mean times in ms, one value per kept round, plus the mean file size.
struct ConvertTimes
{
    std::vector<double> read, convert; // per file, one value per round
    double kilobytes = 0;
};

// Converting themes of one format (read the bytes, then
// convertForeignTheme) against only reading the bytes, per file; rounds
// interleaved. Each theme must convert; VS Code's with every role found.
ConvertTimes benchConvert(const QString &folder, int files, int rounds, QByteArray (*generate)(int),
                          const char *extension, const char *key)
{
    // Files are rewritten on every call, because `WriteOnly` truncates any file left from an
    // earlier run.
    QDir().mkpath(folder);
    QStringList paths;
    qint64 bytes = 0;
    const bool vsCode = qstrcmp(key, "vscode") == 0;
    for (int i = 0; i < files; ++i) {
        // Numbers are zero-padded to four digits, so file 7 becomes "Generated 0007.json" when the
        // extension is "json".
        paths << QStringLiteral("%1/Generated %2.%3").arg(folder).arg(i, 4, 10, QLatin1Char('0')).arg(
                     QLatin1String(extension));
        const QByteArray theme = generate(i);
        bytes += theme.size();
        QFile f(paths.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(theme) != theme.size())
            qFatal("cannot write %s", qPrintable(paths.last()));
    }
    // A loader that refuses every request for another file and names it in the error, so a
    // conversion works only from the bytes it is handed.
    const FileLoader noFiles = [](const QString &path, QString *error) -> std::optional<QByteArray> {
        *error = QStringLiteral("not read: ") + path;
        return std::nullopt;
    };
    ConvertTimes times;
    // The mean size of a file, e.g. 40,960,000 bytes over 1,000 files shows as 40 KB.
    times.kilobytes = double(bytes) / files / 1024.0;
    // Runs rounds + 1 passes; pass 0 warms the cache and is dropped. Each pass reads every file,
    // then converts every file, the conversion doing its own read, so the two totals are
    // comparable.
    for (int round = 0; round <= rounds; ++round) {
        qint64 read = 0;
        const double readMs = Bench::timeMs([&] {
            for (const QString &path : std::as_const(paths)) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    read += f.readAll().size();
            }
        });
        int converted = 0;
        const double convertMs = Bench::timeMs([&] {
            for (const QString &path : std::as_const(paths)) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const Conversion c = convertForeignTheme(path, f.readAll(), noFiles);
                // Counts a file only when conversion succeeded and detected the expected format.
                // VS Code files must also leave `guessed` empty; the other formats skip that
                // check.
                converted += c.ok && c.format == QLatin1String(key) && (!vsCode || c.guessed.isEmpty());
            }
        });
        // The check also runs on the warm-up pass, so a theme that fails to convert aborts the run
        // before any time is kept.
        if (read != bytes || converted != files)
            qFatal("read %lld of %lld bytes; %d of %d %s themes converted", read, bytes, converted, files, key);
        if (round == 0)
            continue;
        // Each round's totals divided by the file count give a per-file mean, whose median `main`
        // reports.
        times.read.push_back(readMs / files);
        times.convert.push_back(convertMs / files);
    }
    return times;
}

// Adds two vectors element by element. `a` sets the length, and `b.at` throws if `b` is shorter.
// It pairs, e.g., each edit's write time with its text time.
std::vector<double> sums(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = a[i] + b.at(i);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Reads the value after a flag's name. If the flag is absent it returns the fallback. A
    // missing or non-numeric value gives `toInt()`'s 0, which the `std::max(1, …)` below raises to
    // 1.
    auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 ? args.value(at + 1).toInt() : fallback;
    };
    const int rounds = std::max(1, option("--rounds", 11));
    const int edits = std::max(1, option("--edits", 300));
    const int refills = std::max(1, option("--refills", 21));
    // `--cli-rounds` is read here as well, alongside the flags in the usage line.
    const int cliRounds = std::max(1, option("--cli-rounds", 7));
    const int drags = std::max(1, option("--drags", 60));

    // The probe binaries are expected next to this program.
    const QString bin = QCoreApplication::applicationDirPath();
    const QString bare = bin + QStringLiteral("/bench_probe_bare");
    const QString lookAlike = bin + QStringLiteral("/bench_probe_widgets");
    const QString diravizi = bin + QStringLiteral("/bench_probe_diravizi");

    // Records the time, system, core count and load before anything runs, so the table can be
    // judged against the machine's state.
    std::printf("Diravizi benchmarks, %s, %s, %d cores, load average %s\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(QSysInfo::prettyProductName()), QThread::idealThreadCount(), qPrintable(loadAverage()));
    std::printf("start-up rounds %d (+1 warm-up), edits %d, refills %d, diravizi-cli rounds %d (+1 warm-up), "
                "drags %d\n",
                rounds, edits, refills, cliRounds, drags);
    // Flushed so the header appears at once when output is piped, before the long runs start.
    std::fflush(stdout);

    // --prepare DIR: only lay out the XDG_DATA_HOME folders in DIR (home0,
    // home1000, home10000, bare; config for XDG_CONFIG_HOME) and keep them,
    // for profiling a probe by hand.
    const qsizetype prepareAt = args.indexOf(QLatin1String("--prepare"));
    // `--prepare` with no following value yields an empty string and behaves as if the flag were
    // absent.
    const QString prepareDir = prepareAt >= 0 ? args.value(prepareAt + 1) : QString();
    // `QTemporaryDir` removes its folder on destruction, so normal runs leave nothing behind. A
    // prepared folder is kept because `tempRoot` is then unused.
    QTemporaryDir tempRoot;
    if (prepareDir.isEmpty() && !tempRoot.isValid())
        qFatal("no temporary folder");
    const QDir root(prepareDir.isEmpty() ? tempRoot.path() : QDir(prepareDir).absolutePath());
    QDir().mkpath(root.path());
    const QString runtimeDir = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtimeDir);
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set before any `runProbe`, which copies it into each probe's environment.
    configHome = root.filePath(QStringLiteral("config"));
    QDir().mkpath(configHome);
    // XDG_DATA_HOME folders: the library is the "Diravizi" folder inside.
    const QString home1000 = root.filePath(QStringLiteral("home1000"));
    const QString home10000 = root.filePath(QStringLiteral("home10000"));
    // Both libraries are generated on every invocation, including `--prepare`.
    Bench::generateLibrary(home1000 + QStringLiteral("/Diravizi"), 1000);
    Bench::generateLibrary(home10000 + QStringLiteral("/Diravizi"), 10000);
    const QString bareHome = root.filePath(QStringLiteral("bare"));
    QDir().mkpath(bareHome);
    // An existing library with no theme in it: what the window alone costs.
    const QString home0 = root.filePath(QStringLiteral("home0"));
    // An existing but empty library folder, unlike the first-start homes, which have none.
    QDir().mkpath(home0 + QStringLiteral("/Diravizi"));

    // `--prepare` stops here, after laying out the folders and before any measurement.
    if (!prepareDir.isEmpty()) {
        std::printf("prepared %s\n", qPrintable(root.path()));
        return 0;
    }

    // A fresh, empty XDG_DATA_HOME for each first start, made before any run
    // so that no run follows a burst of file-system work of the driver's own.
    QStringList firstHomes;
    // One home per round, including the warm-up, so every first start sees an empty folder of its
    // own.
    for (int round = 0; round <= rounds; ++round) {
        firstHomes << root.filePath(QStringLiteral("first%1").arg(round));
        QDir().mkpath(firstHomes.last());
    }

    // 1 and 5: start-up and peak memory. Each round starts the bare window and
    // then every Diravizi case back to back, so that a pair shares the load
    // the machine had at that moment.
    struct Case
    {
        // Used only in the detail lines printed under the table.
        const char *name;
        QString home;
        // One entry per kept round; `pairedRatio` divides each round's time by that round's bare
        // window time.
        std::vector<double> wall, cpu, pairedRatio, peakMb;
    };
    Case bareCase{"bare window", bareHome, {}, {}, {}, {}};
    Case lookAlikeCase{"plain look-alike", bareHome, {}, {}, {}, {}};
    // The first start's home is filled in anew each round.
    std::vector<Case> cases{{"first start", QString(), {}, {}, {}, {}},
                            {"1,000 themes", home1000, {}, {}, {}, {}},
                            {"no theme files", home0, {}, {}, {}, {}},
                            {"10,000 themes", home10000, {}, {}, {}, {}}};
    for (int round = 0; round <= rounds; ++round) {
        cases[0].home = firstHomes.at(round);
        // Bare window, look-alike, then the four cases run back to back inside one round, so each
        // ratio compares runs made under similar load.
        const ProbeRun b = runProbe(bare, {}, bareHome, runtimeDir);
        const ProbeRun l = runProbe(lookAlike, {}, bareHome, runtimeDir);
        std::vector<ProbeRun> runs;
        for (const Case &c : cases)
            runs.push_back(runProbe(diravizi, {}, c.home, runtimeDir));
        // Checks that the first start really set up a library; otherwise its time would not show
        // that work.
        if (!QFileInfo::exists(cases[0].home + QStringLiteral("/Diravizi/Midnight.xojo_theme")))
            qFatal("the first start did not copy the built-in themes");
        // The warm-up round is still run and checked, but nothing from it is recorded.
        if (round == 0)
            continue; // warm-up: caches, fontconfig, the first preferences files
        bareCase.wall.push_back(b.startUpMs);
        bareCase.cpu.push_back(b.cpuMs);
        bareCase.peakMb.push_back(b.peakMb);
        lookAlikeCase.wall.push_back(l.startUpMs);
        lookAlikeCase.cpu.push_back(l.cpuMs);
        // The median of per-round ratios, printed later, can differ from the ratio of medians used
        // in the table.
        lookAlikeCase.pairedRatio.push_back(l.startUpMs / b.startUpMs);
        lookAlikeCase.peakMb.push_back(l.peakMb);
        for (size_t i = 0; i < cases.size(); ++i) {
            cases[i].wall.push_back(runs[i].startUpMs);
            cases[i].cpu.push_back(runs[i].cpuMs);
            cases[i].pairedRatio.push_back(runs[i].startUpMs / b.startUpMs);
            cases[i].peakMb.push_back(runs[i].peakMb);
        }
    }

    // 2: library load against a bare read.
    const auto [load, read] = benchLoad(home10000 + QStringLiteral("/Diravizi"), 10000, 7);

    // 2: diravizi-cli show, check and fix of the same 10,000 files.
    const Bench::CliTimes cli = Bench::benchCli(bin, home10000 + QStringLiteral("/Diravizi"),
                                                root.filePath(QStringLiteral("fixed")), 10000, cliRounds);

    // 2: themes of other editors converted.
    const ConvertTimes convert = benchConvert(root.filePath(QStringLiteral("vscode")), 1000, 5, vsCodeTheme, "json",
                                              "vscode");
    struct Other
    {
        const char *row, *label, *extension, *key;
        QByteArray (*generate)(int);
    };
    // The row id, label, file extension, format key and generator of each further format;
    // `otherTimes` follows this order.
    const Other others[] = {
        {"2j", "JetBrains colour scheme", "icls", "jetbrains", Generated::jetBrainsScheme},
        {"2t", "Sublime Text colour scheme", "sublime-color-scheme", "sublime", Generated::sublimeScheme},
        {"2x", "Xcode colour theme", "xccolortheme", "xcode", Generated::xcodeTheme},
    };
    std::vector<ConvertTimes> otherTimes;
    for (const Other &o : others)
        otherTimes.push_back(benchConvert(root.filePath(QLatin1String(o.key)), 1000, 5, o.generate, o.extension, o.key));

    // 2: themes exported to other editors' formats.
    const Bench::ExportTimes exports = Bench::benchExport(1000, 5);

    // 3: colour edits in the real window, each against a bare atomic write
    // and a bare text view; their undos; edits with a simulation on.
    const QString editsArg = QString::number(edits);
    // Each probe is given a mode and a count, and reports timings as named samples read below.
    const ProbeRun editRun = runProbe(diravizi, {QStringLiteral("edits"), editsArg}, home1000, runtimeDir);
    const std::vector<double> &edit = editRun.samples.at(QStringLiteral("edit"));
    const std::vector<double> &write = editRun.samples.at(QStringLiteral("write"));
    const std::vector<double> &text = editRun.samples.at(QStringLiteral("text"));
    // The floor of each edit: its bare write plus its bare text view, paired sample by sample.
    const std::vector<double> floor = sums(write, text);
    const ProbeRun undoRun = runProbe(diravizi, {QStringLiteral("undos"), editsArg}, home1000, runtimeDir);
    const std::vector<double> &undoEdit = undoRun.samples.at(QStringLiteral("undoedit"));
    const std::vector<double> &undo = undoRun.samples.at(QStringLiteral("undo"));
    const ProbeRun simRun = runProbe(diravizi, {QStringLiteral("simulated"), editsArg}, home1000, runtimeDir);
    const std::vector<double> &simEdit = simRun.samples.at(QStringLiteral("simedit"));

    // 3g: drags in the colour editor with 10,000 themes loaded: each step
    // shown live, the release written, against the edit's floor.
    const ProbeRun dragRun =
        runProbe(diravizi, {QStringLiteral("drags"), QString::number(drags)}, home10000, runtimeDir);
    // Only drag samples from the 10,000-theme library are used.
    const std::vector<double> &dragStep = dragRun.samples.at(QStringLiteral("dragstep"));
    const std::vector<double> &dragEnd = dragRun.samples.at(QStringLiteral("dragend"));
    const std::vector<double> dragFloor =
        sums(dragRun.samples.at(QStringLiteral("dragwrite")), dragRun.samples.at(QStringLiteral("dragtext")));

    // 4: list refills.
    const ProbeRun refillRun =
        runProbe(diravizi, {QStringLiteral("refills"), QString::number(refills)}, home10000, runtimeDir);
    const std::vector<double> &refill = refillRun.samples.at(QStringLiteral("refill"));
    const std::vector<double> &refillCall = refillRun.samples.at(QStringLiteral("refillcall"));

    std::vector<Row> rows;
    const double bareWall = Bench::median(bareCase.wall);
    // Ratio against the bare window's median. Rows without a target show "(none)" and "-".
    auto startRow = [&](const char *label, const Case &c, bool hasTarget) {
        const double m = Bench::median(c.wall), ratio = m / bareWall;
        rows.push_back({QLatin1String(label), ms(m), ms(bareWall) + QStringLiteral(" (bare window)"),
                        QString::number(ratio, 'f', 2) + QStringLiteral("x"),
                        hasTarget ? QStringLiteral("<= 1.30x") : QStringLiteral("(none)"),
                        hasTarget ? verdict(ratio <= 1.30) : QStringLiteral("-")});
    };
    startRow("1a start-up, first start (median)", cases[0], true);
    startRow("1b start-up, 1,000 themes (median)", cases[1], true);
    startRow("   start-up, no theme files (median)", cases[2], false);
    startRow("   start-up, 10,000 themes (median)", cases[3], false);
    // The start-up targets as ratios of this run: the window alone against
    // the bare window, 1,000 themes against the window alone, 10,000 themes
    // against reading them bare plus the window alone.
    const double alone = Bench::median(cases[2].wall);
    const double thousand = Bench::median(cases[1].wall), tenThousand = Bench::median(cases[3].wall);
    // The median bare read of the 10,000-theme library, from `benchLoad`.
    const double bareRead10k = read;
    // One row with a ratio target. For example, 300 ms against a base of 250 ms gives 1.20x, which
    // meets a target of 1.30.
    auto ratioRow = [&](const char *label, double value, double base, const QString &baseName, double target) {
        const double ratio = value / base;
        rows.push_back({QLatin1String(label), ms(value), ms(base) + baseName,
                        QString::number(ratio, 'f', 2) + QStringLiteral("x"),
                        QStringLiteral("<= %1x").arg(target, 0, 'f', 2), verdict(ratio <= target)});
    };
    ratioRow("1w window alone (median)", alone, bareWall, QStringLiteral(" (bare window)"), 1.30);
    // The same ratio against a plain Qt window showing what ours shows, and
    // what showing that much costs Qt itself (no target).
    const double lookAlikeWall = Bench::median(lookAlikeCase.wall);
    ratioRow("1p window alone (median)", alone, lookAlikeWall, QStringLiteral(" (plain look-alike)"), 1.30);
    rows.push_back({QStringLiteral("   plain look-alike (median)"), ms(lookAlikeWall),
                    ms(bareWall) + QStringLiteral(" (bare window)"),
                    QString::number(lookAlikeWall / bareWall, 'f', 2) + QStringLiteral("x"), QStringLiteral("(none)"),
                    QStringLiteral("-")});
    ratioRow("1t 1,000 themes (median)", thousand, alone, QStringLiteral(" (window alone)"), 1.15);
    // The baseline here is a sum. With a 100 ms bare read and a 150 ms window alone, the base is
    // 250 ms.
    ratioRow("1m 10,000 themes (median)", tenThousand, bareRead10k + alone,
             QStringLiteral(" (bare read + window alone)"), 1.30);
    rows.push_back({QStringLiteral("2  load 10,000 themes (median)"), ms(load),
                    ms(read) + QStringLiteral(" (bare read)"),
                    QString::number(load / read, 'f', 2) + QStringLiteral("x"), QStringLiteral("<= 1.50x"),
                    verdict(load / read <= 1.50)});
    const double show = Bench::median(cli.show), bareProcess = Bench::median(cli.bare);
    const double check = Bench::median(cli.check);
    rows.push_back({QStringLiteral("2s diravizi-cli show, 10,000 files (median)"), ms(show),
                    ms(bareProcess) + QStringLiteral(" (bare read process)"),
                    QString::number(show / bareProcess, 'f', 2) + QStringLiteral("x"), QStringLiteral("<= 1.50x"),
                    verdict(show / bareProcess <= 1.50)});
    // The command-line baselines are chained: show against a bare read process, check against
    // show, fix against check.
    rows.push_back({QStringLiteral("2c diravizi-cli check, 10,000 files (median)"), ms(check),
                    ms(show) + QStringLiteral(" (show)"), QString::number(check / show, 'f', 2) + QStringLiteral("x"),
                    QStringLiteral("<= 2.00x"), verdict(check / show <= 2.0)});
    const double fix = Bench::median(cli.fix);
    rows.push_back({QStringLiteral("2f diravizi-cli fix, 10,000 files (median)"), ms(fix),
                    ms(check) + QStringLiteral(" (check)"), QString::number(fix / check, 'f', 2) + QStringLiteral("x"),
                    QStringLiteral("<= 2.00x"), verdict(fix / check <= 2.0)});
    // No target: how much of fix's time only writing the files takes.
    const double bareWrite = Bench::median(cli.bareWrite);
    rows.push_back({QStringLiteral("2w bare write of the same 10,000 files (median)"), ms(bareWrite),
                    ms(check) + QStringLiteral(" (check)"),
                    QString::number(bareWrite / check, 'f', 2) + QStringLiteral("x"), QStringLiteral("(none)"),
                    QStringLiteral("-")});
    // The target is absolute, under 1 ms per file. The ratio to a bare read is only shown.
    const double cm = Bench::median(convert.convert), crm = Bench::median(convert.read);
    rows.push_back({QStringLiteral("2v convert a VS Code theme of %1 KB (median per file)")
                        .arg(convert.kilobytes, 0, 'f', 0),
                    ms(cm), ms(crm) + QStringLiteral(" (bare read)"),
                    QString::number(cm / crm, 'f', 2) + QStringLiteral("x"), QStringLiteral("< 1 ms"),
                    verdict(cm < 1.0)});
    // `others` and `otherTimes` are in the same order, so index `i` pairs a label with its times.
    for (size_t i = 0; i < std::size(others); ++i) {
        const ConvertTimes &t = otherTimes[i];
        const double om = Bench::median(t.convert), orm = Bench::median(t.read);
        rows.push_back({QStringLiteral("%1 convert a %2 of %3 KB (median per file)")
                            .arg(QLatin1String(others[i].row), QLatin1String(others[i].label))
                            .arg(t.kilobytes, 0, 'f', 0),
                        ms(om), ms(orm) + QStringLiteral(" (bare read)"),
                        QString::number(om / orm, 'f', 2) + QStringLiteral("x"), QStringLiteral("< 1 ms"),
                        verdict(om < 1.0)});
    }
    const double own = Bench::median(exports.own);
    for (size_t f = 0; f < exports.formats.size(); ++f) {
        const double m = Bench::median(exports.exported[f]);
        // Each export format is measured against writing the theme's own file. Its ratio shows one
        // decimal because it can be large.
        rows.push_back({QStringLiteral("2e export 1,000 themes to %1 (median per theme)").arg(exports.formats[f]),
                        ms(m), ms(own) + QStringLiteral(" (own theme file)"),
                        QString::number(m / own, 'f', 1) + QStringLiteral("x"), QStringLiteral("< 1 ms"),
                        verdict(m < 1.0)});
    }
    const double em = Bench::median(edit), wm = Bench::median(write);
    // The p95 row has an absolute target; the bare write's p95 only gives context.
    const double e95 = Bench::percentile(edit, 0.95), w95 = Bench::percentile(write, 0.95);
    rows.push_back({QStringLiteral("3  colour edit, 1,000 themes (median)"), ms(em),
                    ms(wm) + QStringLiteral(" (bare write)"), QString::number(em / wm, 'f', 2) + QStringLiteral("x"),
                    QStringLiteral("<= 2.00x"), verdict(em / wm <= 2.0)});
    rows.push_back({QStringLiteral("3  colour edit, 1,000 themes (p95)"), ms(e95),
                    ms(w95) + QStringLiteral(" (bare write)"), QString::number(e95 / w95, 'f', 2) + QStringLiteral("x"),
                    QStringLiteral("< 16 ms"), verdict(e95 < 16.0)});
    const double fm = Bench::median(floor), f95 = Bench::percentile(floor, 0.95);
    rows.push_back({QStringLiteral("3f colour edit against its floor (median)"), ms(em),
                    ms(fm) + QStringLiteral(" (write + bare text)"),
                    QString::number(em / fm, 'f', 2) + QStringLiteral("x"), QStringLiteral("<= 1.50x"),
                    verdict(em / fm <= 1.5)});
    rows.push_back({QStringLiteral("3f colour edit (p95)"), ms(e95), ms(f95) + QStringLiteral(" (write + bare text)"),
                    QString::number(e95 / f95, 'f', 2) + QStringLiteral("x"), QStringLiteral("< 4 ms"),
                    verdict(e95 < 4.0)});
    const double um = Bench::median(undo), uem = Bench::median(undoEdit);
    rows.push_back({QStringLiteral("3u undo of a colour edit (median)"), ms(um),
                    ms(uem) + QStringLiteral(" (the edit)"), QString::number(um / uem, 'f', 2) + QStringLiteral("x"),
                    QStringLiteral("<= 1.00x"), verdict(um <= uem)});
    const double s95 = Bench::percentile(simEdit, 0.95);
    rows.push_back({QStringLiteral("3d colour edit, deuteranopia shown (p95)"), ms(s95),
                    ms(e95) + QStringLiteral(" (edit, normal)"),
                    QString::number(s95 / e95, 'f', 2) + QStringLiteral("x"),
                    QStringLiteral("< 4 ms"), verdict(s95 < 4.0)});
    const double g95 = Bench::percentile(dragStep, 0.95), gm = Bench::median(dragStep);
    // A drag step has no baseline; the median sits in that column instead.
    rows.push_back({QStringLiteral("3g colour drag step, 10,000 themes (p95)"), ms(g95),
                    QStringLiteral("median ") + ms(gm), QStringLiteral("-"), QStringLiteral("< 8 ms"),
                    verdict(g95 < 8.0)});
    const double dm = Bench::median(dragEnd), dfm = Bench::median(dragFloor);
    rows.push_back({QStringLiteral("3w drag's write at its end (median)"), ms(dm),
                    ms(dfm) + QStringLiteral(" (write + bare text)"),
                    QString::number(dm / dfm, 'f', 2) + QStringLiteral("x"), QStringLiteral("<= 1.50x"),
                    verdict(dm / dfm <= 1.5)});
    const double rm = Bench::median(refill);
    rows.push_back({QStringLiteral("4  list refill, 10,000 themes (median)"), ms(rm),
                    QStringLiteral("-"), QStringLiteral("call alone ") + ms(Bench::median(refillCall)),
                    QStringLiteral("< 50 ms"), verdict(rm < 50.0)});
    const double md = Bench::median(cases[3].peakMb), mb = Bench::median(bareCase.peakMb);
    rows.push_back({QStringLiteral("5  peak memory, 10,000 themes (median)"),
                    QString::number(md, 'f', 1) + QStringLiteral(" MB"),
                    QString::number(mb, 'f', 1) + QStringLiteral(" MB (bare window)"),
                    QStringLiteral("%1%2 MB").arg(md >= mb ? QStringLiteral("+") : QString()).arg(md - mb, 0, 'f', 1),
                    QStringLiteral("<= +20 MB"), verdict(md - mb <= 20.0)});

    // The readability verdict and the tools that meet it, over the same
    // random themes each run: the verdict runs on every step of a drag.
    const ToolTimes tools = benchReadabilityTools(300);
    const double v95 = Bench::percentile(tools.verdict, 0.95);
    rows.push_back({QStringLiteral("6v readability verdict of one theme (p95)"), ms(v95),
                    QStringLiteral("median ") + ms(Bench::median(tools.verdict)), QStringLiteral("-"),
                    QStringLiteral("< 1 ms"), verdict(v95 < 1.0)});
    const double r95 = Bench::percentile(tools.readable, 0.95);
    rows.push_back({QStringLiteral("6r Make Readable, two colours broken (p95)"), ms(r95),
                    QStringLiteral("median ") + ms(Bench::median(tools.readable)), QStringLiteral("-"),
                    QStringLiteral("< 50 ms"), verdict(r95 < 50.0)});
    const double l95 = Bench::percentile(tools.variant, 0.95);
    rows.push_back({QStringLiteral("6l light or dark version (p95)"), ms(l95),
                    QStringLiteral("median ") + ms(Bench::median(tools.variant)), QStringLiteral("-"),
                    QStringLiteral("< 50 ms"), verdict(l95 < 50.0)});

    std::printf("\n");
    printTable(rows);
    // The wall times above swing with whatever else the machine runs; these
    // help to judge them.
    std::printf("\nstart-up, per case: wall p95 | median of per-round ratios to the bare window | CPU until ready "
                "(user+sys, median) and its ratio\n");
    // The bare window is the base, so it has no ratio column.
    std::printf("  %-15s %7.1f ms |   -   | %6.1f ms\n", bareCase.name, Bench::percentile(bareCase.wall, 0.95),
                Bench::median(bareCase.cpu));
    // `std::cref` lets the separate look-alike case and the four entries of `cases` be walked in
    // one list without copying them.
    for (const Case &c :
         {std::cref(lookAlikeCase), std::cref(cases[0]), std::cref(cases[1]), std::cref(cases[2]), std::cref(cases[3])})
        std::printf("  %-15s %7.1f ms | %.2fx | %6.1f ms  %.2fx\n", c.name, Bench::percentile(c.wall, 0.95),
                    Bench::median(c.pairedRatio), Bench::median(c.cpu),
                    Bench::median(c.cpu) / Bench::median(bareCase.cpu));
    std::printf("edit: %zu samples; edit minus bare write (medians) %.2f ms; bare text median %.2f ms, p95 %.2f ms; "
                "%s\n",
                edit.size(), em - wm, Bench::median(text), Bench::percentile(text, 0.95),
                qPrintable(editRun.notes.join(QLatin1Char(' '))));
    std::printf("undo: p95 %.2f ms, the edit's p95 %.2f ms; deuteranopia edit median %.2f ms\n",
                Bench::percentile(undo, 0.95), Bench::percentile(undoEdit, 0.95), Bench::median(simEdit));
    std::printf("diravizi-cli: bare read process p95 %.1f ms, show p95 %.1f ms, check p95 %.1f ms, fix p95 %.1f ms\n",
                Bench::percentile(cli.bare, 0.95), Bench::percentile(cli.show, 0.95),
                Bench::percentile(cli.check, 0.95), Bench::percentile(cli.fix, 0.95));
    std::printf("diravizi-cli CPU (user+sys, median): check %.1f ms, fix %.1f ms, %.2fx; bare write %.1f ms\n",
                Bench::median(cli.checkCpu), Bench::median(cli.fixCpu),
                Bench::median(cli.fixCpu) / Bench::median(cli.checkCpu), Bench::median(cli.bareWriteCpu));
    std::printf("drag: %zu steps, p50 %.2f ms, max %.2f ms; ends p95 %.2f ms, floor p95 %.2f ms; %s\n",
                dragStep.size(), gm, *std::max_element(dragStep.begin(), dragStep.end()),
                Bench::percentile(dragEnd, 0.95), Bench::percentile(dragFloor, 0.95),
                qPrintable(dragRun.notes.join(QLatin1Char(' '))));
    // The load average is printed again at the end, so it can be compared with the one taken at
    // the start.
    std::printf("refill: %zu samples; load average now %s\n", refill.size(), qPrintable(loadAverage()));
    return 0;
}
