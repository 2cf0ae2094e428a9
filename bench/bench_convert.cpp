// Measures converting themes of other editors against only reading their
// bytes: for VS Code, JetBrains, Sublime Text and Xcode, a folder of generated
// themes of about 40 KB each (a VS Code theme with comments, trailing commas,
// a few hundred workbench colours and token rules, as large real themes have;
// the others from generatedthemes.h), each file read and converted, versus
// each file only read. With --hostile, files of up to 16 MiB shaped to cost
// a reader most, each converted in a process of its own: time and peak memory.
//
//   build/bin/bench_convert [N [FORMAT...]]   (default: 1000 themes of each format, as the keys vscode,
//                                              jetbrains, sublime, xcode; target: under 1 ms per file)
//   build/bin/bench_convert --hostile
#include "benchclock.h"
#include "format/foreigntheme.h"
#include "generatedthemes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bench::median;
using Bench::timeMs;

// Draws one 32-bit value and spends it all. The low 24 bits become six hex digits, zero-padded, so
// 0x0A0B0C gives "#0a0b0c". With `alpha`, the top 8 bits add two more digits. QByteArray::number
// writes hex in lowercase.
QByteArray hexColor(QRandomGenerator &rng, bool alpha)
{
    const quint32 v = rng.generate();
    QByteArray s = "#" + QByteArray::number(v & 0xFFFFFF, 16).rightJustified(6, '0');
    if (alpha)
        s += QByteArray::number(v >> 24, 16).rightJustified(2, '0');
    return s;
}

QByteArray generateTheme(int index)
{
    // The seed comes only from `index`, so a given index yields the same bytes in every round and
    // on every run.
    QRandomGenerator rng(quint32(index) * 7919u + 1);
    static const char *areas[]
        = {"editor",          "editorGutter", "editorWidget", "sideBar",  "activityBar",   "statusBar",   "tab",
           "terminal",        "list",         "panel",        "titleBar", "menu",          "button",      "input",
           "scrollbarSlider", "diffEditor",   "peekView",     "minimap",  "notifications", "debugToolBar"};
    static const char *parts[] = {"background",
                                  "foreground",
                                  "border",
                                  "activeBackground",
                                  "hoverBackground",
                                  "inactiveForeground",
                                  "focusBorder",
                                  "shadow",
                                  "highlightBackground",
                                  "selectionBackground",
                                  "findMatchBackground",
                                  "lineHighlightBackground",
                                  "wordHighlightBackground",
                                  "errorForeground",
                                  "warningForeground",
                                  "infoForeground"};
    static const char *scopes[] = {"keyword",
                                   "keyword.control",
                                   "keyword.operator",
                                   "storage.type",
                                   "string",
                                   "string.quoted.double",
                                   "string.regexp",
                                   "constant.numeric",
                                   "constant.language",
                                   "comment",
                                   "comment.block.documentation",
                                   "entity.name.function",
                                   "entity.name.type",
                                   "variable",
                                   "variable.parameter",
                                   "support.function",
                                   "meta.tag",
                                   "markup.heading",
                                   "markup.underline.link",
                                   "invalid.illegal",
                                   "punctuation.definition.string"};
    // The reserve matches the size the theme reaches: 320 colour entries plus 160 token rules.
    QByteArray out;
    out.reserve(45000);
    // The line comment, and the block comment below it, make the file JSON with comments rather
    // than strict JSON.
    out += "// Generated for bench_convert\n{\n    \"name\": \"Bench Theme " + QByteArray::number(index) + "\",\n";
    out += "    \"type\": \"dark\",\n    /* workbench colours */\n    \"colors\": {\n";
    // The 20 areas times 16 parts give 320 workbench colours. `rng.bounded(4) == 0` gives about
    // one in four an alpha byte.
    for (const char *area : areas) {
        for (const char *part : parts) {
            out += "        \"" + QByteArray(area) + "." + part + "\": \"" + hexColor(rng, rng.bounded(4) == 0)
                + "\",\n";
        }
    }
    // A trailing comma follows the last colour, so the parser must accept trailing commas.
    out += "    },\n    \"tokenColors\": [\n";
    // Rule 0 takes both branches below: an array scope and italic. Every third rule uses an array
    // whose second scope ends in ".x". The others use one comma-separated string with a
    // "source.js" descendant selector.
    for (int r = 0; r < 160; ++r) {
        const char *a = scopes[rng.bounded(int(std::size(scopes)))];
        const char *b = scopes[rng.bounded(int(std::size(scopes)))];
        out += "        {\n            \"name\": \"Rule " + QByteArray::number(r) + "\",\n";
        if (r % 3 == 0)
            out += "            \"scope\": [\"" + QByteArray(a) + "\", \"" + b + ".x\"],\n";
        else
            out += "            \"scope\": \"" + QByteArray(a) + ", source.js " + b + "\",\n";
        out += "            \"settings\": { \"foreground\": \"" + hexColor(rng, false) + "\"";
        // Every fourth rule also sets a font style.
        if (r % 4 == 0)
            out += ", \"fontStyle\": \"italic\"";
        // Each rule ends with a line comment after its settings and a trailing comma, the last
        // rule included.
        out += " }, // rule " + QByteArray::number(r) + "\n        },\n";
    }
    // The token array also ends with a trailing comma before the closing brace.
    out += "    ],\n}\n";
    return out;
}

