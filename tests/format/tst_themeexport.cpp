/*
 * Tests the exports of a theme into other editors' formats. The round-trip slots write built-in,
 * made-up and fixture themes with each writer and read the bytes back through convertForeignTheme.
 * Each role is then compared with the colour it shows over the opaque background, as mixed by
 * shownOver. A limits table says which roles a format guesses or merges and whether it keeps the
 * name and font, and each export's own report of lost roles, font and size must match what really
 * changed. Other slots check each format's structure with separate readers (Qt's JSON parser, a
 * property-list reader built on QXmlStreamReader, yaml-cpp) and compare whole outputs with
 * reference files.
 */
#include "format/foreigntheme.h"
#include "format/themeexport.h"
#include "format/themeformat.h"
#include "format/themeformats.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>
#include <array>
#include <cmath>
#include <yaml-cpp/yaml.h>

// Lets the QTest data tables carry colours and whole themes as column values.
Q_DECLARE_METATYPE(Color)
Q_DECLARE_METATYPE(Theme)

char *toString(const Color &c)
{
    // QTest prints Color through this overload when a QCOMPARE fails: six hex digits of red, green
    // and blue, then the alpha in decimal. For example, {0x12, 0x34, 0x56, 0x78} prints as
    // "#123456 (alpha 120)".
    return QTest::toString(
        QStringLiteral("#%1 (alpha %2)").arg(c.packed() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).arg(c.alpha));
}

namespace {

// What each format cannot hold: roles it has no place for, and roles that
// share their place with another (the first of the pair gets the second's
// colour); whether it names the theme and holds its font and size.
struct Limits
{
    // Roles the reader has to guess; roundTrip expects exactly these in Conversion::guessed and
    // skips their colour check.
    QList<Role> missing;
    // Pairs of (role, winner): after reading back, the role carries the winner's colour.
    QList<std::pair<Role, Role>> shared;
    // When false, the read-back theme is named after the file, which readBack always calls
    // "exported".
    bool named = true;
    // Whether the font and size come back; fontAfter uses it to choose between the theme's own and
    // the defaults'.
    bool font = false;
};

// Keys not listed here (vscode, sublime) fall through to the defaults: nothing missing, nothing
// shared, the name kept, no font. For example, base16 gives Floats the colour of Integers, Cursor
// that of Source and Matched that of Comments.
Limits limitsOf(const QString &key)
{
    if (key == QLatin1String("textmate"))
        return {{Role::Autocomplete}, {}};
    if (key == QLatin1String("kde"))
        return {{Role::Autocomplete}, {{Role::Cursor, Role::Source}}};
    if (key == QLatin1String("base16"))
        return {{}, {{Role::Floats, Role::Integers}, {Role::Cursor, Role::Source}, {Role::Matched, Role::Comments}}};
    if (key == QLatin1String("jetbrains"))
        return {{}, {}, true, true};
    if (key == QLatin1String("xcode"))
        return {{}, {}, false, true};
    return {};
}

// The font and size a theme reads back with from a format: its own where
// the format holds them (Xcode puts its own font and size for Xojo's "the
// editor's own"), else the default theme's.
std::pair<QString, qint64> fontAfter(const QString &key, const Theme &theme)
{
    const Theme defaults = Theme::defaults();
    // Formats that hold no font read back with the default theme's font and size, whatever the
    // theme had.
    if (!limitsOf(key).font)
        return {defaults.font, defaults.size};
    // Of the formats that hold a font, only Xcode rewrites it; the others keep the theme's own
    // pair unchanged.
    if (key != QLatin1String("xcode"))
        return {theme.font, theme.size};
    // "System" and "SmallSystem" match in any case and become SFMono-Regular, and a size of zero
    // or less becomes 12. A theme with "system" and size 0 therefore reads back as
    // ("SFMono-Regular", 12).
    const bool system = theme.font.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0
                        || theme.font.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    return {system ? QStringLiteral("SFMono-Regular") : theme.font, theme.size > 0 ? theme.size : 12};
}

// The other editors' formats the table can write.
QList<const ThemeFormatInfo *> foreignWriters()
{
    // Starts from every writable format and drops Xojo's own, which is tested separately in
    // tableOfWriters.
    QList<const ThemeFormatInfo *> list = writableThemeFormats();
    list.removeIf([](const ThemeFormatInfo *f) { return f->id == FormatId::Xojo; });
    return list;
}

const ThemeFormatInfo &format(const QString &key)
{
    // Aborts the whole run when a key has no format or no writer, so a mistyped key cannot make
    // rows pass by testing nothing.
    const ThemeFormatInfo *f = themeFormatByKey(key);
    if (!f || !f->write)
        qFatal("no writer for %s", qPrintable(key));
    return *f;
}

Conversion readBack(const QString &key, const QByteArray &bytes)
{
    // Any reference to another file fails the conversion with this message, so an export must read
    // back from its own bytes alone.
    const FileLoader none = [](const QString &, QString *error) -> std::optional<QByteArray> {
        *error = QStringLiteral("an exported theme names no other file");
        return std::nullopt;
    };
    // The extension picks the format's reader. The base name "exported" is the name a format
    // without a name field reads back with.
    return convertForeignTheme(QStringLiteral("/nowhere/exported.") + format(key).exportExtension, bytes, none);
}

// What a colour shows over the background, worked out here on its own: the
// alpha byte is transparency; channels mixed and rounded as the readers do.
Color shownOver(Color c, Color background)
{
    // The alpha byte is transparency, so 0 is fully opaque. The mix is rounded to nearest: fg 200
    // over bg 0 with alpha 0x80 gives opacity 127 and (200 * 127 + 127) / 255 = 100. The result is
    // always opaque.
    const int opacity = 255 - c.alpha;
    auto channel = [opacity](int fg, int bg) { return quint8((fg * opacity + bg * (255 - opacity) + 127) / 255); };
    return Color::rgb(channel(c.red, background.red), channel(c.green, background.green),
                      channel(c.blue, background.blue));
}

QList<Theme> builtinThemes()
{
    QList<Theme> themes;
    // Reads every *.xojo_theme file in the source resources in name order. Each file is parsed
    // over the defaults and named after its file, so at(0) is the first name in sorted order.
    const QDir folder(QStringLiteral(DIRAVIZI_SOURCE_RESOURCES "/themes"));
    for (const QString &name : folder.entryList({QStringLiteral("*.xojo_theme")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(name));
        ThemeFormat::ParseResult parsed = ThemeFormat::parse(f.readAll(), Theme::defaults());
        if (parsed.outcome != ThemeFormat::ParseResult::Ok)
            qFatal("%s: %s", qPrintable(name), qPrintable(parsed.message()));
        parsed.theme.name = ThemeFormat::themeNameFromFileName(name);
        themes.append(parsed.theme);
    }
    // Too few themes means the resources folder was not found; failing hard keeps the loops from
    // passing over an empty list.
    if (themes.size() < 7)
        qFatal("the built-in themes are missing");
    return themes;
}

// Fourteen different colours, some translucent; the background's alpha too,
// which every format drops.
Theme madeUp(const QString &name, bool dark, quint8 seed)
{
    // Starting from the defaults leaves the font and size at the default theme's unless a caller
    // sets them.
    Theme t = Theme::defaults();
    t.name = name;
    // One alpha for each role number, since it is indexed by int(info.role); several are
    // translucent, and 0xFF is fully transparent.
    const quint8 alphas[] = {0, 0x80, 0, 0x01, 0, 0x33, 0xFF, 0x40, 0xC0, 0, 0x10, 0x99, 0x7F, 0xFE};
    for (const RoleInfo &info : roleTable) {
        const int i = int(info.role);
        // The quint8 casts wrap each channel. With seed 3 and role number 2 this gives red 77,
        // green 174 and blue 151.
        t.setColor(info.role, Color::rgb(quint8(seed + 37 * i), quint8(200 - 13 * i), quint8(seed * 3 + 71 * i),
                                         alphas[i]));
    }
    // The background is translucent on purpose; the tests compare against it with its alpha
    // dropped, as opaqueBackground does.
    t.setColor(Role::Background, dark ? Color::rgb(0x1A, 0x10, 0x22, 0x40) : Color::rgb(0xF4, 0xF0, 0xE8, 0x40));
    return t;
}

// Every fixture of another editor's theme, as the program reads it.
QList<Theme> fixtureThemes()
{
    QList<Theme> themes;
    const QDir folder(QStringLiteral(FOREIGN_FIXTURES));
    // Every file in the fixture folder is converted, not just one pattern, so a new fixture joins
    // the round trip on its own.
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(name));
        // Unlike readBack's loader, this one reads from disk, so fixtures that name other files
        // can load them.
        const FileLoader disk = [](const QString &path, QString *error) -> std::optional<QByteArray> {
            QFile named(path);
            if (named.open(QIODevice::ReadOnly))
                return named.readAll();
            *error = QStringLiteral("cannot be opened");
            return std::nullopt;
        };
        const Conversion c = convertForeignTheme(folder.filePath(name), f.readAll(), disk);
        if (!c.ok)
            qFatal("%s: %s", qPrintable(name), qPrintable(c.error));
        themes.append(c.theme);
    }
    // Too few fixtures means the folder macro points nowhere; failing stops the round trip from
    // losing those rows unseen.
    if (themes.size() < 10)
        qFatal("the fixtures are missing");
    return themes;
}

