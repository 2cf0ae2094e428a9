/*
 * Writes a theme as an IDE colour scheme in XML. Colours come from ExportColors, so each is
 * written opaque as it shows over the background. Syntax roles become a name-sorted list of
 * attributes, and editor surfaces a fixed list of background mixes. The parent scheme follows
 * ExportColors::isDark, font options appear only when set, and all text goes through appendXmlText
 * before the result is returned as UTF-8.
 */
#include "themeexport.h"

#include "exportcolors.h"

#include <QList>
#include <algorithm>

namespace {

// As the IDEs write colours: hex without "#", leading zeros dropped.
QString jetBrainsHex(Color c)
{
    // Base 16, lower case, no padding: rgb(0, 0, 255) gives "ff", and rgb(0, 16, 0) gives "1000".
    return QString::number((uint(c.red) << 16) | (uint(c.green) << 8) | uint(c.blue), 16);
}

// Unset optionals and a zero fontType are left out of the output; effectType is written only with
// an effect colour.
struct Attribute
{
    QLatin1String name;
    std::optional<Color> foreground = std::nullopt;
    std::optional<Color> background = std::nullopt;
    std::optional<Color> effect = std::nullopt;
    int effectType = -1; // 1 underline, 2 wave, as the IDEs number them
    int fontType = 0;    // 1 bold, 2 italic
};

// The value is escaped as an attribute; the name is written as is.
void appendOption(QString &out, const char *indent, QLatin1String name, const QString &value)
{
    out += QLatin1String(indent);
    out += QLatin1String("<option name=\"");
    out += name;
    out += QLatin1String("\" value=\"");
    appendXmlText(out, value, true);
    out += QLatin1String("\" />\n");
}

} // namespace