// Files that fail to open are skipped, so the result can hold fewer entries than `paths`. The
// callers discard it; only the reading is timed.
std::vector<QByteArray> readAll(const QStringList &paths)
{
    std::vector<QByteArray> all;
    all.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            all.push_back(f.readAll());
    }
    return all;
}

// `generate` makes one file's bytes from its index. `key` must equal the format the converter
// reports, or the file does not count as converted.
struct Format
{
    const char *label;
    const char *extension;
    QByteArray (*generate)(int);
    const char *key;
};

// Reading against reading and converting, for `n` generated files of one format.
void benchFormat(const Format &format, int n, const QString &folder)
{
    QDir().mkpath(folder);
    QStringList paths;
    qint64 total = 0;
    // Names are zero-padded to five digits, for example theme-00042.json. A failed or short write
    // stops the program.
    for (int i = 0; i < n; ++i) {
        const QString path = QStringLiteral("%1/theme-%2.%3")
                                 .arg(folder)
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(QLatin1String(format.extension));
        const QByteArray bytes = format.generate(i);
        // Only used to print the average file size.
        total += bytes.size();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        paths.append(path);
    }

    // Any further file the converter asks for is refused with an error. Conversions are therefore
    // measured without reading other files from disk.
    const FileLoader noFiles = [](const QString &, QString *error) -> std::optional<QByteArray> {
        *error = QStringLiteral("not read in this benchmark");
        return std::nullopt;
    };
    // Wall time, and CPU time, which other work on the machine hardly moves.
    std::vector<double> read, convert, readCpu, convertCpu;
    int converted = 0;
    // Reading and converting alternate within each of the 5 rounds, so slow phases of the machine
    // fall on both.
    for (int round = 0; round < 5; ++round) {
        double cpu = Bench::cpuMs();
        read.push_back(timeMs([&] { readAll(paths); }));
        readCpu.push_back(Bench::cpuMs() - cpu);
        cpu = Bench::cpuMs();
        convert.push_back(timeMs([&] {
            // Reset inside the timed run, so after the loop it holds the last round's count.
            converted = 0;
            for (const QString &path : std::as_const(paths)) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const Conversion c = convertForeignTheme(path, f.readAll(), noFiles);
                // Counts a file only when it converted and was recognised as this format. A file
                // taken for another format does not count.
                converted += c.ok && c.format == QLatin1String(format.key) ? 1 : 0;
            }
        }));
        convertCpu.push_back(Bench::cpuMs() - cpu);
    }
    // Every one of the n files must convert, or the timings are thrown away.
    if (converted != n)
        qFatal("converted %d of %d %s", converted, n, format.label);
    // These are per-file medians over the rounds, in ms.
    const double r = median(read) / n, c = median(convert) / n;
    const double rc = median(readCpu) / n, cc = median(convertCpu) / n;
    std::printf("\n%d %s, %.1f KB each on average; per file, median of 5 rounds:\n", n, format.label,
                double(total) / n / 1024.0);
    std::printf("                     wall ms    CPU ms\n");
    std::printf("read only            %7.3f   %7.3f\n", r, rc);
    std::printf("read and convert     %7.3f   %7.3f   (target < 1 ms)\n", c, cc);
    // This is a difference of two medians, so noise can make it small or even negative.
    std::printf("conversion alone     %7.3f   %7.3f\n", c - r, cc - rc);
}

