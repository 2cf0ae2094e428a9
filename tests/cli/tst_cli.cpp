/*
 * Tests the command-line tool end to end, mostly by calling runCli inside the test process with
 * two in-memory buffers standing in for standard output and error. The one exception is file names
 * that are not UTF-8: that test starts the built program through /bin/sh so the raw bytes reach it
 * untouched. The helpers above the class write theme files into temporary folders, build test
 * themes (readable() passes, faint() fails on comments) and read results back through the same
 * parsers the program uses. Each test makes its own folders and shares no state with the others.
 * Across the commands, status 0 means every input succeeded, 1 means some input failed, and 2
 * means a usage error.
 */
#include "cli/cli.h"

#include "format/foreigntheme.h"
#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "library/themefiles.h"
#include "model/readablefix.h"
#include "model/theme.h"
#include "model/themeadjust.h"
#include "model/themegenerator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Outcome of one in-process run: the exit status, plus everything the run wrote to each stream,
// decoded as UTF-8 once the run has ended.
struct Run
{
    // Stays -1 until runCli returns, so a Run that was never filled in differs from each status
    // the tests expect (0, 1 or 2).
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool without starting a process. The program name goes first, as argv[0] would, and two
// buffers take the place of the standard streams. Because the run is in-process, the current
// folder and the environment are the test's own, and cliIn relies on that.
Run cli(const QStringList &arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Run r;
    r.status = runCli(QStringList{QStringLiteral("diravizi-cli")} + arguments, out, err);
    // The buffers are opened write-only and read only after runCli has returned, so each stream is
    // compared as one whole text.
    r.out = QString::fromUtf8(out.data());
    r.err = QString::fromUtf8(err.data());
    return r;
}

// Writes bytes under a temporary folder and returns the full path. A failed open or a short write
// stops the whole test binary with qFatal, since every later check would rest on a missing input.
// A file name with a sub-folder such as "0/Night.xojo_theme" works only once the caller has made
// that folder.
QString write(const QTemporaryDir &dir, const QString &fileName, const QByteArray &bytes)
{
    const QString path = dir.filePath(fileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Black on white with distinct, readable colours: passes every check.
Theme readable()
{
    // Starting from the defaults keeps the white background and every role not set below. Tests
    // that spoil one role depend on all the others still passing, so each FAIL line they look for
    // can only come from their own change.
    Theme t = Theme::defaults();
    t.setColor(Role::Keywords, Color::rgb(0, 0, 160));
    t.setColor(Role::Strings, Color::rgb(0, 100, 0));
    // Dark enough to stand apart from the green strings for red-green colour blindness too.
    t.setColor(Role::Integers, Color::rgb(0x60, 0x18, 0));
    t.setColor(Role::Floats, Color::rgb(0x60, 0x18, 0));
    t.setColor(Role::Comments, Color::rgb(100, 60, 110));
    t.setColor(Role::Autocomplete, Color::rgb(120, 120, 120));
    t.setColor(Role::Matched, Color::rgb(120, 120, 200));
    t.setColor(Role::Urls, Color::rgb(0, 60, 200));
    // Debugger and Blocks are pale tints of the white background: checkStatus and
    // fixReportsEveryKindOfMove make the highlight vanish by setting Debugger to the background
    // itself.
    t.setColor(Role::Debugger, Color::rgb(230, 230, 230));
    t.setColor(Role::Blocks, Color::rgb(220, 235, 255));
    // show reports the font and size ("Size 13"), and several export formats report them as lost.
    t.font = QStringLiteral("Menlo");
    t.size = 13;
    return t;
}

// A small VS Code colour theme, written for these tests.
const QByteArray vscodeTheme = R"({
  // comments and trailing commas, as VS Code accepts them
  "name": "Harbour Night",
  "colors": {
    "editor.background": "#102030",
    "editor.foreground": "#D0D8E0",
    "editorCursor.foreground": "#FFCC00",
  },
  "tokenColors": [
    { "scope": "keyword.control", "settings": { "foreground": "#FF8800" } },
    { "scope": ["string.quoted.double"], "settings": { "foreground": "#88DD88" } },
    { "scope": "constant.numeric", "settings": { "foreground": "#DD88FF" } },
    { "scope": "comment", "settings": { "foreground": "#8899AA" } },
  ],
})";

// Reads a written theme back through ThemeFormat, with the defaults filling anything the file
// lacks. A file that cannot be opened gives a default-constructed Theme, so a colour comparison
// fails instead of the helper stopping the run.
Theme readBack(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the theme part of the parse result is kept. Callers check its colours, not whether the
    // parse reported success.
    return ThemeFormat::parse(f.readAll(), Theme::defaults()).theme;
}

// A VS Code theme named `name` on a background, written for these tests.
QByteArray namedTheme(const char *name, const char *background)
{
    // The parts are glued with no escaping, so name and background must be plain text without
    // quotes or backslashes. For example, namedTheme("Night", "#102030") gives {"name": "Night",
    // "colors": {"editor.background": "#102030", "editor.foreground": "#E0E0E0"}}.
    return QByteArray(R"({"name": ")") + name + R"(", "colors": {"editor.background": ")" + background
        + R"(", "editor.foreground": "#E0E0E0"}})";
}

// Returns "(missing)" for a file that cannot be opened. A comparison with real theme bytes then
// fails, and the failure message shows the file was absent.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Reads an exported file back through convertForeignTheme. If the file cannot be opened, it
// returns a default Conversion, whose ok, format and theme the callers then check.
Conversion readForeign(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return convertForeignTheme(path, f.readAll(), {});
}

// Takes the list by value and returns it sorted. The expected file lists can then be built in any
// order and still compare with a folder's listing.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A file whose name is bytes that are not UTF-8, made without Qt's decoding.
QByteArray writeRawName(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes)
{
    // The path is put together as bytes and passed straight to the system call, so no decoding
    // ever touches the name. O_TRUNC replaces the content if the file is already there.
    const QByteArray path = folder + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short write counts as failure, as it does in write().
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write a file with a raw name");
    ::close(fd);
    // Returns the raw path bytes, undecoded, for callers that need them.
    return path;
}

// Like Run, but both streams stay as bytes and are compared exactly as the child process wrote
// them.
struct ProcessRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The real program in `folder`, its arguments made by the shell (printf
// writes bytes that are not UTF-8): Qt would encode arguments for the system
// itself and spoil such bytes.
ProcessRun cliProcess(const QString &folder, const char *shellArguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A UTF-8 locale in the child makes its decoding of names and arguments independent of the
    // machine's own locale. The expected "\xNN" forms assume that setting.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    // In "sh -c SCRIPT ARG", ARG becomes $0, so "$0" is the path in DIRAVIZI_CLI. exec replaces
    // the shell, so the exit code is the program's own. shellArguments goes into the script
    // unquoted, so the shell splits and expands it, which is what runs the $(printf ...) in
    // fileNamesThatAreNotUtf8.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + QLatin1String(shellArguments),
             QStringLiteral(DIRAVIZI_CLI)});
    // Waits at most 30 seconds. A child that never finishes stops the whole test process, because
    // nothing it wrote could be compared.
    if (!p.waitForFinished(30000))
        qFatal("diravizi-cli did not finish");
    // Both streams are read only after the process has finished.
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// readable() with comments too faint to read: the one role a fix moves.
Theme faint()
{
    Theme t = readable();
    // 200, 200, 200 is #C8C8C8, which checkJsonFollowsTheSchema shows is 1.67:1 on the white
    // background, well under AA's 4.5.
    t.setColor(Role::Comments, Color::rgb(200, 200, 200));
    return t;
}

// The line of a theme file that holds a preference.
QByteArray lineOf(const QByteArray &file, QLatin1String prefName)
{
    // The key carries its quotes, so a preference name matches only as a whole quoted name, never
    // as part of a longer one. The first line that contains it is returned.
    const QByteArray key = "\"" + QByteArray(prefName.data(), prefName.size()) + "\"";
    for (const QByteArray &line : file.split('\n')) {
        if (line.contains(key))
            return line;
    }
    return "(no line)";
}

// A run's arguments with the places filled in: "OUT" and "OUT/<name>" in the
// output folder, "IN<n>" the n-th input.
QStringList filledIn(QStringList arguments, const QTemporaryDir &out, const QStringList &inputs)
{
    // The rules are tried in order: exactly "OUT", then a prefix of "OUT/", then any argument
    // starting with "IN". For example, "OUT/mine.xojo_theme" becomes
    // out.filePath("mine.xojo_theme") and "IN1" becomes inputs.at(1). Any argument that begins
    // with "IN" is taken as an input reference, so the index after it must exist in inputs.
    for (QString &a : arguments) {
        if (a == QLatin1String("OUT"))
            a = out.path();
        else if (a.startsWith(QLatin1String("OUT/")))
            a = out.filePath(a.mid(4));
        else if (a.startsWith(QLatin1String("IN")))
            a = inputs.at(a.mid(2).toInt());
    }
    return arguments;
}

// A run in `folder` as the current folder.
Run cliIn(const QString &folder, const QStringList &arguments)
{
    // Saves the current folder and puts it back after the run, so later tests see their own
    // folder. Since cli() runs in-process, setCurrent changes what the tool takes as its current
    // folder. Runs without -o therefore write into `folder`, and newCommandsUsage can check that
    // nothing appeared there.
    const QString current = QDir::currentPath();
    QDir::setCurrent(folder);
    const Run r = cli(arguments);
    QDir::setCurrent(current);
    return r;
}

} // namespace