QStringList oddNames()
{
    // Names that stress quoting in JSON, XML and YAML. Other slots pick them by index: 0 holds
    // quotes, 2 markup, 3 non-Latin text, 5 and 8 YAML indicators, and 19 control characters
    // including a bell.
    return {QStringLiteral("Quotes \"double\" and 'single'"),
            QStringLiteral("Back\\slash \\n \\u0041"),
            QStringLiteral("<b>Tags</b> & &amp; ]]> --> <!--"),
            QStringLiteral("Ünïcødé 夜のテーマ 🦉 ß"),
            QStringLiteral(": leading colon"),
            QStringLiteral("key: value"),
            QStringLiteral("# not a comment"),
            QStringLiteral("trailing # hash"),
            QStringLiteral("- leading dash"),
            QStringLiteral("[flow], {map}"),
            QStringLiteral("*alias &anchor !tag"),
            QStringLiteral("|literal >folded"),
            QStringLiteral("%directive @at `tick`"),
            QStringLiteral("yes"),
            QStringLiteral("null"),
            QStringLiteral("~"),
            QStringLiteral("0x1F"),
            QStringLiteral("1.5e3"),
            QStringLiteral("---"),
            QStringLiteral("Tab\there, line\u2028sep, nel\u0085, bom\uFEFF, bell\u0007"),
            QStringLiteral("Return\r\nnew line")};
}

bool isHexColor(const QString &text, bool alphaAllowed)
{
    // '#' followed by exactly six hex digits in either case. The second pattern also takes two
    // more digits, so "#1A102240" passes only with alpha allowed.
    static const QRegularExpression opaque(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    static const QRegularExpression withAlpha(QStringLiteral("^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$"));
    return (alphaAllowed ? withAlpha : opaque).match(text).hasMatch();
}

// A property list read with Qt's XML stream reader into JSON of the same
// shape; the reader stops at the first error.
QJsonValue plistValue(QXmlStreamReader &xml)
{
    // Walks one element and returns it as JSON: dict becomes an object, array becomes an array,
    // and integer and real both become doubles. Any other element raises an error and returns an
    // empty value. After an error readNextStartElement returns false, so enclosing loops end.
    const QString name = xml.name().toString();
    if (name == QLatin1String("dict")) {
        QJsonObject object;
        while (xml.readNextStartElement()) {
            // A dict must alternate <key> and value elements; readElementText consumes the key's
            // end tag, so the next start element is its value.
            if (xml.name() != QLatin1String("key")) {
                xml.raiseError(QStringLiteral("a <key> expected"));
                return {};
            }
            const QString key = xml.readElementText();
            if (!xml.readNextStartElement()) {
                xml.raiseError(QStringLiteral("a value expected"));
                return {};
            }
            object.insert(key, plistValue(xml));
        }
        return object;
    }
    if (name == QLatin1String("array")) {
        QJsonArray array;
        while (xml.readNextStartElement())
            array.append(plistValue(xml));
        return array;
    }
    if (name == QLatin1String("string"))
        return xml.readElementText();
    if (name == QLatin1String("integer") || name == QLatin1String("real")) {
        bool ok = false;
        const double value = xml.readElementText().toDouble(&ok);
        if (!ok)
            xml.raiseError(QStringLiteral("not a number"));
        // On a bad number the error is raised but a value is still returned; readPlist reports it
        // through hasError.
        return value;
    }
    xml.raiseError(QStringLiteral("unexpected <%1>").arg(name));
    return {};
}

QJsonObject readPlist(const QByteArray &bytes, QString *error)
{
    // The caller's error string is only written on failure, so it must start empty.
    QXmlStreamReader xml(bytes);
    bool doctype = false;
    // Skips the prolog up to the first start element, noting whether a DOCTYPE went past on the
    // way.
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        doctype = doctype || xml.isDTD();
    }
    QJsonObject root;
    if (xml.name() != QLatin1String("plist") || !doctype) {
        *error = QStringLiteral("not a property list with its DOCTYPE");
        return root;
    }
    // The plist's single child is expected to be a dict; any other value leaves an empty object.
    if (xml.readNextStartElement())
        root = plistValue(xml).toObject();
    // Reading to the end makes malformed XML after the dict show up in hasError too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return root;
}

