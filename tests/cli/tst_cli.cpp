#include "cli/cli.h"

#include "format/themeformat.h"
#include "model/theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