// Files of 16 MiB shaped to cost a reader most: each converted in a process
// of its own, so that its peak memory is its own.
struct Hostile
{
    // Appears in the report, and its ending sets the file size through hostileSize.
    const char *name;
    const char *extension;
    // The file is `head` once, then `unit` repeated, then `tail` once.
    const char *head, *unit, *tail;
};
// The size of each case comes from its name. A name ending "in 1 MiB" or "in 4 MiB" gets that
// size; every other case gets 16 MiB.
constexpr Hostile hostiles[] = {
    {"base16: a sequence", "yaml", "scheme: x\nbase00: '000000'\nlist:\n", "- a\n", ""},
    {"base16: a sequence in 1 MiB", "yml", "scheme: x\nbase00: '000000'\nlist:\n", "- a\n", ""},
    {"VS Code: one scope list, and an include", "json",
     "{\"include\": \"included.json\", \"tokenColors\": [{\"scope\": \"", "keyword, a.b, ",
     "keyword.control\", \"settings\": {\"foreground\": \"#fff\"}}]}"},
    {"VS Code: 50,000 values and more", "json", "{\"colors\": {\"a\": [", "1,", "1]}}"},
    {"VS Code: one long string", "json", "{\"colors\": {\"editor.background\": \"#000\"}, \"x\": \"", "abcdefgh",
     "\"}"},
    {"TextMate: one long string in 4 MiB", "tmTheme",
     "<plist><dict><key>settings</key><array><dict><key>settings</key><dict><key>background</key>"
     "<string>#000</string></dict></dict></array><key>x</key><string>",
     "abcdefgh", "</string></dict></plist>"},
    {"TextMate: many keys in 4 MiB", "tmTheme", "<plist><dict>", "<key>k</key><true/>", "</dict></plist>"},
    {"JetBrains: one long value in 4 MiB", "icls",
     "<scheme><attributes><option name=\"TEXT\"><value><option name=\"BACKGROUND\" value=\"0\"/>"
     "<option name=\"X\" value=\"",
     "abcdefgh", "\"/></value></option></attributes></scheme>"},
    {"Sublime Text: one colour of many adjusters", "sublime-color-scheme",
     "{\"globals\": {\"background\": \"var(x)\"}, \"variables\": {\"x\": \"color(#000 ", "alpha(1) ", ")\"}}"},
    {"Xcode: one long string in 4 MiB", "xccolortheme",
     "<plist><dict><key>DVTSourceTextBackground</key><string>0 0 0 1</string><key>x</key><string>", "abcdefgh",
     "</string></dict></plist>"},
};

// Adds whole units while head, units and tail still fit. The result never exceeds `size` when head
// plus tail fit. A unit that would overflow is left out, so the file can fall short of `size` by
// less than one unit.
QByteArray hostileBytes(const Hostile &h, qsizetype size)
{
    QByteArray bytes = h.head;
    bytes.reserve(size);
    const qsizetype unit = qstrlen(h.unit), tail = qstrlen(h.tail);
    while (bytes.size() + unit + tail <= size)
        bytes += h.unit;
    return bytes + h.tail;
}