QByteArray exportJetBrainsScheme(const Theme &theme)
{
    // The scheme's colours are opaque: each is written as it shows over the background.
    const ExportColors c(theme);
    // Wrapped in an optional to fit Attribute's fields directly.
    auto shown = [&c](Role r) { return std::optional<Color>(c.shown(r)); };
    const std::optional<Color> source = shown(Role::Source);

    // Fields are positional: the brace entries skip background and effect to set bold (1),
    // ERRORS_ATTRIBUTES gets a wave (2) in the unmatched colour, and HYPERLINK_ATTRIBUTES an
    // underline (1) in the link colour.
    QList<Attribute> attributes{
        {QLatin1String("TEXT"), source, c.background()},
        {QLatin1String("DEFAULT_KEYWORD"), shown(Role::Keywords)},
        {QLatin1String("DEFAULT_STRING"), shown(Role::Strings)},
        {QLatin1String("DEFAULT_VALID_STRING_ESCAPE"), shown(Role::Strings)},
        {QLatin1String("DEFAULT_NUMBER"), shown(Role::Integers)},
        {QLatin1String("DEFAULT_LINE_COMMENT"), shown(Role::Comments)},
        {QLatin1String("DEFAULT_BLOCK_COMMENT"), shown(Role::Comments)},
        {QLatin1String("DEFAULT_DOC_COMMENT"), shown(Role::Comments)},
        {QLatin1String("DEFAULT_DOC_COMMENT_TAG"), shown(Role::Comments)},
        {QLatin1String("MATCHED_BRACE_ATTRIBUTES"), shown(Role::Matched), {}, {}, -1, 1},
        {QLatin1String("UNMATCHED_BRACE_ATTRIBUTES"), shown(Role::Unmatched), {}, {}, -1, 1},
        {QLatin1String("ERRORS_ATTRIBUTES"), {}, {}, shown(Role::Unmatched), 2},
        {QLatin1String("BAD_CHARACTER"), shown(Role::Unmatched)},
        {QLatin1String("DEFAULT_INVALID_STRING_ESCAPE"), shown(Role::Unmatched)},
        {QLatin1String("EXECUTIONPOINT_ATTRIBUTES"), {}, shown(Role::Debugger)},
        {QLatin1String("HYPERLINK_ATTRIBUTES"), shown(Role::Urls), {}, shown(Role::Urls), 1},
        {QLatin1String("IDENTIFIER_UNDER_CARET_ATTRIBUTES"), {}, shown(Role::Blocks)},
        // No IDE colours these: the program reads them back, and an IDE keeps
        // them as it keeps the attributes of a language it does not know.
        {QLatin1String("XOJO_FLOATING_POINT_NUMBER"), shown(Role::Floats)},
        {QLatin1String("XOJO_AUTOCOMPLETE"), shown(Role::Autocomplete)},
    };
    // What the parent scheme gives colours of their own, Xojo's editor draws
    // in the source code colour.
    for (const char *name : {"DEFAULT_IDENTIFIER",
                             "DEFAULT_OPERATION_SIGN",
                             "DEFAULT_BRACES",
                             "DEFAULT_BRACKETS",
                             "DEFAULT_PARENTHS",
                             "DEFAULT_COMMA",
                             "DEFAULT_DOT",
                             "DEFAULT_SEMICOLON",
                             "DEFAULT_CONSTANT",
                             "DEFAULT_LOCAL_VARIABLE",
                             "DEFAULT_GLOBAL_VARIABLE",
                             "DEFAULT_PARAMETER",
                             "DEFAULT_FUNCTION_DECLARATION",
                             "DEFAULT_FUNCTION_CALL",
                             "DEFAULT_INSTANCE_FIELD",
                             "DEFAULT_INSTANCE_METHOD",
                             "DEFAULT_STATIC_FIELD",
                             "DEFAULT_STATIC_METHOD",
                             "DEFAULT_CLASS_NAME",
                             "DEFAULT_INTERFACE_NAME",
                             "DEFAULT_CLASS_REFERENCE",
                             "DEFAULT_LABEL",
                             "DEFAULT_METADATA",
                             "DEFAULT_PREDEFINED_SYMBOL"})
        attributes.append({QLatin1String(name), source});
    // The IDEs list them by name.
    std::sort(attributes.begin(), attributes.end(),
              [](const Attribute &a, const Attribute &b) { return a.name < b.name; });

    QString out;
    // Sized for a typical scheme, to avoid repeated growth while appending.
    out.reserve(8 * 1024);
    out += QLatin1String("<scheme name=\"");
    // The theme name can hold any text, so it is escaped for a double-quoted attribute.
    appendXmlText(out, theme.name, true);
    out += QLatin1String("\" version=\"142\" parent_scheme=\"");
    out += QLatin1String(c.isDark() ? "Darcula" : "Default");
    out += QLatin1String("\">\n");
    appendOption(out, "  ", QLatin1String("FONT_SCALE"), QStringLiteral("1.0"));
    // Xojo's system fonts and size 0 mean the editor's own: the IDE's, when left out.
    if (theme.size > 0)
        appendOption(out, "  ", QLatin1String("EDITOR_FONT_SIZE"), QString::number(theme.size));
    // Empty, system and small-system font names are left out.
    if (!FontRole::isSystemFont(theme.font) && !FontRole::isSmallSystemFont(theme.font) && !theme.font.isEmpty())
        appendOption(out, "  ", QLatin1String("EDITOR_FONT_NAME"), theme.font);

    out += QLatin1String("  <colors>\n");
    // Surfaces are fixed mixes: the caret row is 6% toward the source colour, guides and
    // separators 15%, and the selection 35% toward the keyword colour.
    const QList<std::pair<const char *, Color>> colors{
        {"CARET_COLOR", c.shown(Role::Cursor)},
        {"CARET_ROW_COLOR", c.shade(0.06)},
        {"CONSOLE_BACKGROUND_KEY", c.background()},
        {"GUTTER_BACKGROUND", c.background()},
        {"INDENT_GUIDE", c.shade(0.15)},
        {"LINE_NUMBERS_COLOR", c.faded(Role::Source, 0.55)},
        {"LINE_NUMBER_ON_CARET_ROW_COLOR", c.shown(Role::Source)},
        {"METHOD_SEPARATORS_COLOR", c.shade(0.15)},
        {"RIGHT_MARGIN_COLOR", c.shade(0.12)},
        {"SELECTED_INDENT_GUIDE", c.shown(Role::Matched)},
        {"SELECTION_BACKGROUND", c.tint(Role::Keywords, 0.35)},
        {"TEARLINE_COLOR", c.shade(0.15)},
        {"WHITESPACES", c.shade(0.2)},
    };
    for (const auto &[name, color] : colors)
        appendOption(out, "    ", QLatin1String(name), jetBrainsHex(color));
    out += QLatin1String("  </colors>\n  <attributes>\n");
    // std::as_const keeps the range loop from detaching the QList.
    for (const Attribute &a : std::as_const(attributes)) {
        out += QLatin1String("    <option name=\"");
        out += a.name;
        out += QLatin1String("\">\n      <value>\n");
        if (a.foreground)
            appendOption(out, "        ", QLatin1String("FOREGROUND"), jetBrainsHex(*a.foreground));
        if (a.background)
            appendOption(out, "        ", QLatin1String("BACKGROUND"), jetBrainsHex(*a.background));
        if (a.fontType)
            appendOption(out, "        ", QLatin1String("FONT_TYPE"), QString::number(a.fontType));
        // Effect colour and type are written together, or not at all.
        if (a.effect) {
            appendOption(out, "        ", QLatin1String("EFFECT_COLOR"), jetBrainsHex(*a.effect));
            appendOption(out, "        ", QLatin1String("EFFECT_TYPE"), QString::number(a.effectType));
        }
        out += QLatin1String("      </value>\n    </option>\n");
    }
    out += QLatin1String("  </attributes>\n</scheme>\n");
    // The text is built as a QString and encoded as UTF-8 once at the end.
    return out.toUtf8();
}
