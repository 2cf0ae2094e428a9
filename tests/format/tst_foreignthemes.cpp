/*
 * Tests how theme files of other editors are converted into the program's Theme, from the
 * scope-selector matcher and the colour parsers up to whole fixture files checked against stored
 * reference text. Most tests pass convertForeignTheme a path, whose extension picks the format,
 * the file's bytes, and a FileLoader for files the theme includes. An empty loader is passed where
 * nothing is included. A Conversion reports success or an error, the theme, per-role source text
 * (empty for a guessed role), the guessed roles and the warnings, and describe() flattens all of
 * these into the reference text. Further tests cover limits on size, depth and counts, error
 * positions, file-type detection and the dialog filters.
 */
#include "format/base16theme.h"
#include "format/foreigntheme.h"
#include "format/jetbrainstheme.h"
#include "format/kdetheme.h"
#include "format/scopes.h"
#include "format/sublimecolor.h"
#include "format/textmatetheme.h"
#include "format/themeformats.h"
#include "format/vscodetheme.h"
#include "format/xmltext.h"
#include "format/xcodetheme.h"
#include "model/readability.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <functional>

// Color and Role are QTest data columns fetched with QFETCH, and that requires them to be
// registered as metatypes.
Q_DECLARE_METATYPE(Color)
Q_DECLARE_METATYPE(Role)

char *toString(const Color &c)
{
    // QCOMPARE uses this to print colours that differ. It shows the low 24 bits of packed() as six
    // zero-padded hex digits, then the alpha field, so a difference in alpha alone is still
    // visible.
    return QTest::toString(
        QStringLiteral("#%1 (alpha %2)").arg(c.packed() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).arg(c.alpha));
}

namespace {

// Folder of the fixture theme files. Besides single lookups, several data functions list this
// folder to build their rows.
const QString fixtures = QStringLiteral(FOREIGN_FIXTURES);

QString fixturePath(const QString &name)
{
    return fixtures + QLatin1Char('/') + name;
}

QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    // A missing fixture stops the whole test run with qFatal instead of failing a single row.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// What the command line and the window hand in: files read from disk.
FileLoader diskLoader()
{
    // If the file cannot be opened, the loader returns no bytes and a short reason, which the
    // converter puts into its error text for that include.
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
    // Serves files from the hash by exact path. The keys must be the absolute paths the converter
    // resolves, such as "/d/a.json" for an include of "a.json" from "/d/theme.json". Any other
    // path gets "no such file".
    return [files](const QString &path, QString *error) -> std::optional<QByteArray> {
        if (files.contains(path))
            return files.value(path);
        *error = QStringLiteral("no such file");
        return std::nullopt;
    };
}

Conversion convertFixture(const QString &name)
{
    // Converts a fixture by its real path with diskLoader, so an include or a token file resolves
    // next to it in the fixtures folder.
    return convertForeignTheme(fixturePath(name), fixture(name), diskLoader());
}

// "#rrggbb" as an opaque colour, independent of the code under test.
Color hex(const char *text)
{
    // text + 1 skips the "#", and the six digits parse as 0xRRGGBB. The value has nothing above 24
    // bits, so "#202830" gives fromPacked 0x202830. Converted themes carry the same alpha 0, as
    // wholeFixtures checks.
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
    // Builds the smallest JSON theme: an object with only a colors member, no name and no token
    // rules.
    return "{\"colors\": {" + members + "}}";
}

// A conversion as a reference file holds it: everything the converter
// decides, one thing a line.
QString describe(const Conversion &c)
{
    // A failed conversion gives only the format and error lines. A successful one gives name, font
    // and size, then one line per role in roleTable order with its colour as #RRGGBB (alpha left
    // out) and its source or "(guessed)", then the guessed list and the warnings.
    QString out = QStringLiteral("format: %1\n").arg(c.format);
    if (!c.ok)
        return out + QStringLiteral("error: %1\n").arg(c.error);
    out += QStringLiteral("name: %1\nfont: %2\nsize: %3\n").arg(c.theme.name, c.theme.font).arg(c.theme.size);
    for (const RoleInfo &info : roleTable) {
        const Color color = c.theme.color(info.role);
        const QString source = c.sources[size_t(info.role)];
        out += QStringLiteral("%1: %2 %3\n")
                   .arg(QString(info.label), QString::asprintf("#%02X%02X%02X", color.red, color.green, color.blue),
                        source.isEmpty() ? QStringLiteral("(guessed)") : source);
    }
    out += QStringLiteral("guessed: %1\n").arg(labels(c.guessed).join(QStringLiteral(", ")));
    for (const QString &w : c.warnings)
        out += QStringLiteral("warning: %1\n").arg(w);
    return out;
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
        // Each row adds its rules in order. winner is the index of the rule whose colour the table
        // returns, read back from the red component.
        QTest::newRow("equal") << QStringList{kc} << kc << 0;
        QTest::newRow("prefix at a dot") << QStringList{"keyword"} << "keyword.control.if" << 0;
        // Selectors match whole labels only, so "key" is no prefix of "keyword" and nothing
        // matches.
        QTest::newRow("prefix inside a name") << QStringList{"key"} << kc << -1;
        QTest::newRow("selector longer than scope") << QStringList{kc} << "keyword" << -1;
        // "keyword.control.if.x" is longer than the scope, so it cannot match. Of the two that do
        // match, "keyword.control" has two labels against one, and it wins even though it comes
        // first.
        QTest::newRow("longest wins, wherever it is") << QStringList{kc, "keyword", "keyword.control.if.x"} << kc << 0;
        // Rules 0 and 1 use the same selector, so they rank equally and the later one, rule 1,
        // wins.
        QTest::newRow("later of equals wins") << QStringList{"keyword", "keyword", "string"} << kc << 1;
        // One rule with a comma list matches through its "keyword" alternative. The blanks around
        // the names do not matter.
        QTest::newRow("comma list") << QStringList{"string, keyword ,comment"} << kc << 0;
        // A role's scope stands alone: a selector that needs a scope around it does not match.
        QTest::newRow("descendant selector needs its context")
            << QStringList{"source.js keyword", "keyword"} << kc << 1;
        QTest::newRow("only descendant") << QStringList{"source keyword.control"} << kc << -1;
        // "-keyword" excludes every keyword scope, and "keyword -keyword.control" excludes exactly
        // this one, so neither rule applies.
        QTest::newRow("negation and exclusion matching")
            << QStringList{"-keyword", "keyword -keyword.control"} << kc << -1;
        // Empty alternatives between commas are skipped, not refused, so the lone "keyword" still
        // matches.
        QTest::newRow("empty parts") << QStringList{",, keyword,"} << kc << 0;
        QTest::newRow("no rules") << QStringList{} << kc << -1;
        const QString dq = QStringLiteral("string.quoted.double");
        QTest::newRow("exclusion not matching") << QStringList{"string -string.unquoted"} << dq << 0;
        QTest::newRow("exclusion matching") << QStringList{"string -string.unquoted"} << "string.unquoted.heredoc"
                                            << -1;
        // Rule 1 ranks by "string", one label. Rule 0 has "string.quoted", two labels, so rule 0
        // wins although rule 1 comes later.
        QTest::newRow("exclusion length is the first name's")
            << QStringList{"string.quoted", "string -string.unquoted.heredoc"} << dq << 0;
        QTest::newRow("exclusion as long as another, later")
            << QStringList{"string", "string -string.unquoted.heredoc"} << dq << 1;
        // A "-" with blanks on both sides still reads as an exclusion. keyword.control is not
        // keyword.operator, so the rule matches.
        QTest::newRow("minus apart") << QStringList{"keyword - keyword.operator"} << kc << 0;
        QTest::newRow("second exclusion matching") << QStringList{"keyword -keyword.operator -keyword.control"} << kc
                                                   << -1;
        // The excluded part "keyword.operator source" does not match the lone scope, so the rule
        // keeps its match through "keyword".
        QTest::newRow("exclusion of a descendant path") << QStringList{"keyword -keyword.operator source"} << kc << 0;
        // A trailing "-" makes the selector invalid, and an invalid selector matches nothing.
        QTest::newRow("trailing minus") << QStringList{"keyword -"} << kc << -1;
        QTest::newRow("tabs between") << QStringList{"string\t-string.unquoted"} << dq << 0;

        // An exclusion of a group, as popular Sublime Text schemes write their keyword rule.
        const QString monokai = QStringLiteral(
            "keyword - (source.c keyword.operator | source.c++ keyword.operator | source.objc keyword.operator), "
            "keyword.operator.word");
        QTest::newRow("group excluded, a keyword") << QStringList{monokai} << kc << 0;
        // keyword.operator.new has no source.c around it, so the grouped exclusion does not apply
        // and the "keyword" alternative matches.
        QTest::newRow("group excluded, an operator alone") << QStringList{monokai} << "keyword.operator.new" << 0;
        QTest::newRow("group excluded, an operator in C")
            << QStringList{monokai} << "source.c keyword.operator.arithmetic" << -1;
        QTest::newRow("group excluded, an operator in C++")
            << QStringList{monokai} << "source.c++ meta.block keyword.operator" << -1;
        // The group excludes the first alternative here, but the second comma alternative,
        // "keyword.operator.word", has no exclusion and matches the innermost scope.
        QTest::newRow("group excluded, a word operator in C")
            << QStringList{monokai} << "source.c keyword.operator.word" << 0;
        QTest::newRow("group excluded, a keyword in C") << QStringList{monokai} << "source.c keyword.control" << 0;
        // Both rules match with one label of the deepest scope, so the later one wins.
        QTest::newRow("group excluded, then a later keyword rule") << QStringList{monokai, "keyword"} << kc << 1;

        // Specificity, as TextMate ranks matches: the deepest scope matched first,
        // then the most of it, then the same outwards; the later rule of equals.
        const QString php = QStringLiteral("text.html source.php string.quoted.double");
        QTest::newRow("more labels of the deepest scope") << QStringList{"string.quoted", "string"} << php << 0;
        QTest::newRow("more labels, later") << QStringList{"string", "string.quoted"} << php << 1;
        // "string" matches the deepest scope of the path and "source.php" only a middle one. The
        // deeper match wins even though "source.php" has more labels.
        QTest::newRow("a deeper scope over a shallower one") << QStringList{"string", "source.php"} << php << 0;
        QTest::newRow("a context over none") << QStringList{"source string", "string"} << php << 0;
        // Rule 1 has two labels of the deepest scope against rule 0's one, and that outranks rule
        // 0's extra context.
        QTest::newRow("labels of the deepest before context")
            << QStringList{"source.php string", "string.quoted"} << php << 1;
        QTest::newRow("a longer context") << QStringList{"text source string", "source string"} << php << 0;
        QTest::newRow("a more specific context") << QStringList{"source.php string", "source string"} << php << 0;
        // "-comment" matches because something is absent, which ranks below any named match, so
        // "string" wins although it comes first.
        QTest::newRow("a negation is the weakest match") << QStringList{"string", "-comment"} << php << 0;
        QTest::newRow("a negation alone") << QStringList{"-comment"} << php << 0;
        QTest::newRow("the best alternative counts")
            << QStringList{"string.quoted", "comment | string.quoted.double"} << php << 1;
        // The exclusion ranks by what it keeps, "string.quoted.double" with three labels, and that
        // beats "string.quoted" with two.
        QTest::newRow("an exclusion counts its kept part")
            << QStringList{"string.quoted.double - comment", "string.quoted"} << php << 0;
        QTest::newRow("an intersection counts its best part")
            << QStringList{"string.quoted", "text & string"} << php << 0;
        // ">" and a blank give the same rank here, so the later rule wins.
        QTest::newRow("child over descendant, equal") << QStringList{"source > string", "source string"} << php << 1;
    }

    // The selector grammar as TextMate and Sublime Text read it, against scope paths.
    void selectorGrammar_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("path"); // scopes separated by blanks, outermost first
        QTest::addColumn<int>("expected"); // 1 matches, 0 does not, -1 is not a selector

