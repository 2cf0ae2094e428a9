/*
 * Gathers what the writers of other editors' formats share. ExportColors reads a theme once in its
 * constructor: it drops the background's alpha, stores every role's colour blended over that
 * background, and decides dark or light. Its accessors then only index or mix those stored
 * colours. Free functions spell colours as hex and escape text for JSON and XML property lists.
 * tokenRules maps scope lists to roles.
 */
#include "exportcolors.h"

#include "model/colourscience.h"

namespace {

// The theme file's alpha byte is transparency; other editors' is opacity.
ForeignColor foreign(Color c)
{
    // Theme alpha 0 becomes opacity 255 (opaque), and alpha 255 becomes opacity 0.
    return ForeignColor{c.red, c.green, c.blue, quint8(255 - c.alpha)};
}

void appendByte(QString &out, quint8 value)
{
    // High nibble first, upper case: 0x3C appends "3C".
    static constexpr char digits[] = "0123456789ABCDEF";
    out += QLatin1Char(digits[value >> 4]);
    out += QLatin1Char(digits[value & 15]);
}

} // namespace

// Keywords, types and the words that work like keywords (true, new, and)
// share the keyword colour, as in Xojo's editor; operators, punctuation and
// names stay in the source colour. The longer scopes win over the shorter
// ones they start with (punctuation.definition.string over punctuation).
const std::array<TokenRule, 11> tokenRules{{
    {QLatin1String("Comment"), QLatin1String("comment, punctuation.definition.comment"), Role::Comments},
    {QLatin1String("String"),
     QLatin1String("string, punctuation.definition.string, constant.character.escape, constant.character, "
                   "string.regexp"),
     Role::Strings},
    {QLatin1String("Number"), QLatin1String("constant.numeric"), Role::Integers},
    {QLatin1String("Floating-point number"), QLatin1String("constant.numeric.float, constant.numeric.decimal.float"),
     Role::Floats},
    {QLatin1String("Keyword"),
     QLatin1String("keyword, storage, storage.type, storage.modifier, constant.language, support.type, "
                   "support.class, entity.name.tag, markup.heading"),
     Role::Keywords},
    {QLatin1String("Operator"), QLatin1String("keyword.operator, punctuation, meta.brace"), Role::Source},
    {QLatin1String("Word operator"),
     QLatin1String("keyword.operator.new, keyword.operator.word, keyword.operator.expression, "
                   "keyword.operator.logical.python, keyword.operator.sizeof"),
     Role::Keywords},
    {QLatin1String("Variable and name"),
     QLatin1String("variable, variable.parameter, entity.name, entity.other.attribute-name, support.function, "
                   "support.variable, meta.function-call"),
     Role::Source},
    {QLatin1String("Language variable"), QLatin1String("variable.language"), Role::Keywords},
    {QLatin1String("Link"), QLatin1String("markup.underline.link, string.other.link"), Role::Urls},
    {QLatin1String("Invalid"), QLatin1String("invalid, invalid.illegal, invalid.deprecated"), Role::Unmatched},
}};

// The theme is held by value, so ExportColors does not depend on the caller's object living on.
ExportColors::ExportColors(const Theme &theme) : theme(theme)
{
    const Color given = theme.color(Role::Background);
    // Only the channels are kept, so every blend below is over the background's colour alone.
    bg = Color::rgb(given.red, given.green, given.blue);
    for (const RoleInfo &info : roleTable)
        shownColors[size_t(info.role)]
            = info.role == Role::Background ? bg : blendOver(foreign(theme.color(info.role)), bg);
    const Color white = Color::rgb(255, 255, 255), black = Color::rgb(0, 0, 0);
    // Dark when white contrasts more than black: on pure black white gives 21:1 and black 1:1, so
    // dark is true.
    dark = ColourScience::contrastRatio(bg, white) > ColourScience::contrastRatio(bg, black);
}

ForeignColor ExportColors::translucent(Role role) const
{
    if (role == Role::Background)
        return foreign(bg);
    // Other roles keep their own alpha, flipped to opacity and not blended.
    return foreign(theme.color(role));
}

Color ExportColors::shade(double fraction) const
{
    // Fraction 0 is the background and 1 the source colour; a 0 background channel with source 200
    // at 0.06 gives 12.
    return mixColors(bg, shown(Role::Source), fraction);
}

Color ExportColors::tint(Role role, double fraction) const
{
    return mixColors(bg, shown(role), fraction);
}

Color ExportColors::faded(Role role, double fraction) const
{
    // The reverse of tint: 0.55 moves the role colour 55% of the way to the background.
    return mixColors(shown(role), bg, fraction);
}

ForeignColor withOpacity(Color c, quint8 opacity)
{
    return ForeignColor{c.red, c.green, c.blue, opacity};
}

void appendHex(QString &out, Color c)
{
    out += QLatin1Char('#');
    appendByte(out, c.red);
    appendByte(out, c.green);
    appendByte(out, c.blue);
}

void appendHex(QString &out, ForeignColor c)
{
    appendHex(out, Color::rgb(c.red, c.green, c.blue));
    // Opaque colours stay six digits; opacity 128 appends "80".
    if (c.opacity != 255)
        appendByte(out, c.opacity);
}

void appendJsonString(QString &out, QStringView text)
{
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Quote and backslash get a backslash before them.
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7F) {
            out += QLatin1String("\\u00");
            appendByte(out, quint8(u));
        } else {
            out += ch;
        }
    }
    out += QLatin1Char('"');
}

void appendXmlText(QString &out, QStringView text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        if (u == u'&')
            out += QLatin1String("&amp;");
        else if (u == u'<')
            out += QLatin1String("&lt;");
        else if (u == u'>')
            out += QLatin1String("&gt;");
        else if (u == u'\r')
            out += QLatin1String("&#13;");
        else if (attribute && u == u'"')
            out += QLatin1String("&quot;");
        else if (attribute && u == u'\t')
            out += QLatin1String("&#9;");
        else if (attribute && u == u'\n')
            out += QLatin1String("&#10;");
        else if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF)
            out += QChar(QChar::ReplacementCharacter);
        else if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out += text.sliced(i++, 2);
        else if (ch.isSurrogate())
            out += QChar(QChar::ReplacementCharacter);
        else
            out += ch;
    }
}

// Key and value are escaped as element text, not as attributes.
void appendKeyString(QString &out, const char *indent, const QString &key, const QString &value)
{
    out += QLatin1String(indent);
    out += QLatin1String("<key>");
    appendXmlText(out, key);
    out += QLatin1String("</key>\n");
    out += QLatin1String(indent);
    out += QLatin1String("<string>");
    appendXmlText(out, value);
    out += QLatin1String("</string>\n");
}