// Whether one of the token rules names this scope exactly, and its colour.
std::optional<QString> ruleColor(const QJsonArray &rules, const QString &scope)
{
    for (const QJsonValue &v : rules) {
        const QJsonObject rule = v.toObject();
        // A scope can be an array of names or one comma-separated string; either way, each name is
        // trimmed and must match exactly. "constant.numeric" therefore does not match a rule for
        // "constant.numeric.float". A rule with no scope splits into one empty name and never
        // matches. The first matching rule wins, and a missing foreground gives an empty string.
        const QJsonValue scopes = rule.value(QLatin1String("scope"));
        QStringList list;
        if (scopes.isArray()) {
            for (const QJsonValue &s : scopes.toArray())
                list << s.toString();
        } else {
            list = scopes.toString().split(QLatin1Char(','));
        }
        for (const QString &s : std::as_const(list)) {
            if (s.trimmed() == scope)
                return rule.value(QLatin1String("settings")).toObject().value(QLatin1String("foreground")).toString();
        }
    }
    return std::nullopt;
}

QString hexOf(Color c)
{
    // Drops the alpha and uppercases, so {0x12, 0xab, 0x56, 0x78} becomes "#12AB56".
    return QStringLiteral("#%1").arg(c.packed() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Scopes real code of most languages uses, and the role each must show in.
const QList<std::pair<const char *, Role>> &tokenScopes()
{
    // Integers and floats get separate scopes so a writer that merges the two numeric roles fails
    // here.
    static const QList<std::pair<const char *, Role>> scopes{
        {"comment", Role::Comments},
        {"string", Role::Strings},
        {"constant.numeric", Role::Integers},
        {"constant.numeric.float", Role::Floats},
        {"keyword", Role::Keywords},
        {"storage", Role::Keywords},
        {"storage.type", Role::Keywords},
        {"keyword.operator", Role::Source},
        {"variable", Role::Source},
        {"markup.underline.link", Role::Urls},
        {"invalid", Role::Unmatched},
    };
    return scopes;
}

// The exact set of text styles a KDE theme must have; kdeTheme compares it sorted, so order does
// not matter.
const QStringList kdeTextStyles{
    "Normal",       "Keyword",     "Function",   "Variable",   "ControlFlow",   "Operator",   "BuiltIn",
    "Extension",    "Preprocessor", "Attribute", "Char",       "SpecialChar",   "String",     "VerbatimString",
    "SpecialString", "Import",     "DataType",   "DecVal",     "BaseN",         "Float",      "Constant",
    "Comment",      "Documentation", "Annotation", "CommentVar", "RegionMarker", "Information", "Warning",
    "Alert",        "Others",      "Error"};

// The exact set of editor colour keys, compared sorted in the same way.
const QStringList kdeEditorColors{"BackgroundColor",
                                  "BracketMatching",
                                  "CodeFolding",
                                  "CurrentLine",
                                  "CurrentLineNumber",
                                  "IconBorder",
                                  "IndentationLine",
                                  "LineNumbers",
                                  "MarkBookmark",
                                  "MarkBreakpointActive",
                                  "MarkBreakpointDisabled",
                                  "MarkBreakpointReached",
                                  "MarkError",
                                  "MarkExecution",
                                  "MarkWarning",
                                  "ModifiedLines",
                                  "ReplaceHighlight",
                                  "SavedLines",
                                  "SearchHighlight",
                                  "Separator",
                                  "SpellChecking",
                                  "TabMarker",
                                  "TemplateBackground",
                                  "TemplateFocusedPlaceholder",
                                  "TemplatePlaceholder",
                                  "TemplateReadOnlyPlaceholder",
                                  "TextSelection",
                                  "WordWrapMarker"};

QStringList sorted(QStringList list)
{
    // Takes the list by value, so the caller's list is left in its order.
    list.sort();
    return list;
}

Color opaqueBackground(const Theme &theme)
{
    // Keeps red, green and blue and drops the alpha, the same background the round trip compares
    // against.
    const Color b = theme.color(Role::Background);
    return Color::rgb(b.red, b.green, b.blue);
}

// A JetBrains colour (hex, leading zeros dropped) as a colour, or black with alpha 255 when it is none.
Color jetBrainsColor(const QString &text)
{
    // Only lower-case hex of one to six digits, with no '#'. "ff" reads as blue 255 with alpha 0.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{1,6}$"));
    if (!hex.match(text).hasMatch())
        return Color::rgb(0, 0, 0, 255);
    // fromPacked with at most six digits leaves the top byte, the alpha, at zero.
    return Color::fromPacked(text.toUInt(nullptr, 16));
}

// An Xcode colour, "r g b a" from 0 to 1, as four bytes; nothing when it is not one.
std::optional<std::array<int, 4>> xcodeChannels(const QString &text)
{
    // Splits on single spaces, so doubled spaces or a missing channel give the wrong count and
    // fail.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const double v = parts.at(i).toDouble(&ok);
        if (!ok || v < 0 || v > 1)
            return std::nullopt;
        // Rounds to nearest: "0.5" gives lround(127.5) = 128.
        bytes[size_t(i)] = int(std::lround(v * 255));
    }
    return bytes;
}

// The folder of reference outputs that writtenReferences reads and, on request, rewrites.
const QString exportReferences = QStringLiteral(EXPORT_REFERENCES);

} // namespace

