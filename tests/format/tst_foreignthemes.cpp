#include "format/base16theme.h"
#include "format/foreigntheme.h"
#include "format/kdetheme.h"
#include "format/scopes.h"
#include "format/textmatetheme.h"
#include "format/vscodetheme.h"

#include <QFile>
#include <QHash>
#include <QTest>

Q_DECLARE_METATYPE(Color)
Q_DECLARE_METATYPE(Role)

char *toString(const Color &c)
{
    return QTest::toString(
        QStringLiteral("#%1 (alpha %2)").arg(c.packed() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).arg(c.alpha));
}

namespace {

const QString fixtures = QStringLiteral(FOREIGN_FIXTURES);

QString fixturePath(const QString &name)
{
    return fixtures + QLatin1Char('/') + name;
}

QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// What the command line and the window hand in: files read from disk.
FileLoader diskLoader()
{
    return [](const QString &path, QString *error) -> std::optional<QByteArray> {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot be opened");
            return std::nullopt;
        }
        return f.readAll();
    };
}

FileLoader memoryLoader(const QHash<QString, QByteArray> &files)
{
    return [files](const QString &path, QString *error) -> std::optional<QByteArray> {
        if (files.contains(path))
            return files.value(path);
        *error = QStringLiteral("no such file");
        return std::nullopt;
    };
}

Conversion convertFixture(const QString &name)
{
    return convertForeignTheme(fixturePath(name), fixture(name), diskLoader());
}

// "#rrggbb" as an opaque colour, independent of the code under test.
Color hex(const char *text)
{
    return Color::fromPacked(QByteArray(text + 1).toUInt(nullptr, 16));
}

QStringList labels(const QList<Role> &roles)
{
    QStringList out;
    for (Role r : roles)
        out.append(roleInfo(r).label);
    return out;
}

QByteArray vscodeColors(const QByteArray &members)
{
    return "{\"colors\": {" + members + "}}";
}

} // namespace