        // Each row is named by its selector and path, so a failing row shows its input directly.
        auto row = [](const char *selector, const char *path, int expected) {
            QTest::addRow("%s | %s", selector, path)
                << QString::fromUtf8(selector) << QString::fromUtf8(path) << expected;
        };
        const char *php = "source.php meta.block.php keyword.control.php";
        row("keyword", "keyword.control.php", 1);
        row("keyword.control", "keyword.control.php", 1);
        // Labels are matched from the start of the scope, so "control" does not match
        // "keyword.control.php".
        row("control", "keyword.control.php", 0);
        row("keyword.cont", "keyword.control.php", 0);
        row("keyword.control.php.embedded", "keyword.control.php", 0);
        row("meta keyword", php, 1);
        // Order along the path matters: "keyword meta" asks for a meta scope inside the keyword,
        // and the path has none.
        row("keyword meta", php, 0);
        row("source keyword", php, 1);
        row("source meta keyword", php, 1);
        row("text | meta", "source.php meta.block.php", 1);
        // A comma list works as alternatives here too. Neither "text" nor "meta" is in
        // "source.php", so there is no match.
        row("text, meta", "source.php", 0);
        row("source & meta", "source.php meta.block.php", 1);
        row("source & text", "source.php meta.block.php", 0);
        row("source - meta", "source.php meta.block.php", 0);
        row("source - text", "source.php meta.block.php", 1);
        row("source -text", "source.php", 1);
        row("-meta", "source.php", 1);
        row("-source", "source.php", 0);
        // Two negations cancel out, so the selector matches where "source" does.
        row("- - source", "source.php", 1);
        row("(text | source) & meta", "source.php meta.block.php", 1);
        row("(text | source) & meta", "source.php", 0);
        // "-" binds tighter than "|", "&" tighter than "-".
        row("string - string.unquoted | comment", "comment.line", 1);
        row("string - string.unquoted | comment", "string.unquoted", 0);
        // With "&" binding before "-", this reads string - (string.unquoted & text) | comment. The
        // path has no text scope, so nothing is excluded and "string" matches.
        row("string - string.unquoted & text | comment", "string.unquoted", 1);
        // Here the path does have a text scope, so the exclusion applies, and "comment" does not
        // match either.
        row("string - string.unquoted & text | comment", "text.plain string.unquoted", 0);
        // Groups in groups.
        const char *nested = "((string | comment) - (string.unquoted | (comment.block - comment.block.documentation)))";
        // The innermost "comment.block" matches, but "- comment.block.documentation" takes it out
        // again. The outer exclusion therefore does not apply, and "comment" keeps the match.
        row(nested, "comment.block.documentation", 1);
        // A plain comment.block is not taken out by the innermost exclusion, so the outer one
        // removes it.
        row(nested, "comment.block", 0);
        row(nested, "string.unquoted.heredoc", 0);
        row(nested, "string.quoted", 1);
        row(nested, "comment.line", 1);
        row("(((keyword)))", "keyword.control", 1);
        // The direct child, the ends of the path, any one label.
        row("meta > keyword", "meta.a keyword.b", 1);
        row("meta > keyword", "meta.a source.b keyword.b", 0);
        // A child match may use any meta/keyword pair along the path. Here meta.b is directly
        // followed by keyword.b.
        row("meta > keyword", "meta.a keyword.x meta.b keyword.b", 1);
        row("meta keyword", "meta.a source.b keyword.b", 1);
        // "^" ties the first scope to the outermost end of the path, so a text scope in front of
        // it stops the match.
        row("^source keyword", "source.a keyword.b", 1);
        row("^source keyword", "text.x source.a keyword.b", 0);
        row("source$", "source.a keyword.b", 0);
        row("keyword$", "source.a keyword.b", 1);
        // "*" stands for exactly one label, so "source.embedded", with nothing between the two,
        // does not match.
        row("source.*.embedded", "source.php.embedded.html", 1);
        row("source.*.embedded", "source.embedded", 0);
        row("*", "anything", 1);
        // A leading "L:" or "B:" is accepted, and in these rows the match goes on as for the
        // selector after it.
        row("L:source", "source.a", 1);
        row("B:(comment | string)", "string.a", 1);
        row("source.c++ keyword", "source.c++ keyword.operator", 1);
        row("comment.line.double-slash", "comment.line.double-slash.xojo", 1);
        // Not selectors.
        for (const char *broken : {"", " ", "keyword -", "(keyword", "keyword)", "a | | b", "a >", "> a", "a &", "()",
                                   "a $ b", "a, (b", "^", "-"})
            row(broken, "keyword.control", -1);
        // Nesting is bounded: deep groups are refused, not recursed into.
        const QByteArray deep = QByteArray(200, '(') + "keyword" + QByteArray(200, ')');
        QTest::newRow("200 groups deep") << QString::fromLatin1(deep) << "keyword.control" << -1;
        const QByteArray deepNot = QByteArray(200, '-') + "keyword";
        QTest::newRow("200 negations deep") << QString::fromLatin1(deepNot) << "keyword.control" << -1;
        const QByteArray wide = QByteArray("comment | ").repeated(4000) + "keyword";
        // 4001 alternatives are accepted and 5001 refused, so the limit on names lies between
        // those counts.
        QTest::newRow("4001 alternatives") << QString::fromLatin1(wide) << "keyword.control" << 1;
        // Nor are selectors of more names than real ones hold taken into memory.
        const QByteArray huge = QByteArray("comment | ").repeated(5000) + "keyword";
        QTest::newRow("5001 alternatives") << QString::fromLatin1(huge) << "keyword.control" << -1;
        const QByteArray descendants = QByteArray("source ").repeated(5000) + "keyword";
        QTest::newRow("5001 descendants") << QString::fromLatin1(descendants) << "keyword.control" << -1;
    }
    void selectorGrammar()
    {
        QFETCH(QString, selector);
        QFETCH(QString, path);
        QFETCH(int, expected);
        // Rows with -1 also expect no match, so an invalid selector has to match nothing.
        const ScopeSelector parsed(selector);
        QCOMPARE(parsed.isValid(), expected >= 0);
        QCOMPARE(parsed.match(path.split(QLatin1Char(' '), Qt::SkipEmptyParts)).has_value(), expected == 1);
    }

    // A comma separates alternatives only outside brackets.
    void selectorAlternatives()
    {
        // Commas inside brackets stay in their alternative. Outer blanks are trimmed and the empty
        // piece between ",," is dropped, which leaves three views into the input.
        QCOMPARE(::selectorAlternatives(u" a , (b, c) - d,, e (f,g)"),
                 (QList<QStringView>{u"a", u"(b, c) - d", u"e (f,g)"}));
    }
    void scopeMatching()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, scope);
        QFETCH(int, winner);
        // The table is built with the one scope it will be asked about. find() is then asked for
        // that scope.
        ScopeRules table({scope});
        // Red holds the rule index. The quint8 cast allows up to 256 rules per row, far more than
        // any row here has.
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

        // source is the text the converter records for where a colour came from. Rows are named by
        // file and role label.
        auto row = [](const char *file, Role role, const char *color, const QByteArray &source) {
            QTest::addRow("%s %s", file, roleInfo(role).label.data())
                << QString::fromLatin1(file) << role << hex(color) << QString::fromUtf8(source);
        };
        row("vscode-settings.json", Role::Background, "#202830", "settings global background");
        row("vscode-settings.json", Role::Source, "#e0e4e8", "settings global foreground");
        // A "(rule ...)" part appears when the matching selector differs from the scope asked for.
        // The .tmTheme keyword row below has none, because there the selector is the scope itself.
        row("vscode-settings.json", Role::Keywords, "#e07050", "scope keyword.control (rule \"keyword\")");
        row("vscode-settings.json", Role::Strings, "#90c070", "scope string.quoted.double (rule \"string\")");
        row("vscode-settings.json", Role::Integers, "#c090e0",
            "scope constant.numeric.integer.decimal (rule \"constant.numeric\")");
        row("vscode-settings.json", Role::Comments, "#708090", "scope comment.line.double-slash (rule \"comment\")");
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
        // Both base16 layouts use the same base slots with different colours, told apart by "flat"
        // in the file name.
        for (const char *file : {"base16-flat.yaml", "base16-palette.yaml"}) {
            const bool flat = QByteArray(file).contains("flat");
            row(file, Role::Background, flat ? "#101418" : "#f8f8f0", "base00");
            row(file, Role::Source, flat ? "#c8ccd4" : "#383830", "base05");
            row(file, Role::Keywords, flat ? "#c678dd" : "#8030a0", "base0E");
            row(file, Role::Strings, flat ? "#98c379" : "#308030", "base0B");
            row(file, Role::Integers, flat ? "#d19a66" : "#b06010", "base09");
            row(file, Role::Comments, flat ? "#5c6370" : "#a0a098", "base03");
        }
        row("jetbrains-dark.icls", Role::Background, "#2b2b2b", "attributes TEXT BACKGROUND");
        row("jetbrains-dark.icls", Role::Source, "#a9b7c6", "attributes TEXT FOREGROUND");
        row("jetbrains-dark.icls", Role::Keywords, "#cc7832", "attributes DEFAULT_KEYWORD FOREGROUND");
        // The string attribute inherits through two baseAttributes steps, and the source names the
        // chain with arrows.
        row("jetbrains-dark.icls", Role::Strings, "#6a8759",
            "attributes DEFAULT_STRING FOREGROUND (from TEST_STRING_BASE → TEST_STRING_ROOT)");
        row("jetbrains-dark.icls", Role::Integers, "#0097bb", "attributes DEFAULT_NUMBER FOREGROUND");
        row("jetbrains-dark.icls", Role::Comments, "#808080", "attributes DEFAULT_LINE_COMMENT FOREGROUND");
        row("jetbrains-light.xml", Role::Background, "#ffffff", "attributes TEXT BACKGROUND");
        row("jetbrains-light.xml", Role::Source, "#000000", "attributes TEXT FOREGROUND");
        row("jetbrains-light.xml", Role::Keywords, "#000080", "attributes DEFAULT_KEYWORD FOREGROUND");
        row("jetbrains-light.xml", Role::Strings, "#008000", "attributes DEFAULT_STRING FOREGROUND");
        const char *sublime = "sublime-harbour.sublime-color-scheme";
        row(sublime, Role::Background, "#1b2b34", "globals background");
        row(sublime, Role::Source, "#d9d9d9", "globals foreground");
        row(sublime, Role::Keywords, "#c5a5c5", "scope keyword.control (rule \"keyword\")");
        row(sublime, Role::Strings, "#4db34d", "scope string.quoted.double (rule \"string -string.unquoted\")");
        row(sublime, Role::Integers, "#ffcc33", "scope constant.numeric.integer.decimal (rule \"constant.numeric\")");
        row(sublime, Role::Comments, "#65737e", "scope comment.line.double-slash (rule \"comment\")");
        const char *xcode = "xcode-midnight.xccolortheme";
        const QByteArray syntax = "DVTSourceTextSyntaxColors xcode.syntax.";
        row(xcode, Role::Background, "#1a1f29", "DVTSourceTextBackground");
        row(xcode, Role::Source, "#dddedf", syntax + "plain"); // 85 % white over the background
        row(xcode, Role::Keywords, "#fc5ea3", syntax + "keyword");
        row(xcode, Role::Strings, "#fc6b5c", syntax + "string");
        row(xcode, Role::Integers, "#d9c97d", syntax + "number");
        row(xcode, Role::Comments, "#808c99", syntax + "comment");
        // The .json file gives the same colours from the same keys as the .theme file.
        // wholeFixtures shows it is read with the "kde" format.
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
        // Each of these six roles has to come from the file with exactly this source text and must
        // not appear among the guessed roles.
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

        // After the name come the guessed role labels in role order, then the expected Floats,
        // Cursor and Urls colours.
        QTest::newRow("vscode") << "vscode-dark.json"
                                << "vscode"
                                << "Test Dark" << QStringList{"Autocomplete", "Debugger Highlight"} << hex("#ffaa44")
                                << hex("#ff00ff") << hex("#4080ff");
        QTest::newRow("textmate") << "textmate.tmTheme"
                                  << "textmate"
                                  << "Test Light" << QStringList{"Autocomplete", "Matched Block Braces", "URLs"}
                                  << hex("#b05000") << hex("#0000a0") << hex("#a020a0");
        // Both base16 layouts fill every role from their slots, so their guessed lists are empty.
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
        // Every role comes out with alpha 0, as hex() builds colours. A role has an empty source
        // exactly when it is listed as guessed.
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

        // #ffffff at opacity 0x80 over black gives 255 × 128 / 255 = 128 in each channel.
        QTest::newRow("#RRGGBBAA half over black")
            << "t.json" << vscodeColors("\"editor.background\": \"#000000\", \"editor.foreground\": \"#ffffff80\"")
            << Role::Source << Color::rgb(128, 128, 128);
        // Short forms repeat each digit, so #f008 is red at opacity 0x88 = 136 over #0000ff. Red
        // becomes 136 and blue 255 − 136 = 119.
        QTest::newRow("#RGBA") << "t.json"
                               << vscodeColors("\"editor.background\": \"#00f\", \"editor.foreground\": \"#f008\"")
                               << Role::Source << Color::rgb(136, 0, 119);
        QTest::newRow("fully transparent shows the background")
            << "t.json"
            << vscodeColors("\"editor.background\": \"#336699\", \"editorCursor.foreground\": \"#ff000000\"")
            << Role::Cursor << Color::rgb(0x33, 0x66, 0x99);
        // Nothing lies under the background, so its alpha is dropped and its colour kept as
        // written.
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
        // No loader is given, because none of these inputs includes another file.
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
        // A colour read from the including file has a bare source, and one taken from the base
        // ends with " in " and the base's file name.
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
        // A tokenColors value that is a file name makes the converter read that file, here the
        // .tmTheme fixture, and the sources name it.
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
        // Missing files are reported with the include text as written, followed by the loader's
        // own reason.
        QTest::newRow("missing include") << QByteArray("{\"include\": \"sub/base.json\"}") << QByteArrayList{}
                                         << "VS Code theme: include \"sub/base.json\": no such file";
        QTest::newRow("missing token file") << QByteArray("{\"tokenColors\": \"t.tmTheme\"}") << QByteArrayList{}
                                            << "VS Code theme: tokenColors \"t.tmTheme\": no such file";
        // sub/a.json includes "../b.json", which resolves to /d/b.json. It is named relative to
        // the root theme's folder, as "b.json".
        QTest::newRow("missing in an included file") << QByteArray("{\"include\": \"sub/a.json\"}")
                                                     << QByteArrayList{"/d/sub/a.json", "{\"include\": \"../b.json\"}"}
                                                     << "VS Code theme: sub/a.json: include \"b.json\": no such file";
        // "./theme.json" resolves to the theme itself. Cycle chains name each file relative to /d.
        QTest::newRow("includes itself") << QByteArray("{\"include\": \"./theme.json\"}") << QByteArrayList{}
                                         << "VS Code theme: include cycle: theme.json → theme.json";
        QTest::newRow("cycle of two") << QByteArray("{\"include\": \"a.json\"}")
                                      << QByteArrayList{"/d/a.json", "{\"include\": \"theme.json\"}"}
                                      << "VS Code theme: include cycle: theme.json → a.json → theme.json";
        // Each include resolves against its own file's folder. sub/b.json's absolute "/d/a.json"
        // leads back to a.json, and the chain ends at the first file seen twice.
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
        // A chain 0.json → 1.json → … → 19.json, each file including the next.
        QByteArrayList chain;
        for (int i = 0; i < 20; ++i)
            chain << "/d/" + QByteArray::number(i) + ".json"
                  << "{\"include\": \"" + QByteArray::number(i + 1) + ".json\"}";
        // Two files of about 9 MiB each: each is under the 16 MiB limit for one file, but together
        // they hold about 18 MiB.
        const QByteArray big(9 * 1024 * 1024, ' ');
        QTest::newRow("named files too large together")
            << QByteArray("{\"include\": \"a.json\"}")
            << QByteArrayList{"/d/a.json", "{\"include\": \"b.json\"}" + big, "/d/b.json", "{}" + big}
            << "VS Code theme: the files this theme names are larger than 16 MiB together";
        // theme.json includes 0.json, and 0.json to 15.json already make 16 included themes. The
        // error is raised at 15.json, whose include would be the seventeenth.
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
        // otherFiles is read as path, bytes pairs. The i + 1 bound ignores an odd entry left at
        // the end.
        for (int i = 0; i + 1 < otherFiles.size(); i += 2)
            files.insert(QString::fromUtf8(otherFiles.at(i)), otherFiles.at(i + 1));
        // The theme sits at /d/theme.json, so relative includes resolve under /d, where the memory
        // loader's keys live.
        const Conversion c = convertForeignTheme(QStringLiteral("/d/theme.json"), theme, memoryLoader(files));
        QVERIFY(!c.ok);
        QCOMPARE(c.error, error);
        // Even when an include fails, the result names the format chosen from the extension.
        QCOMPARE(c.format, QStringLiteral("vscode"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");

        const QByteArray colors = "\"colors\": {\"editor.background\": \"#000\"}";
        // A name member is trimmed. When it is missing, blank or not a string, the file name
        // without its last extension is used instead.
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
        // Only the last extension is removed, so "solar.dark.json" gives "solar.dark".
        QTest::newRow("dots in the file name") << "/x/solar.dark.json"
                                               << "{" + colors + "}"
                                               << "solar.dark";
        // The plist template gets an optional name entry in place of %1. The single settings
        // dictionary supplies the one colour the conversion needs.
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
        const QByteArray text = "<attributes><option name=\"TEXT\"><value><option name=\"BACKGROUND\" value=\"0\"/>"
                                "</value></option></attributes>";
        QTest::newRow("jetbrains name") << "/x/f.icls" << "<scheme name=\"Marsh\">" + text + "</scheme>" << "Marsh";
        QTest::newRow("jetbrains none") << "/x/Fen.icls" << "<scheme>" + text + "</scheme>" << "Fen";
        // A blank scheme name also falls back to the file name.
        QTest::newRow("jetbrains .xml") << "/x/Bog.xml" << "<scheme name=\" \">" + text + "</scheme>" << "Bog";
        QTest::newRow("sublime name")
            << "/x/f.sublime-color-scheme"
            << QByteArray("{\"name\": \"Cove\", \"globals\": {\"background\": \"#000\"}}") << "Cove";
        QTest::newRow("sublime none") << "/x/Bay.sublime-color-scheme"
                                      << QByteArray("{\"globals\": {\"background\": \"#000\"}}") << "Bay";
        // For .xccolortheme the file name is used even when the plist has a name entry.
        QTest::newRow("xcode: the file's name")
            << "/x/Inlet (Dark).xccolortheme"
            << QByteArray("<plist><dict><key>name</key><string>Not this</string><key>DVTSourceTextBackground</key>"
                          "<string>0 0 0 1</string></dict></plist>")
            << "Inlet (Dark)";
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

        // White background, black text, blue keywords and green integers. All other roles have to
        // be derived, and they are reported in the order of someGuessed.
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
        // Every row in this group shares the same input and guessed list. Only the role checked
        // and its colour change.
        auto row = [&](const char *name, Role role, Color color) {
            QTest::newRow(name) << some << someGuessed << role << color;
        };
        // Each derived from the colours given, then moved only as far as the
        // verdict asks: strings like the source code would look alike.
        row("strings from source", Role::Strings, hex("#181818"));
        // Floats take the integers' colour unchanged.
        row("floats from integers", Role::Floats, hex("#008000"));
        // Half way, #808080, is 3.9:1 on white: darkened to 4.5.
        row("comments half way to the background", Role::Comments, hex("#767676"));
        // The same half-way grey that comments have to darken, #808080, stays as it is for
        // autocomplete.
        row("autocomplete half way to the background", Role::Autocomplete, Color::rgb(128, 128, 128));
        row("cursor from source", Role::Cursor, hex("#000000"));
        // A quarter of the way, #BFBFBF, is 1.8:1: darkened to 3.
        row("matched a quarter towards source", Role::Matched, hex("#949494"));
        row("unmatched red", Role::Unmatched, hex("#ff0000"));
        // An eighth of the way from white towards black: 255 − 255 / 8 = 223.1, rounded to 223.
        row("debugger an eighth towards source", Role::Debugger, Color::rgb(223, 223, 223));
        row("urls from keywords", Role::Urls, hex("#0000ff"));
        // 179 lies 70 % of the way from the keyword's 0 to the background's 255: 255 × 0.7 =
        // 178.5, rounded up.
        row("blocks from keywords", Role::Blocks, Color::rgb(179, 179, 255));

        // With a single colour given, every other role is guessed. The list follows the role order
        // that labels() keeps.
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
        // With no background given, a light foreground gets a black background and a dark
        // foreground a white one.
        QTest::newRow("light text, no background: dark background")
            << vscodeColors("\"editor.foreground\": \"#eeeeee\"") << all << Role::Background << hex("#000000");
        QTest::newRow("dark text, no background: light background")
            << vscodeColors("\"editor.foreground\": \"#202020\"") << all << Role::Background << hex("#ffffff");
        QStringList allButBackground = all;
        allButBackground.removeOne(QStringLiteral("Code Editor Background"));
        // In role order, Source Code sits between Floating Point Numbers and Comments. That is
        // index 4 once the background's label is removed.
        allButBackground.insert(4, QStringLiteral("Source Code"));
        QTest::newRow("no text on a dark background: white text")
            << vscodeColors("\"editor.background\": \"#101010\"") << allButBackground << Role::Source << hex("#ffffff");
        // There are no keywords to take URLs from, so they come from the strings' #a00000 and end
        // up as #880000.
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
                           "Block Highlights"} // The strings' colour, moved apart from them.
            << Role::Urls << hex("#880000");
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
        // A guessed role carries no source text.
        QVERIFY(c.sources[size_t(role)].isEmpty());
        // No guess makes the theme hard to read.
        const ReadabilityReport report = checkReadability(c.theme);
        QVERIFY2(report.passes(), qPrintable(readabilitySummary(report)));
    }

    // A value that is not a colour is skipped with a warning; the next source counts.
    void notColours_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("warning");

        // "gray" is refused here, so Matched takes the next key, the bracket-match background, and
        // the refusal shows as a warning.
        QTest::newRow("vscode colour name")
            << "t.json"
            << vscodeColors("\"editor.background\": \"#000\", \"editorBracketMatch.border\": \"gray\", "
                            "\"editorBracketMatch.background\": \"#fff\"")
            << Role::Matched << "colors[\"editorBracketMatch.background\"]"
            << "colors[\"editorBracketMatch.border\"]: \"gray\" is not a colour";
        // The first rule's "#12345" has five digits, and the second rule's foreground is a number.
        // Keywords end up with the source shown, and warnings count the rules from 0.
        QTest::newRow("vscode rule")
            << "t.json"
            << QByteArray("{\"tokenColors\": [{\"scope\": \"keyword\", \"settings\": {\"foreground\": \"#12345\"}}, "
                          "{\"scope\": \"keyword.control\", \"settings\": {\"foreground\": 7}}, {\"scope\": \"storage, "
                          "keyword\", \"settings\": {\"foreground\": \"#123456\"}}]}")
            << Role::Keywords << "scope keyword.control (rule \"keyword\")"
            << "tokenColors[1]: foreground a number is not a colour";
        // base00 holds three digits and is refused, so Background has no source and is guessed.
        QTest::newRow("base16 short") << "t.yaml" << QByteArray("base00: \"abc\"\nbase0E: 123456\n") << Role::Background
                                      << QString() << "base00: \"abc\" is not a colour";
        // "#fff0" is refused rather than read with alpha last, and the debugger colour comes from
        // CurrentLine.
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
        // A role whose expected source is empty must be listed as guessed, and a role with a
        // source must not be.
        QCOMPARE(c.guessed.contains(role), source.isEmpty());
        QVERIFY2(c.warnings.contains(warning), qPrintable(c.warnings.join(QLatin1Char('\n'))));
    }

    void notThemes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        // package.json is valid JSON, but it has neither colors nor tokenColors, so the reader
        // refuses it instead of guessing every role.
        QTest::newRow("package.json") << "package.json" << QByteArray("{\"name\": \"x\", \"version\": \"1.0.0\"}")
                                      << "VS Code theme: neither \"colors\" nor \"tokenColors\" found";
        QTest::newRow("vscode array") << "t.json" << QByteArray("[]")
                                      << "VS Code theme: the top level is not an object";
        // A colors object that holds only keys the program does not use counts as no theme at all.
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
        QTest::newRow("icls of another root") << "t.icls" << QByteArray("<?xml version=\"1.0\"?>\n<plist/>")
                                              << "JetBrains colour scheme: line 2, column 9: the root element is "
                                                 "<plist>, not <scheme>";
        // An .xml file is read only when its root element is <scheme>. Any other root gets this
        // error, which explains what .xml is taken for.
        QTest::newRow("xml of another root")
            << "t.xml" << QByteArray("<project><scheme/></project>")
            << "Theme file: not a theme of another editor (an .xml file is read when it is a JetBrains colour "
               "scheme, with the root element <scheme>)";
        QTest::newRow("icls without colours") << "t.icls" << QByteArray("<scheme name=\"x\"><colors/></scheme>")
                                              << "JetBrains colour scheme: none of the colours this program uses is "
                                                 "in the file";
        QTest::newRow("sublime without globals or rules")
            << "t.sublime-color-scheme" << QByteArray("{\"name\": \"x\", \"variables\": {}}")
            << "Sublime Text colour scheme: neither \"globals\" nor \"rules\" found";
        QTest::newRow("sublime array") << "t.sublime-color-scheme" << QByteArray("[]")
                                       << "Sublime Text colour scheme: the top level is not an object";
        QTest::newRow("xcode array") << "t.xccolortheme" << QByteArray("<plist><array/></plist>")
                                     << "Xcode colour theme: the property list is not a dictionary";
        QTest::newRow("xcode without colours")
            << "t.xccolortheme" << QByteArray("<plist><dict><key>DVTFontAndColorVersion</key><integer>1</integer>"
                                              "</dict></plist>")
            << "Xcode colour theme: neither \"DVTSourceTextSyntaxColors\" nor \"DVTSourceTextBackground\" found";
        // The format of FormatId::Xojo has no reader in this converter, so its extension is
        // refused with the list of accepted ones.
        QTest::newRow("other extension")
            << "t.xojo_theme" << QByteArray("{}")
            << "Theme file: not a theme of another editor (.json, .tmTheme, .yaml, .yml, .theme, .icls, .xml, "
               ".sublime-color-scheme, .xccolortheme)";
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
        // Column 11 is the "{" that stands where the colon should be.
        QTest::newRow("missing colon") << "t.json" << QByteArray("{\"colors\" {}}")
                                       << "VS Code theme: line 1, column 11: missing colon";
        // The four bytes between the quotes are two characters, so "1" is at column 15. Counting
        // bytes would give 17.
        QTest::newRow("columns count characters") << "t.json" << QByteArray("{\"name\": \"\xc3\x84\xc3\xa4\" 1}")
                                                  << "VS Code theme: line 1, column 15: missing comma";
        // The comment is skipped but still counted, so "tru" starts at column 17.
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
        // The byte order mark is not counted: "1" is the sixth character after it.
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
        // The wording of this message is QXmlStreamReader's, passed through after the position.
        QTest::newRow("xml") << "t.tmTheme" << QByteArray("<plist>\n <dict><key>a</dict>")
                             << "TextMate theme: line 2, column 21: Opening and ending tag mismatch.";
        QTest::newRow("plist element") << "t.tmTheme" << QByteArray("<plist><dict><key>a</key><color/></dict></plist>")
                                       << "TextMate theme: line 1, column 34: unknown element <color>";
        QTest::newRow("icls tag mismatch")
            << "t.icls" << QByteArray("<scheme name=\"x\">\n  <colors>\n    <option name=\"A\" value=\"1\">\n  </colors>")
            << "JetBrains colour scheme: line 4, column 12: Opening and ending tag mismatch.";
        QTest::newRow("icls cut short") << "t.icls" << QByteArray("<scheme name=\"x\">\n  <attributes>\n")
                                        << "JetBrains colour scheme: line 3, column 1: Premature end of document.";
        QTest::newRow("xml scheme broken") << "t.xml" << QByteArray("<scheme>\n<colors><option name=\"a\"></colors>")
                                           << "JetBrains colour scheme: line 2, column 35: Opening and ending tag "
                                              "mismatch.";
        // Comments are allowed in .sublime-color-scheme files too, and they do not move the
        // position of the missing comma.
        QTest::newRow("sublime missing comma")
            << "t.sublime-color-scheme" << QByteArray("{\n  // x\n  \"globals\": {\"background\": \"#000\"}\n  \"rules\": []\n}")
            << "Sublime Text colour scheme: line 4, column 3: missing comma";
        QTest::newRow("xcode key without value")
            << "t.xccolortheme" << QByteArray("<plist>\n<dict>\n<key>DVTSourceTextBackground</key></dict></plist>")
            << "Xcode colour theme: line 3, column 42: <key>DVTSourceTextBackground</key> has no value";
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
        // The second document adds leading and trailing line comments, block comments, trailing
        // commas in objects and arrays, and comment markers inside a string, which must stay part
        // of the name.
        const Conversion a = convertForeignTheme(QStringLiteral("t.json"), plain, {});
        const Conversion b = convertForeignTheme(QStringLiteral("t.json"), extras, {});
        QVERIFY2(b.ok, qPrintable(b.error));
        QCOMPARE(b.theme.name, QStringLiteral("a // b /* c */, ]"));
        // The two themes compare equal as a whole, so the extras changed nothing.
        QCOMPARE(b.theme, a.theme);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        // One byte over 16 MiB. Every format refuses it with the same size message after its own
        // prefix.
        const QByteArray huge(16 * 1024 * 1024 + 1, ' ');
        const QString tooLarge = QStringLiteral(": the file is larger than 16 MiB");
        const QString notUtf8 = QStringLiteral(": the file is not UTF-8 text");
        const QString deep = QStringLiteral("nested deeper than 64 levels");
        QTest::newRow("vscode size") << "t.json" << huge << "VS Code theme" + tooLarge;
        QTest::newRow("textmate size") << "t.tmTheme" << huge << "TextMate theme" + tooLarge;
        QTest::newRow("base16 size") << "t.yaml" << huge << "base16 scheme" + tooLarge;
        QTest::newRow("kde size") << "t.theme" << huge << "KDE theme" + tooLarge;
        QTest::newRow("jetbrains size") << "t.icls" << huge << "JetBrains colour scheme" + tooLarge;
        QTest::newRow("sublime size") << "t.sublime-color-scheme" << huge << "Sublime Text colour scheme" + tooLarge;
        QTest::newRow("xcode size") << "t.xccolortheme" << huge << "Xcode colour theme" + tooLarge;
        QTest::newRow("jetbrains latin-1") << "t.icls" << QByteArray("<scheme name=\"caf\xe9\"/>")
                                           << "JetBrains colour scheme" + notUtf8;
        QTest::newRow("sublime latin-1") << "t.sublime-color-scheme" << QByteArray("{\"name\": \"caf\xe9\"}")
                                         << "Sublime Text colour scheme" + notUtf8;
        QTest::newRow("xcode latin-1") << "t.xccolortheme" << QByteArray("<plist>\xe9</plist>")
                                       << "Xcode colour theme" + notUtf8;
        QTest::newRow("vscode latin-1") << "t.json" << QByteArray("{\"name\": \"caf\xe9\"}")
                                        << "VS Code theme" + notUtf8;
        // The length is passed so the zero bytes stay in the array. A UTF-16 byte order mark
        // counts as not UTF-8.
        QTest::newRow("textmate utf-16") << "t.tmTheme" << QByteArray("\xff\xfe<\0p\0", 6)
                                         << "TextMate theme" + notUtf8;
        QTest::newRow("base16 latin-1") << "t.yaml" << QByteArray("scheme: \xe9t\xe9\n") << "base16 scheme" + notUtf8;
        // An overlong form is refused as not UTF-8, just as a Latin-1 byte is.
        QTest::newRow("kde overlong") << "t.theme" << QByteArray("{\"a\": \"\xc0\xaf\"}") << "KDE theme" + notUtf8;

        // The outer "{" makes one level, so 63 "[" reach 64 levels and are accepted, while 64 "["
        // reach 65.
        const QByteArray json64 = "{\"a\": " + QByteArray(63, '[') + QByteArray(63, ']') + "}";
        const QByteArray json65 = "{\"a\": " + QByteArray(64, '[') + QByteArray(64, ']') + "}";
        QTest::newRow("json 64 levels") << "t.json" << json64
                                        << "VS Code theme: neither \"colors\" nor \"tokenColors\" found";
        // `{"a": ` fills columns 1 to 6, so the 64th "[", which opens level 65, is at column 70.
        QTest::newRow("json 65 levels") << "t.json" << json65 << "VS Code theme: line 1, column 70: " + deep;
        // The same count for an unclosed document: 16 characters come before the braces, so the
        // 64th "{" is at column 80.
        QTest::newRow("kde deep") << "t.theme"
                                  << "{\"text-styles\": " + QByteArray(100000, '{')
                                  << "KDE theme: line 1, column 80: " + deep;
        QByteArray plist = "<plist>";
        for (int i = 0; i < 65; ++i)
            plist += "<array>";
        // Column 463 is just past the 65th <array>: 7 characters of <plist>, plus 65 × 7, plus 1.
        QTest::newRow("plist 65 levels") << "t.tmTheme" << plist << "TextMate theme: line 1, column 463: " + deep;
        QTest::newRow("yaml flow") << "t.yaml"
                                   << "base00: " + QByteArray(64, '[') << "base16 scheme: line 1, column 71: " + deep;
        QByteArray block;
        // Line i is indented i − 1 blanks, so each key opens a mapping one level deeper than the
        // one before.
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

    // Files of 16 MiB shaped to cost the parsers most are refused with a
    // message before the parser builds them, or read keeping little: the
    // time and memory are measured by bench_convert, not here.
    void hugeInputs_data()
    {
        // The file is `head`, `unit` again and again up to `size`, then
        // `tail`: built by the test, one at a time.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mib");
        QTest::addColumn<QByteArrayList>("parts"); // head, unit, tail
        QTest::addColumn<QString>("error"); // empty: converted

        auto fill = [](const QByteArray &head, const QByteArray &unit, const QByteArray &tail) {
            return QByteArrayList{head, unit, tail};
        };
        const QByteArrayList sequence = fill("scheme: x\nbase00: '000000'\nlist:\n", "- a\n", "");
        // At 16 MiB the base16 reader refuses by its own 1 MiB size limit, before any count limit
        // is reached.
        QTest::newRow("base16 sequence") << "t.yaml" << 16 << sequence << "base16 scheme: the file is larger than 1 MiB";
        // At 1 MiB the same content passes the size check and reaches the limit of 50000 entries
        // instead.
        QTest::newRow("base16 sequence of 1 MiB")
            << "t.yaml" << 1 << sequence << "base16 scheme: line 50001, column 1: more than 50000 entries";
        QTest::newRow("base16 flow sequence") << "t.yaml" << 1 << fill("base00: '000000'\nlist: [", "1,", "1]\n")
                                              << "base16 scheme: line 2, column 100005: more than 50000 entries";
        QTest::newRow("base16 mapping") << "t.yml" << 1 << fill("base00: '000000'\n", "k: 1\n", "")
                                        << "base16 scheme: line 50001, column 2: more than 50000 entries";
        // A single long string is one value, not many, so the file converts. An empty expected
        // error means success.
        QTest::newRow("base16 long scalar")
            << "t.yaml" << 1 << fill("base00: '000000'\nauthor: \"", "abcdefgh", "\"\n") << QString();
        QTest::newRow("vscode values") << "t.json" << 16 << fill("{\"colors\": {\"a\": [", "1,", "1]}}")
                                       << "VS Code theme: line 1, column 100012: more than 50000 values";
        QTest::newRow("vscode rules")
            << "t.json" << 16
            << fill("{\"tokenColors\": [", "{\"scope\": \"keyword\", \"settings\": {\"foreground\": \"#fff\"}},", "{}]}")
            << "VS Code theme: line 1, column 712480: more than 50000 values";
        // A scope string of about 16 MiB is still one value, and the conversion succeeds.
        QTest::newRow("vscode scope list")
            << "t.json" << 16
            << fill("{\"colors\": {\"editor.background\": \"#000\"}, \"tokenColors\": [{\"scope\": \"",
                    "keyword.control.x, a.b, ", "keyword\", \"settings\": {\"foreground\": \"#fff\"}}]}")
            << QString();
        QTest::newRow("sublime rules")
            << "t.sublime-color-scheme" << 16
            << fill("{\"rules\": [", "{\"scope\": \"a\", \"foreground\": \"#fff\"},", "{}]}")
            << "Sublime Text colour scheme: line 1, column 616653: more than 50000 values";
        // The variable holds far more than 64 alpha() adjusters, so it is not a colour. The file
        // is then left without any colour the program uses.
        QTest::newRow("sublime adjusters")
            << "t.sublime-color-scheme" << 16
            << fill("{\"globals\": {\"background\": \"var(x)\"}, \"variables\": {\"x\": \"color(#000 ", "alpha(1) ",
                    ")\"}}")
            << "Sublime Text colour scheme: none of the colours this program uses is in the file";
        // .tmTheme files have a 4 MiB limit, so this 16 MiB row fails on size. The count rows that
        // follow use 4 MiB.
        QTest::newRow("textmate") << "t.tmTheme" << 16
                                  << fill("<plist><dict><key>a</key><string>", "abcdefgh", "</string></dict></plist>")
                                  << "TextMate theme: the file is larger than 4 MiB";
        QTest::newRow("textmate elements")
            << "t.tmTheme" << 4 << fill("<plist><dict><key>settings</key><array>", "<true/>", "</array></dict></plist>")
            << "TextMate theme: line 1, column 350012: more than 50000 elements";
        QTest::newRow("textmate dictionary") << "t.tmTheme" << 4
                                             << fill("<plist><dict>", "<key>k</key><true/>", "</dict></plist>")
                                             << "TextMate theme: line 1, column 474995: more than 50000 elements";
        QTest::newRow("jetbrains options")
            << "t.icls" << 4 << fill("<scheme><colors>", "<option name=\"A\" value=\"1\"/>", "</colors></scheme>")
            << "JetBrains colour scheme: line 1, column 1399961: more than 50000 elements";
        QTest::newRow("jetbrains long value")
            << "t.icls" << 4
            << fill("<scheme><attributes><option name=\"TEXT\"><value><option name=\"BACKGROUND\" value=\"0\"/>"
                    "<option name=\"X\" value=\"",
                    "abcdefgh", "\"/></value></option></attributes></scheme>")
            << QString();
        QTest::newRow("xcode elements")
            << "t.xccolortheme" << 4
            << fill("<plist><dict><key>a</key><array>", "<string/>", "</array></dict></plist>")
            << "Xcode colour theme: line 1, column 449997: more than 50000 elements";
    }
    void hugeInputs()
    {
        QFETCH(QString, path);
        QFETCH(int, mib);
        QFETCH(QByteArrayList, parts);
        QFETCH(QString, error);
        // 64 bytes less than the mebibyte count: with mib 1 that is 1,048,512 bytes. Units are
        // added only while head, units and tail still fit within that size.
        const qsizetype size = qsizetype(mib) * 1024 * 1024 - 64;
        QByteArray bytes = parts.at(0);
        bytes.reserve(size);
        while (bytes.size() + parts.at(1).size() + parts.at(2).size() <= size)
            bytes += parts.at(1);
        bytes += parts.at(2);
        const Conversion c = convertForeignTheme(path, bytes, {});
        // The error is compared first, so a failing row shows the message. An empty expected error
        // also requires ok.
        QCOMPARE(c.error, error);
        QCOMPARE(c.ok, error.isEmpty());
    }

    // A theme with one scope list of 16 MiB that includes another: the
    // conversion keeps the winning rule for each scope it asks about, not
    // millions of rules, and the last selector still wins.
    void hugeScopeList()
    {
        QByteArray list;
        list.reserve(16 * 1024 * 1024);
        // Each 26-byte repeat adds three names. About 645,000 repeats make nearly two million
        // names, followed by a final "keyword.control".
        while (list.size() < 16 * 1024 * 1024 - 200)
            list += "keyword, string.x, a.b.c, ";
        list += "keyword.control";
        ScopeRules rules;
        rules.add(QString::fromLatin1(list), ForeignColor{1, 2, 3, 255}, QString());
        QVERIFY(rules.size() > 1000000);
        // However many selectors were added, the table keeps at most one rule for each scope in
        // roleScopes.
        QVERIFY(rules.kept() <= qsizetype(roleScopes.size()));
        // The final name has two labels and beats the many earlier one-label "keyword"
        // alternatives.
        QCOMPARE(rules.find(u"keyword.control")->selector, QStringLiteral("keyword.control"));

        // The theme and its base carry the same huge list. The theme's own colour has to win, and
        // its source has no rule part because the winning selector is the scope itself.
        const QByteArray theme = "{\"include\": \"base.json\", \"tokenColors\": [{\"scope\": \"" + list
            + "\", \"settings\": {\"foreground\": \"#123456\"}}]}";
        const QHash<QString, QByteArray> files{
            {QStringLiteral("/d/base.json"),
             "{\"colors\": {\"editor.background\": \"#000\"}, \"tokenColors\": [{\"scope\": \"" + list
                 + "\", \"settings\": {\"foreground\": \"#abcdef\"}}]}"}};
        const Conversion c = convertForeignTheme(QStringLiteral("/d/t.json"), theme, memoryLoader(files));
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.color(Role::Keywords), hex("#123456"));
        QCOMPARE(c.sources[size_t(Role::Keywords)], QStringLiteral("scope keyword.control"));
        // The background still comes through the include from the base, the only file that gives
        // one.
        QCOMPARE(c.theme.color(Role::Background), hex("#000000"));
    }

    // Deep YAML the estimate misses (a quote that is no quote to YAML) is
    // still refused, by the parser's own limit, and nothing crashes.
    void yamlDeepPastTheEstimate()
    {
        const QByteArray hidden = "base00: [a 'b" + QByteArray(5000, '[') + "\n";
        // -1 from yamlTooDeepAt with a limit of 64 means the estimate lets this through, so the
        // refusal checked below comes from the parser alone.
        QCOMPARE(yamlTooDeepAt(hidden, 64), -1);
        const Conversion c = convertForeignTheme(QStringLiteral("t.yaml"), hidden, {});
        QVERIFY(!c.ok);
        QVERIFY2(c.error.startsWith(QLatin1String("base16 scheme: line 1, column ")), qPrintable(c.error));
    }

    // JetBrains IDEs write RRGGBB without "#" and drop leading zeros.
    void jetBrainsColors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rgb"); // -1: not a colour
        QTest::newRow("six digits") << "a9b7c6" << 0xa9b7c6;
        QTest::newRow("upper case") << "A9B7C6" << 0xa9b7c6;
        QTest::newRow("blue") << "ff" << 0x0000ff;
        QTest::newRow("black") << "0" << 0;
        // Short values are padded with zeros on the left: "97bb" is 0x0097bb and "80000" is
        // 0x080000.
        QTest::newRow("four digits") << "97bb" << 0x0097bb;
        QTest::newRow("five digits") << "80000" << 0x080000;
        QTest::newRow("blanks around") << " ff " << 0x0000ff;
        // Seven digits, a leading "#", letters outside hex, an empty string and a sign are all
        // refused.
        QTest::newRow("seven digits") << "1000000" << -1;
        QTest::newRow("with #") << "#ffffff" << -1;
        QTest::newRow("not hex") << "zz" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("negative") << "-1" << -1;
    }
    void jetBrainsColors()
    {
        QFETCH(QString, text);
        QFETCH(int, rgb);
        const auto color = parseJetBrainsColor(text);
        QCOMPARE(color.has_value(), rgb >= 0);
        // Every accepted value is expected to be fully opaque, with opacity 255.
        if (color)
            QCOMPARE(*color, (ForeignColor{quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb), 255}));
    }

    // An attribute without a value of its own takes the values of the one its
    // baseAttributes names, down a chain; a loop gives nothing and a warning.
    void jetBrainsBaseAttributes_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QString>("source"); // of Keywords; empty: guessed
        QTest::addColumn<int>("rgb");
        QTest::addColumn<QString>("warning");

        // value() writes an attribute with its own FOREGROUND. base() writes one that has only a
        // baseAttributes reference.
        auto value = [](const char *name, const char *foreground) {
            return QByteArray("<option name=\"") + name + "\"><value><option name=\"FOREGROUND\" value=\"" + foreground
                + "\"/></value></option>";
        };
        auto base = [](const char *name, const char *baseName) {
            return QByteArray("<option name=\"") + name + "\" baseAttributes=\"" + baseName + "\"/>";
        };
        const QString kw = QStringLiteral("attributes DEFAULT_KEYWORD FOREGROUND");
        QTest::newRow("own value") << value("DEFAULT_KEYWORD", "123") << kw << 0x000123 << QString();
        QTest::newRow("one step") << base("DEFAULT_KEYWORD", "A") + value("A", "ff00")
                                  << kw + " (from A)" << 0x00ff00 << QString();
        // The order in the file does not matter: the base may come before or after the attribute
        // that names it.
        QTest::newRow("base written after") << value("A", "ff00") + base("DEFAULT_KEYWORD", "A")
                                            << kw + " (from A)" << 0x00ff00 << QString();
        QTest::newRow("three steps") << base("DEFAULT_KEYWORD", "A") + base("A", "B") + base("B", "C") + value("C", "1")
                                     << kw + " (from A → B → C)" << 0x000001 << QString();
        QTest::newRow("own value over the base")
            << QByteArray("<option name=\"DEFAULT_KEYWORD\" baseAttributes=\"A\"><value><option name=\"FOREGROUND\" "
                          "value=\"abc\"/></value></option>")
                   + value("A", "ff00")
            << kw << 0x000abc << QString();
        // A base that this file does not define gives no colour, so Keywords is guessed, and no
        // warning is given.
        QTest::newRow("base left to the parent scheme") << base("DEFAULT_KEYWORD", "DEFAULT_IDENTIFIER") << QString()
                                                        << 0 << QString();
        QTest::newRow("loop") << base("DEFAULT_KEYWORD", "A") + base("A", "B") + base("B", "A") << QString() << 0
                              << "attributes DEFAULT_KEYWORD: baseAttributes loop DEFAULT_KEYWORD → A → B → A";
        QByteArray ring = base("DEFAULT_KEYWORD", "A1");
        for (int i = 1; i <= 10; ++i)
            ring += base(QByteArray("A" + QByteArray::number(i)).constData(),
                         QByteArray("A" + QByteArray::number(i % 10 + 1)).constData());
        // The warning for a long loop keeps the first two steps and the last three, with "…"
        // between them.
        QTest::newRow("long loop, told by its ends")
            << ring << QString() << 0
            << "attributes DEFAULT_KEYWORD: baseAttributes loop DEFAULT_KEYWORD → A1 → A2 → … → A9 → A10 → A1";
        QTest::newRow("itself") << base("DEFAULT_KEYWORD", "DEFAULT_KEYWORD") << QString() << 0
                                << "attributes DEFAULT_KEYWORD: baseAttributes loop DEFAULT_KEYWORD → DEFAULT_KEYWORD";
        // A value block without FOREGROUND does not fall back to the base here. Keywords ends up
        // guessed although A has a colour.
        QTest::newRow("value without a foreground")
            << QByteArray("<option name=\"DEFAULT_KEYWORD\" baseAttributes=\"A\"><value><option name=\"FONT_TYPE\" "
                          "value=\"1\"/></value></option>")
                   + value("A", "ff00")
            << QString() << 0 << QString();
        QTest::newRow("not a colour") << value("DEFAULT_KEYWORD", "blue") << QString() << 0
                                      << "attributes DEFAULT_KEYWORD FOREGROUND: \"blue\" is not a colour";
    }
    void jetBrainsBaseAttributes()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QString, source);
        QFETCH(int, rgb);
        QFETCH(QString, warning);
        // Each case is wrapped in a scheme with a white TEXT background, so the conversion has a
        // colour and succeeds.
        const QByteArray scheme = "<scheme name=\"t\"><attributes>" + attributes
            + "<option name=\"TEXT\"><value><option name=\"BACKGROUND\" value=\"ffffff\"/></value></option>"
              "</attributes></scheme>";
        const Conversion c = convertForeignTheme(QStringLiteral("t.icls"), scheme, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.sources[size_t(Role::Keywords)], source);
        // The colour is compared only when a source is expected. A guessed colour is not fixed by
        // this test.
        if (!source.isEmpty())
            QCOMPARE(c.theme.color(Role::Keywords), Color::fromPacked(quint32(rgb)));
        // The warnings must be exactly the one expected, or none at all.
        QCOMPARE(c.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    // The colour forms of Sublime Text colour schemes, with these variables.
    void sublimeColors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color"); // "#RRGGBBAA" with AA the opacity; empty: not a colour
        QTest::addColumn<QString>("problem");

        auto row = [](const char *name, const char *text, const char *color, const char *problem = "") {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(color) << QString::fromUtf8(problem);
        };
        row("#RGB", "#a6a", "#AA66AAFF");
        row("#RGBA", "#a6a8", "#AA66AA88");
        row("#RRGGBB", "#1B2B34", "#1B2B34FF");
        row("#RRGGBBAA", "#1b2b3480", "#1B2B3480");
        row("rgb()", "rgb(102, 153, 204)", "#6699CCFF");
        // 50 % of 255 is 127.5, which rounds to 128 = 0x80.
        row("rgb() in percentages", "rgb(100%, 50%, 0%)", "#FF8000FF");
        // 0.1 × 255 = 25.5, which rounds to 26 = 0x1A.
        row("rgba()", "rgba(255, 255, 255, 0.1)", "#FFFFFF1A");
        row("rgb() with blanks and a slash", "rgb(255 0 0 / 50%)", "#FF000080");
        // hsl(210, 50 %, 60 %) is the same colour as rgb(102, 153, 204), #6699CC.
        row("hsl()", "hsl(210, 50%, 60%)", "#6699CCFF");
        row("hsl() red", "hsl(0, 100%, 50%)", "#FF0000FF");
        // Hue 480 wraps to 120, which is green. At 25 % lightness that gives 127.5, rounded to
        // 0x80.
        row("hsl() hue past a turn", "hsl(480deg, 100%, 25%)", "#008000FF");
        row("hsla()", "hsla(120, 40%, 50%, 0.5)", "#4DB34D80");
        row("name", "rebeccapurple", "#663399FF");
        row("name in any case", "DarkSlateGray", "#2F4F4FFF");
        row("variable", "var(sea)", "#6699CCFF");
        row("variable of a variable", "var(alias)", "#6699CCFF");
        row("alpha()", "color(var(sea) alpha(0.5))", "#6699CC80");
        row("a() in percent", "color(#fff a(25%))", "#FFFFFF40");
        row("alpha() of a translucent colour sets it", "color(#ffffff10 alpha(1))", "#FFFFFFFF");
        // The result keeps 75 % of the base colour and takes 25 % of black: 255 × 0.75 = 191.25,
        // which is 0xBF.
        row("blend()", "color(#ffffff blend(#000000 75%))", "#BFBFBFFF");
        // The colour channels are mixed half and half, and the base's opacity of 0x80 is kept.
        row("blend() keeps the opacity", "color(#ff000080 blend(blue 50%))", "#80008080");
        // Half way from #6699CC towards black gives 51, 76.5 → 77 and 102, which is #334D66.
        // alpha() then sets the opacity to 0.5.
        row("blend() then alpha()", "color(var(sea) blend(black 50%) alpha(0.5))", "#334D6680");
        row("blend() in rgb", "color(white blend(black 50% rgb))", "#808080FF");
        row("colour inside a colour", "color(color(#000 blend(#fff 50%)) alpha(0.5))", "#80808080");
        row("blanks around", "  #fff  ", "#FFFFFFFF");
        row("missing variable", "var(nope)", "", "there is no variable \"nope\"");
        row("variable not text", "var(number)", "", "variable number is a number");
        row("variable not a colour", "var(bad)", "", "variable bad: \"thing\" is not a colour");
        // A loop between variables is reported with its whole chain.
        row("variables in a loop", "var(loop1)", "", "variables refer to each other in a loop: loop1 → loop2 → loop1");
        row("unknown function", "lighten(#fff, 10%)", "", "lighten() is not a colour this program knows");
        row("unknown adjuster", "color(#fff l(+ 10%))", "", "l() is not an adjuster this program knows");
        row("blend() without a percentage", "color(#fff blend(#000))", "", "blend() needs a colour and a percentage");
        // blend() accepts an rgb space. hsl gets the same general complaint as a missing
        // percentage.
        row("blend() in hsl", "color(#fff blend(#000 50% hsl))", "", "blend() needs a colour and a percentage");
        row("opacity past 1", "rgba(0, 0, 0, 2)", "", "rgba(): the opacity is not from 0 to 1");
        row("two numbers", "rgb(1, 2)", "", "rgb() needs three or four numbers");
        row("five hex digits", "#12345", "", "\"#12345\" is not a colour");
        row("unknown name", "blurple", "", "\"blurple\" is not a colour");
        row("text after", "#fff #000", "", "\"#000\" after the colour");
        row("empty", "", "", "no colour");
        row("unclosed", "color(#fff alpha(0.5)", "", "color() is not closed");
        // 64 copies of alpha(1). The row of 64 converts and the row of 65 is refused, so the limit
        // is inclusive.
        const QByteArray adjusters = "color(#fff " + QByteArray("alpha(1) ").repeated(64);
        row("64 adjusters", QByteArray(adjusters + ")").constData(), "#FFFFFFFF");
        row("65 adjusters", QByteArray(adjusters + "a(1))").constData(), "", "color() with more than 64 adjusters");
    }
    void sublimeColors()
    {
        QFETCH(QString, text);
        QFETCH(QString, color);
        QFETCH(QString, problem);
        // The variables cover each failure kind: a missing name, a number, a value that is not a
        // colour, and a two-variable loop. They also include an alias chain alias → alias2 → sea.
        const QJsonObject variables{{"sea", "#6699cc"},      {"alias", "var(alias2)"}, {"alias2", "var(sea)"},
                                    {"number", 3},           {"bad", "thing"},         {"loop1", "var(loop2)"},
                                    {"loop2", "var(loop1)"}};
        SublimeColors colors(variables);
        QString why;
        const auto c = colors.read(text, &why);
        QCOMPARE(c.has_value(), !color.isEmpty());
        // Opacity is printed as the last two digits, in the same #RRGGBBAA form as the table.
        if (c)
            QCOMPARE(QString::asprintf("#%02X%02X%02X%02X", c->red, c->green, c->blue, c->opacity), color);
        else
            QCOMPARE(why, problem);
    }

    // Variables are worked out once each, so a chain of variables each naming
    // the one before twice stays quick (2^30 lookups otherwise).
    void sublimeVariablesOnce()
    {
        QJsonObject variables{{"v0", "#102030"}};
        for (int i = 1; i <= 30; ++i)
            variables.insert(QStringLiteral("v%1").arg(i),
                             QStringLiteral("color(var(v%1) blend(var(v%1) 50%))").arg(i - 1));
        SublimeColors colors(variables);
        QString why;
        // Blending a colour with itself leaves it unchanged, so v30 still gives #102030.
        const auto c = colors.read(QStringLiteral("var(v30)"), &why);
        QVERIFY2(c.has_value(), qPrintable(why));
        QCOMPARE(*c, (ForeignColor{0x10, 0x20, 0x30, 255}));
        // Past the nesting limit the chain is refused, not followed down the stack.
        variables.insert(QStringLiteral("w0"), QStringLiteral("#000"));
        // w100 → w99 → … → w0 is 100 variables deep, past the limit of 64.
        for (int i = 1; i <= 100; ++i)
            variables.insert(QStringLiteral("w%1").arg(i), QStringLiteral("var(w%1)").arg(i - 1));
        SublimeColors deep(variables);
        QVERIFY(!deep.read(QStringLiteral("var(w100)"), &why));
        QCOMPARE(why, QStringLiteral("nested deeper than 64 levels"));
    }

    // Xcode writes "r g b a" with each component from 0 to 1.
    void xcodeColors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color"); // "#RRGGBBAA" with AA the opacity; empty: not a colour
        QTest::newRow("opaque") << "1 0 0 1" << "#FF0000FF";
        // 0.1, 0.12 and 0.16 times 255 are 25.5, 30.6 and 40.8, which round to 26, 31 and 41:
        // #1A1F29.
        QTest::newRow("rounded") << "0.1 0.12 0.16 1" << "#1A1F29FF";
        QTest::newRow("half") << "0.5 0.5 0.5 0.5" << "#80808080";
        // Three numbers are read as an opaque colour.
        QTest::newRow("without alpha") << "0 0.2 1" << "#0033FFFF";
        QTest::newRow("blanks") << "  1  1 1 1 " << "#FFFFFFFF";
        // Components outside 0 to 1, counts other than three or four, words and empty text are all
        // refused.
        QTest::newRow("past 1") << "1.2 0 0 1" << "";
        QTest::newRow("negative") << "0 -0.5 0 1" << "";
        QTest::newRow("five numbers") << "1 1 1 1 1" << "";
        QTest::newRow("two numbers") << "1 1" << "";
        QTest::newRow("words") << "red green blue" << "";
        QTest::newRow("empty") << "" << "";
    }
    void xcodeColors()
    {
        QFETCH(QString, text);
        QFETCH(QString, color);
        const auto c = parseXcodeColor(text);
        QCOMPARE(c.has_value(), !color.isEmpty());
        if (c)
            QCOMPARE(QString::asprintf("#%02X%02X%02X%02X", c->red, c->green, c->blue, c->opacity), color);
    }

    // A format that names a code font gives the theme's font and size, rounded.
    void fonts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("font");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("warning");

        const QByteArray text = "<attributes><option name=\"TEXT\"><value><option name=\"BACKGROUND\" value=\"0\"/>"
                                "</value></option></attributes>";
        auto icls = [&](const QByteArray &font) { return "<scheme name=\"s\">" + font + text + "</scheme>"; };
        auto option = [](const char *name, const char *value) {
            return QByteArray("<option name=\"") + name + "\" value=\"" + value + "\"/>";
        };
        QTest::newRow("jetbrains fixture: <font> over the options")
            << "jetbrains-dark.icls" << fixture("jetbrains-dark.icls") << "JetBrains Mono" << qint64(14) << QString();
        QTest::newRow("jetbrains options only")
            << "t.icls" << icls(option("EDITOR_FONT_SIZE", "11") + option("EDITOR_FONT_NAME", "Menlo")) << "Menlo"
            << qint64(11) << QString();
        QTest::newRow("jetbrains size from the options, name from <font>")
            << "t.icls"
            << icls(option("EDITOR_FONT_SIZE", "15") + "<font>" + option("EDITOR_FONT_NAME", "Hack") + "</font>")
            << "Hack" << qint64(15) << QString();
        // 12.5 rounds to 13. With no name given, the font stays "System".
        QTest::newRow("jetbrains size only") << "t.icls" << icls(option("EDITOR_FONT_SIZE", "12.5")) << "System"
                                             << qint64(13) << QString();
        // A size that cannot be read gives 0 and a warning, while the name is still taken.
        QTest::newRow("jetbrains bad size")
            << "t.icls" << icls(option("EDITOR_FONT_NAME", "Menlo") + option("EDITOR_FONT_SIZE", "big")) << "Menlo"
            << qint64(0) << "EDITOR_FONT_SIZE: \"big\" is not a font size";
        QTest::newRow("jetbrains size 0") << "t.icls" << icls(option("EDITOR_FONT_SIZE", "0")) << "System"
                                          << qint64(0) << "EDITOR_FONT_SIZE: \"0\" is not a font size";
        QTest::newRow("jetbrains no font") << "jetbrains-light.xml" << fixture("jetbrains-light.xml") << "System"
                                           << qint64(0) << QString();
        // After the entities are read, the quotes, angle brackets and tab are dropped and the
        // outer blanks trimmed, leaving "Fira Code x".
        QTest::newRow("characters a theme file cannot hold")
            << "t.icls" << icls(option("EDITOR_FONT_NAME", " Fira &quot;Code&quot; &lt;x&gt;&#9; ")) << "Fira Code x"
            << qint64(0) << QString();
        QTest::newRow("xcode fixture")
            << "xcode-midnight.xccolortheme" << fixture("xcode-midnight.xccolortheme") << "SFMono-Regular"
            << qint64(12) << QString();
        const QByteArray plist = "<plist><dict><key>DVTSourceTextBackground</key><string>0 0 0 1</string>"
                                 "<key>DVTSourceTextSyntaxFonts</key><dict><key>xcode.syntax.plain</key>"
                                 "<string>%1</string></dict></dict></plist>";
        // The value has the form "name - size", and 11.5 rounds to 12.
        QTest::newRow("xcode fraction") << "t.xccolortheme" << QByteArray(plist).replace("%1", "Menlo-Regular - 11.5")
                                        << "Menlo-Regular" << qint64(12) << QString();
        // The split is at the last " - ", so dashes inside the name stay.
        QTest::newRow("xcode dash in the name")
            << "t.xccolortheme" << QByteArray(plist).replace("%1", "Iosevka - Term - 13.0") << "Iosevka - Term"
            << qint64(13) << QString();
        // 199 letters, two blanks and "b": the name is cut at the blanks and keeps the 199
        // letters.
        QTest::newRow("xcode long name cut where a blank is")
            << "t.xccolortheme" << QByteArray(plist).replace("%1", QByteArray(199, 'a') + "  b - 12") << QString(199, u'a')
            << qint64(12) << QString();
        QTest::newRow("xcode no size")
            << "t.xccolortheme" << QByteArray(plist).replace("%1", "SFMono-Regular") << "System" << qint64(0)
            << "DVTSourceTextSyntaxFonts xcode.syntax.plain: \"SFMono-Regular\" is not a font and size";
        QTest::newRow("sublime has none") << "sublime-harbour.sublime-color-scheme"
                                          << fixture("sublime-harbour.sublime-color-scheme") << "System" << qint64(0)
                                          << QString();
    }
    void fonts()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, font);
        QFETCH(qint64, size);
        QFETCH(QString, warning);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.font, font);
        QCOMPARE(c.theme.size, size);
        // When no warning is expected, no warning may mention "font". Otherwise the exact warning
        // has to be among them.
        if (warning.isEmpty())
            QVERIFY2(!c.warnings.join(QLatin1Char('\n')).contains(QLatin1String("font")), qPrintable(c.warnings.join(QLatin1Char('\n'))));
        else
            QVERIFY2(c.warnings.contains(warning), qPrintable(c.warnings.join(QLatin1Char('\n'))));
    }

    // Sublime Text's globals and rules, beside what the fixture shows.
    void sublimeSchemes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("source");

        QTest::newRow("variable in a global")
            << QByteArray("{\"variables\": {\"bg\": \"#102030\"}, \"globals\": {\"background\": \"var(bg)\"}}")
            << Role::Background << hex("#102030") << "globals background";
        // Half red over black: 127.5 rounds to 128.
        QTest::newRow("translucent over the background")
            << QByteArray("{\"globals\": {\"background\": \"#000\", \"selection\": \"rgba(255, 0, 0, 0.5)\"}}")
            << Role::Blocks << Color::rgb(128, 0, 0) << "globals selection";
        // A later rule that sets only a background does not replace the earlier rule's foreground.
        QTest::newRow("a rule without foreground takes no part")
            << QByteArray("{\"rules\": [{\"scope\": \"keyword\", \"foreground\": \"#111\"}, {\"scope\": \"keyword\", "
                          "\"background\": \"#222\"}]}")
            << Role::Keywords << hex("#111111") << "scope keyword.control (rule \"keyword\")";
        // Both rules match with one label, so the later one wins. Its source names the alternative
        // that matched, "string".
        QTest::newRow("later of equal rules")
            << QByteArray("{\"rules\": [{\"scope\": \"string\", \"foreground\": \"#111\"}, {\"scope\": \"comment, "
                          "string\", \"foreground\": \"#222\"}]}")
            << Role::Strings << hex("#222222") << "scope string.quoted.double (rule \"string\")";
        QTest::newRow("bracket colour")
            << QByteArray("{\"globals\": {\"background\": \"#fff\", \"brackets_foreground\": \"red\"}}")
            << Role::Matched << hex("#ff0000") << "globals brackets_foreground";
    }
    void sublimeSchemes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Role, role);
        QFETCH(Color, color);
        QFETCH(QString, source);
        const Conversion c = convertForeignTheme(QStringLiteral("t.sublime-color-scheme"), bytes, {});
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.color(role), color);
        QCOMPARE(c.sources[size_t(role)], source);
    }

    // VS Code still reads themes that keep TextMate's settings array instead
    // of tokenColors; the globals entry gives the editor's colours.
    void vsCodeSettingsLayout_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("source");

        const QByteArray settings = "\"settings\": [{\"settings\": {\"background\": \"#101010\", \"foreground\": "
                                    "\"#eeeeee\", \"wordHighlight\": \"#303030\"}}, {\"scope\": \"keyword\", "
                                    "\"settings\": {\"foreground\": \"#ff0000\"}}]";
        QTest::newRow("without colors") << "{" + settings + "}" << Role::Background << hex("#101010")
                                        << "settings global background";
        QTest::newRow("rules") << "{" + settings + "}" << Role::Keywords << hex("#ff0000")
                               << "scope keyword.control (rule \"keyword\")";
        QTest::newRow("word highlight") << "{" + settings + "}" << Role::Blocks << hex("#303030")
                                        << "settings global wordHighlight";
        QTest::newRow("colors count over the globals")
            << "{\"colors\": {\"editor.background\": \"#202020\"}, " + settings + "}" << Role::Background
            << hex("#202020") << "colors[\"editor.background\"]";
        QTest::newRow("globals fill in beside colors")
            << "{\"colors\": {\"editor.background\": \"#202020\"}, " + settings + "}" << Role::Source << hex("#eeeeee")
            << "settings global foreground";
        // An entry with an empty scope also counts as a globals entry, and the later of the two
        // wins.
        QTest::newRow("a later globals entry counts")
            << QByteArray("{\"settings\": [{\"settings\": {\"background\": \"#111\"}}, {\"scope\": \"\", \"settings\": "
                          "{\"background\": \"#222\"}}]}")
            << Role::Background << hex("#222222") << "settings global background";
        QTest::newRow("tokenColors win over settings")
            << QByteArray("{\"tokenColors\": [{\"scope\": \"keyword\", \"settings\": {\"foreground\": \"#00ff00\"}}], "
                          "\"settings\": [{\"settings\": {\"background\": \"#111\"}}, {\"scope\": \"keyword\", "
                          "\"settings\": {\"foreground\": \"#ff0000\"}}]}")
            << Role::Keywords << hex("#00ff00") << "scope keyword.control (rule \"keyword\")";
        // The including file gives only a foreground, so the background comes from old.json's
        // settings array, as the source names.
        QTest::newRow("included theme in the older layout")
            << QByteArray("{\"include\": \"old.json\", \"colors\": {\"editor.foreground\": \"#abcdef\"}}")
            << Role::Background << hex("#101010") << "settings global background in old.json";
    }
    void vsCodeSettingsLayout()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Role, role);
        QFETCH(Color, color);
        QFETCH(QString, source);
        // Only the include row reads this entry. The other rows have no include.
        const QHash<QString, QByteArray> files{
            {QStringLiteral("/d/old.json"),
             "{\"settings\": [{\"settings\": {\"background\": \"#101010\"}}, {\"scope\": \"keyword\", \"settings\": "
             "{\"foreground\": \"#ff0000\"}}]}"}};
        const Conversion c = convertForeignTheme(QStringLiteral("/d/t.json"), bytes, memoryLoader(files));
        QVERIFY2(c.ok, qPrintable(c.error));
        QCOMPARE(c.theme.color(role), color);
        QCOMPARE(c.sources[size_t(role)], source);
    }

    // A character XML forbids is named, at its own column.
    void xmlCharacters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        QTest::newRow("textmate vertical tab") << "t.tmTheme" << QByteArray("<plist>\n<dict>ab\x0b</dict></plist>")
                                               << "TextMate theme: line 2, column 9: U+000B is not allowed in XML";
        QTest::newRow("in an attribute") << "t.icls" << QByteArray("<scheme name=\"a\x01\"/>")
                                         << "JetBrains colour scheme: line 1, column 16: U+0001 is not allowed in XML";
        QTest::newRow("in a comment") << "t.xccolortheme" << QByteArray("<plist><!-- \x1f --></plist>")
                                      << "Xcode colour theme: line 1, column 13: U+001F is not allowed in XML";
        // The two characters before the form feed are multibyte but count once each, which puts it
        // at column 10.
        QTest::newRow("after other characters")
            << "t.tmTheme" << QByteArray("<plist>\xc3\xa4\xc3\xa4\x0c</plist>")
            << "TextMate theme: line 1, column 10: U+000C is not allowed in XML";
        // U+FFFE and U+FFFF are refused just as the control characters are, each at its own
        // column.
        QTest::newRow("U+FFFE") << "t.tmTheme" << QByteArray("<plist>\n\n <x>\xef\xbf\xbe")
                                << "TextMate theme: line 3, column 5: U+FFFE is not allowed in XML";
        QTest::newRow("U+FFFF") << "t.icls" << QByteArray("<scheme>\xef\xbf\xbf</scheme>")
                                << "JetBrains colour scheme: line 1, column 9: U+FFFF is not allowed in XML";
        // The length 16 is passed so the zero byte stays in the array.
        QTest::newRow("nul") << "t.tmTheme" << QByteArray("<plist>\0</plist>", 16)
                             << "TextMate theme: line 1, column 8: U+0000 is not allowed in XML";
    }
    void xmlCharacters()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Conversion c = convertForeignTheme(path, bytes, {});
        QVERIFY(!c.ok);
        QCOMPARE(c.error, error);
    }

    // The fast XML reader reads what QXmlStreamReader reads, the same way;
    // what it does not handle, it leaves to QXmlStreamReader.
    void fastXml_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fast"); // the fast reader reads it all

        const QByteArray plist = "<plist><dict><key>name</key><string>%1</string><key>settings</key><array><dict>"
                                 "<key>settings</key><dict><key>background</key><string>#000</string></dict></dict>"
                                 "</array></dict></plist>";
        // tm() puts text into the name string of a small plist, with an optional head in front.
        // jb() completes a given <scheme> start tag with a TEXT background.
        auto tm = [&](const char *name, const QByteArray &head, const QByteArray &text, bool fast) {
            QTest::newRow(name) << "t.tmTheme" << head + QByteArray(plist).replace("%1", text) << fast;
        };
        auto jb = [](const char *name, const QByteArray &scheme, bool fast) {
            QTest::newRow(name) << "t.icls"
                                << scheme
                                       + "<attributes><option name=\"TEXT\"><value><option name=\"BACKGROUND\" "
                                         "value=\"0\"/></value></option></attributes></scheme>"
                                << fast;
        };
        tm("plain", "", "Night", true);
        tm("predefined entities", "", "&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;", true);
        tm("character references", "", "&#65;&#x42;&#x1F600;&#x10FFFF;", true);
        tm("CDATA", "", "a<![CDATA[ <b> & ]]>c", true);
        tm("comments and instructions", "<!-- lead -->\n<?editor x?>", "a<!-- in - text -->b<?pi?>c", true);
        tm("declaration and DOCTYPE",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n",
           "x", true);
        tm("byte order mark, single quotes", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>", "x",
           true);
        tm("line ends", "<?xml version=\"1.0\"?>\r\n", "a\r\nb\rc\nd", true);
        tm("U+FEFF starting the text", "", "\xEF\xBB\xBFNight", true);
        tm("U+FEFF after a reference", "", "&amp;\xEF\xBB\xBFNight", true);
        tm("blanks in tags", "", "a</string ><key >x</key\n><string\n>b", true);
        // The rows marked false hold something the fast reader stops on. The test only requires
        // that it reports an error there, and that the full conversion still agrees with the
        // Qt-only one.
        tm("blank after <", "", "a</string><key>x</key>< string>b", false);
        tm("text beside the elements", "", "a</string>stray text<string>b", true);
        tm("undeclared entity", "", "&nbsp;", false);
        tm("entity of the DTD", "<!DOCTYPE plist [<!ENTITY n \"Night\">]>", "&n;", false);
        tm("namespace", "", "a</string><x:y xmlns:x=\"u\"/><string>b", false);
        tm("Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "caf\xc3\xa9", false);
        tm("version 1.1", "<?xml version=\"1.1\"?>", "x", false);
        tm("]]> in text", "", "a]]>b", false);
        tm("bad character reference", "", "&#0;", false);
        tm("unclosed comment", "<!-- a -- b -->", "x", false);
        tm("mismatched tags", "", "a</strong>", false);
        // A second root after a complete document is also an error for the fast reader.
        QTest::newRow("second root, after what is read") << "t.tmTheme" << QByteArray(plist).replace("%1", "x") + "<plist/>"
                                                         << false;
        tm("non-ASCII name", "", "a</string><k\xc3\xa9y/><string>b", false);
        jb("attributes", "<scheme name='A &amp; B' version=\"142\">", true);
        jb("attribute with a tab", "<scheme name=\"A\tB\">", false);
        jb("attribute with a line break", "<scheme name=\"A\nB\">", false);
        // References to a tab or a line break are read fast, while literal tabs and line breaks in
        // an attribute are not.
        jb("attribute with a reference to a tab", "<scheme name=\"A&#9;B&#10;C\">", true);
        jb("attribute with ]]>", "<scheme name=\"a]]>b\">", true);
        jb("attribute twice", "<scheme name=\"a\" name=\"b\">", false);
        jb("< in an attribute", "<scheme name=\"a<b\">", false);
        jb("default namespace", "<scheme xmlns=\"u\" name=\"a\">", false);
    }
    void fastXml()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fast);
        FastXml xml(bytes);
        // walk() visits each start element depth first, so the whole document is read and any
        // error the fast reader meets is recorded.
        std::function<void()> walk = [&] {
            while (xml.readNextStartElement())
                walk();
        };
        walk();
        // fast is true exactly when the fast reader ends without an error.
        QCOMPARE(!xml.hasError(), fast);
        const bool tmTheme = path.endsWith(QLatin1String(".tmTheme"));
        const Conversion quick = tmTheme ? convertTextMateTheme(path, bytes) : convertJetBrainsScheme(path, bytes);
        // The default conversion and the XmlReading::QtOnly one must describe the same result,
        // whether the fast reader read the file or gave it up.
        const Conversion qt = tmTheme ? convertTextMateTheme(path, bytes, XmlReading::QtOnly)
                                      : convertJetBrainsScheme(path, bytes, XmlReading::QtOnly);
        QCOMPARE(describe(quick), describe(qt));
    }

    // Every XML fixture is read by the fast reader, not left to the slow one.
    void fastXmlReadsTheFixtures()
    {
        // Only the XML extensions are listed. Each file has to walk through the fast reader
        // without an error.
        for (const QString &file : QDir(fixtures).entryList({"*.tmTheme", "*.icls", "*.xml", "*.xccolortheme"})) {
            const QByteArray bytes = fixture(file);
            FastXml xml(bytes);
            std::function<void()> walk = [&] {
                while (xml.readNextStartElement())
                    walk();
            };
            walk();
            QVERIFY2(!xml.hasError(), qPrintable(file));
        }
    }

    // The collection of themes written in the style of popular public ones
    // (fixtures named "…-style"): each gives its keywords, strings, numbers
    // and comments, so none of them may be guessed, and nothing is skipped.
    void collection_data()
    {
        QTest::addColumn<QString>("file");
        // At least six "-style" fixtures, spread over exactly three formats once duplicates are
        // removed.
        const QStringList files = QDir(fixtures).entryList({QStringLiteral("*-style.*")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 6);
        QStringList formats;
        for (const QString &file : files) {
            QTest::newRow(qPrintable(file)) << file;
            formats << themeFormatOfFile(file)->key;
        }
        formats.removeDuplicates();
        QCOMPARE(formats.size(), 3);
    }
    void collection()
    {
        QFETCH(QString, file);
        const Conversion c = convertFixture(file);
        QVERIFY2(c.ok, qPrintable(c.error));
        // These files must give no warnings at all.
        QCOMPARE(c.warnings, QStringList());
        for (Role role : {Role::Background, Role::Source, Role::Keywords, Role::Strings, Role::Integers,
                          Role::Comments}) {
            QVERIFY2(!c.guessed.contains(role), roleInfo(role).label.data());
            QVERIFY(!c.sources[size_t(role)].isEmpty());
        }
    }

    // Every fixture converts exactly as its reference file says;
    // scripts/update-references rewrites them after a deliberate change.
    void references_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(fixtures).entryList(QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 10);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    void references()
    {
        QFETCH(QString, file);
        const QString actual = describe(convertFixture(file));
        QFile reference(QStringLiteral(FOREIGN_REFERENCES "/") + file + QStringLiteral(".txt"));
        // With DIRAVIZI_UPDATE_REFERENCES set, the current output overwrites the reference first,
        // so the comparison passes and the change shows in the reference files.
        if (qEnvironmentVariableIsSet("DIRAVIZI_UPDATE_REFERENCES")) {
            QVERIFY(reference.open(QIODevice::WriteOnly | QIODevice::Truncate));
            reference.write(actual.toUtf8());
            reference.close();
        }
        // A fixture with no reference fails here, naming the missing file.
        QVERIFY2(reference.open(QIODevice::ReadOnly), qPrintable(reference.fileName() + QStringLiteral(" is missing")));
        QCOMPARE(actual, QString::fromUtf8(reference.readAll()));
    }
    // A reference without its fixture is left over from a fixture removed.
    void referencesHaveFixtures()
    {
        const QStringList fixtureFiles = QDir(fixtures).entryList(QDir::Files);
        // Each reference name must end in ".txt" and, without that ending, name a fixture.
        for (const QString &name : QDir(QStringLiteral(FOREIGN_REFERENCES)).entryList(QDir::Files))
            QVERIFY2(name.endsWith(QLatin1String(".txt")) && fixtureFiles.contains(name.chopped(4)), qPrintable(name));
    }

    void detection_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("json") << "a/b.json" << true;
        QTest::newRow("tmTheme") << "Monokai.tmTheme" << true;
        // Extensions are matched whatever their case.
        QTest::newRow("tmtheme lower case") << "x.tmtheme" << true;
        QTest::newRow("yaml") << "x.yaml" << true;
        QTest::newRow("yml") << "x.YML" << true;
        QTest::newRow("theme") << "x.theme" << true;
        QTest::newRow("icls") << "Darcula.icls" << true;
        QTest::newRow("xml") << "scheme.XML" << true;
        QTest::newRow("sublime") << "Mariana.sublime-color-scheme" << true;
        // .sublime-theme is not a colour scheme extension. Lower down, .xojo_theme, a bare name
        // and .plist are not foreign either.
        QTest::newRow("sublime theme is no colour scheme") << "Default.sublime-theme" << false;
        QTest::newRow("xcode") << "Midnight.xccolortheme" << true;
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
        // One filter with all the patterns plus one per foreign format: eight in all.
        QCOMPARE(filters.size(), 8);
        QStringList perFormat;
        for (const QString &f : filters.mid(1)) {
            // The text between the first "(" and the closing ")" holds the patterns, separated by
            // blanks.
            const QString patterns = f.section(QLatin1Char('('), 1).chopped(1);
            perFormat += patterns.split(QLatin1Char(' '));
        }
        // The per-format patterns, taken in order, must equal the combined filter's list.
        QCOMPARE(perFormat, filters.first().section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' ')));
        // "*.json" becomes "x.json" and so on, and each such name must be detected.
        for (const QString &pattern : perFormat)
            QVERIFY2(isForeignThemeFile(QStringLiteral("x") + pattern.mid(1)), qPrintable(pattern));
        QVERIFY(!isForeignThemeFile(QStringLiteral("x.xojo_theme")));
    }

    // The Import dialog's whole filter: every theme file, Xojo's, then the others'.
    void importFilter()
    {
        // The combined filter lists .xojo_theme first, then the foreign extensions in the order
        // foreignFormatFilter gives them.
        QCOMPARE(themeImportFilter(),
                 QStringLiteral("All theme files (*.xojo_theme *.json *.tmTheme *.yaml *.yml *.theme *.icls *.xml "
                                "*.sublime-color-scheme *.xccolortheme);;Xojo themes (*.xojo_theme);;")
                     + foreignFormatFilter());
    }

    // Each extension stands for one format, each key names one, and only Xojo's has no converter.
    void formatTable()
    {
        QSet<QString> keys, extensions;
        for (const ThemeFormatInfo &f : themeFormats()) {
            QVERIFY2(!keys.contains(f.key), f.key.data());
            keys.insert(f.key);
            // Lookups by id, by key and by file name must return this same table entry, compared
            // by address.
            QCOMPARE(&themeFormat(f.id), &f);
            QCOMPARE(themeFormatByKey(f.key), &f);
            QCOMPARE(f.read == nullptr, f.id == FormatId::Xojo);
            for (QLatin1String e : f.extensions) {
                // Extensions are compared in lower case, so two spellings of one extension count
                // as a duplicate.
                QVERIFY2(!extensions.contains(e.toString().toLower()), e.data());
                extensions.insert(e.toString().toLower());
                // An extension in upper case still finds its format.
                QCOMPARE(themeFormatOfFile(QStringLiteral("a/b.") + e.toString().toUpper()), &f);
            }
        }
        QCOMPARE(themeFormatByKey(QStringLiteral("none")), nullptr);
        QCOMPARE(themeFormatOfFile(QStringLiteral("theme")), nullptr);
        // The summary follows table order and gives each format with its extensions.
        QCOMPARE(foreignFormatSummary(),
                 QStringLiteral("VS Code themes (.json), TextMate themes (.tmTheme), base16 schemes (.yaml, .yml), "
                                "KDE themes (.theme), JetBrains colour schemes (.icls, .xml), Sublime Text colour "
                                "schemes (.sublime-color-scheme), Xcode colour themes (.xccolortheme)"));
    }
};

QTEST_GUILESS_MAIN(TestForeignThemes)
#include "tst_foreignthemes.moc"
