#include "cli/cli.h"

#include "format/foreigntheme.h"
#include "format/themeformat.h"
#include "model/theme.h"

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

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Run r;
    r.status = runCli(QStringList{QStringLiteral("diravizi-cli")} + arguments, out, err);
    r.out = QString::fromUtf8(out.data());
    r.err = QString::fromUtf8(err.data());
    return r;
}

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
    Theme t = Theme::defaults();
    t.setColor(Role::Keywords, Color::rgb(0, 0, 160));
    t.setColor(Role::Strings, Color::rgb(0, 100, 0));
    t.setColor(Role::Integers, Color::rgb(140, 40, 0));
    t.setColor(Role::Floats, Color::rgb(140, 40, 0));
    t.setColor(Role::Comments, Color::rgb(100, 60, 110));
    t.setColor(Role::Autocomplete, Color::rgb(120, 120, 120));
    t.setColor(Role::Matched, Color::rgb(120, 120, 200));
    t.setColor(Role::Urls, Color::rgb(0, 60, 200));
    t.setColor(Role::Debugger, Color::rgb(230, 230, 230));
    t.setColor(Role::Blocks, Color::rgb(220, 235, 255));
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

Theme readBack(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ThemeFormat::parse(f.readAll(), Theme::defaults()).theme;
}

// A VS Code theme named `name` on a background, written for these tests.
QByteArray namedTheme(const char *name, const char *background)
{
    return QByteArray(R"({"name": ")") + name + R"(", "colors": {"editor.background": ")" + background
        + R"(", "editor.foreground": "#E0E0E0"}})";
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

