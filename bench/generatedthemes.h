// Themes of other editors made up for the benchmarks, about 40 KB each, shaped
// like large real ones: many entries the conversion does not read around the
// few it does. Deterministic for a given number. Qt Core only.
#pragma once

#include <QByteArray>
#include <QString>
#include <iterator>

namespace Generated {

// A linear congruential sequence: the same themes on every run.
class Numbers
{
public:
    // The seed depends only on n, and quint32 arithmetic wraps modulo 2^32, so every int, negative
    // ones included, gives a defined seed and the same n always gives the same sequence; n = 0
    // starts from seed 7.
    explicit Numbers(int n)
        : seed(quint32(n) * 2654435761u + 7)
    {}
    quint32 next()
    {
        // Unsigned overflow wraps, so the step stays defined however many numbers are drawn.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the 8 low bits, which cycle with short periods in a power-of-two-modulus
        // generator like this one, leaves a 24-bit value from 0 to 16777215.
        return seed >> 8;
    }
    // A value in [0, n); n must not be zero. For example, if next() gives 10, below(3) gives 1.
    quint32 below(quint32 n) { return next() % n; }
    // Hex RRGGBB without "#", leading zeros dropped as JetBrains IDEs write it.
    QString bareHex() { return QString::number(next() & 0xFFFFFF, 16); }
    // Unlike bareHex, this always gives six lowercase digits after "#": 0x00ab12 becomes "#00ab12"
    // here but "ab12" from bareHex.
    QString hex() { return QStringLiteral("#%1").arg(next() & 0xFFFFFF, 6, 16, QLatin1Char('0')); }
    // A number from 0 to 1 in thousandths with at most three significant digits: 457 gives
    // "0.457", 1000 gives "1", 0 gives "0".
    QString unit() { return QString::number(below(1001) / 1000.0, 'g', 3); }

private:
    // The only state. Each draw advances it, so the order of the calls alone decides which value
    // lands where.
    quint32 seed;
};

// 18 areas times the 15 kinds below give 270 attribute options. DEFAULT must come first, because
// the other areas may point back at its entries.
inline const char *const areas[] = {"DEFAULT", "JAVA", "KOTLIN", "JS",   "TS",   "PY",  "RUBY",     "GO",    "RUST",
                                    "CSS",     "HTML", "XML",    "JSON", "YAML", "SQL", "MARKDOWN", "SHELL", "PHP"};
inline const char *const kinds[] = {"KEYWORD",        "STRING",     "NUMBER",        "LINE_COMMENT", "BLOCK_COMMENT",
                                    "DOC_COMMENT",    "IDENTIFIER", "FUNCTION_CALL", "CLASS_NAME",   "CONSTANT",
                                    "OPERATION_SIGN", "BRACES",     "PARAMETER",     "METADATA",     "INSTANCE_FIELD"};

// A JetBrains colour scheme: editor colours, text attributes for many
// languages (some by baseAttributes), the editor font.
inline QByteArray jetBrainsScheme(int n)
{
    // A fresh sequence seeded with n, so the same n gives the same scheme. Reordering any draw
    // below changes every value after it.
    Numbers r(n);
    // QString::arg fills every %1, so the single n goes into both the scheme name and the font
    // name.
    QString text =
        QStringLiteral("<scheme name=\"Generated %1\" version=\"142\" parent_scheme=\"Darcula\">\n"
                       "  <metaInfo>\n    <property name=\"created\">2024-01-01T00:00:00</property>\n"
                       "  </metaInfo>\n  <font>\n    <option name=\"EDITOR_FONT_NAME\" value=\"Mono %1\" />\n"
                       "    <option name=\"EDITOR_FONT_SIZE\" value=\"13\" />\n  </font>\n  <colors>\n")
            .arg(n);
    // Twelve editor colours. Because they come from bareHex, some values have fewer than six
    // digits.
    for (const char *c : {"CARET_COLOR", "CARET_ROW_COLOR", "SELECTION_BACKGROUND", "GUTTER_BACKGROUND",
                          "LINE_NUMBERS_COLOR", "INDENT_GUIDE", "SELECTED_INDENT_GUIDE", "RIGHT_MARGIN_COLOR",
                          "WHITESPACES", "TEARLINE_COLOR", "SELECTION_FOREGROUND", "CONSOLE_BACKGROUND_KEY"})
        text += QStringLiteral("    <option name=\"%1\" value=\"%2\" />\n").arg(QLatin1String(c), r.bareHex());
    // One hundred extra colour options that pad the file toward its size.
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("    <option name=\"FILESTATUS_%1\" value=\"%2\" />\n").arg(i).arg(r.bareHex());
    text += QStringLiteral("  </colors>\n  <attributes>\n"
                           "    <option name=\"TEXT\">\n      <value>\n"
                           "        <option name=\"FOREGROUND\" value=\"%1\" />\n"
                           "        <option name=\"BACKGROUND\" value=\"%2\" />\n      </value>\n    </option>\n")
                .arg(r.bareHex(), r.bareHex());
    // Five special attributes, each with three drawn colours and a fixed EFFECT_TYPE.
    for (const char *special : {"MATCHED_BRACE_ATTRIBUTES", "ERRORS_ATTRIBUTES", "HYPERLINK_ATTRIBUTES",
                                "IDENTIFIER_UNDER_CARET_ATTRIBUTES", "EXECUTIONPOINT_ATTRIBUTES"})
        text += QStringLiteral("    <option name=\"%1\">\n      <value>\n"
                               "        <option name=\"FOREGROUND\" value=\"%2\" />\n"
                               "        <option name=\"BACKGROUND\" value=\"%3\" />\n"
                               "        <option name=\"EFFECT_COLOR\" value=\"%4\" />\n"
                               "        <option name=\"EFFECT_TYPE\" value=\"2\" />\n      </value>\n    </option>\n")
                    .arg(QLatin1String(special), r.bareHex(), r.bareHex(), r.bareHex());
    // Writes 270 options in total, as either a reference or a full entry.
    for (const char *area : areas) {
        for (const char *kind : kinds) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(area), QLatin1String(kind));
            // DEFAULT rows are always written in full, so every DEFAULT_<kind> that a
            // baseAttributes names exists. Other rows inherit about one time in three.
            // Short-circuiting means DEFAULT rows draw no number here.
            if (qstrcmp(area, "DEFAULT") != 0 && r.below(3) == 0) {
                text += QStringLiteral("    <option name=\"%1\" baseAttributes=\"DEFAULT_%2\" />\n")
                            .arg(name, QLatin1String(kind));
                continue;
            }
            text += QStringLiteral("    <option name=\"%1\">\n      <value>\n"
                                   "        <option name=\"FOREGROUND\" value=\"%2\" />\n")
                        .arg(name, r.bareHex());
            // About one in four full entries also gets FONT_TYPE 1 or 2.
            if (r.below(4) == 0)
                text += QStringLiteral("        <option name=\"FONT_TYPE\" value=\"%1\" />\n").arg(1 + r.below(2));
            text += QStringLiteral("      </value>\n    </option>\n");
        }
    }
    text += QStringLiteral("  </attributes>\n</scheme>\n");
    return text.toUtf8();
}