// Data-driven tests come in pairs: each slot ending in _data adds rows, and Qt runs the slot of
// the same name once per row, which reads the columns with QFETCH. Every temporary folder is local
// to one test and is removed when it goes out of scope.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // Even an empty list reaches runCli with the program name from cli(), so the tool sees
        // argv[0] alone and answers with usage on standard error.
        QTest::newRow("nothing") << QStringList{} << 2 << "Usage: diravizi-cli COMMAND";
        QTest::newRow("unknown command") << QStringList{"paint"} << 2 << "unknown command \"paint\"";
        QTest::newRow("show without files") << QStringList{"show"} << 2 << "no theme file given";
        QTest::newRow("check without files") << QStringList{"check", "--json"} << 2 << "no theme file given";
        // "--colour" is no option of show. The message names it without its dashes, as "colour".
        QTest::newRow("unknown option") << QStringList{"show", "--colour", "a"} << 2 << "Unknown option 'colour'";
        // list takes no positional arguments, so any file given to it is a usage error.
        QTest::newRow("list with a file") << QStringList{"list", "x"} << 2 << "unexpected argument \"x\"";
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        const Run r = cli(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // A usage error writes nothing to standard output. A script reading JSON from there gets
        // nothing at all, not half a report.
        QVERIFY(r.out.isEmpty());
    }

    void helpAndVersion()
    {
        Run r = cli({QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QLatin1String("show [--json] FILE...")));
        r = cli({QStringLiteral("--version")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("diravizi-cli 3.0.0\n"));
        // Help asked after a command name describes that command alone, here including check's own
        // --strict.
        r = cli({QStringLiteral("check"), QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QLatin1String("--strict")));
    }

    void showJsonFollowsTheSchema()
    {
        QTemporaryDir dir;
        const QString good = write(dir, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(readable()));
        const QString bad = write(dir, QStringLiteral("Bad.xojo_theme"), "nothing\nhere\n");
        // One readable theme and one file that is no theme, in a single run.
        const Run r = cli({QStringLiteral("show"), QStringLiteral("--json"), good, bad});
        // Status 1 because one input failed, yet the array holds an entry for every input, in the
        // order they were given.
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 2);
        const QJsonObject first = all.at(0).toObject();
        // QJsonObject::keys() returns its keys sorted, so comparing against an alphabetical list
        // checks the exact set: no key missing and none extra.
        QCOMPARE(first.keys(), (QStringList{"colors", "file", "font", "name", "ok", "size"}));
        QCOMPARE(first.value("file").toString(), good);
        QCOMPARE(first.value("ok").toBool(), true);
        QCOMPARE(first.value("name").toString(), QStringLiteral("Night"));
        QCOMPARE(first.value("font").toString(), QStringLiteral("Menlo"));
        QCOMPARE(first.value("size").toInteger(), 13);
        const QJsonObject colors = first.value("colors").toObject();
        QCOMPARE(colors.size(), roleCount);
        // Colours are keyed by the theme file's preference names and written as eight hex digits,
        // red, green and blue, then alpha. Keywords (0, 0, 160) therefore becomes "0000A000".
        QCOMPARE(colors.value("Code Editor Keywords Color").toString(), QStringLiteral("0000A000"));
        // Role::Blocks, set to (220, 235, 255) in readable(), appears under this preference name
        // as "DCEBFF00".
        QCOMPARE(colors.value("Code Editor Source Matching Color").toString(), QStringLiteral("DCEBFF00"));
        const QJsonObject second = all.at(1).toObject();
        // A failed input carries only file, message and ok.
        QCOMPARE(second.keys(), (QStringList{"file", "message", "ok"}));
        QCOMPARE(second.value("ok").toBool(), false);
        QCOMPARE(second.value("message").toString(), QStringLiteral("This is not a valid Xojo theme!"));
        // Even in JSON mode, the failure also goes to standard error as "path: message".
        QCOMPARE(r.err, bad + QStringLiteral(": This is not a valid Xojo theme!\n"));
    }

    void showListsEachFile()
    {
        QTemporaryDir dir;
        const QString good = write(dir, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(readable()));
        const Run r = cli({QStringLiteral("show"), good});
        QCOMPARE(r.status, 0);
        // The first text line is "path: name", and the name comes from the file name "Night".
        QVERIFY(r.out.startsWith(good + QStringLiteral(": Night\n")));
        // Each role is shown by its label, padded with spaces, with its colour as #RRGGBB and no
        // alpha.
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("Keywords +#0000A0\n"))));
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("Size +13\n"))));
        QVERIFY(r.err.isEmpty());
    }

    void listShowsTheLibraryAndWritesNothing()
    {
        QTemporaryDir dir;
        // Written in reverse of the expected output, so the listing's order cannot come from the
        // order the files were created in.
        write(dir, QStringLiteral("b.xojo_theme"), ThemeFormat::write(readable()));
        write(dir, QStringLiteral("A.xojo_theme"), ThemeFormat::write(readable()));
        write(dir, QStringLiteral("Broken.xojo_theme"), "nothing\n");
        // A hidden file shaped like the tool's temporary files. The before-and-after listings
        // include hidden entries, so list would be caught if it made, renamed or removed anything
        // here.
        write(dir, QStringLiteral(".A.xojo_theme.diravizi-Ab12Cd"), "left over");
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const Run r = cli({QStringLiteral("list"), QStringLiteral("--library"), dir.path()});
        // The broken file makes the status 1, but both readable themes are still listed.
        QCOMPARE(r.status, 1);
        // Each line is "name<TAB>path", with the path in native separators; the unreadable file is
        // missing from this list.
        QCOMPARE(r.out, QStringLiteral("A\t%1\nb\t%2\n")
                            .arg(QDir::toNativeSeparators(dir.filePath("A.xojo_theme")),
                                 QDir::toNativeSeparators(dir.filePath("b.xojo_theme"))));
        QCOMPARE(r.err, dir.filePath("Broken.xojo_theme") + QStringLiteral(": This is not a valid Xojo theme!\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        // A library folder that does not exist is a failed run (1), not a usage error (2), and its
        // message starts with that folder's path.
        const Run missing = cli({QStringLiteral("list"), QStringLiteral("--library"), dir.filePath("none")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.startsWith(dir.filePath("none") + QStringLiteral(": ")));
    }

    // "change" names the single edit checkStatus makes to readable(). A status of 0 means the file
    // passes and 1 means it fails.
    void checkStatus_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("status");
        QTest::newRow("readable") << "" << false << 0;
        // --strict changes nothing for a theme without warnings: it only turns warnings into
        // failures, as the deuteranopia rows show.
        QTest::newRow("readable, strict") << "" << true << 0;
        QTest::newRow("faint comments") << "comments" << false << 1;
        // Two colours no one can tell apart fail.
        QTest::newRow("look-alike keywords") << "lookalike" << false << 1;
        QTest::newRow("look-alike keywords, strict") << "lookalike" << true << 1;
        // Alike only with deuteranopia: a warning, a failure with --strict.
        QTest::newRow("alike with deuteranopia") << "deuteranopia" << false << 0;
        QTest::newRow("alike with deuteranopia, strict") << "deuteranopia" << true << 1;
        // The debugger highlight set to the background colour itself, so it cannot be seen.
        QTest::newRow("hidden debugger line") << "debugger" << false << 1;
    }
    void checkStatus()
    {
        QFETCH(QString, change);
        QFETCH(bool, strict);
        QFETCH(int, status);
        Theme t = readable();
        // Each row makes at most one edit, so each finding checked below appears only in its own
        // row.
        if (change == QLatin1String("comments"))
            t.setColor(Role::Comments, Color::rgb(200, 200, 200));
        else if (change == QLatin1String("lookalike"))
            t.setColor(Role::Keywords, t.color(Role::Strings));
        else if (change == QLatin1String("deuteranopia"))
            t.setColor(Role::Integers, Color::rgb(140, 40, 0)); // brown beside the green strings
        else if (change == QLatin1String("debugger"))
            t.setColor(Role::Debugger, t.color(Role::Background));
        QTemporaryDir dir;
        // The file is named "T", so the verdict reads "T passes" or "T fails", with the name taken
        // from the file.
        const QString file = write(dir, QStringLiteral("T.xojo_theme"), ThemeFormat::write(t));
        QStringList arguments{QStringLiteral("check"), file};
        if (strict)
            arguments << QStringLiteral("--strict");
        const Run r = cli(arguments);
        QCOMPARE(r.status, status);
        // Without --strict, the deuteranopia row still starts with "passes", even though it
        // carries the warning line checked below.
        QCOMPARE(r.out.startsWith(file + (status == 0 ? QStringLiteral(": T passes") : QStringLiteral(": T fails"))),
                 true);
        // Each finding is matched by its line prefix: "FAIL" followed by two spaces and the label.
        // Every other row must lack that line.
        QCOMPARE(r.out.contains(QLatin1String("FAIL  Comments")), change == QLatin1String("comments"));
        QCOMPARE(r.out.contains(QLatin1String("FAIL  Keywords and Strings look alike (")),
                 change == QLatin1String("lookalike"));
        // The deuteranopia finding carries the same text with and without --strict. Only the
        // status and the verdict tell a warning from a failure.
        QCOMPARE(r.out.contains(QLatin1String("alike Integer Numbers and Strings look alike with deuteranopia")),
                 change == QLatin1String("deuteranopia"));
        QCOMPARE(r.out.contains(QLatin1String("FAIL  Debugger Highlight")), change == QLatin1String("debugger"));
    }

    void checkJsonFollowsTheSchema()
    {
        Theme t = readable();
        t.setColor(Role::Comments, Color::rgb(200, 200, 200));
        // Two faults in one theme: faint comments, and keywords identical to strings.
        t.setColor(Role::Keywords, t.color(Role::Strings));
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("T.xojo_theme"), ThemeFormat::write(t));
        // Never written, so the run also reports a file that cannot be read.
        const QString missing = dir.filePath(QStringLiteral("none.xojo_theme"));
        const Run r = cli({QStringLiteral("check"), QStringLiteral("--json"), file, missing});
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 2);
        const QJsonObject o = all.at(0).toObject();
        QCOMPARE(o.keys(),
                 (QStringList{"contrast", "file", "highlights", "lookalike", "name", "ok", "passes", "target"}));
        // "aa" is the target when --target is not given.
        QCOMPARE(o.value("target").toString(), QStringLiteral("aa"));
        QCOMPARE(o.value("passes").toBool(), false);
        const QJsonArray contrast = o.value("contrast").toArray();
        // One entry per contrast rule, in a fixed order; comments are at index 5.
        // generateJsonFollowsTheSchema ties this count to contrastRules.
        QCOMPARE(contrast.size(), 13);
        const QJsonObject comments = contrast.at(5).toObject();
        QCOMPARE(comments.keys(), (QStringList{"against", "figure", "needed", "passes", "ratio", "role"}));
        QCOMPARE(comments.value("role").toString(), QStringLiteral("Code Editor Comments Color"));
        QCOMPARE(comments.value("against").toString(), QStringLiteral("Code Editor Background"));
        // AA asks 4.5:1 for comments against the background.
        QCOMPARE(comments.value("needed").toDouble(), 4.5);
        QCOMPARE(comments.value("passes").toBool(), false);
        // As a trace: each channel 200/255 linearises to a relative luminance of about 0.578, and
        // (1 + 0.05) / (0.578 + 0.05) comes to about 1.67.
        QCOMPARE(comments.value("ratio").toDouble(), 1.67); // #C8C8C8 on white, two decimals
        const QJsonObject alike = o.value("lookalike").toArray().at(0).toObject();
        QCOMPARE(alike.value("roles").toArray(),
                 (QJsonArray{"Code Editor Keywords Color", "Code Editor Strings Color"}));
        QCOMPARE(alike.value("vision").toString(), QStringLiteral("normal"));
        // Identical colours give a distance of 0, which fails even under normal vision.
        QCOMPARE(alike.value("distance").toDouble(), 0.0);
        QCOMPARE(alike.value("fails").toBool(), true);
        const QJsonArray highlights = o.value("highlights").toArray();
        // Two highlight checks, Debugger first. It needs a distance of 0.03 from the background,
        // and readable() meets it.
        QCOMPARE(highlights.size(), 2);
        QCOMPARE(highlights.at(0).toObject().keys(), (QStringList{"distance", "needed", "passes", "role"}));
        QCOMPARE(highlights.at(0).toObject().value("role").toString(), QStringLiteral("Debugger Highlight Color"));
        QCOMPARE(highlights.at(0).toObject().value("needed").toDouble(), 0.03);
        QCOMPARE(all.at(1).toObject().value("ok").toBool(), false);
        // A missing file fails with a different message from a file that is no theme: a fixed
        // prefix followed by the error.
        QVERIFY(all.at(1).toObject().value("message").toString().startsWith(
            QLatin1String("Sorry, but there's something wrong with this theme! Error: ")));
    }

    void convertWritesATheme()
    {
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        // With -o naming a folder, the output is named after the theme's name inside the file, not
        // after the input file name "harbour".
        const Run r = cli({QStringLiteral("convert"), QStringLiteral("-o"), out.path(), file});
        QCOMPARE(r.status, 0);
        const QString target = out.filePath(QStringLiteral("Harbour Night.xojo_theme"));
        // The first line is "input -> output". An indented "guessed:" line follows for the roles
        // the source gave no colour for.
        QVERIFY2(r.out.startsWith(file + QStringLiteral(" -> ") + target + QLatin1Char('\n')), qPrintable(r.out));
        QVERIFY(r.out.contains(QLatin1String("  guessed: ")));
        const Theme t = readBack(target);
        // The background comes from the colors section, keywords from the keyword.control token
        // rule, and the cursor from editorCursor.foreground.
        QCOMPARE(t.color(Role::Background), Color::rgb(0x10, 0x20, 0x30));
        QCOMPARE(t.color(Role::Keywords), Color::rgb(0xFF, 0x88, 0x00));
        QCOMPARE(t.color(Role::Cursor), Color::rgb(0xFF, 0xCC, 0x00));
    }

    void convertReplacesOnlyWithForce()
    {
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        // This time -o names an existing file, not a folder.
        const QString target = write(out, QStringLiteral("mine.xojo_theme"), "my own file");
        Run r = cli({QStringLiteral("convert"), QStringLiteral("-o"), target, file});
        // Status 1, with a message that starts with the input, the target and "exists". The file's
        // bytes are checked as untouched just below.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(file + QStringLiteral(": ") + target + QStringLiteral(" exists")), qPrintable(r.err));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("my own file"));
        kept.close();
        // The same run with --force replaces the file with the converted theme.
        r = cli({QStringLiteral("convert"), QStringLiteral("--force"), QStringLiteral("-o"), target, file});
        QCOMPARE(r.status, 0);
        QCOMPARE(readBack(target).color(Role::Background), Color::rgb(0x10, 0x20, 0x30));
    }

    void convertJsonFollowsTheSchema()
    {
        QTemporaryDir in, out;
        const QString good = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        const QString bad = write(in, QStringLiteral("broken.json"), "{\n  \"name\": \"x\"\n  \"colors\": {}\n}\n");
        const Run r = cli({QStringLiteral("convert"), QStringLiteral("--json"), QStringLiteral("-o"), out.path(), good, bad});
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 2);
        const QJsonObject o = all.at(0).toObject();
        QCOMPARE(o.keys(), (QStringList{"colors", "file", "format", "guessed", "name", "ok", "output"}));
        QCOMPARE(o.value("format").toString(), QStringLiteral("vscode"));
        QCOMPARE(o.value("name").toString(), QStringLiteral("Harbour Night"));
        QCOMPARE(o.value("output").toString(), out.filePath(QStringLiteral("Harbour Night.xojo_theme")));
        QCOMPARE(o.value("colors").toObject().value("Code Editor Background").toString(), QStringLiteral("10203000"));
        // The source gives a cursor colour, so the cursor is not guessed. It gives no debugger
        // highlight, so that one is.
        QVERIFY(!o.value("guessed").toArray().contains(QStringLiteral("Code Editor Cursor Color")));
        QVERIFY(o.value("guessed").toArray().contains(QStringLiteral("Debugger Highlight Color")));
        const QJsonObject failed = all.at(1).toObject();
        QCOMPARE(failed.value("ok").toBool(), false);
        const QString message = failed.value("message").toString();
        QVERIFY2(message.contains(QLatin1String("broken.json")) && message.contains(QLatin1String("line 3")),
                 qPrintable(message));
    }

    void importAddsToTheLibrary()
    {
        QTemporaryDir in, library;
        const QString file = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        // The library already holds a different theme under the name the import would take.
        write(library, QStringLiteral("Harbour Night.xojo_theme"), ThemeFormat::write(readable()));
        const Run r = cli({QStringLiteral("import"), QStringLiteral("--library"), library.path(), file});
        QCOMPARE(r.status, 0);
        // The taken name gets a number appended with no space, "Harbour Night1". The report line
        // is "input -> name<TAB>path".
        const QString added = library.filePath(QStringLiteral("Harbour Night1.xojo_theme"));
        QVERIFY2(r.out.startsWith(file + QStringLiteral(" -> Harbour Night1\t")), qPrintable(r.out));
        QCOMPARE(readBack(added).color(Role::Background), Color::rgb(0x10, 0x20, 0x30));
        QFile kept(library.filePath(QStringLiteral("Harbour Night.xojo_theme")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The theme already there keeps its exact bytes.
        QCOMPARE(kept.readAll(), ThemeFormat::write(readable())); // never replaced

        // A missing input is status 1, with its path leading the message.
        const Run missing = cli({QStringLiteral("import"), QStringLiteral("--library"), library.path(),
                                 in.filePath(QStringLiteral("none.xojo_theme"))});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.startsWith(in.filePath(QStringLiteral("none.xojo_theme")) + QStringLiteral(": ")));
    }

    // Three inputs of one run whose themes are all named "Night": none
    // replaces another's output; --force replaces only what was there before.
    void outputsOfARunNeverClash_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("before"); // files in the output folder before the run
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("outputs"); // each input's output, without extension; empty: it failed
        // The same three rows run for convert and for export. addRow formats each row name with
        // the command.
        for (const char *command : {"convert", "export"}) {
            QTest::addRow("%s, one name thrice", command)
                << command << QStringList{} << false << 0 << QStringList{"Night", "Night1", "Night2"};
            // Traced: before holds Night and Night1. With --force, input 0 replaces Night, the
            // name its theme gives. Input 1 cannot take Night (this run has it) or Night1 (it was
            // there, and --force replaces only a theme's own name), so it gets Night2. Input 2
            // gets Night3. Night1 keeps "there before", which the final loop checks.
            QTest::addRow("%s, --force replaces what was there", command)
                << command << QStringList{"Night", "Night1"} << true << 0 << QStringList{"Night", "Night2", "Night3"};
            // One clash without --force fails all three inputs, including those that could have
            // taken Night1 or Night2: the run writes nothing and returns 1.
            QTest::addRow("%s, nothing replaced without --force", command)
                << command << QStringList{"Night"} << false << 1 << QStringList{"", "", ""};
        }
    }
    void outputsOfARunNeverClash()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, before);
        QFETCH(bool, force);
        QFETCH(int, status);
        QFETCH(QStringList, outputs);
        const bool exporting = command == QLatin1String("export");
        const QString extension = exporting ? QStringLiteral(".json") : QStringLiteral(".xojo_theme");
        QTemporaryDir in, out;
        QStringList inputs;
        // Different backgrounds tie each output to its input, so swapped outputs would be caught.
        const QList<Color> backgrounds{Color::rgb(0x10, 0x10, 0x10), Color::rgb(0x20, 0x20, 0x20),
                                       Color::rgb(0x30, 0x30, 0x30)};
        for (int i = 0; i < 3; ++i) {
            // Worked: i = 0 gives 16, written as two hex digits "10", so "#101010", the same as
            // backgrounds[0]; i = 2 gives 48, so "#303030".
            const QString hex = QStringLiteral("#%1%1%1").arg(16 * (i + 1), 2, 16);
            if (exporting) {
                // Theme files take their names from their files: one folder each.
                Theme t = readable();
                t.setColor(Role::Background, backgrounds.at(i));
                // One folder per input means all three are Night.xojo_theme, whose theme name is
                // Night.
                QDir(in.path()).mkdir(QString::number(i));
                inputs << write(in, QStringLiteral("%1/Night.xojo_theme").arg(i), ThemeFormat::write(t));
            } else {
                inputs << write(in, QStringLiteral("%1.json").arg(i), namedTheme("Night", qPrintable(hex)));
            }
        }
        for (const QString &name : before)
            write(out, name + extension, "there before");
        // --json, so each input's output path is read from the report rather than guessed.
        QStringList arguments{command, QStringLiteral("--json"), QStringLiteral("-o"), out.path()};
        if (exporting)
            arguments << QStringLiteral("--to") << QStringLiteral("vscode");
        if (force)
            arguments << QStringLiteral("--force");
        const Run r = cli(arguments + inputs);
        QCOMPARE(r.status, status);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        // Three entries in input order, successful or not.
        QCOMPARE(all.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject o = all.at(i).toObject();
            QCOMPARE(o.value("file").toString(), inputs.at(i));
            QCOMPARE(o.value("ok").toBool(), !outputs.at(i).isEmpty());
            if (outputs.at(i).isEmpty())
                continue;
            const QString output = out.filePath(outputs.at(i) + extension);
            QCOMPARE(o.value("output").toString(), output);
            // Exported files are read back as foreign themes, and converted ones through
            // ThemeFormat.
            const Color background = exporting ? readForeign(output).theme.color(Role::Background)
                                               : readBack(output).color(Role::Background);
            QCOMPARE(background, backgrounds.at(i));
        }
        // Files that were there before and that no output of this run took must keep their bytes.
        for (const QString &name : before) {
            if (!outputs.contains(name))
                QCOMPARE(contents(out.filePath(name + extension)), QByteArray("there before"));
        }
    }

    // --force never replaces an input, whether -o names it or a theme's name does.
    void inputsAreNeverReplaced_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "IN/" stands for the input folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("written"); // files the run made in the input folder
        // -o names the input itself. The --force the test appends does not help: the run fails and
        // writes nothing.
        QTest::newRow("convert -o the input") << QStringList{"convert", "-o", "IN/Night.json", "IN/Night.json"} << 1
                                              << QStringList{};
        QTest::newRow("export -o the input")
            << QStringList{"export", "--to", "textmate", "-o", "IN/Night.xojo_theme", "IN/Night.xojo_theme"} << 1
            << QStringList{};
        // Exporting into the inputs' folder: Night.json is an input, so the first output becomes
        // Night1.json. The second input, a theme also named Night, gets Night2.json.
        QTest::newRow("export beside the inputs")
            << QStringList{"export", "--to", "vscode", "-o", "IN/", "IN/Night.xojo_theme", "IN/Night.json"} << 0
            << QStringList{"Night1.json", "Night2.json"};
        // With no -o the output goes to the current folder, which is the input folder.
        // Night.xojo_theme is the input, so the output becomes Night1.xojo_theme.
        QTest::newRow("convert beside the input")
            << QStringList{"convert", "IN/Night.xojo_theme"} << 0 << QStringList{"Night1.xojo_theme"};
    }
    void inputsAreNeverReplaced()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, written);
        QTemporaryDir in;
        const QByteArray theme = ThemeFormat::write(readable());
        write(in, QStringLiteral("Night.xojo_theme"), theme);
        write(in, QStringLiteral("Night.json"), namedTheme("Night", "#102030"));
        // Taken before the run so the listing after it can be compared with inputs plus the
        // expected new files.
        const QStringList before = QDir(in.path()).entryList(QDir::Files);
        // Every "IN/" inside any argument becomes the folder with a trailing slash, so a bare
        // "IN/" names the folder itself.
        arguments.replaceInStrings(QStringLiteral("IN/"), in.path() + QLatin1Char('/'));
        // --force always goes on, showing that inputs stay protected even when replacing is
        // allowed.
        arguments << QStringLiteral("--force");
        const QString current = QDir::currentPath();
        // The input folder is made current for the row without -o, then restored before any check
        // can stop the test.
        QDir::setCurrent(in.path());
        const Run r = cli(arguments);
        QDir::setCurrent(current);
        QCOMPARE(r.status, status);
        if (status != 0)
            QVERIFY2(r.err.contains(QLatin1String("is an input; nothing was written")), qPrintable(r.err));
        QCOMPARE(contents(in.filePath(QStringLiteral("Night.xojo_theme"))), theme);
        QCOMPARE(contents(in.filePath(QStringLiteral("Night.json"))), namedTheme("Night", "#102030"));
        // The folder ends holding the inputs plus exactly the files the row lists, nothing else.
        QCOMPARE(QDir(in.path()).entryList(QDir::Files), sorted(before + written));
    }

    void exportWritesEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("lost"); // what the format cannot keep of readable()
        const QStringList fontAndSize{"font", "size"};
        QTest::newRow("vscode") << "vscode"
                                << ".json" << fontAndSize;
        QTest::newRow("textmate") << "textmate"
                                  << ".tmTheme" << QStringList{"Code Editor Autocomplete Color", "font", "size"};
        QTest::newRow("kde") << "kde"
                             << ".theme" << QStringList{"Code Editor Autocomplete Color", "font", "size"};
        QTest::newRow("base16") << "base16"
                                << ".yaml" << QStringList{"Matched Indent Brace Color", "font", "size"};
        // These formats keep every part of readable(), font and size included.
        QTest::newRow("jetbrains") << "jetbrains"
                                   << ".icls" << QStringList{};
        QTest::newRow("sublime") << "sublime"
                                 << ".sublime-color-scheme" << fontAndSize;
        QTest::newRow("xcode") << "xcode"
                               << ".xccolortheme" << QStringList{};
    }
    void exportWritesEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QFETCH(QStringList, lost);
        QTemporaryDir in, out;
        // The file name holds a colon and quotes, and the theme takes its name from the file name.
        const QString good = write(in, QStringLiteral("Night: \"Owl\".xojo_theme"), ThemeFormat::write(readable()));
        const QString bad = write(in, QStringLiteral("Bad.xojo_theme"), "nothing\nhere\n");
        const QString foreign = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        Run r = cli({QStringLiteral("export"), QStringLiteral("--to"), format, QStringLiteral("--json"),
                     QStringLiteral("-o"), out.path(), good, bad, foreign});
        // Status 1 because of the bad input. The other two are still written.
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 3);
        // The file name made safe as for a converted theme; the name inside is the theme's.
        const QString output = out.filePath(QStringLiteral("Night- -Owl-") + extension);
        // Traced: each ':' and '"' becomes '-', so "Night: \"Owl\"" gives "Night- -Owl-". The
        // whole object is compared, so no key may be added or missing.
        QCOMPARE(all.at(0).toObject(), (QJsonObject{{"file", good},
                                                    {"ok", true},
                                                    {"output", output},
                                                    {"format", format},
                                                    {"lost", QJsonArray::fromStringList(lost)}}));
        // The exported file is read back as a foreign theme, which must succeed and report the
        // same format key.
        const Conversion c = readForeign(output);
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.format, format);
        // Xcode themes are named by their files.
        QCOMPARE(c.theme.name,
                 format == QLatin1String("xcode") ? QStringLiteral("Night- -Owl-") : QStringLiteral("Night: \"Owl\""));
        // The keywords colour survives every format unchanged.
        QCOMPARE(c.theme.color(Role::Keywords), readable().color(Role::Keywords));
        QCOMPARE(all.at(1).toObject().keys(), (QStringList{"file", "message", "ok"}));
        QCOMPARE(all.at(1).toObject().value("message").toString(), QStringLiteral("This is not a valid Xojo theme!"));
        // The foreign input is converted and then exported, and named after its own theme name.
        const QString converted = out.filePath(QStringLiteral("Harbour Night") + extension);
        QCOMPARE(all.at(2).toObject().value("output").toString(), converted);
        QCOMPARE(readForeign(converted).theme.color(Role::Background), Color::rgb(0x10, 0x20, 0x30));

        // Without -o, into the current folder.
        QTemporaryDir here;
        const QString current = QDir::currentPath();
        // No -o this time: the current folder, set to an empty temporary one, receives the export.
        QDir::setCurrent(here.path());
        r = cli({QStringLiteral("export"), QStringLiteral("--to"), format, good});
        QDir::setCurrent(current);
        QCOMPARE(r.status, 0);
        QVERIFY(QFile::exists(here.filePath(QStringLiteral("Night- -Owl-") + extension)));
        // What the format could not keep, in words, under the line of the file.
        QStringList words;
        // Entries in lost are preference names, or "font" and "size". Preference names are shown
        // by their roleTable labels, and the other two as they are.
        for (const QString &key : std::as_const(lost)) {
            const auto role = std::find_if(roleTable.begin(), roleTable.end(),
                                           [&](const RoleInfo &info) { return info.prefName == key; });
            words << (role == roleTable.end() ? key : QString(role->label));
        }
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line when nothing was lost; otherwise a second "not kept" line.
        QCOMPARE(lines.size(), words.isEmpty() ? 1 : 2);
        QVERIFY2(lines.first().startsWith(good + QStringLiteral(" -> ")), qPrintable(r.out));
        if (!words.isEmpty())
            QCOMPARE(lines.last(), QStringLiteral("  not kept: ") + words.join(QStringLiteral(", ")));
    }

    // A built-in theme written for another editor reads back to the same
    // theme: diff (which reads it as convert does) finds nothing, or only
    // what the export said it did not keep.
    void exportReadsBackToTheTheme_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("differences");
        QTest::newRow("jetbrains") << "jetbrains" << ".icls" << QStringList{};
        QTest::newRow("xcode") << "xcode" << ".xccolortheme" << QStringList{};
        QTest::newRow("sublime") << "sublime" << ".sublime-color-scheme" << QStringList{"font", "size"};
    }
    void exportReadsBackToTheTheme()
    {
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QFETCH(QStringList, differences);
        QTemporaryDir out;
        // DIRAVIZI_SOURCE_RESOURCES is a path set at build time; one of the built-in themes is
        // read from there.
        const QString midnight = QStringLiteral(DIRAVIZI_SOURCE_RESOURCES "/themes/Midnight.xojo_theme");
        Run r = cli({QStringLiteral("export"), QStringLiteral("--to"), format, QStringLiteral("--json"),
                     QStringLiteral("-o"), out.path(), midnight});
        QCOMPARE(r.status, 0);
        const QJsonObject report = QJsonDocument::fromJson(r.out.toUtf8()).array().at(0).toObject();
        const QString written = out.filePath(QStringLiteral("Midnight") + extension);
        QCOMPARE(report.value("output").toString(), written);
        // What the export says it lost must be exactly what diff later finds.
        QCOMPARE(report.value("lost").toArray(), QJsonArray::fromStringList(differences));

        r = cli({QStringLiteral("diff"), QStringLiteral("--json"), midnight, written});
        // diff returns 0 when the two themes are equal and 1 when they differ.
        QCOMPARE(r.status, differences.isEmpty() ? 0 : 1);
        QStringList keys;
        // Only the keys of the differences are kept, in the order diff gives them.
        for (const QJsonValue &d : QJsonDocument::fromJson(r.out.toUtf8()).object().value("differences").toArray())
            keys << d.toObject().value("key").toString();
        QCOMPARE(keys, differences);
    }

    void exportUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("no format")
            << QStringList{"export", "a.xojo_theme"}
            << "diravizi-cli export: --to is needed (vscode, textmate, base16, kde, jetbrains, sublime, xcode)";
        QTest::newRow("unknown format")
            << QStringList{"export", "--to", "vim", "a.xojo_theme"}
            << "diravizi-cli export: unknown format \"vim\" (vscode, textmate, base16, kde, jetbrains, sublime, xcode)";
        QTest::newRow("no files") << QStringList{"export", "--to", "kde"} << "diravizi-cli export: no theme file given";
        // A path whose folder does not exist, with two inputs, is refused before anything is read.
        QTest::newRow("no folder") << QStringList{"export", "--to", "kde", "-o", "/nonexistent/x", "a", "b"}
                                   << "diravizi-cli export: /nonexistent/x: there is no such folder";
    }
    void exportUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const Run r = cli(arguments);
        // Every usage error here is status 2, one exact line on standard error, and nothing on
        // standard output.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, says + QLatin1Char('\n'));
        QVERIFY(r.out.isEmpty());
    }

    void newCommandsUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("fix without -o or --in-place")
            << QStringList{"fix", "a.xojo_theme"} << "diravizi-cli fix: -o OUT or --in-place is needed";
        QTest::newRow("fix with -o and --in-place") << QStringList{"fix", "-o", "x", "--in-place", "a.xojo_theme"}
                                                    << "diravizi-cli fix: -o and --in-place cannot go together";
        QTest::newRow("fix without files")
            << QStringList{"fix", "--in-place"} << "diravizi-cli fix: no theme file given";
        QTest::newRow("fix into no folder") << QStringList{"fix", "-o", "/nonexistent/x", "a", "b"}
                                            << "diravizi-cli fix: /nonexistent/x: there is no such folder";
        QTest::newRow("variant without a kind")
            << QStringList{"variant", "a.xojo_theme"} << "diravizi-cli variant: --light or --dark is needed";
        QTest::newRow("variant of both kinds") << QStringList{"variant", "--light", "--dark", "a.xojo_theme"}
                                               << "diravizi-cli variant: --light and --dark cannot go together";
        QTest::newRow("variant without files")
            << QStringList{"variant", "--dark"} << "diravizi-cli variant: no theme file given";
        QTest::newRow("generate without a background") << QStringList{"generate", "--accent", "FF8800", "-o", "x"}
                                                       << "diravizi-cli generate: --background is needed";
        QTest::newRow("generate without an accent") << QStringList{"generate", "--background", "101010", "-o", "x"}
                                                    << "diravizi-cli generate: --accent is needed (one to three)";
        QTest::newRow("generate with four accents")
            << QStringList{"generate", "--background", "101010",   "--accent", "F00", "--accent", "0F0",
                           "--accent", "00F",          "--accent", "FF0",      "-o",  "x"}
            << "diravizi-cli generate: at most three accents are taken, not 4";
        QTest::newRow("generate without -o") << QStringList{"generate", "--background", "101010", "--accent", "F80"}
                                             << "diravizi-cli generate: -o OUT is needed";
        QTest::newRow("generate, a background that is no colour")
            << QStringList{"generate", "--background", "dark", "--accent", "F80", "-o", "x"}
            << "diravizi-cli generate: \"dark\" is not a colour (RRGGBB or #RRGGBB)";
        // Five digits are neither form, while the three-digit form is accepted (generateOutputs'
        // "#222" and "#f80").
        QTest::newRow("generate, an accent of five digits")
            << QStringList{"generate", "--background", "101010", "--accent", "#12345", "-o", "x"}
            << "diravizi-cli generate: \"#12345\" is not a colour (RRGGBB or #RRGGBB)";
        QTest::newRow("generate, two backgrounds")
            << QStringList{"generate", "--background", "101010", "--background", "202020", "--accent", "F80", "-o", "x"}
            << "diravizi-cli generate: one --background is taken";
        // generate makes a theme from colours alone and takes no file arguments.
        QTest::newRow("generate, a file")
            << QStringList{"generate", "--background", "101010", "--accent", "F80", "-o", "x", "a.xojo_theme"}
            << "diravizi-cli generate: unexpected argument \"a.xojo_theme\"";
        QTest::newRow("diff of one file")
            << QStringList{"diff", "a.xojo_theme"} << "diravizi-cli diff: two theme files are needed, not 1";
        QTest::newRow("diff of three files")
            << QStringList{"diff", "--json", "a", "b", "c"} << "diravizi-cli diff: two theme files are needed, not 3";
    }
    void newCommandsUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        QTemporaryDir here;
        // Run in an empty current folder, so the relative "x" given to -o would land here if the
        // tool wrote anything.
        const Run r = cliIn(here.path(), arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, says + QLatin1Char('\n'));
        QVERIFY(r.out.isEmpty());
        // Hidden entries included: a usage error must stop before anything is written, temporary
        // files too.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Two inputs, both "Night" with faint comments: where each fix goes.
    void fixOutputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<QStringList>("before"); // files in the output folder before the run
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("outputs"); // each input's, in the output folder; "IN": itself; "": failed
        // Two inputs whose themes are both named Night, so the second output gets a number.
        QTest::newRow("into a folder, one name twice")
            << QStringList{"fix", "--json", "-o", "OUT", "IN0", "IN1"} << 2 << QStringList{} << 0
            << QStringList{"Night.xojo_theme", "Night1.xojo_theme"};
        // Night is already there and there is no --force, so both inputs fail, status 1.
        QTest::newRow("nothing replaced without --force")
            << QStringList{"fix", "--json", "-o", "OUT", "IN0", "IN1"} << 2 << QStringList{"Night.xojo_theme"} << 1
            << QStringList{"", ""};
        QTest::newRow("--force replaces what was there")
            << QStringList{"fix", "--json", "--force", "-o", "OUT", "IN0", "IN1"} << 2
            << QStringList{"Night.xojo_theme", "Night1.xojo_theme"} << 0
            << QStringList{"Night.xojo_theme", "Night2.xojo_theme"};
        // With a single input, -o may name a file.
        QTest::newRow("-o names the file") << QStringList{"fix", "--json", "-o", "OUT/mine.xojo_theme", "IN0"} << 1
                                           << QStringList{} << 0 << QStringList{"mine.xojo_theme"};
        // That file exists and there is no --force, so the single input fails.
        QTest::newRow("-o names a file that is there")
            << QStringList{"fix", "--json", "-o", "OUT/mine.xojo_theme", "IN0"} << 1 << QStringList{"mine.xojo_theme"}
            << 1 << QStringList{""};
        // -o names the input itself, which is refused even with --force.
        QTest::newRow("-o names the input, --force") << QStringList{"fix", "--json", "--force", "-o", "IN0", "IN0"} << 1
                                                     << QStringList{} << 1 << QStringList{""};
        // --in-place rewrites each input where it is, shown as "IN".
        QTest::newRow("--in-place") << QStringList{"fix", "--json", "--in-place", "IN0", "IN1"} << 2 << QStringList{}
                                    << 0 << QStringList{"IN", "IN"};
    }
    void fixOutputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, inputs);
        QFETCH(QStringList, before);
        QFETCH(int, status);
        QFETCH(QStringList, outputs);
        QTemporaryDir in, out;
        // Kept so failed inputs, and inputs that -o left alone, can be checked byte for byte.
        const QByteArray original = ThemeFormat::write(faint());
        QStringList files;
        for (int i = 0; i < inputs; ++i) {
            // One folder per input, so every input file, and so its theme, is named Night.
            QDir(in.path()).mkdir(QString::number(i));
            files << write(in, QStringLiteral("%1/Night.xojo_theme").arg(i), original);
        }
        for (const QString &name : before)
            write(out, name, "there before");
        // The output folder is also the current folder for these runs.
        const Run r = cliIn(out.path(), filledIn(arguments, out, files));
        QCOMPARE(r.status, status);
        // The expected fix is computed in-process, and each written file must equal its
        // serialisation exactly.
        const ReadableOutcome expected = makeReadable(faint());
        QCOMPARE(expected.changed.size(), 1); // the test's premise: only the comments move
        const QByteArray fixed = ThemeFormat::write(expected.theme);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), inputs);
        for (int i = 0; i < inputs; ++i) {
            const QJsonObject o = all.at(i).toObject();
            QCOMPARE(o.value("file").toString(), files.at(i));
            QCOMPARE(o.value("ok").toBool(), !outputs.at(i).isEmpty());
            if (outputs.at(i).isEmpty()) {
                // A failed input is named on standard error, has only three keys in the report,
                // and keeps its bytes.
                QVERIFY2(r.err.contains(files.at(i) + QStringLiteral(": ")), qPrintable(r.err));
                QCOMPARE(o.keys(), (QStringList{"file", "message", "ok"}));
                QCOMPARE(contents(files.at(i)), original);
                continue;
            }
            const QString output = outputs.at(i) == QLatin1String("IN") ? files.at(i) : out.filePath(outputs.at(i));
            QCOMPARE(o.value("output").toString(), output);
            const QByteArray written = contents(output);
            QCOMPARE(written, fixed);
            // Every role but the one fixed keeps its line, byte for byte.
            for (const RoleInfo &role : roleTable) {
                if (role.role != Role::Comments)
                    QCOMPARE(lineOf(written, role.prefName), lineOf(original, role.prefName));
            }
            // The comments line, and no other, did change.
            QVERIFY(lineOf(written, roleInfo(Role::Comments).prefName)
                    != lineOf(original, roleInfo(Role::Comments).prefName));
            // Whatever fix wrote passes the readability check at the default target.
            QVERIFY(checkReadability(readBack(output)).passes());
            // With -o, inputs are never touched.
            if (outputs.at(i) != QLatin1String("IN"))
                QCOMPARE(contents(files.at(i)), original);
        }
        for (const QString &name : before) {
            if (!outputs.contains(name))
                QCOMPARE(contents(out.filePath(name)), QByteArray("there before"));
        }
        // The expected listing is the before files plus each named output. Duplicates go, since
        // --force may write over a file that was there before. Hidden files are listed too, so a
        // leftover temporary file would fail the comparison.
        QStringList there = before;
        for (const QString &o : outputs) {
            if (!o.isEmpty() && o != QLatin1String("IN"))
                there << o;
        }
        there.removeDuplicates();
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), sorted(there));
    }

    // Inputs are read and made readable several at a time; what is written
    // and said is still in the order of the inputs, names given as one at a
    // time gives them, across more inputs than are taken together.
    void fixOfManyKeepsTheirOrder()
    {
        QTemporaryDir in, out;
        QStringList files;
        // An empty optional marks an input written as "not a theme".
        QList<std::optional<Theme>> themes;
        // More than three slices of 1,024 inputs: the later ones go to the
        // pool only once the first has been named.
        for (int i = 0; i < 3500; ++i) {
            QDir(in.path()).mkdir(QString::number(i));
            std::optional<Theme> theme;
            // The inputs at 5, 102, 199 and so on up to 3497 are not themes: 37 fail and 3463 are
            // written, so the status is 1.
            if (i % 97 != 5) {
                theme = faint();
                // A different keywords colour for each input exposes any swapped output; for
                // example, i = 300 gives (44, 200, 40).
                theme->setColor(Role::Keywords, Color::rgb(quint8(i % 256), quint8(200 - i % 100), 40));
            }
            files << write(in, QStringLiteral("%1/Night.xojo_theme").arg(i),
                           theme ? ThemeFormat::write(*theme) : QByteArray("not a theme"));
            themes << theme;
        }
        const Run r =
            cli(QStringList{QStringLiteral("fix"), QStringLiteral("--json"), QStringLiteral("-o"), out.path()} + files);
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), files.size());
        int written = 0;
        for (int i = 0; i < files.size(); ++i) {
            const QJsonObject o = all.at(i).toObject();
            // Entry i belongs to input i, whatever order the work finished in.
            QCOMPARE(o.value("file").toString(), files.at(i));
            QCOMPARE(o.value("ok").toBool(), themes.at(i).has_value());
            if (!themes.at(i))
                continue;
            // The number counts only outputs actually written. Inputs 0 to 4 give Night to Night4,
            // input 5 fails, and input 6 gets Night5.
            const QString name = written == 0 ? QStringLiteral("Night") : QStringLiteral("Night%1").arg(written);
            ++written;
            const QString output = out.filePath(name + QStringLiteral(".xojo_theme"));
            QCOMPARE(o.value("output").toString(), output);
            QCOMPARE(contents(output), ThemeFormat::write(makeReadable(*themes.at(i)).theme));
        }
        // The folder holds exactly the written outputs, with no temporary files left.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), written);
    }

    void fixJsonFollowsTheSchema()
    {
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(faint()));
        // A foreign theme that fix refuses, pointing instead to convert.
        const QString foreign = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        const Run r =
            cli({QStringLiteral("fix"), QStringLiteral("--json"), QStringLiteral("-o"), out.path(), file, foreign});
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 2);
        const QJsonObject o = all.at(0).toObject();
        QCOMPARE(o.keys(), (QStringList{"changed", "file", "hidden", "ok", "output", "readable", "stillAlike", "target",
                                        "unfixed"}));
        QCOMPARE(o.value("readable").toBool(), true);
        // Nothing left unfixed, and the result is readable.
        QCOMPARE(o.value("unfixed").toArray(), QJsonArray());
        const QJsonArray changed = o.value("changed").toArray();
        QCOMPARE(changed.size(), 1);
        const QJsonObject c = changed.at(0).toObject();
        QCOMPARE(c.keys(), (QStringList{"figure", "from", "ratio", "reasons", "role", "to"}));
        // Only "contrast" for the comments here; fixReportsEveryKindOfMove shows the "highlight"
        // and "lookalike" reasons.
        QCOMPARE(c.value("reasons").toArray(), QJsonArray{QStringLiteral("contrast")});
        QCOMPARE(c.value("role").toString(), QStringLiteral("Code Editor Comments Color"));
        // "from" is faint()'s comments colour, and "to" must be what the written file holds.
        QCOMPARE(c.value("from").toString(), QStringLiteral("C8C8C800"));
        const Color to = readBack(o.value("output").toString()).color(Role::Comments);
        QCOMPARE(c.value("to").toString(), HexColor::toText(to));
        const double ratio = c.value("ratio").toDouble();
        // The fix lifts the comments to at least 4.5:1 but stays under 5, close to the original
        // colour.
        QVERIFY2(ratio >= 4.5 && ratio < 5, qPrintable(QString::number(ratio)));
        // Another editor's theme is never fixed in its own file.
        QCOMPARE(all.at(1).toObject().value("ok").toBool(), false);
        QVERIFY2(all.at(1).toObject().value("message").toString().contains(QLatin1String("convert it with")),
                 qPrintable(r.err));
    }

    // --target: the verdict and the tools at another contrast, in its own
    // model; a target that is none is a usage error.
    void targets_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE is the theme, OUT a folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says"); // on standard output, or standard error for a usage error
        // The default AA target shows up in the verdict's "(needs 4.5:1, ".
        QTest::newRow("check, AA") << QStringList{"check", "FILE"} << 0 << "(needs 4.5:1, ";
        // The grey autocomplete (#787878, 4.4:1) is short of AAA's 4.5 for hints.
        QTest::newRow("check, AAA") << QStringList{"check", "--target", "aaa", "FILE"} << 1
                                    << "FAIL  Autocomplete              4.42:1 on Code Editor Background (needs 4.5:1)";
        // The "--target=VALUE" form works as well as a separate argument, and a plain ratio is a
        // target.
        QTest::newRow("check, a ratio") << QStringList{"check", "--target=3.5", "FILE"} << 0 << "(needs 3.5:1, ";
        QTest::newRow("check, APCA") << QStringList{"check", "--target", "apca75", "FILE"} << 0 << "(needs Lc 75)";
        QTest::newRow("check, no such target")
            << QStringList{"check", "--target", "aaaa", "FILE"} << 2 << "\"aaaa\" is not a target";
        // A ratio this low is refused as a target: a usage error.
        QTest::newRow("check, too low a ratio")
            << QStringList{"check", "--target", "2", "FILE"} << 2 << "\"2\" is not a target";
        // readable() misses AAA on its autocomplete, so fix at AAA changes something.
        QTest::newRow("fix, AAA") << QStringList{"fix", "--target", "aaa", "-o", "OUT", "FILE"} << 0 << "changed ";
        QTest::newRow("fix, no such target")
            << QStringList{"fix", "--target", "x", "-o", "OUT", "FILE"} << 2 << "\"x\" is not a target";
        QTest::newRow("variant, APCA") << QStringList{"variant", "--dark", "--target", "apca60", "-o", "OUT", "FILE"}
                                       << 0 << " -> ";
        QTest::newRow("generate, AAA") << QStringList{"generate", "--background", "1E1E2E", "--accent", "C6A0F6",
                                                      "--target", "aaa",          "-o",     "OUT"}
                                       << 0 << "readable at WCAG AAA";
    }
    void targets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("T.xojo_theme"), ThemeFormat::write(readable()));
        // FILE and OUT are replaced inside every argument.
        arguments.replaceInStrings(QStringLiteral("FILE"), file);
        arguments.replaceInStrings(QStringLiteral("OUT"), out.path());
        const Run r = cli(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2((status == 2 ? r.err : r.out).contains(says), qPrintable(r.out + r.err));
        // After a usage error the output folder must still be empty.
        if (status == 2)
            QVERIFY(QDir(out.path()).isEmpty());
        // Whatever fix and variant write is readable at the target asked for.
        const qsizetype at = arguments.indexOf(QStringLiteral("--target"));
        // check writes nothing, so only the fix, variant and generate rows with --target get here.
        // Each must write exactly one file that passes the target asked for.
        if (status == 0 && at >= 0 && arguments.first() != QLatin1String("check")) {
            const QStringList written = QDir(out.path()).entryList(QDir::Files);
            QCOMPARE(written.size(), 1);
            // Dereferenced without a check: the run accepted this key with status 0, so it parses.
            const ReadabilityTarget target = *ReadabilityTarget::fromKey(arguments.at(at + 1));
            QVERIFY(checkReadability(readBack(QDir(out.path()).filePath(written.first())), target).passes());
        }
    }

    // fix --json gives the target and each move with why it was made; the
    // text report names the highlight and look-alike moves like the others.
    void fixReportsEveryKindOfMove()
    {
        Theme t = readable();
        t.setColor(Role::Debugger, t.color(Role::Background));
        // Two new problems: a debugger highlight equal to the background, and URLs identical to
        // comments.
        t.setColor(Role::Urls, t.color(Role::Comments));
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("T.xojo_theme"), ThemeFormat::write(t));
        // The text run writes first. The JSON run needs --force because that output is then
        // already there.
        const Run text = cli({QStringLiteral("fix"), QStringLiteral("-o"), out.path(), file});
        QCOMPARE(text.status, 0);
        // The defaults' background is white, so the debugger colour starts as #FFFFFF.
        QVERIFY2(text.out.contains(QLatin1String("  changed Debugger Highlight: #FFFFFF -> ")), qPrintable(text.out));
        QVERIFY2(text.out.contains(QLatin1String("visible on the background)")), qPrintable(text.out));
        QVERIFY2(text.out.contains(QLatin1String("apart from Comments)")), qPrintable(text.out));
        const Run json = cli({QStringLiteral("fix"), QStringLiteral("--json"), QStringLiteral("--force"),
                              QStringLiteral("-o"), out.path(), file});
        QCOMPARE(json.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).array().at(0).toObject();
        QCOMPARE(o.value("target").toString(), QStringLiteral("aa"));
        QCOMPARE(o.value("readable").toBool(), true);
        QStringList reasons;
        for (const QJsonValue &c : o.value("changed").toArray())
            reasons << c.toObject().value("role").toString() + QLatin1Char(' ')
                           + c.toObject().value("reasons").toArray().at(0).toString();
        // Debugger is reported before URL, each with the first word of its reasons.
        QCOMPARE(reasons, (QStringList{"Debugger Highlight Color highlight", "Code Editor URL Color lookalike"}));
    }

    void fixSaysWhatChanged()
    {
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(faint()));
        const Run r = cli({QStringLiteral("fix"), QStringLiteral("-o"), out.path(), file});
        QCOMPARE(r.status, 0);
        // The expected move is computed in-process so the whole text report can be compared
        // exactly.
        const ColourChange change = makeReadable(faint()).changed.at(0);
        QCOMPARE(r.out, QStringLiteral("%1 -> %2\n  changed Comments: #C8C8C8 -> %3 (%4:1)\n")
                            .arg(file, out.filePath(QStringLiteral("Night.xojo_theme")), UserColor::toText(change.to))
                            .arg(change.figure, 0, 'f', 2));
        QVERIFY(r.err.isEmpty());
    }

    // A readable theme is written back as it was, in whatever form it was in.
    void fixLeavesAReadableThemeAsItWas_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("-o") << false;
        QTest::newRow("--in-place") << true;
    }
    void fixLeavesAReadableThemeAsItWas()
    {
        QFETCH(bool, inPlace);
        // Lower-case hex and Windows line ends: not how the writer writes.
        QByteArray own = ThemeFormat::write(readable());
        // Each colour's quoted upper-case hex is replaced by its lower-case form.
        for (const Color c : readable().colors)
            own.replace("\"" + HexColor::toText(c).toLatin1() + "\"",
                        "\"" + HexColor::toText(c).toLatin1().toLower() + "\"");
        // Every line end becomes CRLF.
        own.replace('\n', "\r\n");
        // Proves both edits happened; "a000" comes from keywords' 0000A000.
        QVERIFY(own.contains("a000") && own.contains("\r\n"));
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("Day.xojo_theme"), own);
        const QStringList arguments =
            inPlace ? QStringList{"fix", "--in-place", file} : QStringList{"fix", "-o", out.path(), file};
        const Run r = cli(arguments);
        QCOMPARE(r.status, 0);
        const QString output = inPlace ? file : out.filePath(QStringLiteral("Day.xojo_theme"));
        // The message says nothing changed, and names both the input and the output.
        QCOMPARE(r.out, QStringLiteral("%1 -> %2 (readable already: nothing changed)\n").arg(file, output));
        // The output is the input's own bytes, not a fresh serialisation; with --in-place the
        // input is also left as it was.
        QCOMPARE(contents(output), own);
        QCOMPARE(contents(file), own);
    }

    // A theme file its owner made read-only is never changed, as the window
    // refuses the same edit: the input fails, naming the file, and its bytes
    // and permissions stay.
    void readOnlyFilesAreNeverReplaced_data()
    {
        QTest::addColumn<QStringList>("arguments"); // TARGET: the read-only file
        QTest::addColumn<bool>("targetIsInput");
        QTest::newRow("fix --in-place") << QStringList{"fix", "--in-place", "TARGET"} << true;
        QTest::newRow("fix --force -o") << QStringList{"fix", "--force", "-o", "TARGET", "IN"} << false;
        QTest::newRow("convert --force") << QStringList{"convert", "--force", "-o", "TARGET", "JSON"} << false;
        QTest::newRow("export --force") << QStringList{"export", "--to", "vscode", "--force", "-o", "TARGET", "IN"}
                                        << false;
        QTest::newRow("variant --force") << QStringList{"variant", "--light", "--force", "-o", "TARGET", "IN"} << false;
        QTest::newRow("generate --force")
            << QStringList{"generate", "--background", "1E1E1E", "--accent", "FF8800", "--force", "-o", "TARGET"}
            << false;
    }
    void readOnlyFilesAreNeverReplaced()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, targetIsInput);
        QTemporaryDir dir;
        const QString input = write(dir, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(faint()));
        const QString json = write(dir, QStringLiteral("harbour.json"), vscodeTheme);
        // For --in-place, the read-only file is the input itself; otherwise it is a separate file
        // in the way of the output.
        const QString target = targetIsInput ? input : write(dir, QStringLiteral("Mine.xojo_theme"), "my own file");
        const QByteArray before = contents(target);
        // Read bits only, for owner, group and others.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Swaps each placeholder for its file.
        for (QString &a : arguments)
            a = a == QLatin1String("TARGET") ? target
                : a == QLatin1String("IN")   ? input
                : a == QLatin1String("JSON") ? json
                                             : a;
        const Run r = cli(arguments);
        // Status 1, with the message naming the target and saying read-only.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(target) && r.err.contains(QLatin1String("read-only")), qPrintable(r.err));
        QCOMPARE(contents(target), before);
        // QFile::permissions adds User flags for the running process's own access. Masking them
        // out leaves the owner, group and other bits, which must still be read-only.
        QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // Another editor's theme may have a name far longer than a file name can
    // be: the output takes as much of it as fits, by bytes.
    void longNamesAreShortenedToFit()
    {
        QTemporaryDir in, out;
        // 100000 copies of one CJK character, three bytes each in UTF-8: a name of 300000 bytes.
        const QString name(100000, QChar(0x65E5));
        const QByteArray json =
            "{\"name\": \"" + name.toUtf8() + "\", \"colors\": {\"editor.background\": \"#000000\"}}";
        // Both inputs give the same name, so the second output gets "1".
        const Run r =
            cli({QStringLiteral("convert"), QStringLiteral("-o"), out.path(),
                 write(in, QStringLiteral("long.json"), json), write(in, QStringLiteral("again.json"), json)});
        QCOMPARE(r.status, 0);
        // 243 bytes, and a byte to spare for the number before ".xojo_theme".
        const QString shortened(81, QChar(0x65E5));
        // 81 characters × 3 = 243 bytes. Adding one digit and ".xojo_theme" (11 bytes) comes to
        // 255, and the cut falls between whole characters.
        QCOMPARE(sorted(QDir(out.path()).entryList(QDir::Files)),
                 sorted({shortened + QStringLiteral(".xojo_theme"), shortened + QStringLiteral("1.xojo_theme")}));
    }

    // A run killed midway leaves its temporary files; the next run that writes
    // into the folder removes those that are older than a minute, by the
    // name only they have, and leaves everything else.
    void oldLeftoversAreRemoved_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("convert") << QStringList{"convert", "-o", "OUT", "IN0"};
        QTest::newRow("fix --in-place") << QStringList{"fix", "--in-place", "OUT/Night.xojo_theme"};
        QTest::newRow("generate") << QStringList{"generate", "--background", "1E1E1E", "--accent",
                                                 "FF8800",   "-o",           "OUT"};
    }
    void oldLeftoversAreRemoved()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir in, out;
        const QString json = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        write(out, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(faint()));
        // Two minutes back, past the one-minute age.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        // Writes the file, then sets its modification time through the open file.
        const auto plant = [&](const QString &name, const QDateTime &when) {
            QFile f(write(out, name, "part of a theme"));
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime));
        };
        // Old files with the tool's temporary shape, to be removed.
        plant(QStringLiteral(".Night.xojo_theme.diravizi-Ab12Cd"), old);
        plant(QStringLiteral(".Other.json.diravizi-ZZZZZZ"), old);
        // The right shape but fresh, so it stays.
        plant(QStringLiteral(".Fresh.xojo_theme.diravizi-Xy34Zw"), QDateTime::currentDateTime());
        plant(QStringLiteral(".Night.xojo_theme.diravizi-rename"), old); // a library's rename, the only copy
        // Nothing after the dash: it stays, like the plain file below.
        plant(QStringLiteral(".notes.diravizi-"), old);
        plant(QStringLiteral("notes.txt"), old);
        // The foreign theme is IN0. The --in-place row fixes the faint Night theme written into
        // the output folder.
        const Run r = cli(filledIn(arguments, out, {json}));
        // Either status is accepted: the command's own outcome is not what this test checks.
        QVERIFY2(r.status == 0 || r.status == 1, qPrintable(r.err));
        const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(!left.contains(QStringLiteral(".Night.xojo_theme.diravizi-Ab12Cd")), qPrintable(left.join(' ')));
        QVERIFY2(!left.contains(QStringLiteral(".Other.json.diravizi-ZZZZZZ")), qPrintable(left.join(' ')));
        for (const char *kept : {".Fresh.xojo_theme.diravizi-Xy34Zw", ".Night.xojo_theme.diravizi-rename",
                                 ".notes.diravizi-", "notes.txt"})
            QVERIFY2(left.contains(QLatin1String(kept)), kept);
    }

    // Light and dark versions, named after the new theme.
    void variantOutputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("inputs"); // file names, readable() in each
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("outputs"); // in the output folder, which is also the current one
        QTest::newRow("--dark into a folder")
            << QStringList{"variant", "--json", "--dark", "-o", "OUT", "IN0"} << QStringList{"Day.xojo_theme"}
            << QStringList{} << 0 << QStringList{"Day Dark.xojo_theme"};
        QTest::newRow("into the current folder")
            << QStringList{"variant", "--json", "--dark", "IN0"} << QStringList{"Day.xojo_theme"} << QStringList{} << 0
            << QStringList{"Day Dark.xojo_theme"};
        // A name ending in " Light" has that word swapped, giving "Owl Dark".
        QTest::newRow("a Light name turns Dark")
            << QStringList{"variant", "--json", "--dark", "-o", "OUT", "IN0"} << QStringList{"Owl Light.xojo_theme"}
            << QStringList{} << 0 << QStringList{"Owl Dark.xojo_theme"};
        // A light variant of a theme that is already light still gets " Light".
        QTest::newRow("--light of a light theme")
            << QStringList{"variant", "--json", "--light", "-o", "OUT", "IN0"} << QStringList{"Day.xojo_theme"}
            << QStringList{} << 0 << QStringList{"Day Light.xojo_theme"};
        // The colon becomes '-', as in other made-safe names.
        QTest::newRow("a name made safe")
            << QStringList{"variant", "--json", "--dark", "-o", "OUT", "IN0"} << QStringList{"Night: Owl.xojo_theme"}
            << QStringList{} << 0 << QStringList{"Night- Owl Dark.xojo_theme"};
        QTest::newRow("one name twice") << QStringList{"variant", "--json", "--dark", "-o", "OUT", "IN0", "IN1"}
                                        << QStringList{"0/Day.xojo_theme", "1/Day.xojo_theme"} << QStringList{} << 0
                                        << QStringList{"Day Dark.xojo_theme", "Day Dark1.xojo_theme"};
        QTest::newRow("nothing replaced without --force")
            << QStringList{"variant", "--json", "--dark", "-o", "OUT", "IN0"} << QStringList{"Day.xojo_theme"}
            << QStringList{"Day Dark.xojo_theme"} << 1 << QStringList{""};
        QTest::newRow("--force replaces what was there")
            << QStringList{"variant", "--json", "--dark", "--force", "-o", "OUT", "IN0"}
            << QStringList{"Day.xojo_theme"} << QStringList{"Day Dark.xojo_theme"} << 0
            << QStringList{"Day Dark.xojo_theme"};
        QTest::newRow("-o names the file")
            << QStringList{"variant", "--json", "--dark", "-o", "OUT/v.xojo_theme", "IN0"}
            << QStringList{"Day.xojo_theme"} << QStringList{} << 0 << QStringList{"v.xojo_theme"};
        // A foreign theme is accepted as input and named after its own theme name.
        QTest::newRow("another editor's theme")
            << QStringList{"variant", "--json", "--light", "-o", "OUT", "IN0"} << QStringList{"harbour.json"}
            << QStringList{} << 0 << QStringList{"Harbour Night Light.xojo_theme"};
    }
    void variantOutputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, before);
        QFETCH(int, status);
        QFETCH(QStringList, outputs);
        QTemporaryDir in, out;
        QStringList files;
        for (const QString &name : inputs) {
            // For names with a folder part, that folder is made first.
            if (name.contains(QLatin1Char('/')))
                QDir(in.path()).mkpath(name.section(QLatin1Char('/'), 0, 0));
            files << write(in, name,
                           name.endsWith(QLatin1String(".json")) ? vscodeTheme : ThemeFormat::write(readable()));
        }
        for (const QString &name : before)
            write(out, name, "there before");
        // The output folder is current, so the row without -o writes there too.
        const Run r = cliIn(out.path(), filledIn(arguments, out, files));
        QCOMPARE(r.status, status);
        const VariantKind kind = arguments.contains(QLatin1String("--light")) ? VariantKind::Light : VariantKind::Dark;
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), inputs.size());
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            const QJsonObject o = all.at(i).toObject();
            if (outputs.at(i).isEmpty()) {
                QCOMPARE(o.keys(), (QStringList{"file", "message", "ok"}));
                QVERIFY2(r.err.startsWith(files.at(i) + QStringLiteral(": ")), qPrintable(r.err));
                continue;
            }
            // The reported path may be relative when the output went into the current folder, so
            // both sides are made absolute.
            const QString output = QDir(out.path()).absoluteFilePath(outputs.at(i));
            QCOMPARE(QFileInfo(o.value("output").toString()).absoluteFilePath(), output);
            // The whole object is compared. "output" and "moved" are taken from the report itself,
            // so for those two only their presence is checked; the name is the output's base name,
            // such as "Day Dark".
            QCOMPARE(o, (QJsonObject{{"file", files.at(i)},
                                     {"ok", true},
                                     {"output", o.value("output")},
                                     {"name", QFileInfo(output).completeBaseName()},
                                     {"target", "aa"},
                                     {"moved", o.value("moved")},
                                     {"readable", true}}));
            // The expected variant is computed in-process from the input as readAny reads it,
            // whatever its format.
            const Theme made = makeVariant(*ThemeFiles::readAny(files.at(i)).theme, kind);
            QCOMPARE(contents(output), ThemeFormat::write(made));
            // The background's lightness matches the kind asked for.
            QCOMPARE(isLightBackground(readBack(output).color(Role::Background)), kind == VariantKind::Light);
        }
        for (const QString &name : before) {
            if (!outputs.contains(name))
                QCOMPARE(contents(out.filePath(name)), QByteArray("there before"));
        }
    }

    void generateOutputs_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QStringList>("accents");
        QTest::addColumn<QString>("name"); // --name, or none
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // in the output folder; empty: nothing written
        // Without --name, the theme and its file are named "New Theme".
        QTest::newRow("dark, into a folder") << "1E1E1E" << QStringList{"FF8800", "55AAFF"} << ""
                                             << "OUT" << QStringList{} << false << 0 << "New Theme.xojo_theme";
        QTest::newRow("light, three accents, named")
            << "#FAF8F0" << QStringList{"#0044cc", "#aa2200", "#007744"} << "Harbour"
            << "OUT" << QStringList{} << false << 0 << "Harbour.xojo_theme";
        QTest::newRow("#RGB") << "#222" << QStringList{"#f80"} << ""
                              << "OUT" << QStringList{} << false << 0 << "New Theme.xojo_theme";
        QTest::newRow("-o names the file") << "1E1E1E" << QStringList{"FF8800"} << ""
                                           << "OUT/g.xojo_theme" << QStringList{} << false << 0 << "g.xojo_theme";
        // A slash in the name becomes '-'.
        QTest::newRow("a name made safe") << "1E1E1E" << QStringList{"FF8800"} << "A/B"
                                          << "OUT" << QStringList{} << false << 0 << "A-B.xojo_theme";
        // A mid-grey background leaves some promise unmet: status 1 and nothing written.
        QTest::newRow("mid-grey: the promises cannot be kept") << "777777" << QStringList{"FF8800"} << ""
                                                               << "OUT" << QStringList{} << false << 1 << "";
        QTest::newRow("nothing replaced without --force")
            << "1E1E1E" << QStringList{"FF8800"} << ""
            << "OUT" << QStringList{"New Theme.xojo_theme"} << false << 1 << "";
        QTest::newRow("--force replaces what was there")
            << "1E1E1E" << QStringList{"FF8800"} << ""
            << "OUT" << QStringList{"New Theme.xojo_theme"} << true << 0 << "New Theme.xojo_theme";
    }
    void generateOutputs()
    {
        QFETCH(QString, background);
        QFETCH(QStringList, accents);
        QFETCH(QString, name);
        QFETCH(QString, out);
        QFETCH(QStringList, before);
        QFETCH(bool, force);
        QFETCH(int, status);
        QFETCH(QString, output);
        QTemporaryDir folder;
        for (const QString &file : before)
            write(folder, file, "there before");
        QStringList arguments{QStringLiteral("generate"), QStringLiteral("--background"), background};
        QList<Color> seeds;
        for (const QString &accent : accents) {
            arguments << QStringLiteral("--accent") << accent;
            // Each accent is parsed as the program does, to recompute the expected theme.
            seeds << *UserColor::fromText(accent);
        }
        if (!name.isEmpty())
            arguments << QStringLiteral("--name") << name;
        if (force)
            arguments << QStringLiteral("--force");
        arguments << QStringLiteral("-o") << out;
        // OUT is filled in; there are no inputs.
        const Run r = cli(filledIn(arguments, folder, {}));
        QCOMPARE(r.status, status);
        QStringList expectedFiles = before;
        // Recomputes in-process what the program generated. The bytes written must equal it.
        const GeneratedTheme generated = generateTheme(*UserColor::fromText(background), seeds, QString());
        // Traced: the 777777 row has status 1 and nothing before, so false. The clash row has
        // status 1 but a file before, so true. Every row with status 0 gives true.
        QCOMPARE(generated.promisesHold, status == 0 || !before.isEmpty());
        if (output.isEmpty()) {
            QVERIFY(r.out.isEmpty());
            QVERIFY2(r.err.contains(QLatin1String("nothing was written")), qPrintable(r.err));
        } else {
            expectedFiles << output;
            const QString path = folder.filePath(output);
            // The report line starts "path: a ".
            QVERIFY2(r.out.startsWith(path + QStringLiteral(": a ")), qPrintable(r.out));
            QCOMPARE(contents(path), ThemeFormat::write(generated.theme));
            // The background asked for is kept exactly.
            QCOMPARE(readBack(path).color(Role::Background), *UserColor::fromText(background));
        }
        for (const QString &file : before) {
            if (file != output)
                QCOMPARE(contents(folder.filePath(file)), QByteArray("there before"));
        }
        expectedFiles.removeDuplicates();
        // Exactly the expected files, hidden included, with nothing left over.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), sorted(expectedFiles));
    }

    void generateJsonFollowsTheSchema_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("holds");
        QTest::newRow("promises kept") << "1E1E1E" << true;
        QTest::newRow("promises not kept") << "777777" << false;
    }
    void generateJsonFollowsTheSchema()
    {
        QFETCH(QString, background);
        QFETCH(bool, holds);
        QTemporaryDir folder;
        const Run r =
            cli({QStringLiteral("generate"), QStringLiteral("--json"), QStringLiteral("--background"), background,
                 QStringLiteral("--accent"), QStringLiteral("FF8800"), QStringLiteral("-o"), folder.path()});
        QCOMPARE(r.status, holds ? 0 : 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QStringList keys{"changedAccents", "colors", "contrast",     "highlights", "light",
                         "lookalike",      "ok",     "promisesHold", "target",     "tritanopiaSeparated",
                         "unmet"};
        // A theme that keeps its promises reports name and output; one that does not reports
        // message.
        keys << (holds ? QStringList{"name", "output"} : QStringList{"message"});
        QCOMPARE(o.keys(), sorted(keys));
        const GeneratedTheme generated =
            generateTheme(*UserColor::fromText(background), {Color::rgb(0xFF, 0x88, 0x00)}, QString());
        QCOMPARE(o.value("ok").toBool(), holds);
        QCOMPARE(o.value("promisesHold").toBool(), holds);
        // The unmet list is the same as generateTheme's own, in order.
        QCOMPARE(o.value("unmet").toArray(), QJsonArray::fromStringList(generated.unmet));
        QCOMPARE(o.value("tritanopiaSeparated").toBool(), generated.tritanopiaSeparated);
        const QJsonObject colors = o.value("colors").toObject();
        QCOMPARE(colors.size(), roleCount);
        for (const RoleInfo &role : roleTable)
            QCOMPARE(colors.value(role.prefName).toString(), HexColor::toText(generated.theme.color(role.role)));
        const ReadabilityReport report = checkReadability(generated.theme);
        const QJsonArray contrast = o.value("contrast").toArray();
        // One contrast entry per rule, in the order of the in-process report, with matching passes
        // and needed.
        QCOMPARE(contrast.size(), qsizetype(contrastRules.size()));
        for (qsizetype i = 0; i < contrast.size(); ++i) {
            const QJsonObject c = contrast.at(i).toObject();
            QCOMPARE(c.keys(), (QStringList{"against", "figure", "needed", "passes", "ratio", "role"}));
            QCOMPARE(c.value("passes").toBool(), report.contrast.at(i).passes);
            QCOMPARE(c.value("needed").toDouble(), report.contrast.at(i).needed);
        }
        const QJsonArray lookAlikes = o.value("lookalike").toArray();
        QCOMPARE(lookAlikes.size(), report.lookAlikes.size());
        // The look-alike list is empty exactly when the promises hold and tritanopia keeps the
        // colours apart.
        QCOMPARE(lookAlikes.isEmpty(), holds && generated.tritanopiaSeparated);
        if (holds) {
            QCOMPARE(o.value("output").toString(), folder.filePath(QStringLiteral("New Theme.xojo_theme")));
            QCOMPARE(o.value("name").toString(), QStringLiteral("New Theme"));
        } else {
            // The message names the first unmet promise, and nothing is written.
            QVERIFY(o.value("message").toString().contains(generated.unmet.first()));
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    void diff_data()
    {
        QTest::addColumn<QString>("change"); // what B has that A has not
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        // B differs only by its file name, which diff ignores: status 0 and no output.
        QTest::newRow("the same theme, another name") << "" << 0 << "";
        QTest::newRow("a colour, the font and the size")
            << "colour font size" << 1
            << "Code Editor Keywords Color: 0000A000 -> 10203000\nfont: \"Menlo\" -> \"Courier New\"\nsize: 13 -> 14\n";
        // The alpha byte alone is a difference: 0x80 shows as the last hex pair.
        QTest::newRow("the alpha byte alone") << "alpha" << 1 << "Code Editor Keywords Color: 0000A000 -> 0000A080\n";
        // A B that is missing, or that is not a theme, is status 2, and standard error starts with
        // its path.
        QTest::newRow("B cannot be read") << "missing" << 2 << "";
        QTest::newRow("B is no theme") << "broken" << 2 << "";
    }
    void diff()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, out);
        QTemporaryDir dir;
        Theme b = readable();
        if (change.contains(QLatin1String("colour")))
            b.setColor(Role::Keywords, Color::rgb(0x10, 0x20, 0x30));
        if (change.contains(QLatin1String("alpha")))
            b.setColor(Role::Keywords, Color::rgb(0, 0, 0xA0, 0x80));
        if (change.contains(QLatin1String("font")))
            b.font = QStringLiteral("Courier New");
        if (change.contains(QLatin1String("size")))
            b.size = 14;
        const QString first = write(dir, QStringLiteral("A.xojo_theme"), ThemeFormat::write(readable()));
        const QString second = dir.filePath(QStringLiteral("B.xojo_theme"));
        // B is written as no theme, not written at all, or written as the edited theme.
        if (change == QLatin1String("broken"))
            write(dir, QStringLiteral("B.xojo_theme"), "nothing\n");
        else if (change != QLatin1String("missing"))
            write(dir, QStringLiteral("B.xojo_theme"), ThemeFormat::write(b));
        Run r = cli({QStringLiteral("diff"), first, second});
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, out);
        if (status == 2)
            QVERIFY2(r.err.startsWith(second + QStringLiteral(": ")), qPrintable(r.err));
        else
            QVERIFY(r.err.isEmpty());

        r = cli({QStringLiteral("diff"), QStringLiteral("--json"), first, second});
        QCOMPARE(r.status, status);
        if (status == 2) {
            // The file that cannot be read, as every command reports one.
            const QJsonArray failures = QJsonDocument::fromJson(r.out.toUtf8()).array();
            // Even though a successful diff prints one object, a failure is an array holding one
            // entry, for B.
            QCOMPARE(failures.size(), 1);
            QCOMPARE(failures.first().toObject().value("file").toString(), second);
            QCOMPARE(failures.first().toObject().value("ok"), QJsonValue(false));
            QVERIFY(!failures.first().toObject().value("message").toString().isEmpty());
            return;
        }
        QJsonArray differences;
        // The expected JSON is rebuilt from the text lines. "size: 13 -> 14" gives key "size" with
        // a = 13 and b = 14 as numbers; the font loses its quotes, "\"Menlo\"" becoming "Menlo";
        // colours stay strings.
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString key = line.section(QStringLiteral(": "), 0, 0);
            QJsonValue a = line.section(QStringLiteral(": "), 1).section(QStringLiteral(" -> "), 0, 0);
            QJsonValue bValue = line.section(QStringLiteral(" -> "), 1);
            if (key == QLatin1String("font")) {
                a = a.toString().mid(1).chopped(1);
                bValue = bValue.toString().mid(1).chopped(1);
            } else if (key == QLatin1String("size")) {
                a = a.toString().toInt();
                bValue = bValue.toString().toInt();
            }
            differences.append(QJsonObject{{"key", key}, {"a", a}, {"b", bValue}});
        }
        // The whole object must match: equal, and the differences in order.
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object(),
                 (QJsonObject{{"equal", status == 0}, {"differences", differences}}));
    }

    void eachCommandHasItsHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("usage");
        QTest::newRow("show") << "show" << "Usage: diravizi-cli show [options] FILE...\n";
        QTest::newRow("check") << "check" << "Usage: diravizi-cli check [options] FILE...\n";
        QTest::newRow("list") << "list" << "Usage: diravizi-cli list [options]\n";
        QTest::newRow("convert") << "convert" << "Usage: diravizi-cli convert [options] FILE...\n";
        QTest::newRow("export") << "export" << "Usage: diravizi-cli export [options] FILE...\n";
        QTest::newRow("import") << "import" << "Usage: diravizi-cli import [options] FILE...\n";
        QTest::newRow("fix") << "fix"
                             << "Usage: diravizi-cli fix [options] FILE...\n";
        QTest::newRow("variant") << "variant"
                                 << "Usage: diravizi-cli variant [options] FILE...\n";
        QTest::newRow("generate") << "generate"
                                  << "Usage: diravizi-cli generate [options]\n";
        QTest::newRow("diff") << "diff"
                              << "Usage: diravizi-cli diff [options] A B\n";
    }
    void eachCommandHasItsHelp()
    {
        QFETCH(QString, command);
        QFETCH(QString, usage);
        const Run r = cli({command, QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(usage), qPrintable(r.out));
        // Each command's help lists the help option itself.
        QVERIFY(r.out.contains(QLatin1String("-h, --help")));
        // The overview lists it with its options.
        const Run overview = cli({QStringLiteral("--help")});
        // The overview lists each command on a line indented by two spaces, with a space after its
        // name.
        QVERIFY2(overview.out.contains(QLatin1String("\n  ") + command + QLatin1Char(' ')), qPrintable(overview.out));
    }

    // Another editor's theme given to show or check: pointed to convert.
    void showPointsOtherThemesToConvert_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        const QByteArray kde = R"({"metadata": {"name": "K"}, "text-styles": {"Normal": {"text-color": "#ffffff"}},
                                   "editor-colors": {"BackgroundColor": "#000000"}})";
        const QByteArray textMate = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>name</key><string>T</string><key>settings</key><array><dict><key>settings</key>