qsizetype hostileSize(const Hostile &h)
{
    const QByteArray name = h.name;
    // For example, "Xcode: one long string in 4 MiB" gives 4 * 1024 * 1024 - 64 = 4194240 bytes. A
    // name with neither ending gives 16777152 bytes.
    return (name.endsWith("in 1 MiB") ? 1 : name.endsWith("in 4 MiB") ? 4 : 16) * 1024 * 1024 - 64;
}

// One case, in this process: converts it and prints "ms peak-MB outcome".
int runHostile(int index)
{
    // Runs in the child process started by main with --hostile-case.
    const Hostile &h = hostiles[index];
    const QByteArray bytes = hostileBytes(h, hostileSize(h));
    // The VS Code theme includes another file of 16 MiB, made before the clock starts.
    const QByteArray included = QByteArrayView(h.head).contains("include")
        ? hostileBytes({"", "json", "{\"tokenColors\": [{\"scope\": \"", "keyword.control, ",
                        "string\", \"settings\": {\"foreground\": \"#f00\"}}]}"},
                       16 * 1024 * 1024 - 64)
        : QByteArray();
    // Returns the same bytes for whatever path is asked for. Cases without an include get an empty
    // array.
    const FileLoader load = [&included](const QString &, QString *) -> std::optional<QByteArray> {
        return included;
    };
    Conversion c;
    // Only the conversion is timed. The peak memory includes the generated input, and the included
    // file when there is one.
    const double ms = timeMs(
        [&] { c = convertForeignTheme(QStringLiteral("/bench/hostile.") + QLatin1String(h.extension), bytes, load); });
    // The parent splits this line on spaces. The fields are ms, peak MB, then "converted" or the
    // first 90 characters of the error.
    std::printf("%.0f %.0f %s\n", ms, double(Bench::peakResidentKb()) / 1024.0,
                qPrintable(c.ok ? QStringLiteral("converted") : c.error.left(90)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // This is the child mode, entered for one case at a time by the loop below.
    if (args.size() > 2 && args.at(1) == QLatin1String("--hostile-case"))
        return runHostile(args.at(2).toInt());
    if (args.size() > 1 && args.at(1) == QLatin1String("--hostile")) {
        std::printf("Files shaped to cost a reader most, each converted in a process of its own; peak memory is "
                    "the process's, the file's bytes included (target: under 2 s and 200 MB, or refused):\n");
        // Each case runs in a fresh process, so the peak memory of one case does not carry into
        // the next. There is no timeout.
        for (int i = 0; i < int(std::size(hostiles)); ++i) {
            QProcess p;
            p.start(app.applicationFilePath(), {QStringLiteral("--hostile-case"), QString::number(i)});
            p.waitForFinished(-1);
            // Fields after the second are joined back together, because an error message contains
            // spaces.
            const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            std::printf("  %-46s %5.1f MiB  %6s ms  %5s MB peak  %s\n", hostiles[i].name,
                        double(hostileSize(hostiles[i])) / (1024 * 1024), qPrintable(out.value(0)),
                        qPrintable(out.value(1)), qPrintable(out.mid(2).join(QLatin1Char(' '))));
        }
        return 0;
    }
    // The file count comes from the first argument, defaulting to 1000.
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir root;
    const Format formats[] = {
        {"VS Code themes", "json", generateTheme, "vscode"},
        {"JetBrains colour schemes", "icls", Generated::jetBrainsScheme, "jetbrains"},
        {"Sublime Text colour schemes", "sublime-color-scheme", Generated::sublimeScheme, "sublime"},
        {"Xcode colour themes", "xccolortheme", Generated::xcodeTheme, "xcode"},
    };
    // Arguments after the count select formats by key. With none given, every format is measured.
    const QStringList only = args.mid(2); // format keys; none: every format
    for (const Format &format : formats) {
        if (only.isEmpty() || only.contains(QLatin1String(format.key)))
            benchFormat(format, n, root.filePath(QLatin1String(format.extension)));
    }
    return 0;
}