// A Sublime Text colour scheme: variables in every colour form, some naming
// others; globals; scope rules from general to specific.
inline QByteArray sublimeScheme(int n)
{
    // The seed is the same as for the other generators, so for one n all three draw the same
    // sequence.
    Numbers r(n);
    // The text opens with a // line and keeps trailing commas, so it is not strict JSON.
    QString text = QStringLiteral("// Generated scheme %1 for the benchmarks.\n{\n    \"name\": \"Generated %1\",\n"
                                  "    \"author\": \"bench\",\n    \"variables\": {\n")
                       .arg(n);
    // Sixty variables, v0 to v59, cycle through six forms by i % 6. Forms 0 to 2 are literal
    // colours. Forms 3 to 5 name only earlier variables of the same group of six, so the indices
    // never go negative: i = 10 gives "color(var(v6) blend(var(v7) N%))".
    for (int i = 0; i < 60; ++i) {
        QString value;
        switch (i % 6) {
        case 0:
            value = r.hex();
            break;
        case 1:
            // The "%" after each marker stays literal, giving text such as "hsl(120, 40%, 75%)".
            value = QStringLiteral("hsl(%1, %2%, %3%)").arg(r.below(360)).arg(r.below(101)).arg(r.below(101));
            break;
        case 2:
            value = QStringLiteral("rgb(%1, %2, %3)").arg(r.below(256)).arg(r.below(256)).arg(r.below(256));
            break;
        case 3:
            value = QStringLiteral("var(v%1)").arg(i - 3);
            break;
        case 4:
            value = QStringLiteral("color(var(v%1) blend(var(v%2) %3%))").arg(i - 4).arg(i - 3).arg(r.below(101));
            break;
        default:
            // Alpha takes one digit, from 0.0 to 0.9.
            value = QStringLiteral("color(var(v%1) alpha(0.%2))").arg(i - 5).arg(r.below(10));
        }
        text += QStringLiteral("        \"v%1\": \"%2\",\n").arg(i).arg(value);
    }
    // The fixed globals reach every form: background and foreground name the hex literals v0 and
    // v6, while caret, line_highlight, selection and brackets_foreground go through hsl, rgb,
    // blend and alpha values.
    text += QStringLiteral("    },\n    \"globals\": {\n        \"background\": \"var(v0)\",\n"
                           "        \"foreground\": \"var(v6)\",\n        \"caret\": \"var(v1)\",\n"
                           "        \"line_highlight\": \"color(var(v2) alpha(0.4))\",\n"
                           "        \"selection\": \"var(v4)\",\n        \"brackets_foreground\": \"var(v5)\",\n");
    // Fifteen more globals, each naming a random variable among all 60.
    for (const char *g : {"accent", "gutter", "gutter_foreground", "misspelling", "fold_marker", "minimap_border",
                          "highlight", "find_highlight", "find_highlight_foreground", "shadow", "guide", "active_guide",
                          "stack_guide", "inactive_selection", "selection_border"})
        text += QStringLiteral("        \"%1\": \"var(v%2)\",\n").arg(QLatin1String(g)).arg(r.below(60));
    text += QStringLiteral("    },\n    \"rules\": [\n");
    static const char *const scopes[] = {"comment",
                                         "comment.line.double-slash",
                                         "string",
                                         "string.quoted.double",
                                         "constant.numeric",
                                         "constant.numeric.integer.decimal",
                                         "constant.numeric.float",
                                         "keyword",
                                         "keyword.control",
                                         "keyword.operator",
                                         "storage.type",
                                         "entity.name.function",
                                         "entity.name.class",
                                         "variable",
                                         "support.function",
                                         "markup.underline.link",
                                         "invalid.illegal",
                                         "punctuation.section",
                                         "meta.tag",
                                         "source.python keyword"};
    // 322 rules, each joining two random scopes. Appending ".r<rule>" makes each rule's second
    // selector unique. Rules 0, 4, 8 and so on up to 320, 81 in all, are italic.
    for (int rule = 0; rule < 322; ++rule) {
        const char *a = scopes[r.below(std::size(scopes))];
        const char *b = scopes[r.below(std::size(scopes))];
        // %1 appears twice and the first arg fills both: the rule's name and its scope suffix.
        text += QStringLiteral("        { \"name\": \"Rule %1\", \"scope\": \"%2, %3.r%1\", \"foreground\": "
                               "\"var(v%4)\"%5 },\n")
                    .arg(rule)
                    .arg(QLatin1String(a), QLatin1String(b))
                    .arg(r.below(60))
                    .arg(rule % 4 == 0 ? QStringLiteral(", \"font_style\": \"italic\"") : QString());
    }
    text += QStringLiteral("    ],\n}\n");
    return text.toUtf8();
}