class TestForeignThemes : public QObject
{
    Q_OBJECT
private slots:
    void scopeMatching_data()
    {
        QTest::addColumn<QStringList>("rules"); // rule i has a colour with red = i
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("winner"); // -1: no rule matches

        const QString kc = QStringLiteral("keyword.control");
        QTest::newRow("equal") << QStringList{kc} << kc << 0;
        QTest::newRow("prefix at a dot") << QStringList{"keyword"} << "keyword.control.if" << 0;
        QTest::newRow("prefix inside a name") << QStringList{"key"} << kc << -1;
        QTest::newRow("selector longer than scope") << QStringList{kc} << "keyword" << -1;
        QTest::newRow("longest wins, wherever it is") << QStringList{kc, "keyword", "keyword.control.if.x"} << kc << 0;
        QTest::newRow("later of equals wins") << QStringList{"keyword", "keyword", "string"} << kc << 1;
        QTest::newRow("comma list") << QStringList{"string, keyword ,comment"} << kc << 0;
        QTest::newRow("descendant selector skipped") << QStringList{"source.js keyword", "keyword"} << kc << 1;
        QTest::newRow("only descendant") << QStringList{"source keyword.control"} << kc << -1;
        QTest::newRow("exclusion skipped") << QStringList{"-keyword", "keyword -keyword.control"} << kc << -1;
        QTest::newRow("empty parts") << QStringList{",, keyword,"} << kc << 0;
        QTest::newRow("no rules") << QStringList{} << kc << -1;
    }
    void scopeMatching()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, scope);
        QFETCH(int, winner);
        ScopeRules table;
        for (int i = 0; i < rules.size(); ++i)
            table.add(rules.at(i), ForeignColor{quint8(i), 0, 0, 255}, QString());
        const auto match = table.find(scope);
        QCOMPARE(match.has_value(), winner >= 0);
        if (match)
            QCOMPARE(int(match->color.red), winner);
    }

    // The six roles every format gives the same way, from one fixture per format and layout.
    void fixedRoles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("source");

        auto row = [](const char *file, Role role, const char *color, const char *source) {
            QTest::addRow("%s %s", file, roleInfo(role).label.data())
                << QString::fromLatin1(file) << role << hex(color) << QString::fromUtf8(source);
        };
        row("vscode-dark.json", Role::Background, "#1e1e2e", "colors[\"editor.background\"]");
        row("vscode-dark.json", Role::Source, "#c0c0d0", "colors[\"editor.foreground\"]");
        row("vscode-dark.json", Role::Keywords, "#cc77ff", "scope keyword.control (rule \"keyword\")");
        row("vscode-dark.json", Role::Strings, "#99dd66", "scope string.quoted.double");
        row("vscode-dark.json", Role::Integers, "#ffaa44",
            "scope constant.numeric.integer.decimal (rule \"constant.numeric\")");
        row("vscode-dark.json", Role::Comments, "#707080", "scope comment.line.double-slash (rule \"comment\")");
        row("textmate.tmTheme", Role::Background, "#fafaf0", "global background");
        row("textmate.tmTheme", Role::Source, "#202020", "global foreground");
        row("textmate.tmTheme", Role::Keywords, "#a020a0", "scope keyword.control");
        row("textmate.tmTheme", Role::Strings, "#207020", "scope string.quoted.double (rule \"string\")");
        row("textmate.tmTheme", Role::Integers, "#b05000",
            "scope constant.numeric.integer.decimal (rule \"constant.numeric\")");
        row("textmate.tmTheme", Role::Comments, "#808070", "scope comment.line.double-slash (rule \"comment\")");
        for (const char *file : {"base16-flat.yaml", "base16-palette.yaml"}) {
            const bool flat = QByteArray(file).contains("flat");
            row(file, Role::Background, flat ? "#101418" : "#f8f8f0", "base00");
            row(file, Role::Source, flat ? "#c8ccd4" : "#383830", "base05");
            row(file, Role::Keywords, flat ? "#c678dd" : "#8030a0", "base0E");
            row(file, Role::Strings, flat ? "#98c379" : "#308030", "base0B");
            row(file, Role::Integers, flat ? "#d19a66" : "#b06010", "base09");
            row(file, Role::Comments, flat ? "#5c6370" : "#a0a098", "base03");
        }
        for (const char *file : {"kde.theme", "kde-named.json"}) {
            row(file, Role::Background, "#ffffff", "editor-colors.BackgroundColor");
            row(file, Role::Source, "#1f1c1b", "text-styles.Normal");
            row(file, Role::Keywords, "#3030a0", "text-styles.Keyword");
            row(file, Role::Strings, "#bf0303", "text-styles.String");
            row(file, Role::Integers, "#b08000", "text-styles.DecVal");
            row(file, Role::Comments, "#898887", "text-styles.Comment");
        }
    }
    void fixedRoles()
    {
        QFETCH(QString, file);
        QFETCH(Role, role);
        QFETCH(Color, color);
        QFETCH(QString, source);
        const Conversion c = convertFixture(file);
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.color(role), color);
        QCOMPARE(c.sources[size_t(role)], source);
        QVERIFY(!c.guessed.contains(role));
    }

    // What each fixture gives beyond the six fixed roles, and what it lacks.
    void wholeFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("guessed");
        QTest::addColumn<Color>("floats");
        QTest::addColumn<Color>("cursor");
        QTest::addColumn<Color>("urls");

        QTest::newRow("vscode") << "vscode-dark.json"
                                << "vscode"
                                << "Test Dark" << QStringList{"Autocomplete", "Debugger Highlight"} << hex("#ffaa44")
                                << hex("#ff00ff") << hex("#4080ff");
        QTest::newRow("textmate") << "textmate.tmTheme"
                                  << "textmate"
                                  << "Test Light" << QStringList{"Autocomplete", "Matched Block Braces", "URLs"}
                                  << hex("#b05000") << hex("#0000a0") << hex("#a020a0");
        QTest::newRow("base16 flat") << "base16-flat.yaml"
                                     << "base16"
                                     << "Test Flat" << QStringList{} << hex("#d19a66") << hex("#c8ccd4")
                                     << hex("#61afef");
        QTest::newRow("base16 palette") << "base16-palette.yaml"
                                        << "base16"
                                        << "Test Palette" << QStringList{} << hex("#b06010") << hex("#383830")
                                        << hex("#2850b0");
        QTest::newRow("kde") << "kde.theme"
                             << "kde"
                             << "Test KDE" << QStringList{"Autocomplete"} << hex("#b08010") << hex("#1f1c1b")
                             << hex("#006e28");
        QTest::newRow("kde named .json") << "kde-named.json"
                                         << "kde"
                                         << "Test KDE in JSON" << QStringList{"Autocomplete"} << hex("#b08010")
                                         << hex("#1f1c1b") << hex("#006e28");
    }
    void wholeFixtures()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(QStringList, guessed);
        QFETCH(Color, floats);
        QFETCH(Color, cursor);
        QFETCH(Color, urls);
        const Conversion c = convertFixture(file);
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.format, format);
        QCOMPARE(c.theme.name, name);
        QCOMPARE(labels(c.guessed), guessed);
        QCOMPARE(c.theme.color(Role::Floats), floats);
        QCOMPARE(c.theme.color(Role::Cursor), cursor);
        QCOMPARE(c.theme.color(Role::Urls), urls);
        QCOMPARE(c.theme.font, Theme::defaults().font);
        QCOMPARE(c.theme.size, Theme::defaults().size);
        for (const RoleInfo &info : roleTable) {
            QCOMPARE(c.theme.color(info.role).alpha, 0);
            QCOMPARE(c.sources[size_t(info.role)].isEmpty(), c.guessed.contains(info.role));
        }
    }

    void alphaBlending_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Color>("color");

        QTest::newRow("#RRGGBBAA half over black")
            << "t.json" << vscodeColors("\"editor.background\": \"#000000\", \"editor.foreground\": \"#ffffff80\"")
            << Role::Source << Color::rgb(128, 128, 128);
        QTest::newRow("#RGBA") << "t.json"
                               << vscodeColors("\"editor.background\": \"#00f\", \"editor.foreground\": \"#f008\"")
                               << Role::Source << Color::rgb(136, 0, 119);
        QTest::newRow("fully transparent shows the background")
            << "t.json"
            << vscodeColors("\"editor.background\": \"#336699\", \"editorCursor.foreground\": \"#ff000000\"")
            << Role::Cursor << Color::rgb(0x33, 0x66, 0x99);
        QTest::newRow("translucent background made opaque")
            << "t.json" << vscodeColors("\"editor.background\": \"#10203080\", \"editor.foreground\": \"#fff\"")
            << Role::Background << Color::rgb(0x10, 0x20, 0x30);
        QTest::newRow("vscode fixture bracket match")
            << "vscode-dark.json" << fixture("vscode-dark.json") << Role::Matched << Color::rgb(86, 86, 98);
        QTest::newRow("textmate selection")
            << "textmate.tmTheme" << fixture("textmate.tmTheme") << Role::Blocks << Color::rgb(187, 211, 244);
        QTest::newRow("kde #AARRGGBB") << "kde.theme" << fixture("kde.theme") << Role::Debugger
                                       << Color::rgb(255, 127, 127);
    }
    void alphaBlending()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(Role, role);
        QFETCH(Color, color);
        const Conversion c = convertForeignTheme(file, bytes, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.color(role), color);
        QVERIFY(!c.guessed.contains(role));
    }

    void include()
    {
        const Conversion c = convertFixture(QStringLiteral("vscode-child.json"));
        QVERIFY2(c.ok, qPrintable(c.error));
        // The including theme's values count over its base's; the base fills the rest.
        QCOMPARE(c.theme.color(Role::Background), hex("#101010"));
        QCOMPARE(c.sources[size_t(Role::Background)], QStringLiteral("colors[\"editor.background\"]"));
        QCOMPARE(c.theme.color(Role::Source), hex("#d0d0d0"));
        QCOMPARE(c.sources[size_t(Role::Source)], QStringLiteral("colors[\"editor.foreground\"] in vscode-base.json"));
        QCOMPARE(c.theme.color(Role::Keywords), hex("#ff5050"));
        QCOMPARE(c.sources[size_t(Role::Keywords)], QStringLiteral("scope keyword.control (rule \"keyword\")"));
        QCOMPARE(c.theme.color(Role::Strings), hex("#80c080"));
        QCOMPARE(c.sources[size_t(Role::Strings)],
                 QStringLiteral("scope string.quoted.double (rule \"string\") in vscode-base.json"));
        // The name is the including file's own, not its base's.
        QCOMPARE(c.theme.name, QStringLiteral("vscode-child"));
    }

    void tokenColorsFile()
    {
        const Conversion c = convertFixture(QStringLiteral("vscode-tokenfile.json"));
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.color(Role::Keywords), hex("#a020a0"));
        QCOMPARE(c.sources[size_t(Role::Keywords)], QStringLiteral("scope keyword.control in textmate.tmTheme"));
        // The token file's global foreground stands for a rule without a scope.
        QCOMPARE(c.theme.color(Role::Source), hex("#202020"));
        QCOMPARE(c.sources[size_t(Role::Source)], QStringLiteral("global foreground in textmate.tmTheme"));
    }

    void includeErrors_data()
    {
        QTest::addColumn<QByteArray>("theme");
        QTest::addColumn<QByteArrayList>("otherFiles"); // path, bytes, path, bytes, …
        QTest::addColumn<QString>("error");

        const QByteArray ok = vscodeColors("\"editor.background\": \"#000\"");
        QTest::newRow("missing include") << QByteArray("{\"include\": \"sub/base.json\"}") << QByteArrayList{}
                                         << "VS Code theme: include \"sub/base.json\": no such file";
        QTest::newRow("missing token file") << QByteArray("{\"tokenColors\": \"t.tmTheme\"}") << QByteArrayList{}
                                            << "VS Code theme: tokenColors \"t.tmTheme\": no such file";
        QTest::newRow("missing in an included file") << QByteArray("{\"include\": \"sub/a.json\"}")
                                                     << QByteArrayList{"/d/sub/a.json", "{\"include\": \"../b.json\"}"}
                                                     << "VS Code theme: sub/a.json: include \"b.json\": no such file";
        QTest::newRow("includes itself") << QByteArray("{\"include\": \"./theme.json\"}") << QByteArrayList{}
                                         << "VS Code theme: include cycle: theme.json → theme.json";
        QTest::newRow("cycle of two") << QByteArray("{\"include\": \"a.json\"}")
                                      << QByteArrayList{"/d/a.json", "{\"include\": \"theme.json\"}"}
                                      << "VS Code theme: include cycle: theme.json → a.json → theme.json";
        QTest::newRow("cycle further down")
            << QByteArray("{\"include\": \"a.json\"}")
            << QByteArrayList{"/d/a.json", "{\"include\": \"sub/b.json\"}", "/d/sub/b.json",
                              "{\"include\": \"/d/a.json\"}"}
            << "VS Code theme: include cycle: theme.json → a.json → sub/b.json → a.json";
        QTest::newRow("broken included file")
            << QByteArray("{\"include\": \"a.json\"}") << QByteArrayList{"/d/a.json", "{\n  \"colors\" {}\n}"}
            << "VS Code theme: a.json: line 2, column 12: missing colon";
        QTest::newRow("included file not UTF-8")
            << QByteArray("{\"include\": \"a.json\"}") << QByteArrayList{"/d/a.json", "\xff"}
            << "VS Code theme: a.json: the file is not UTF-8 text";
        QTest::newRow("include not a path")
            << QByteArray("{\"include\": 3}") << QByteArrayList{} << "VS Code theme: \"include\" is not a path";
        QByteArrayList chain;
        for (int i = 0; i < 20; ++i)
            chain << "/d/" + QByteArray::number(i) + ".json"
                  << "{\"include\": \"" + QByteArray::number(i + 1) + ".json\"}";
        const QByteArray big(9 * 1024 * 1024, ' ');
        QTest::newRow("named files too large together")
            << QByteArray("{\"include\": \"a.json\"}")
            << QByteArrayList{"/d/a.json", "{\"include\": \"b.json\"}" + big, "/d/b.json", "{}" + big}
            << "VS Code theme: the files this theme names are larger than 16 MiB together";
        QTest::newRow("include chain too long")
            << QByteArray("{\"include\": \"0.json\"}") << chain
            << "VS Code theme: 15.json: more than 16 themes included one in another";
    }
    void includeErrors()
    {
        QFETCH(QByteArray, theme);
        QFETCH(QByteArrayList, otherFiles);
        QFETCH(QString, error);
        QHash<QString, QByteArray> files;
        for (int i = 0; i + 1 < otherFiles.size(); i += 2)
            files.insert(QString::fromUtf8(otherFiles.at(i)), otherFiles.at(i + 1));
        const Conversion c = convertForeignTheme(QStringLiteral("/d/theme.json"), theme, memoryLoader(files));
        QVERIFY(!c.ok);
        QCOMPARE(c.error, error);
        QCOMPARE(c.format, QStringLiteral("vscode"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");

        const QByteArray colors = "\"colors\": {\"editor.background\": \"#000\"}";
        QTest::newRow("vscode name") << "/x/file.json"
                                     << "{\"name\": \" Night \", " + colors + "}"
                                     << "Night";
        QTest::newRow("vscode none") << "/x/My Theme.json"
                                     << "{" + colors + "}"
                                     << "My Theme";
        QTest::newRow("vscode blank") << "/x/My Theme.json"
                                      << "{\"name\": \"  \", " + colors + "}"
                                      << "My Theme";
        QTest::newRow("vscode not text") << "/x/My Theme.json"
                                         << "{\"name\": 4, " + colors + "}"
                                         << "My Theme";
        QTest::newRow("dots in the file name") << "/x/solar.dark.json"
                                               << "{" + colors + "}"
                                               << "solar.dark";
        const QByteArray plist = "<plist><dict>%1<key>settings</key><array><dict><key>settings</key><dict>"
                                 "<key>background</key><string>#000000</string></dict></dict></array></dict></plist>";
        QTest::newRow("textmate name") << "/x/f.tmTheme"
                                       << QByteArray(plist).replace("%1", "<key>name</key><string>Sky</string>")
                                       << "Sky";
        QTest::newRow("textmate none") << "/x/Sea.tmTheme" << QByteArray(plist).replace("%1", "") << "Sea";
        QTest::newRow("base16 scheme") << "/x/f.yaml" << QByteArray("scheme: Ocean\nbase00: \"000000\"\n") << "Ocean";
        QTest::newRow("base16 palette name")
            << "/x/f.yml" << QByteArray("system: base16\nname: Lake\npalette:\n  base00: \"#000000\"\n") << "Lake";
        QTest::newRow("base16 none") << "/x/pond.yml" << QByteArray("base00: \"000000\"\n") << "pond";
        QTest::newRow("kde name")
            << "/x/f.theme"
            << QByteArray(
                   "{\"metadata\": {\"name\": \"River\"}, \"editor-colors\": {\"BackgroundColor\": \"#000000\"}}")
            << "River";
        QTest::newRow("kde none") << "/x/Brook.theme"
                                  << QByteArray("{\"editor-colors\": {\"BackgroundColor\": \"#000000\"}}") << "Brook";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.name, name);
    }

    // Roles no source gives are derived and reported.
    void guessedRoles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("guessed");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Color>("color");

        const QByteArray some
            = "{\"colors\": {\"editor.background\": \"#ffffff\", \"editor.foreground\": \"#000000\"},"
              " \"tokenColors\": [{\"scope\": \"keyword\", \"settings\": {\"foreground\": \"#0000ff\"}},"
              " {\"scope\": \"constant.numeric.integer\", \"settings\": {\"foreground\": \"#008000\"}}]}";
        const QStringList someGuessed{"Strings",
                                      "Floating Point Numbers",
                                      "Comments",
                                      "Autocomplete",
                                      "Code Editor Cursor Color",
                                      "Matched Block Braces",
                                      "Unmatched Block Braces",
                                      "Debugger Highlight",
                                      "URLs",
                                      "Block Highlights"};
        auto row = [&](const char *name, Role role, Color color) {
            QTest::newRow(name) << some << someGuessed << role << color;
        };
        row("strings from source", Role::Strings, hex("#000000"));
        row("floats from integers", Role::Floats, hex("#008000"));
        row("comments half way to the background", Role::Comments, Color::rgb(128, 128, 128));
        row("autocomplete half way to the background", Role::Autocomplete, Color::rgb(128, 128, 128));
        row("cursor from source", Role::Cursor, hex("#000000"));
        row("matched a quarter towards source", Role::Matched, Color::rgb(191, 191, 191));
        row("unmatched red", Role::Unmatched, hex("#ff0000"));
        row("debugger an eighth towards source", Role::Debugger, Color::rgb(223, 223, 223));
        row("urls from keywords", Role::Urls, hex("#0000ff"));
        row("blocks from keywords", Role::Blocks, Color::rgb(179, 179, 255));

        const QStringList all{"Keywords",
                              "Strings",
                              "Integer Numbers",
                              "Floating Point Numbers",
                              "Comments",
                              "Autocomplete",
                              "Code Editor Background",
                              "Code Editor Cursor Color",
                              "Matched Block Braces",
                              "Unmatched Block Braces",
                              "Debugger Highlight",
                              "URLs",
                              "Block Highlights"};
        QTest::newRow("light text, no background: dark background")
            << vscodeColors("\"editor.foreground\": \"#eeeeee\"") << all << Role::Background << hex("#000000");
        QTest::newRow("dark text, no background: light background")
            << vscodeColors("\"editor.foreground\": \"#202020\"") << all << Role::Background << hex("#ffffff");
        QStringList allButBackground = all;
        allButBackground.removeOne(QStringLiteral("Code Editor Background"));
        allButBackground.insert(4, QStringLiteral("Source Code"));
        QTest::newRow("no text on a dark background: white text")
            << vscodeColors("\"editor.background\": \"#101010\"") << allButBackground << Role::Source << hex("#ffffff");
        QTest::newRow("urls from strings without keywords")
            << QByteArray("{\"colors\": {\"editor.background\": \"#fff\"}, \"tokenColors\": [{\"scope\": \"string\", "
                          "\"settings\": {\"foreground\": \"#a00000\"}}]}")
            << QStringList{"Keywords",
                           "Integer Numbers",
                           "Floating Point Numbers",
                           "Source Code",
                           "Comments",
                           "Autocomplete",
                           "Code Editor Cursor Color",
                           "Matched Block Braces",
                           "Unmatched Block Braces",
                           "Debugger Highlight",
                           "URLs",
                           "Block Highlights"}
            << Role::Urls << hex("#a00000");
    }
    void guessedRoles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, guessed);
        QFETCH(Role, role);
        QFETCH(Color, color);
        const Conversion c = convertForeignTheme(QStringLiteral("t.json"), bytes, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(labels(c.guessed), guessed);
        QCOMPARE(c.theme.color(role), color);
        QVERIFY(c.sources[size_t(role)].isEmpty());
    }

    // A value that is not a colour is skipped with a warning; the next source counts.
    void notColours_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("warning");

        QTest::newRow("vscode colour name")
            << "t.json"
            << vscodeColors("\"editor.background\": \"#000\", \"editorBracketMatch.border\": \"gray\", "
                            "\"editorBracketMatch.background\": \"#fff\"")
            << Role::Matched << "colors[\"editorBracketMatch.background\"]"
            << "colors[\"editorBracketMatch.border\"]: \"gray\" is not a colour";
        QTest::newRow("vscode rule")
            << "t.json"
            << QByteArray("{\"tokenColors\": [{\"scope\": \"keyword\", \"settings\": {\"foreground\": \"#12345\"}}, "
                          "{\"scope\": \"keyword.control\", \"settings\": {\"foreground\": 7}}, {\"scope\": \"storage, "
                          "keyword\", \"settings\": {\"foreground\": \"#123456\"}}]}")
            << Role::Keywords << "scope keyword.control (rule \"keyword\")"
            << "tokenColors[1]: foreground a number is not a colour";
        QTest::newRow("base16 short") << "t.yaml" << QByteArray("base00: \"abc\"\nbase0E: 123456\n") << Role::Background
                                      << QString() << "base00: \"abc\" is not a colour";
        QTest::newRow("kde rgba order")
            << "t.theme"
            << QByteArray("{\"editor-colors\": {\"BackgroundColor\": \"#fff0\", \"CurrentLine\": \"#eee\"}}")
            << Role::Debugger << "editor-colors.CurrentLine"
            << "editor-colors.BackgroundColor: \"#fff0\" is not a colour";
        QTest::newRow("textmate global")
            << "t.tmTheme"
            << QByteArray("<plist><dict><key>settings</key><array><dict><key>settings</key><dict><key>caret</"
                          "key><string>blue</string>"
                          "<key>foreground</key><string>#000</string></dict></dict></array></dict></plist>")
            << Role::Cursor << QString() << "global caret: \"blue\" is not a colour";
    }
    void notColours()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(Role, role);
        QFETCH(QString, source);
        QFETCH(QString, warning);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.sources[size_t(role)], source);
        QCOMPARE(c.guessed.contains(role), source.isEmpty());
        QVERIFY2(c.warnings.contains(warning), qPrintable(c.warnings.join(QLatin1Char('\n'))));
    }

    void notThemes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        QTest::newRow("package.json") << "package.json" << QByteArray("{\"name\": \"x\", \"version\": \"1.0.0\"}")
                                      << "VS Code theme: neither \"colors\" nor \"tokenColors\" found";
        QTest::newRow("vscode array") << "t.json" << QByteArray("[]")
                                      << "VS Code theme: the top level is not an object";
        QTest::newRow("vscode colours unknown")
            << "t.json" << vscodeColors("\"statusBar.background\": \"#000\"")
            << "VS Code theme: none of the colours this program uses is in the file";
        QTest::newRow("kde without styles") << "t.theme" << QByteArray("{\"metadata\": {\"name\": \"x\"}}")
                                            << "KDE theme: neither \"text-styles\" nor \"editor-colors\" found";
        QTest::newRow("tmTheme without settings")
            << "t.tmTheme" << QByteArray("<plist><dict><key>name</key><string>x</string></dict></plist>")
            << "TextMate theme: no settings array";
        QTest::newRow("yaml list") << "t.yaml" << QByteArray("- base00\n- base01\n")
                                   << "base16 scheme: the top level is not a mapping";
        QTest::newRow("yaml without colours") << "t.yml" << QByteArray("scheme: x\nauthor: y\n")
                                              << "base16 scheme: none of the colours this program uses is in the file";
        QTest::newRow("other extension")
            << "t.xojo_theme" << QByteArray("{}")
            << "Theme file: not a theme of another editor (.json, .tmTheme, .yaml, .yml, .theme)";
    }
    void notThemes()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY(!c.ok);
        QCOMPARE(c.error, error);
    }

    // Where a file fails to read is named by line and column (characters, from 1).
    void errorPositions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing comma")
            << "t.json"
            << QByteArray("{\n  \"name\": \"x\",\n  \"colors\": {\n    \"a\": \"#000\"\n      \"b\": \"#fff\"\n  }\n}")
            << "VS Code theme: line 5, column 7: missing comma";
        QTest::newRow("missing colon") << "t.json" << QByteArray("{\"colors\" {}}")
                                       << "VS Code theme: line 1, column 11: missing colon";
        QTest::newRow("columns count characters") << "t.json" << QByteArray("{\"name\": \"\xc3\x84\xc3\xa4\" 1}")
                                                  << "VS Code theme: line 1, column 15: missing comma";
        QTest::newRow("after a comment") << "t.json" << QByteArray("{ /* \xc3\xa4\xc3\xa4 */ \"a\": tru }")
                                         << "VS Code theme: line 1, column 17: expected a value";
        QTest::newRow("unterminated comment")
            << "t.json" << QByteArray("{\n  /* no end\n}") << "VS Code theme: line 2, column 3: unterminated comment";
        QTest::newRow("unterminated string")
            << "t.json" << QByteArray("{\"a\": \"x}") << "VS Code theme: line 1, column 7: unterminated string";
        QTest::newRow("unterminated object")
            << "t.json" << QByteArray("\n{\"a\": 1") << "VS Code theme: line 2, column 1: unterminated object";
        QTest::newRow("text after the end") << "t.json" << QByteArray("{}\n}")
                                            << "VS Code theme: line 2, column 1: text after the end of the JSON value";
        QTest::newRow("empty") << "t.json" << QByteArray("// nothing\n")
                               << "VS Code theme: line 2, column 1: no JSON value";
        QTest::newRow("byte order mark") << "t.json" << QByteArray("\xEF\xBB\xBF{\"a\" 1}")
                                         << "VS Code theme: line 1, column 6: missing colon";
        QTest::newRow("kde") << "t.theme" << QByteArray("{\n\"text-styles\": [1 2]}")
                             << "KDE theme: line 2, column 19: missing comma";
        QTest::newRow("yaml flow") << "t.yaml" << QByteArray("scheme: x\nbase00: [1, 2\nbase01: 3\n")
                                   << "base16 scheme: line 3, column 7: end of sequence flow not found";
        QTest::newRow("yaml map") << "t.yaml" << QByteArray("a: 1\n  b: \"\xc3\xa4\"\n")
                                  << "base16 scheme: line 2, column 4: illegal map value";
        QTest::newRow("plist") << "t.tmTheme" << QByteArray("<plist>\n<dict><key>a</key></dict></plist>")
                               << "TextMate theme: line 2, column 26: <key>a</key> has no value";
        QTest::newRow("xml") << "t.tmTheme" << QByteArray("<plist>\n <dict><key>a</dict>")
                             << "TextMate theme: line 2, column 21: Opening and ending tag mismatch.";
        QTest::newRow("plist element") << "t.tmTheme" << QByteArray("<plist><dict><key>a</key><color/></dict></plist>")
                                       << "TextMate theme: line 1, column 34: unknown element <color>";
    }
    void errorPositions()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY(!c.ok);
        QCOMPARE(c.error, error);
    }

    // JSON as VS Code accepts it reads as the same document without the extras.
    void jsonWithComments()
    {
        const QByteArray plain = "{\"name\": \"a // b /* c */, ]\", \"colors\": {\"editor.background\": \"#123456\"}, "
                                 "\"tokenColors\": [1, 2]}";
        const QByteArray extras
            = "// lead\n{\"name\": \"a // b /* c */, ]\", /* x */ \"colors\": {\"editor.background\": "
              "\"#123456\",}, // tail\n \"tokenColors\": [1, 2, /* , */ ],\n}";
        const Conversion a = convertForeignTheme(QStringLiteral("t.json"), plain, {});
        const Conversion b = convertForeignTheme(QStringLiteral("t.json"), extras, {});
        QVERIFY2(b.ok, qPrintable(b.error));
        QCOMPARE(b.theme.name, QStringLiteral("a // b /* c */, ]"));
        QCOMPARE(b.theme, a.theme);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        const QByteArray huge(16 * 1024 * 1024 + 1, ' ');
        const QString tooLarge = QStringLiteral(": the file is larger than 16 MiB");
        const QString notUtf8 = QStringLiteral(": the file is not UTF-8 text");
        const QString deep = QStringLiteral("nested deeper than 64 levels");
        QTest::newRow("vscode size") << "t.json" << huge << "VS Code theme" + tooLarge;
        QTest::newRow("textmate size") << "t.tmTheme" << huge << "TextMate theme" + tooLarge;
        QTest::newRow("base16 size") << "t.yaml" << huge << "base16 scheme" + tooLarge;
        QTest::newRow("kde size") << "t.theme" << huge << "KDE theme" + tooLarge;
        QTest::newRow("vscode latin-1") << "t.json" << QByteArray("{\"name\": \"caf\xe9\"}")
                                        << "VS Code theme" + notUtf8;
        QTest::newRow("textmate utf-16") << "t.tmTheme" << QByteArray("\xff\xfe<\0p\0", 6)
                                         << "TextMate theme" + notUtf8;
        QTest::newRow("base16 latin-1") << "t.yaml" << QByteArray("scheme: \xe9t\xe9\n") << "base16 scheme" + notUtf8;
        QTest::newRow("kde overlong") << "t.theme" << QByteArray("{\"a\": \"\xc0\xaf\"}") << "KDE theme" + notUtf8;

        const QByteArray json64 = "{\"a\": " + QByteArray(63, '[') + QByteArray(63, ']') + "}";
        const QByteArray json65 = "{\"a\": " + QByteArray(64, '[') + QByteArray(64, ']') + "}";
        QTest::newRow("json 64 levels") << "t.json" << json64
                                        << "VS Code theme: neither \"colors\" nor \"tokenColors\" found";
        QTest::newRow("json 65 levels") << "t.json" << json65 << "VS Code theme: line 1, column 70: " + deep;
        QTest::newRow("kde deep") << "t.theme"
                                  << "{\"text-styles\": " + QByteArray(100000, '{')
                                  << "KDE theme: line 1, column 80: " + deep;
        QByteArray plist = "<plist>";
        for (int i = 0; i < 65; ++i)
            plist += "<array>";
        QTest::newRow("plist 65 levels") << "t.tmTheme" << plist << "TextMate theme: line 1, column 463: " + deep;
        QTest::newRow("yaml flow") << "t.yaml"
                                   << "base00: " + QByteArray(64, '[') << "base16 scheme: line 1, column 71: " + deep;
        QByteArray block;
        for (int i = 0; i < 70; ++i)
            block += QByteArray(i, ' ') + "k:\n";
        QTest::newRow("yaml indentation") << "t.yaml" << block << "base16 scheme: line 64, column 65: " + deep;
        QTest::newRow("yaml compact lists")
            << "t.yaml" << QByteArray(3000, '-').replace("-", "- ") << "base16 scheme: line 1, column 127: " + deep;
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY(!c.ok);
        QCOMPARE(c.error, error);
    }

    // Deep YAML the estimate misses (a quote that is no quote to YAML) is
    // still refused, by the parser's own limit, and nothing crashes.
    void yamlDeepPastTheEstimate()
    {
        const QByteArray hidden = "base00: [a 'b" + QByteArray(5000, '[') + "\n";
        QCOMPARE(yamlTooDeepAt(hidden, 64), -1);
        const Conversion c = convertForeignTheme(QStringLiteral("t.yaml"), hidden, {});
        QVERIFY(!c.ok);
        QVERIFY2(c.error.startsWith(QLatin1String("base16 scheme: line 1, column ")), qPrintable(c.error));
    }

    void detection_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("json") << "a/b.json" << true;
        QTest::newRow("tmTheme") << "Monokai.tmTheme" << true;
        QTest::newRow("tmtheme lower case") << "x.tmtheme" << true;
        QTest::newRow("yaml") << "x.yaml" << true;
        QTest::newRow("yml") << "x.YML" << true;
        QTest::newRow("theme") << "x.theme" << true;
        QTest::newRow("xojo_theme") << "x.xojo_theme" << false;
        QTest::newRow("no extension") << "json" << false;
        QTest::newRow("plist") << "x.plist" << false;
    }
    void detection()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, foreign);
        QCOMPARE(isForeignThemeFile(fileName), foreign);
    }

    // The file dialog offers every recognised extension, all together and one format at a time.
    void formatFilter()
    {
        const QStringList filters = foreignFormatFilter().split(QStringLiteral(";;"));
        QCOMPARE(filters.size(), 5);
        QStringList perFormat;
        for (const QString &f : filters.mid(1)) {
            const QString patterns = f.section(QLatin1Char('('), 1).chopped(1);
            perFormat += patterns.split(QLatin1Char(' '));
        }
        QCOMPARE(perFormat, filters.first().section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' ')));
        for (const QString &pattern : perFormat)
            QVERIFY2(isForeignThemeFile(QStringLiteral("x") + pattern.mid(1)), qPrintable(pattern));
        QVERIFY(!isForeignThemeFile(QStringLiteral("x.xojo_theme")));
    }
};

QTEST_GUILESS_MAIN(TestForeignThemes)
#include "tst_foreignthemes.moc"