class TestThemeExport : public QObject
{
    Q_OBJECT
private slots:
    // Every built-in theme, made-up ones with translucent colours (the
    // background's too) and every fixture's conversion, in every format,
    // read back by the program's own reader of that format; and the export
    // names exactly what did not come back.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Theme>("theme");
        // Three made-up themes are added: two with odd names, and a third with its own font and
        // size, so formats that hold a font are checked on a non-default one.
        QList<Theme> themes = builtinThemes();
        Theme withFont = madeUp(QStringLiteral("Translucent, a font"), true, 77);
        withFont.font = QStringLiteral("JetBrains Mono");
        withFont.size = 15;
        themes << madeUp(QStringLiteral("Translucent \"Night\" <&> 夜"), true, 11)
               << madeUp(QStringLiteral("- Translucent: day # 1"), false, 200) << withFont;
        themes += fixtureThemes();
        // One row for every pair of foreign writer and theme, named by the format key and theme
        // name.
        for (const ThemeFormatInfo *f : foreignWriters()) {
            for (const Theme &t : std::as_const(themes))
                QTest::addRow("%s %s", f->key.data(), qPrintable(t.name)) << QString(f->key) << t;
        }
    }
    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(Theme, theme);
        const Limits f = limitsOf(key);
        // writeTheme returns the bytes plus its report of what the format could not keep.
        const WrittenTheme written = writeTheme(format(key), theme);
        // The report must not change the bytes: they have to equal a plain call to the format's
        // write.
        QCOMPARE(written.bytes, format(key).write(theme));
        const Conversion c = readBack(key, written.bytes);
        QVERIFY2(c.ok, qPrintable(c.error));
        // The reader, choosing by extension, must recognise the same format that wrote the bytes.
        QCOMPARE(c.format, key);
        // A format without a name field names the theme after the file.
        QCOMPARE(c.theme.name, f.named ? theme.name : QStringLiteral("exported"));
        QCOMPARE(c.warnings, QStringList());
        // The reader has to report exactly the roles the format has no place for, no more and no
        // fewer.
        QCOMPARE(c.guessed, f.missing);

        // The expected colours are mixed over the background with its alpha dropped, since no
        // format keeps it.
        const Color background = Color::rgb(theme.color(Role::Background).red, theme.color(Role::Background).green,
                                            theme.color(Role::Background).blue);
        QList<Role> lost;
        // Builds the roles that really changed, independent of the limits table, in roleTable
        // order; the export's lostRoles must equal this list.
        for (const RoleInfo &info : roleTable) {
            const Color shown =
                info.role == Role::Background ? background : shownOver(theme.color(info.role), background);
            if (c.theme.color(info.role) != shown)
                lost.append(info.role);
            // Guessed roles are left out of the colour check, but they still count toward lost
            // above.
            if (f.missing.contains(info.role))
                continue;
            Role owner = info.role;
            // Each role appears at most once as the first of a pair, so owner is either the role
            // itself or its winner.
            for (const auto &[role, winner] : f.shared) {
                if (role == info.role)
                    owner = winner;
            }
            const Color expected
                = owner == Role::Background ? background : shownOver(theme.color(owner), background);
            QVERIFY2(c.theme.color(info.role) == expected,
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(info.label, hexOf(c.theme.color(info.role)), hexOf(expected))));
        }
        // fontAfter gives the pair the theme should read back with; the writer's fontLost and
        // sizeLost must say whether that differs from the theme's own.
        const auto [font, size] = fontAfter(key, theme);
        QCOMPARE(c.theme.font, font);
        QCOMPARE(c.theme.size, size);

        QCOMPARE(written.lostRoles, lost);
        // For the theme with "JetBrains Mono", vscode reads back the default font and must report
        // the font lost, while jetbrains keeps it and must not.
        QCOMPARE(written.fontLost, font != theme.font);
        QCOMPARE(written.sizeLost, size != theme.size);
        // The three formats with room for every role lose none of them.
        if (key == QLatin1String("jetbrains") || key == QLatin1String("sublime") || key == QLatin1String("xcode"))
            QCOMPARE(written.lostRoles, QList<Role>());
    }

    // What an export says it lost, in words and as reports name it.
    void lostText()
    {
        Theme t = madeUp(QStringLiteral("Night"), true, 3);
        t.font = QStringLiteral("Menlo");
        t.size = 13;
        // Base16 merges Floats, Cursor and Matched into other roles and holds no font, so Menlo
        // and 13 are lost as well.
        const WrittenTheme base16 = writeTheme(format(QStringLiteral("base16")), t);
        QCOMPARE(base16.lostText(), QStringLiteral("Floating Point Numbers, Code Editor Cursor Color, Matched Block "
                                                   "Braces, font, size"));
        // lostKeys names the same losses in the same order as lostText, using the report's names
        // in place of the labels.
        QCOMPARE(base16.lostKeys(), (QStringList{"Code Editor Floating Point Numbers Color", "Code Editor Cursor Color",
                                                 "Matched Indent Brace Color", "font", "size"}));
        const WrittenTheme jetbrains = writeTheme(format(QStringLiteral("jetbrains")), t);
        // JetBrains holds every role, the font and the size, so nothing is lost and the text is
        // empty.
        QVERIFY(!jetbrains.lost());
        QCOMPARE(jetbrains.lostText(), QString());
        // Xojo's own format loses nothing either, translucent colours included.
        const WrittenTheme own = writeTheme(themeFormat(FormatId::Xojo), t);
        QVERIFY(!own.lost());
    }

    void namesRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        for (const ThemeFormatInfo *f : foreignWriters()) {
            // Each foreign writer gets a row per odd name, numbered by index since the names would
            // make poor row names.
            const QStringList names = oddNames();
            for (int i = 0; i < names.size(); ++i)
                QTest::addRow("%s name %d", f->key.data(), i) << QString(f->key) << names.at(i);
        }
    }
    void namesRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        Theme t = madeUp(name, true, 5);
        const Conversion c = readBack(key, format(key).write(t));
        QVERIFY2(c.ok, qPrintable(c.error));
        // XML cannot hold most control characters at all, nor keep a bare return.
        QString expected = name;
        // In the two XML formats a bell comes back as U+FFFD. Every other character, tab and CR LF
        // included, must come back unchanged.
        if (key == QLatin1String("textmate") || key == QLatin1String("jetbrains"))
            expected.replace(QChar(7), QChar(QChar::ReplacementCharacter));
        // Xcode themes are named by their files.
        if (!limitsOf(key).named)
            expected = QStringLiteral("exported");
        QCOMPARE(c.theme.name, expected);
    }

    // The writer column of the table of formats: every other editor's format
    // and Xojo's own, each written under an extension its reader takes, with
    // an export dialog filter that leads back to it.
    void tableOfWriters()
    {
        QStringList keys;
        for (const ThemeFormatInfo *f : writableThemeFormats())
            keys << f->key;
        // The exact keys and order of the writable formats, Xojo's own first.
        QCOMPARE(keys, (QStringList{"xojo", "vscode", "textmate", "base16", "kde", "jetbrains", "sublime", "xcode"}));
        // The filter string holds one entry per writer, joined with ";;" as Qt file dialogs
        // expect.
        const QStringList filters = themeExportFilter().split(QStringLiteral(";;"));
        QCOMPARE(filters.size(), keys.size());
        for (const ThemeFormatInfo *f : writableThemeFormats()) {
            // Writing under the export extension must lead back to the same format entry, compared
            // by pointer.
            QCOMPARE(themeFormatOfFile(QStringLiteral("Night.") + f->exportExtension), f);
            QVERIFY(filters.contains(exportFilter(*f)));
            QVERIFY2(exportFilter(*f).endsWith(QStringLiteral("(*.%1)").arg(f->exportExtension)),
                     qPrintable(exportFilter(*f)));
            // Each writer's filter must map back to its own format, and a filter outside the table
            // maps to nothing.
            QCOMPARE(themeFormatOfExportFilter(exportFilter(*f)), f);
        }
        QCOMPARE(themeFormatOfExportFilter(QStringLiteral("All files (*)")), nullptr);
        const Theme theme = madeUp(QStringLiteral("Night"), true, 1);
        // The own format is checked to keep every colour exactly, alpha included, which the
        // foreign formats do not.
        const ThemeFormat::ParseResult own
            = ThemeFormat::parse(themeFormat(FormatId::Xojo).write(theme), Theme::defaults());
        QCOMPARE(own.outcome, ThemeFormat::ParseResult::Ok);
        QCOMPARE(own.theme.colors, theme.colors);
    }

    void vsCodeTheme_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("type");
        QTest::newRow("dark") << madeUp(oddNames().at(2), true, 3) << "dark";
        QTest::newRow("light") << madeUp(oddNames().at(3), false, 9) << "light";
        // The first built-in theme is expected to be written as a dark theme.
        QTest::newRow("built-in") << builtinThemes().at(0) << "dark";
    }
    void vsCodeTheme()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, type);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(exportVsCodeTheme(theme), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject root = document.object();
        QCOMPARE(root.value("name").toString(), theme.name);
        QCOMPARE(root.value("type").toString(), type);
        const QJsonObject colors = root.value("colors").toObject();
        // Every listed key has to be present; extra keys are allowed.
        const QStringList required{
            // What the reader takes the roles from.
            "editor.background", "editor.foreground", "editorGhostText.foreground", "editorCursor.foreground",
            "editorBracketMatch.border", "editorBracketMatch.background", "editorIndentGuide.activeBackground",
            "editorError.foreground", "errorForeground", "editor.stackFrameHighlightBackground",
            "editor.focusedStackFrameHighlightBackground", "editor.lineHighlightBackground", "textLink.foreground",
            "editor.wordHighlightBackground", "editor.selectionHighlightBackground", "editor.selectionBackground",
            // The workbench around the editor.
            "sideBar.background", "sideBar.foreground", "activityBar.background", "activityBar.foreground",
            "editorGroupHeader.tabsBackground", "tab.activeBackground", "tab.inactiveBackground",
            "tab.activeForeground", "tab.inactiveForeground", "titleBar.activeBackground",
            "titleBar.activeForeground", "statusBar.background", "statusBar.foreground", "panel.background",
            "panel.border", "terminal.background", "terminal.foreground", "input.background", "input.foreground",
            "input.border", "list.activeSelectionBackground", "list.activeSelectionForeground",
            "list.inactiveSelectionBackground", "editorLineNumber.foreground", "editorWidget.background"};
        for (const QString &key : required)
            QVERIFY2(colors.contains(key), qPrintable(key));
        // Every colour value, listed or extra, must be '#' with six or eight hex digits.
        for (auto it = colors.begin(); it != colors.end(); ++it)
            QVERIFY2(isHexColor(it.value().toString(), true), qPrintable(it.key()));
        // The surfaces stand apart from the editor, and the status bar from the side bar's text.
        QVERIFY(colors.value("sideBar.background") != colors.value("editor.background"));
        QVERIFY(colors.value("statusBar.background") != colors.value("statusBar.foreground"));

        const QJsonArray rules = root.value("tokenColors").toArray();
        const Color background = Color::rgb(theme.color(Role::Background).red, theme.color(Role::Background).green,
                                            theme.color(Role::Background).blue);
        // Each scope is looked up by exact name among tokenColors, and its colour must be the
        // role's colour mixed over the opaque background.
        for (const auto &[scope, role] : tokenScopes()) {
            const auto color = ruleColor(rules, QString::fromLatin1(scope));
            QVERIFY2(color, scope);
            QCOMPARE(*color, hexOf(shownOver(theme.color(role), background)));
        }
    }

    void textMateTheme()
    {
        const Theme dark = madeUp(oddNames().at(2), true, 3);
        const QByteArray bytes = exportTextMateTheme(dark);
        QString error;
        const QJsonObject root = readPlist(bytes, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(root.value("name").toString(), dark.name);
        // The first settings entry carries the global colours and has no scope; the rest are token
        // rules.
        const QJsonArray settings = root.value("settings").toArray();
        QVERIFY(settings.size() > 1);
        const QJsonObject globals = settings.at(0).toObject().value("settings").toObject();
        QVERIFY(!settings.at(0).toObject().contains("scope"));
        for (const char *key : {"background", "foreground", "caret", "lineHighlight", "selection",
                                "bracketsForeground", "activeGuide", "invisibles", "gutter", "gutterForeground"}) {
            QVERIFY2(globals.contains(key), key);
            QVERIFY2(isHexColor(globals.value(key).toString(), true), key);
        }
        const Color background = Color::rgb(dark.color(Role::Background).red, dark.color(Role::Background).green,
                                            dark.color(Role::Background).blue);
        // TextMate rules have the same scope and settings.foreground shape ruleColor reads; the
        // scopeless first entry never matches.
        for (const auto &[scope, role] : tokenScopes()) {
            const auto color = ruleColor(settings, QString::fromLatin1(scope));
            QVERIFY2(color, scope);
            QCOMPARE(*color, hexOf(shownOver(dark.color(role), background)));
        }

        // The uuid is made from the name: the same for the same name, another for another.
        const QUuid uuid(root.value("uuid").toString());
        QVERIFY(!uuid.isNull());
        QCOMPARE(uuid.version(), QUuid::Sha1);
        Theme other = dark;
        // Changing a colour must keep the UUID, while changing the name must change it.
        other.setColor(Role::Keywords, Color::rgb(1, 2, 3));
        QCOMPARE(readPlist(exportTextMateTheme(other), &error).value("uuid"), root.value("uuid"));
        other.name += QLatin1Char('2');
        QVERIFY(readPlist(exportTextMateTheme(other), &error).value("uuid") != root.value("uuid"));
        // Writing the same theme twice must give the same bytes.
        QCOMPARE(exportTextMateTheme(dark), bytes);
    }

    void kdeTheme()
    {
        const Theme theme = madeUp(oddNames().at(0), false, 7);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(exportKdeTheme(theme), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject root = document.object();
        const QJsonObject metadata = root.value("metadata").toObject();
        QCOMPARE(metadata.value("name").toString(), theme.name);
        // The revision must be a JSON number, not a string.
        QVERIFY(metadata.value("revision").isDouble());
        const QJsonObject styles = root.value("text-styles").toObject();
        QCOMPARE(sorted(styles.keys()), sorted(kdeTextStyles));
        for (auto it = styles.begin(); it != styles.end(); ++it) {
            // Text-style colours are opaque hex with no alpha, both for normal and selected text.
            QVERIFY2(isHexColor(it.value().toObject().value("text-color").toString(), false), qPrintable(it.key()));
            QVERIFY2(isHexColor(it.value().toObject().value("selected-text-color").toString(), false),
                     qPrintable(it.key()));
        }
        const QJsonObject editor = root.value("editor-colors").toObject();
        QCOMPARE(sorted(editor.keys()), sorted(kdeEditorColors));
        // Every editor colour is opaque hex too.
        for (auto it = editor.begin(); it != editor.end(); ++it)
            QVERIFY2(isHexColor(it.value().toString(), false), qPrintable(it.key()));
    }

    // A JetBrains scheme as Qt's XML reader reads it: the scheme, its
    // options, the editor colours and the attributes, in the IDEs' form.
    void jetBrainsScheme_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("parent");
        Theme dark = madeUp(oddNames().at(2), true, 3);
        dark.font = QStringLiteral("Fira Code \"Retina\"");
        dark.size = 15;
        // The dark theme is given a font with quotes to check that the XML attribute is escaped,
        // and a non-default size.
        QTest::newRow("dark, a font") << dark << "Darcula";
        QTest::newRow("light, the editor's font") << madeUp(oddNames().at(19), false, 9) << "Default";
        QTest::newRow("built-in") << builtinThemes().at(0) << "Darcula";
    }
    void jetBrainsScheme()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, parent);
        // Read with Qt's XML reader, not the program's own reader of this format.
        QXmlStreamReader xml(exportJetBrainsScheme(theme));
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("scheme"));
        QString name = theme.name;
        // The XML writer replaces a bell in the name, as in namesRoundTrip.
        name.replace(QChar(7), QChar(QChar::ReplacementCharacter));
        QCOMPARE(xml.attributes().value("name").toString(), name);
        QCOMPARE(xml.attributes().value("version").toString(), QStringLiteral("142"));
        QCOMPARE(xml.attributes().value("parent_scheme").toString(), parent);
        QHash<QString, QString> options, colors;
        QHash<QString, QHash<QString, QString>> attributes;
        // Reads sibling <option name value> elements into a map until their parent ends; anything
        // else raises an error, which stops the loops.
        auto readOptions = [&xml](QHash<QString, QString> &into) {
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("option"))
                    xml.raiseError(QStringLiteral("an <option> expected"));
                into.insert(xml.attributes().value("name").toString(), xml.attributes().value("value").toString());
                xml.skipCurrentElement();
            }
        };
        // The scheme's direct children are loose options, a <colors> block and an <attributes>
        // block; anything else fails.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("option")) {
                options.insert(xml.attributes().value("name").toString(), xml.attributes().value("value").toString());
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("colors")) {
                readOptions(colors);
            } else if (xml.name() == QLatin1String("attributes")) {
                // Each attribute is an option named after it, holding one <value> whose options
                // are read into its map.
                while (xml.readNextStartElement()) {
                    const QString attribute = xml.attributes().value("name").toString();
                    QVERIFY(xml.readNextStartElement());
                    QCOMPARE(xml.name(), QLatin1String("value"));
                    readOptions(attributes[attribute]);
                    // readOptions stopped at </value>, so this skips to the end of the attribute's
                    // option.
                    xml.skipCurrentElement();
                }
            } else {
                QFAIL(qPrintable(QStringLiteral("unexpected <%1>").arg(xml.name())));
            }
        }
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        QCOMPARE(options.value("FONT_SCALE"), QStringLiteral("1.0"));
        // A "System" font is written with no font name; QHash::value gives an empty string for a
        // missing option, so leaving it out also passes.
        const bool ownFont = theme.font != QLatin1String("System");
        QCOMPARE(options.value("EDITOR_FONT_NAME"), ownFont ? theme.font : QString());
        // The size option is expected only when the size is positive.
        QCOMPARE(options.value("EDITOR_FONT_SIZE"), theme.size > 0 ? QString::number(theme.size) : QString());
        for (const char *key : {"CARET_COLOR", "CARET_ROW_COLOR", "SELECTION_BACKGROUND", "GUTTER_BACKGROUND",
                                "LINE_NUMBERS_COLOR", "INDENT_GUIDE"})
            QVERIFY2(colors.contains(key), key);
        // Every editor colour must be one to six lower-case hex digits, which jetBrainsColor reads
        // with alpha 0; anything else reads as alpha 255 and fails.
        for (auto it = colors.begin(); it != colors.end(); ++it)
            QVERIFY2(jetBrainsColor(it.value()).alpha == 0, qPrintable(it.key()));

        const Color background = opaqueBackground(theme);
        // Mixes each role over the opaque background, except the background, which is taken as it
        // is.
        auto shown = [&](Role r) { return r == Role::Background ? background : shownOver(theme.color(r), background); };
        // Where each role must show up, by attribute and option; one role can feed several
        // attributes, such as Comments for all three comment kinds.
        const QList<std::tuple<const char *, const char *, Role>> expected{
            {"TEXT", "FOREGROUND", Role::Source},
            {"TEXT", "BACKGROUND", Role::Background},
            {"DEFAULT_KEYWORD", "FOREGROUND", Role::Keywords},
            {"DEFAULT_STRING", "FOREGROUND", Role::Strings},
            {"DEFAULT_NUMBER", "FOREGROUND", Role::Integers},
            {"DEFAULT_LINE_COMMENT", "FOREGROUND", Role::Comments},
            {"DEFAULT_BLOCK_COMMENT", "FOREGROUND", Role::Comments},
            {"DEFAULT_DOC_COMMENT", "FOREGROUND", Role::Comments},
            {"DEFAULT_IDENTIFIER", "FOREGROUND", Role::Source},
            {"DEFAULT_FUNCTION_DECLARATION", "FOREGROUND", Role::Source},
            {"DEFAULT_INSTANCE_FIELD", "FOREGROUND", Role::Source},
            {"DEFAULT_OPERATION_SIGN", "FOREGROUND", Role::Source},
            {"MATCHED_BRACE_ATTRIBUTES", "FOREGROUND", Role::Matched},
            {"UNMATCHED_BRACE_ATTRIBUTES", "FOREGROUND", Role::Unmatched},
            {"ERRORS_ATTRIBUTES", "EFFECT_COLOR", Role::Unmatched},
            {"EXECUTIONPOINT_ATTRIBUTES", "BACKGROUND", Role::Debugger},
            {"HYPERLINK_ATTRIBUTES", "FOREGROUND", Role::Urls},
            {"IDENTIFIER_UNDER_CARET_ATTRIBUTES", "BACKGROUND", Role::Blocks},
            {"XOJO_FLOATING_POINT_NUMBER", "FOREGROUND", Role::Floats},
            {"XOJO_AUTOCOMPLETE", "FOREGROUND", Role::Autocomplete},
        };
        for (const auto &[attribute, option, role] : expected) {
            QVERIFY2(attributes.value(attribute).contains(option), attribute);
            QCOMPARE(jetBrainsColor(attributes.value(attribute).value(option)), shown(role));
        }
        QCOMPARE(jetBrainsColor(colors.value("CARET_COLOR")), shown(Role::Cursor));
    }

    // A Sublime Text scheme as strict JSON: every colour a variable, the
    // globals and rules naming them.
    void sublimeScheme_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::newRow("dark") << madeUp(oddNames().at(0), true, 3);
        QTest::newRow("light") << madeUp(oddNames().at(3), false, 9);
        QTest::newRow("built-in") << builtinThemes().at(1);
    }
    void sublimeScheme()
    {
        QFETCH(Theme, theme);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(exportSublimeScheme(theme), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject root = document.object();
        // The top level must have exactly these four keys, so extra sections fail.
        QCOMPARE(sorted(root.keys()), (QStringList{"globals", "name", "rules", "variables"}));
        QCOMPARE(root.value("name").toString(), theme.name);
        const QJsonObject variables = root.value("variables").toObject();
        // One variable per role, each '#' with six or eight hex digits.
        QCOMPARE(variables.size(), roleCount);
        for (auto it = variables.begin(); it != variables.end(); ++it)
            QVERIFY2(isHexColor(it.value().toString(), true), qPrintable(it.key()));
        // Replaces "var(name)" by that variable's value. Names are lower case and dashes; other
        // values pass through unchanged.
        auto resolve = [&variables](const QString &value) {
            static const QRegularExpression var(QStringLiteral("^var\\(([a-z-]+)\\)$"));
            const QRegularExpressionMatch m = var.match(value);
            return m.hasMatch() ? variables.value(m.captured(1)).toString() : value;
        };
        const QJsonObject globals = root.value("globals").toObject();
        for (auto it = globals.begin(); it != globals.end(); ++it) {
            // Keys ending "_options" hold settings, not colours, so they are left out of the
            // colour check.
            if (!it.key().endsWith(QLatin1String("_options")))
                QVERIFY2(isHexColor(resolve(it.value().toString()), true), qPrintable(it.key()));
        }
        const Color background = opaqueBackground(theme);
        QCOMPARE(resolve(globals.value("background").toString()), hexOf(background));
        QCOMPARE(resolve(globals.value("foreground").toString()),
                 hexOf(shownOver(theme.color(Role::Source), background)));

        // Rules in Sublime's form: the scope and foreground in the rule itself.
        QJsonArray rules;
        // Each rule must have exactly a name, a scope and a var() foreground. It is rebuilt in
        // TextMate's shape so ruleColor can look it up.
        for (const QJsonValue &v : root.value("rules").toArray()) {
            const QJsonObject rule = v.toObject();
            QCOMPARE(sorted(rule.keys()), (QStringList{"foreground", "name", "scope"}));
            QVERIFY(rule.value("foreground").toString().startsWith(QLatin1String("var(")));
            rules.append(
                QJsonObject{{"scope", rule.value("scope")},
                            {"settings", QJsonObject{{"foreground", resolve(rule.value("foreground").toString())}}}});
        }
        for (const auto &[scope, role] : tokenScopes()) {
            const auto color = ruleColor(rules, QString::fromLatin1(scope));
            QVERIFY2(color, scope);
            QCOMPARE(*color, hexOf(shownOver(theme.color(role), background)));
        }
    }

    // An Xcode theme as a property list: every colour "r g b a", the syntax
    // colours and fonts for the same kinds.
    void xcodeTheme_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("font");
        Theme dark = madeUp(oddNames().at(2), true, 3);
        dark.font = QStringLiteral("Menlo & <Co>");
        dark.size = 14;
        // Xcode's font value is the name, " - " and the size with one decimal. The light row keeps
        // the default font and reads as SFMono-Regular at 12.
        QTest::newRow("dark, a font") << dark << "Menlo & <Co> - 14.0";
        QTest::newRow("light, the editor's font") << madeUp(oddNames().at(3), false, 9) << "SFMono-Regular - 12.0";
    }
    void xcodeTheme()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, font);
        QString error;
        const QJsonObject root = readPlist(exportXcodeTheme(theme), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Parsed as a double, since readPlist turns both integer and real into numbers.
        QCOMPARE(root.value("DVTFontAndColorVersion").toDouble(), 1.0);
        for (const char *key :
             {"DVTSourceTextBackground", "DVTSourceTextInsertionPointColor", "DVTSourceTextSelectionColor",
              "DVTSourceTextCurrentLineHighlightColor", "DVTSourceTextInvisiblesColor", "DVTConsoleTextBackgroundColor",
              "DVTScrollbarMarkerErrorColor"})
            QVERIFY2(root.contains(key), key);
        // Every key ending in "Color", and the background, must be four channels from 0 to 1;
        // every key ending in "Font" must be the font string.
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key().endsWith(QLatin1String("Color")) || it.key() == QLatin1String("DVTSourceTextBackground"))
                QVERIFY2(xcodeChannels(it.value().toString()), qPrintable(it.key()));
            else if (it.key().endsWith(QLatin1String("Font")))
                QCOMPARE(it.value().toString(), font);
        }
        const QJsonObject colors = root.value("DVTSourceTextSyntaxColors").toObject();
        const QJsonObject fonts = root.value("DVTSourceTextSyntaxFonts").toObject();
        // The syntax fonts cover exactly the same kinds as the syntax colours.
        QCOMPARE(sorted(fonts.keys()), sorted(colors.keys()));
        for (const char *kind : {"plain", "keyword", "string", "number", "comment", "url", "character",
                                 "identifier.function", "preprocessor"})
            QVERIFY2(colors.contains(QStringLiteral("xcode.syntax.") + QLatin1String(kind)), kind);
        for (auto it = fonts.begin(); it != fonts.end(); ++it)
            QCOMPARE(it.value().toString(), font);

        const Color background = opaqueBackground(theme);
        // Xcode's fourth channel is opacity, not transparency, so 255 means fully opaque.
        auto channels = [](Color c, int opacity) { return std::array<int, 4>{c.red, c.green, c.blue, opacity}; };
        // The background is written fully opaque with its alpha dropped.
        QCOMPARE(*xcodeChannels(root.value("DVTSourceTextBackground").toString()), channels(background, 255));
        // Syntax colours are mixed over the background and then written fully opaque.
        for (const auto &[kind, role] : {std::pair{"plain", Role::Source},
                                         {"keyword", Role::Keywords},
                                         {"string", Role::Strings},
                                         {"number", Role::Integers},
                                         {"comment", Role::Comments},
                                         {"url", Role::Urls}})
            QCOMPARE(*xcodeChannels(colors.value(QStringLiteral("xcode.syntax.") + QLatin1String(kind)).toString()),
                     channels(shownOver(theme.color(role), background), 255));
        // Where Xcode draws a colour over the text, it keeps its translucency.
        const Color selection = theme.color(Role::Blocks);
        // The selection keeps its translucency as opacity: an alpha of 0x40 becomes 255 - 64 =
        // 191.
        QCOMPARE(*xcodeChannels(root.value("DVTSourceTextSelectionColor").toString()),
                 channels(selection, 255 - selection.alpha));
    }

    // The whole output of each writer for one built-in theme, against a
    // reference file; scripts/update-references rewrites them after a
    // deliberate change.
    void writtenReferences_data()
    {
        QTest::addColumn<QString>("key");
        for (const ThemeFormatInfo *f : foreignWriters())
            QTest::newRow(f->key.data()) << QString(f->key);
    }
    void writtenReferences()
    {
        QFETCH(QString, key);
        // builtinThemes sorts by file name, so the first must be Midnight for the reference file
        // names to fit.
        const Theme midnight = builtinThemes().at(0);
        QCOMPARE(midnight.name, QStringLiteral("Midnight"));
        const QByteArray actual = format(key).write(midnight);
        QFile reference(exportReferences + QStringLiteral("/Midnight.") + format(key).exportExtension);
        // With the variable set, the reference is rewritten before the comparison, so that run
        // passes and leaves the new output behind.
        if (qEnvironmentVariableIsSet("DIRAVIZI_UPDATE_REFERENCES")) {
            QVERIFY(reference.open(QIODevice::WriteOnly | QIODevice::Truncate));
            reference.write(actual);
            reference.close();
        }
        QVERIFY2(reference.open(QIODevice::ReadOnly), qPrintable(reference.fileName() + QStringLiteral(" is missing")));
        // Compared as text so that a failure shows the two outputs, not bytes.
        QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(reference.readAll()));
    }

    void base16Scheme_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("variant");
        QTest::newRow("dark") << madeUp(oddNames().at(8), true, 3) << QString() << "dark";
        // The author and name are full of YAML indicators and quotes, so they only read back if
        // the writer quotes them.
        QTest::newRow("light, an author") << madeUp(oddNames().at(5), false, 9) << "Ann \"Author\": #1" << "light";
    }
    void base16Scheme()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, author);
        QFETCH(QString, variant);
        // The author is passed separately, since the theme holds none; an empty author must read
        // back as empty.
        const QByteArray bytes = exportBase16Scheme(theme, author);
        // yaml-cpp throws on malformed YAML or a failed conversion; the catch turns that into a
        // test failure, not a crash.
        try {
            const YAML::Node root = YAML::Load(bytes.toStdString());
            QVERIFY(root.IsMap());
            // Exactly five top-level keys, so extra fields fail.
            QCOMPARE(root.size(), size_t(5));
            QCOMPARE(QString::fromStdString(root["system"].as<std::string>()), QStringLiteral("base16"));
            QCOMPARE(QString::fromStdString(root["name"].as<std::string>()), theme.name);
            QCOMPARE(QString::fromStdString(root["author"].as<std::string>()), author);
            QCOMPARE(QString::fromStdString(root["variant"].as<std::string>()), variant);
            const YAML::Node palette = root["palette"];
            QVERIFY(palette.IsMap());
            QCOMPARE(palette.size(), size_t(16));
            QStringList colors;
            for (int i = 0; i < 16; ++i) {
                // Builds the palette keys base00 to base0F, one for each hex digit.
                const std::string key = std::string("base0") + "0123456789ABCDEF"[i];
                QVERIFY2(palette[key].IsScalar(), key.c_str());
                const QString value = QString::fromStdString(palette[key].as<std::string>());
                // Palette colours are opaque six-digit hex.
                QVERIFY2(isHexColor(value, false), key.c_str());
                colors << value;
            }
            // The made-up colours: base06 and base07 on from base05, away from the background.
            QVERIFY(colors.at(6) != colors.at(5) && colors.at(7) != colors.at(6));
        } catch (const YAML::Exception &e) {
            QFAIL(e.what());
        }
    }
};

// Runs the slots under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestThemeExport)
#include "tst_themeexport.moc"