// An Xcode colour theme: the source editor's colours and fonts among many
// colours and fonts of the console and markup.
inline QByteArray xcodeTheme(int n)
{
    Numbers r(n);
    // The lambda holds r by reference, so each colour draws from the one shared sequence. It gives
    // three components and alpha 1, such as "0.457 0.12 1 1".
    auto colour = [&r] { return QStringLiteral("%1 %2 %3 1").arg(r.unit(), r.unit(), r.unit()); };
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n");
    // 540 markup colours come first, so a reader passes them all before reaching the source-editor
    // keys.
    for (int i = 0; i < 540; ++i)
        text += QStringLiteral("\t<key>DVTMarkupText%1Color</key>\n\t<string>%2</string>\n").arg(i).arg(colour());
    // The six source-editor colours.
    for (const char *key :
         {"DVTSourceTextBackground", "DVTSourceTextCurrentLineHighlightColor", "DVTSourceTextInsertionPointColor",
          "DVTSourceTextSelectionColor", "DVTSourceTextBlockDimBackgroundColor", "DVTSourceTextInvisiblesColor"})
        text += QStringLiteral("\t<key>%1</key>\n\t<string>%2</string>\n").arg(QLatin1String(key), colour());
    // Each of the 22 syntax names is used twice: once in the colour dictionary and once in the
    // font dictionary.
    static const char *const syntax[] = {"attribute",
                                         "character",
                                         "comment",
                                         "comment.doc",
                                         "comment.doc.keyword",
                                         "declaration.other",
                                         "declaration.type",
                                         "identifier.class",
                                         "identifier.constant",
                                         "identifier.function",
                                         "identifier.macro",
                                         "identifier.type",
                                         "identifier.variable",
                                         "keyword",
                                         "mark",
                                         "markup.code",
                                         "number",
                                         "plain",
                                         "preprocessor",
                                         "regex",
                                         "string",
                                         "url"};
    text += QStringLiteral("\t<key>DVTSourceTextSyntaxColors</key>\n\t<dict>\n");
    for (const char *s : syntax)
        text +=
            QStringLiteral("\t\t<key>xcode.syntax.%1</key>\n\t\t<string>%2</string>\n").arg(QLatin1String(s), colour());
    text += QStringLiteral("\t</dict>\n\t<key>DVTSourceTextSyntaxFonts</key>\n\t<dict>\n");
    // Font sizes are 11, 12 or 13, written as "SFMono-Regular - 12.0".
    for (const char *s : syntax)
        text += QStringLiteral("\t\t<key>xcode.syntax.%1</key>\n\t\t<string>SFMono-Regular - %2.0</string>\n")
                    .arg(QLatin1String(s))
                    .arg(11 + r.below(3));
    text += QStringLiteral("\t</dict>\n</dict>\n</plist>\n");
    return text.toUtf8();
}

} // namespace Generated