Conversion readForeign(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return convertForeignTheme(path, f.readAll(), {});
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A file whose name is bytes that are not UTF-8, made without Qt's decoding.
QByteArray writeRawName(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = folder + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write a file with a raw name");
    ::close(fd);
    return path;
}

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
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + QLatin1String(shellArguments),
             QStringLiteral(DIRAVIZI_CLI)});
    if (!p.waitForFinished(30000))
        qFatal("diravizi-cli did not finish");
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing") << QStringList{} << 2 << "Usage: diravizi-cli COMMAND";
        QTest::newRow("unknown command") << QStringList{"paint"} << 2 << "unknown command \"paint\"";
        QTest::newRow("show without files") << QStringList{"show"} << 2 << "no theme file given";
        QTest::newRow("check without files") << QStringList{"check", "--json"} << 2 << "no theme file given";
        QTest::newRow("unknown option") << QStringList{"show", "--colour", "a"} << 2 << "Unknown option 'colour'";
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
        r = cli({QStringLiteral("check"), QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QLatin1String("--strict")));
    }

    void showJsonFollowsTheSchema()
    {
        QTemporaryDir dir;
        const QString good = write(dir, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(readable()));
        const QString bad = write(dir, QStringLiteral("Bad.xojo_theme"), "nothing\nhere\n");
        const Run r = cli({QStringLiteral("show"), QStringLiteral("--json"), good, bad});
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 2);
        const QJsonObject first = all.at(0).toObject();
        QCOMPARE(first.keys(), (QStringList{"colors", "file", "font", "name", "ok", "size"}));
        QCOMPARE(first.value("file").toString(), good);
        QCOMPARE(first.value("ok").toBool(), true);
        QCOMPARE(first.value("name").toString(), QStringLiteral("Night"));
        QCOMPARE(first.value("font").toString(), QStringLiteral("Menlo"));
        QCOMPARE(first.value("size").toInteger(), 13);
        const QJsonObject colors = first.value("colors").toObject();
        QCOMPARE(colors.size(), roleCount);
        QCOMPARE(colors.value("Code Editor Keywords Color").toString(), QStringLiteral("0000A000"));
        QCOMPARE(colors.value("Code Editor Source Matching Color").toString(), QStringLiteral("DCEBFF00"));
        const QJsonObject second = all.at(1).toObject();
        QCOMPARE(second.keys(), (QStringList{"file", "message", "ok"}));
        QCOMPARE(second.value("ok").toBool(), false);
        QCOMPARE(second.value("message").toString(), QStringLiteral("This is not a valid Xojo theme!"));
        QCOMPARE(r.err, bad + QStringLiteral(": This is not a valid Xojo theme!\n"));
    }

    void showListsEachFile()
    {
        QTemporaryDir dir;
        const QString good = write(dir, QStringLiteral("Night.xojo_theme"), ThemeFormat::write(readable()));
        const Run r = cli({QStringLiteral("show"), good});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith(good + QStringLiteral(": Night\n")));
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("Keywords +#0000A0\n"))));
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("Size +13\n"))));
        QVERIFY(r.err.isEmpty());
    }

    void listShowsTheLibraryAndWritesNothing()
    {
        QTemporaryDir dir;
        write(dir, QStringLiteral("b.xojo_theme"), ThemeFormat::write(readable()));
        write(dir, QStringLiteral("A.xojo_theme"), ThemeFormat::write(readable()));
        write(dir, QStringLiteral("Broken.xojo_theme"), "nothing\n");
        write(dir, QStringLiteral(".A.xojo_theme.diravizi-Ab12Cd"), "left over");
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const Run r = cli({QStringLiteral("list"), QStringLiteral("--library"), dir.path()});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QStringLiteral("A\t%1\nb\t%2\n")
                            .arg(QDir::toNativeSeparators(dir.filePath("A.xojo_theme")),
                                 QDir::toNativeSeparators(dir.filePath("b.xojo_theme"))));
        QCOMPARE(r.err, dir.filePath("Broken.xojo_theme") + QStringLiteral(": This is not a valid Xojo theme!\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        const Run missing = cli({QStringLiteral("list"), QStringLiteral("--library"), dir.filePath("none")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.startsWith(dir.filePath("none") + QStringLiteral(": ")));
    }

    void checkStatus_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("status");
        QTest::newRow("readable") << "" << false << 0;
        QTest::newRow("readable, strict") << "" << true << 0;
        QTest::newRow("faint comments") << "comments" << false << 1;
        QTest::newRow("look-alike keywords") << "lookalike" << false << 0;
        QTest::newRow("look-alike keywords, strict") << "lookalike" << true << 1;
    }
    void checkStatus()
    {
        QFETCH(QString, change);
        QFETCH(bool, strict);
        QFETCH(int, status);
        Theme t = readable();
        if (change == QLatin1String("comments"))
            t.setColor(Role::Comments, Color::rgb(200, 200, 200));
        else if (change == QLatin1String("lookalike"))
            t.setColor(Role::Keywords, t.color(Role::Strings));
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("T.xojo_theme"), ThemeFormat::write(t));
        QStringList arguments{QStringLiteral("check"), file};
        if (strict)
            arguments << QStringLiteral("--strict");
        const Run r = cli(arguments);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out.startsWith(file + (status == 0 ? QStringLiteral(": T passes") : QStringLiteral(": T fails"))),
                 true);
        QCOMPARE(r.out.contains(QLatin1String("FAIL  Comments")), change == QLatin1String("comments"));
        QCOMPARE(r.out.contains(QLatin1String("alike Keywords and Strings look alike")),
                 change == QLatin1String("lookalike"));
    }

    void checkJsonFollowsTheSchema()
    {
        Theme t = readable();
        t.setColor(Role::Comments, Color::rgb(200, 200, 200));
        t.setColor(Role::Keywords, t.color(Role::Strings));
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("T.xojo_theme"), ThemeFormat::write(t));
        const QString missing = dir.filePath(QStringLiteral("none.xojo_theme"));
        const Run r = cli({QStringLiteral("check"), QStringLiteral("--json"), file, missing});
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 2);
        const QJsonObject o = all.at(0).toObject();
        QCOMPARE(o.keys(), (QStringList{"contrast", "file", "lookalike", "name", "ok", "passes"}));
        QCOMPARE(o.value("passes").toBool(), false);
        const QJsonArray contrast = o.value("contrast").toArray();
        QCOMPARE(contrast.size(), 13);
        const QJsonObject comments = contrast.at(5).toObject();
        QCOMPARE(comments.keys(), (QStringList{"against", "needed", "passes", "ratio", "role"}));
        QCOMPARE(comments.value("role").toString(), QStringLiteral("Code Editor Comments Color"));
        QCOMPARE(comments.value("against").toString(), QStringLiteral("Code Editor Background"));
        QCOMPARE(comments.value("needed").toDouble(), 4.5);
        QCOMPARE(comments.value("passes").toBool(), false);
        QCOMPARE(comments.value("ratio").toDouble(), 1.67); // #C8C8C8 on white, two decimals
        const QJsonObject alike = o.value("lookalike").toArray().at(0).toObject();
        QCOMPARE(alike.value("roles").toArray(),
                 (QJsonArray{"Code Editor Keywords Color", "Code Editor Strings Color"}));
        QCOMPARE(alike.value("vision").toString(), QStringLiteral("normal"));
        QCOMPARE(alike.value("distance").toDouble(), 0.0);
        QCOMPARE(all.at(1).toObject().value("ok").toBool(), false);
        QVERIFY(all.at(1).toObject().value("message").toString().startsWith(
            QLatin1String("Sorry, but there's something wrong with this theme! Error: ")));
    }

    void convertWritesATheme()
    {
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        const Run r = cli({QStringLiteral("convert"), QStringLiteral("-o"), out.path(), file});
        QCOMPARE(r.status, 0);
        const QString target = out.filePath(QStringLiteral("Harbour Night.xojo_theme"));
        QVERIFY2(r.out.startsWith(file + QStringLiteral(" -> ") + target + QLatin1Char('\n')), qPrintable(r.out));
        QVERIFY(r.out.contains(QLatin1String("  guessed: ")));
        const Theme t = readBack(target);
        QCOMPARE(t.color(Role::Background), Color::rgb(0x10, 0x20, 0x30));
        QCOMPARE(t.color(Role::Keywords), Color::rgb(0xFF, 0x88, 0x00));
        QCOMPARE(t.color(Role::Cursor), Color::rgb(0xFF, 0xCC, 0x00));
    }

    void convertReplacesOnlyWithForce()
    {
        QTemporaryDir in, out;
        const QString file = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        const QString target = write(out, QStringLiteral("mine.xojo_theme"), "my own file");
        Run r = cli({QStringLiteral("convert"), QStringLiteral("-o"), target, file});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(file + QStringLiteral(": ") + target + QStringLiteral(" exists")), qPrintable(r.err));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("my own file"));
        kept.close();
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
        write(library, QStringLiteral("Harbour Night.xojo_theme"), ThemeFormat::write(readable()));
        const Run r = cli({QStringLiteral("import"), QStringLiteral("--library"), library.path(), file});
        QCOMPARE(r.status, 0);
        const QString added = library.filePath(QStringLiteral("Harbour Night1.xojo_theme"));
        QVERIFY2(r.out.startsWith(file + QStringLiteral(" -> Harbour Night1\t")), qPrintable(r.out));
        QCOMPARE(readBack(added).color(Role::Background), Color::rgb(0x10, 0x20, 0x30));
        QFile kept(library.filePath(QStringLiteral("Harbour Night.xojo_theme")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), ThemeFormat::write(readable())); // never replaced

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
        for (const char *command : {"convert", "export"}) {
            QTest::addRow("%s, one name thrice", command)
                << command << QStringList{} << false << 0 << QStringList{"Night", "Night1", "Night2"};
            QTest::addRow("%s, --force replaces what was there", command)
                << command << QStringList{"Night", "Night1"} << true << 0 << QStringList{"Night", "Night2", "Night3"};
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
        const QList<Color> backgrounds{Color::rgb(0x10, 0x10, 0x10), Color::rgb(0x20, 0x20, 0x20),
                                       Color::rgb(0x30, 0x30, 0x30)};
        for (int i = 0; i < 3; ++i) {
            const QString hex = QStringLiteral("#%1%1%1").arg(16 * (i + 1), 2, 16);
            if (exporting) {
                // Theme files take their names from their files: one folder each.
                Theme t = readable();
                t.setColor(Role::Background, backgrounds.at(i));
                QDir(in.path()).mkdir(QString::number(i));
                inputs << write(in, QStringLiteral("%1/Night.xojo_theme").arg(i), ThemeFormat::write(t));
            } else {
                inputs << write(in, QStringLiteral("%1.json").arg(i), namedTheme("Night", qPrintable(hex)));
            }
        }
        for (const QString &name : before)
            write(out, name + extension, "there before");
        QStringList arguments{command, QStringLiteral("--json"), QStringLiteral("-o"), out.path()};
        if (exporting)
            arguments << QStringLiteral("--to") << QStringLiteral("vscode");
        if (force)
            arguments << QStringLiteral("--force");
        const Run r = cli(arguments + inputs);
        QCOMPARE(r.status, status);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject o = all.at(i).toObject();
            QCOMPARE(o.value("file").toString(), inputs.at(i));
            QCOMPARE(o.value("ok").toBool(), !outputs.at(i).isEmpty());
            if (outputs.at(i).isEmpty())
                continue;
            const QString output = out.filePath(outputs.at(i) + extension);
            QCOMPARE(o.value("output").toString(), output);
            const Color background = exporting ? readForeign(output).theme.color(Role::Background)
                                               : readBack(output).color(Role::Background);
            QCOMPARE(background, backgrounds.at(i));
        }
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
        QTest::newRow("convert -o the input") << QStringList{"convert", "-o", "IN/Night.json", "IN/Night.json"} << 1
                                              << QStringList{};
        QTest::newRow("export -o the input")
            << QStringList{"export", "--to", "textmate", "-o", "IN/Night.xojo_theme", "IN/Night.xojo_theme"} << 1
            << QStringList{};
        QTest::newRow("export beside the inputs")
            << QStringList{"export", "--to", "vscode", "-o", "IN/", "IN/Night.xojo_theme", "IN/Night.json"} << 0
            << QStringList{"Night1.json", "Night2.json"};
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
        const QStringList before = QDir(in.path()).entryList(QDir::Files);
        arguments.replaceInStrings(QStringLiteral("IN/"), in.path() + QLatin1Char('/'));
        arguments << QStringLiteral("--force");
        const QString current = QDir::currentPath();
        QDir::setCurrent(in.path());
        const Run r = cli(arguments);
        QDir::setCurrent(current);
        QCOMPARE(r.status, status);
        if (status != 0)
            QVERIFY2(r.err.contains(QLatin1String("is an input; nothing was written")), qPrintable(r.err));
        QCOMPARE(contents(in.filePath(QStringLiteral("Night.xojo_theme"))), theme);
        QCOMPARE(contents(in.filePath(QStringLiteral("Night.json"))), namedTheme("Night", "#102030"));
        QCOMPARE(QDir(in.path()).entryList(QDir::Files), sorted(before + written));
    }

    void exportWritesEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("vscode") << "vscode" << ".json";
        QTest::newRow("textmate") << "textmate" << ".tmTheme";
        QTest::newRow("kde") << "kde" << ".theme";
        QTest::newRow("base16") << "base16" << ".yaml";
    }
    void exportWritesEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QTemporaryDir in, out;
        const QString good = write(in, QStringLiteral("Night: \"Owl\".xojo_theme"), ThemeFormat::write(readable()));
        const QString bad = write(in, QStringLiteral("Bad.xojo_theme"), "nothing\nhere\n");
        const QString foreign = write(in, QStringLiteral("harbour.json"), vscodeTheme);
        Run r = cli({QStringLiteral("export"), QStringLiteral("--to"), format, QStringLiteral("--json"),
                     QStringLiteral("-o"), out.path(), good, bad, foreign});
        QCOMPARE(r.status, 1);
        const QJsonArray all = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(all.size(), 3);
        // The file name made safe as for a converted theme; the name inside is the theme's.
        const QString output = out.filePath(QStringLiteral("Night- -Owl-") + extension);
        QCOMPARE(all.at(0).toObject(), (QJsonObject{{"file", good}, {"ok", true}, {"output", output},
                                                   {"format", format}}));
        const Conversion c = readForeign(output);
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.format, format);
        QCOMPARE(c.theme.name, QStringLiteral("Night: \"Owl\""));
        QCOMPARE(c.theme.color(Role::Keywords), readable().color(Role::Keywords));
        QCOMPARE(all.at(1).toObject().keys(), (QStringList{"file", "message", "ok"}));
        QCOMPARE(all.at(1).toObject().value("message").toString(), QStringLiteral("This is not a valid Xojo theme!"));
        const QString converted = out.filePath(QStringLiteral("Harbour Night") + extension);
        QCOMPARE(all.at(2).toObject().value("output").toString(), converted);
        QCOMPARE(readForeign(converted).theme.color(Role::Background), Color::rgb(0x10, 0x20, 0x30));

        // Without -o, into the current folder.
        QTemporaryDir here;
        const QString current = QDir::currentPath();
        QDir::setCurrent(here.path());
        r = cli({QStringLiteral("export"), QStringLiteral("--to"), format, good});
        QDir::setCurrent(current);
        QCOMPARE(r.status, 0);
        QVERIFY(QFile::exists(here.filePath(QStringLiteral("Night- -Owl-") + extension)));
    }

    void exportUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("no format") << QStringList{"export", "a.xojo_theme"}
                                   << "diravizi-cli export: --to is needed (vscode, textmate, base16, kde)";
        QTest::newRow("unknown format")
            << QStringList{"export", "--to", "vim", "a.xojo_theme"}
            << "diravizi-cli export: unknown format \"vim\" (vscode, textmate, base16, kde)";
        QTest::newRow("no files") << QStringList{"export", "--to", "kde"} << "diravizi-cli export: no theme file given";
        QTest::newRow("no folder") << QStringList{"export", "--to", "kde", "-o", "/nonexistent/x", "a", "b"}
                                   << "diravizi-cli export: /nonexistent/x: there is no such folder";
    }
    void exportUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const Run r = cli(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, says + QLatin1Char('\n'));
        QVERIFY(r.out.isEmpty());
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
    }
    void eachCommandHasItsHelp()
    {
        QFETCH(QString, command);
        QFETCH(QString, usage);
        const Run r = cli({command, QStringLiteral("--help")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(usage), qPrintable(r.out));
        QVERIFY(r.out.contains(QLatin1String("-h, --help")));
        // The overview lists it with its options.
        const Run overview = cli({QStringLiteral("--help")});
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
        QTest::newRow("convert") << QByteArray("convert NAME")
                                 << QByteArray("Odd\\xFFName.xojo_theme -> DIR/Odd\\xFFName1.xojo_theme\n")
                                 << QByteArray("Odd\xFFName1.xojo_theme");
    }
    void fileNamesThatAreNotUtf8()
    {
        QFETCH(QByteArray, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(QDir(dir.path()).canonicalPath());
        writeRawName(folder, "Odd\xFFName.xojo_theme", ThemeFormat::write(readable()));
        arguments.replace("NAME", "\"$(printf 'Odd\\377Name.xojo_theme')\"");
        const ProcessRun r = cliProcess(dir.path(), arguments.constData());
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        out.replace("DIR", folder);
        QVERIFY2(r.out.startsWith(out), r.out.constData());
        if (!written.isEmpty())
            QCOMPARE(::access((folder + '/' + written).constData(), F_OK), 0);
    }

    void listTakesFileNamesThatAreNotUtf8()
    {
        QTemporaryDir dir;
        writeRawName(QFile::encodeName(dir.path()), "Odd\xFFName.xojo_theme", ThemeFormat::write(readable()));
        write(dir, QStringLiteral("Plain.xojo_theme"), ThemeFormat::write(readable()));
        const Run r = cli({QStringLiteral("list"), QStringLiteral("--library"), dir.path()});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Odd\\xFFName\t%1\nPlain\t%2\n")
                            .arg(dir.filePath(QStringLiteral("Odd\\xFFName.xojo_theme")),
                                 dir.filePath(QStringLiteral("Plain.xojo_theme"))));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