<dict><key>background</key><string>#000000</string></dict></dict></array></dict></plist>)";
        for (const char *command : {"show", "check"}) {
            // The format is recognised by content: "k.json" holding the other format's keys is
            // reported as that format, not as JSON by its extension.
            QTest::addRow("%s vscode", command) << command << "night owl.json" << vscodeTheme << "VS Code theme";
            QTest::addRow("%s kde in json", command) << command << "k.json" << kde << "KDE theme";
            QTest::addRow("%s kde", command) << command << "k.theme" << kde << "KDE theme";
            QTest::addRow("%s textmate", command) << command << "t.tmTheme" << textMate << "TextMate theme";
            QTest::addRow("%s base16", command)
                << command << "b.yaml" << QByteArray("scheme: B\nbase00: \"101010\"\n") << "base16 scheme";
        }
    }
    void showPointsOtherThemesToConvert()
    {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString file = write(dir, fileName, bytes);
        const Run r = cli({command, file});
        QCOMPARE(r.status, 1);
        // A path with a space is shown in single quotes in the suggested command, for example
        // 'night owl.json'.
        const QString word = fileName.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + file + QLatin1Char('\'') : file;
        QCOMPARE(r.err, QStringLiteral("%1: this is a %2; convert it with: diravizi-cli convert %3\n")
                            .arg(file, format, word));
    }

    // File names are the system's bytes; ones that are not UTF-8 are read,
    // written and shown with the odd bytes as \\xNN.
    void fileNamesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("arguments"); // for the shell; NAME is the odd file
        QTest::addColumn<QByteArray>("out");       // what standard output starts with; DIR is the folder
        QTest::addColumn<QByteArray>("written");   // the file the run writes, as bytes
        QTest::newRow("show") << QByteArray("show NAME") << QByteArray("Odd\\xFFName.xojo_theme: Odd\\xFFName\n")
                              << QByteArray();
        QTest::newRow("check") << QByteArray("check NAME")
                               << QByteArray("Odd\\xFFName.xojo_theme: Odd\\xFFName passes\n") << QByteArray();
        QTest::newRow("export") << QByteArray("export --to base16 NAME")
                                << QByteArray("Odd\\xFFName.xojo_theme -> DIR/Odd\\xFFName.yaml\n")
                                << QByteArray("Odd\xFFName.yaml");
        // Without -o, convert writes to the current folder, where the input's own name is taken,
        // so the output gets a 1.
        QTest::newRow("convert") << QByteArray("convert NAME")
                                 << QByteArray("Odd\\xFFName.xojo_theme -> DIR/Odd\\xFFName1.xojo_theme\n")
                                 << QByteArray("Odd\xFFName1.xojo_theme");
        QTest::newRow("variant") << QByteArray("variant --dark NAME")
                                 << QByteArray("Odd\\xFFName.xojo_theme -> DIR/Odd\\xFFName Dark.xojo_theme\n")
                                 << QByteArray("Odd\xFFName Dark.xojo_theme");
        // "-o ." stays in the printed path as "./".
        QTest::newRow("fix") << QByteArray("fix -o . NAME")
                             << QByteArray("Odd\\xFFName.xojo_theme -> ./Odd\\xFFName1.xojo_theme (readable already")
                             << QByteArray("Odd\xFFName1.xojo_theme");
    }
    void fileNamesThatAreNotUtf8()
    {
        QFETCH(QByteArray, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        // The canonical path, so DIR matches the folder the run prints when it starts from this
        // folder.
        const QByteArray folder = QFile::encodeName(QDir(dir.path()).canonicalPath());
        writeRawName(folder, "Odd\xFFName.xojo_theme", ThemeFormat::write(readable()));
        // The printf octal escape builds the file's name bytes in the shell, quoted as one
        // argument, so Qt never encodes it.
        arguments.replace("NAME", "\"$(printf 'Odd\\377Name.xojo_theme')\"");
        const ProcessRun r = cliProcess(dir.path(), arguments.constData());
        // Standard error is checked first, so a failure shows the program's own message.
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        // DIR becomes the folder's bytes.
        out.replace("DIR", folder);
        QVERIFY2(r.out.startsWith(out), r.out.constData());
        if (!written.isEmpty())
            QCOMPARE(::access((folder + '/' + written).constData(), F_OK), 0);
    }

    void listTakesFileNamesThatAreNotUtf8()
    {
        QTemporaryDir dir;
        // One file with a raw name and one plain, in the same library.
        writeRawName(QFile::encodeName(dir.path()), "Odd\xFFName.xojo_theme", ThemeFormat::write(readable()));
        write(dir, QStringLiteral("Plain.xojo_theme"), ThemeFormat::write(readable()));
        const Run r = cli({QStringLiteral("list"), QStringLiteral("--library"), dir.path()});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // Both the name and the path show the odd byte as the four characters \xFF. "Odd" is
        // listed before "Plain".
        QCOMPARE(r.out, QStringLiteral("Odd\\xFFName\t%1\nPlain\t%2\n")
                            .arg(dir.filePath(QStringLiteral("Odd\\xFFName.xojo_theme")),
                                 dir.filePath(QStringLiteral("Plain.xojo_theme"))));
    }
};

// QTEST_GUILESS_MAIN makes a QCoreApplication, with no GUI, and runs every private slot of
// TestCli.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
