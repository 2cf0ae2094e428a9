// Measures converting VS Code themes against only reading their bytes: a
// folder of generated themes of about 40 KB each (comments, trailing commas,
// a few hundred workbench colours and token rules, as large real themes have),
// each file read and converted, versus each file only read.
//
//   build/bin/bench_convert [N]      (default: 1000 themes; target: under 1 ms per file)
#include "benchclock.h"
#include "format/foreigntheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bench::median;
using Bench::timeMs;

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
    QByteArray out;
    out.reserve(45000);
    out += "// Generated for bench_convert\n{\n    \"name\": \"Bench Theme " + QByteArray::number(index) + "\",\n";
    out += "    \"type\": \"dark\",\n    /* workbench colours */\n    \"colors\": {\n";
    for (const char *area : areas) {
        for (const char *part : parts) {
            out += "        \"" + QByteArray(area) + "." + part + "\": \"" + hexColor(rng, rng.bounded(4) == 0)
                + "\",\n";
        }
    }
    out += "    },\n    \"tokenColors\": [\n";
    for (int r = 0; r < 160; ++r) {
        const char *a = scopes[rng.bounded(int(std::size(scopes)))];
        const char *b = scopes[rng.bounded(int(std::size(scopes)))];
        out += "        {\n            \"name\": \"Rule " + QByteArray::number(r) + "\",\n";
        if (r % 3 == 0)
            out += "            \"scope\": [\"" + QByteArray(a) + "\", \"" + b + ".x\"],\n";
        else
            out += "            \"scope\": \"" + QByteArray(a) + ", source.js " + b + "\",\n";
        out += "            \"settings\": { \"foreground\": \"" + hexColor(rng, false) + "\"";
        if (r % 4 == 0)
            out += ", \"fontStyle\": \"italic\"";
        out += " }, // rule " + QByteArray::number(r) + "\n        },\n";
    }
    out += "    ],\n}\n";
    return out;
}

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir root;
    QStringList paths;
    qint64 total = 0;
    for (int i = 0; i < n; ++i) {
        const QString path = root.filePath(QStringLiteral("theme-%1.json").arg(i, 5, 10, QLatin1Char('0')));
        const QByteArray bytes = generateTheme(i);
        total += bytes.size();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        paths.append(path);
    }

    const FileLoader noFiles = [](const QString &, QString *error) -> std::optional<QByteArray> {
        *error = QStringLiteral("not read in this benchmark");
        return std::nullopt;
    };
    // Wall time, and CPU time, which other work on the machine hardly moves.
    std::vector<double> read, convert, readCpu, convertCpu;
    int converted = 0;
    for (int round = 0; round < 5; ++round) {
        double cpu = Bench::cpuMs();
        read.push_back(timeMs([&] { readAll(paths); }));
        readCpu.push_back(Bench::cpuMs() - cpu);
        cpu = Bench::cpuMs();
        convert.push_back(timeMs([&] {
            converted = 0;
            for (const QString &path : std::as_const(paths)) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const Conversion c = convertForeignTheme(path, f.readAll(), noFiles);
                converted += c.ok ? 1 : 0;
            }
        }));
        convertCpu.push_back(Bench::cpuMs() - cpu);
    }
    if (converted != n)
        qFatal("converted %d of %d themes", converted, n);
    const double r = median(read) / n, c = median(convert) / n;
    const double rc = median(readCpu) / n, cc = median(convertCpu) / n;
    std::printf("%d VS Code themes, %.1f KB each on average; per file, median of 5 rounds:\n", n,
                double(total) / n / 1024.0);
    std::printf("                     wall ms    CPU ms\n");
    std::printf("read only            %7.3f   %7.3f\n", r, rc);
    std::printf("read and convert     %7.3f   %7.3f   (target < 1 ms)\n", c, cc);
    std::printf("conversion alone     %7.3f   %7.3f\n", c - r, cc - rc);
    return 0;
}
