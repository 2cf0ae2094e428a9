/*
 * Converts a JetBrains colour scheme (XML with a <scheme> root) into a Conversion. SchemeReader
 * walks the XML once and stores raw strings in a Scheme: the scheme name, three editor colours,
 * every text attribute by name, and font name and size. convertJetBrainsScheme then asks a
 * ThemeAssembly for each Role in a fixed order. Every lookup is skipped once the assembly reports
 * the role as filled, so an earlier line beats a later fallback. Attributes that have no <value>
 * of their own are resolved through their baseAttributes chain, and a loop in that chain is
 * detected. Colour text is parsed only at that stage, by parseJetBrainsColor.
 */
#include "jetbrainstheme.h"

#include "themeassembly.h"
#include "xmltext.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace {

// What the conversion reads of a scheme; the rest is skipped as it is read.
constexpr std::array<QLatin1String, 3> colorNames{QLatin1String("CARET_COLOR"), QLatin1String("CARET_ROW_COLOR"),
                                                  QLatin1String("SELECTION_BACKGROUND")};
// Each name's position is the slot it fills in Attribute::values, just as colorNames' positions
// are the slots of Scheme::colors.
constexpr std::array<QLatin1String, 3> valueNames{QLatin1String("FOREGROUND"), QLatin1String("BACKGROUND"),
                                                  QLatin1String("EFFECT_COLOR")};

// Linear search comparing with operator==, so Name can be a QString or a QLatin1String; returns
// the position, or -1 when absent. For example, indexIn(valueNames, "BACKGROUND") is 1.
template <size_t n, typename Name>
qsizetype indexIn(const std::array<QLatin1String, n> &names, Name name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : it - names.begin();
}

// A text attribute: its own values when it has a <value>, else the
// attribute its baseAttributes names.
struct Attribute
{
    // Set by any <value> child, even one with no options. Resolution then stops here and ignores
    // base.
    bool hasValue = false;
    // Indexed like valueNames; nullopt when the option never appeared, while an empty value string
    // still counts as present.
    std::array<std::optional<QString>, valueNames.size()> values;
    // Followed only while hasValue is false; an empty base ends the chain at this attribute.
    QString base;
};

// Holds only raw strings as read; nothing is validated until convertJetBrainsScheme uses it.
struct Scheme
{
    QString name;
    // Indexed like colorNames; options with other names are not kept.
    std::array<std::optional<QString>, colorNames.size()> colors;
    // A later <option> with the same name replaces the earlier one, because readAttribute uses
    // QHash::insert.
    QHash<QString, Attribute> attributes;
    // The editor font: the first <font> block's, else the top-level options'.
    std::optional<QString> blockFont, optionFont, blockSize, optionSize;
};

// Xml is the reader type (FastXml or QtXml), which must offer the calls used here. read() moves
// the member scheme out, so each reader is for one call.
template <class Xml>
class SchemeReader
{
public:
    explicit SchemeReader(const QByteArray &bytes)
        : xml(bytes)
    {}

    // Each readNextStartElement loop ends at its parent's end tag, so every branch has to consume
    // or skip the whole child. Otherwise the next iteration would misread where it is in the tree.
    std::optional<Scheme> read()
    {
        if (!xml.readNextStartElement())
            return fail(xml.hasError() ? xml.errorString() : QStringLiteral("no root element"));
        // Any other root is refused before anything is collected, for example an XML file that is
        // not a scheme.
        if (xml.name() != QLatin1String("scheme"))
            return fail(QStringLiteral("the root element is <%1>, not <scheme>").arg(xml.name()));
        scheme.name = xml.attribute(QLatin1String("name"));
        // Only the first <font> block is kept; later blocks are still read to their end so the
        // walk stays in step.
        bool firstFont = true;
        while (xml.readNextStartElement()) {
            const auto element = xml.name();
            // Top-level options feed optionFont and optionSize, which are used only when the first
            // <font> block lacks that setting.
            if (element == QLatin1String("option"))
                readFontOption(scheme.optionFont, scheme.optionSize);
            else if (element == QLatin1String("font")) {
                // Collected per block, so a later block cannot overwrite the first block's values.
                std::optional<QString> font, size;
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("option"))
                        readFontOption(font, size);
                    else
                        xml.skipCurrentElement();
                }
                // If the first block has a size but no name, blockFont stays nullopt and the
                // top-level name is used later.
                if (firstFont) {
                    scheme.blockFont = font;
                    scheme.blockSize = size;
                }
                firstFont = false;
            } else if (element == QLatin1String("colors")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("option")) {
                        // An option outside colorNames is ignored but still skipped below.
                        if (const qsizetype i = indexIn(colorNames, xml.attribute(QLatin1String("name"))); i >= 0)
                            scheme.colors[size_t(i)] = xml.attribute(QLatin1String("value"));
                    }
                    // Every child is skipped here, option or not, because none of them is
                    // descended into.
                    xml.skipCurrentElement();
                }
            } else if (element == QLatin1String("attributes")) {
                // Each <option> here is one text attribute, and readAttribute consumes it through
                // its end tag.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("option"))
                        readAttribute();
                    else
                        xml.skipCurrentElement();
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        // readNextStartElement returns false both at the end and on an error, so the error has to
        // be checked here.
        if (xml.hasError())
            return fail(xml.errorString());
        // Moves the member out; the reader keeps a moved-from Scheme afterwards.
        return std::move(scheme);
    }

    // Set only by fail(); it stays empty after a successful read.
    QString error;

private:
    Xml xml;
    Scheme scheme;

    // Returning nullopt_t lets read() write `return fail(...)` for its std::optional<Scheme>
    // result.
    std::nullopt_t fail(const QString &what)
    {
        error = xml.failure(what);
        return std::nullopt;
    }

    // Names other than the two font keys change nothing. A later match in the same scope
    // overwrites an earlier one.
    void readFontOption(std::optional<QString> &font, std::optional<QString> &size)
    {
        const QString name = xml.attribute(QLatin1String("name"));
        if (name == QLatin1String("EDITOR_FONT_NAME"))
            font = xml.attribute(QLatin1String("value"));
        else if (name == QLatin1String("EDITOR_FONT_SIZE"))
            size = xml.attribute(QLatin1String("value"));
        // Consumes the option through its end tag, whichever name it had.
        xml.skipCurrentElement();
    }

    // Called with the reader on an <option> inside <attributes>; it leaves the reader after that
    // option's end tag.
    void readAttribute()
    {
        Attribute attribute;
        const QString name = xml.attribute(QLatin1String("name"));
        // Recorded even when a <value> follows; the resolution in convertJetBrainsScheme ignores
        // it then.
        attribute.base = xml.attribute(QLatin1String("baseAttributes"));
        // Several <value> children merge into one set of values, with later options overwriting
        // earlier ones.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("value")) {
                xml.skipCurrentElement();
                continue;
            }
            attribute.hasValue = true;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("option")) {
                    if (const qsizetype i = indexIn(valueNames, xml.attribute(QLatin1String("name"))); i >= 0)
                        attribute.values[size_t(i)] = xml.attribute(QLatin1String("value"));
                }
                xml.skipCurrentElement();
            }
        }
        // Replaces any earlier attribute of the same name.
        scheme.attributes.insert(name, std::move(attribute));
    }
};

} // namespace

// Each hex digit shifts the value left by four bits. For example, "ff" gives 0x0000FF, which is
// red 0, green 0, blue 255, and "1A2B3C" gives 0x1A, 0x2B, 0x3C. Alpha is always 255.
std::optional<ForeignColor> parseJetBrainsColor(QStringView text)
{
    text = text.trimmed();
    // At most six digits keep rgb below 2^24. Longer text, such as an eight-digit form with alpha,
    // is refused.
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    uint rgb = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        uint digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        rgb = rgb * 16 + digit;
    }
    // Each quint8 cast keeps only the low eight bits of the shifted value.
    return ForeignColor{quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb), 255};
}

// Byte and XML checks run first, then the scheme is read, then roles are filled in the fixed order
// below, then the font.
Conversion convertJetBrainsScheme(const QString &filePath, const QByteArray &bytes, XmlReading how)
{
    const FormatId format = FormatId::JetBrains;
    // Each refusal check returns a non-empty message when the input is refused; the raw bytes are
    // checked before the XML checks.
    if (const QString refusal = refuseBytes(bytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    if (const QString refusal = refuseXml(bytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    std::optional<Scheme> scheme;
    // With the fast reader, a failure is not reported. The bytes are then read again with QtXml,
    // and only QtXml's error is shown to the user.
    if (how == XmlReading::Fast)
        scheme = SchemeReader<FastXml>(bytes).read();
    if (!scheme) {
        SchemeReader<QtXml> reader(bytes);
        scheme = reader.read();
        if (!scheme)
            return conversionError(format, reader.error);
    }

    ThemeAssembly assembly(format);
    // Blank text is skipped without a warning. Unparsable text is warned about with where, and the
    // role stays open for a later fallback line.
    auto take = [&](Role role, const QString &value, const QString &where) {
        if (value.trimmed().isEmpty())
            return; // no colour, as the IDE writes it
        if (const auto color = parseJetBrainsColor(value))
            assembly.offer(role, *color, where);
        else
            assembly.warn(where + QStringLiteral(": ") + describeValue(value) + QStringLiteral(" is not a colour"));
    };
    // key has to be one of colorNames. The role is skipped when it is already filled or the scheme
    // has no such option.
    auto color = [&](Role role, const char *key) {
        const auto &value = scheme->colors[size_t(indexIn(colorNames, QLatin1String(key)))];
        if (!assembly.has(role) && value)
            take(role, *value, QStringLiteral("colors ") + QLatin1String(key));
    };
    // An attribute without values of its own takes its base's, and so on.
    auto attribute = [&](Role role, const char *name, const char *key) {
        // Returning early here is what makes the first line for a role win over its later
        // fallbacks.
        if (assembly.has(role))
            return;
        QString current = QLatin1String(name);
        QStringList chain;
        QSet<QString> seen;
        // Example: TEXT has no <value> and names base X, and X has one. Then chain is [TEXT, X],
        // and where reads "attributes TEXT FOREGROUND (from X)".
        for (;;) {
            const auto it = scheme->attributes.constFind(current);
            if (it == scheme->attributes.cend())
                return; // left to the parent scheme
            chain.append(current);
            seen.insert(current);
            // Stops at the first attribute with values or with no base, even if that attribute
            // lacks key. No attribute further up is tried.
            if (it->hasValue || it->base.isEmpty()) {
                const auto &value = it->values[size_t(indexIn(valueNames, QLatin1String(key)))];
                // With no such key, nothing is offered and a later line can fill the role.
                if (!value)
                    return;
                QString where = QStringLiteral("attributes %1 %2").arg(QLatin1String(name), QLatin1String(key));
                if (chain.size() > 1)
                    where += QStringLiteral(" (from %1)").arg(chainText(chain.mid(1)));
                take(role, *value, where);
                return;
            }
            // Example: A's base is B and B's base is A. Then chain becomes [A, B, A] and one
            // warning names the whole loop.
            if (seen.contains(it->base)) {
                chain.append(it->base);
                assembly.warn(
                    QStringLiteral("attributes %1: baseAttributes loop %2").arg(QLatin1String(name), chainText(chain)));
                return;
            }
            current = it->base;
        }
    };
    // Order matters. A later line for a role runs only while assembly.has reports that role as
    // unfilled.
    attribute(Role::Background, "TEXT", "BACKGROUND");
    attribute(Role::Source, "TEXT", "FOREGROUND");
    attribute(Role::Keywords, "DEFAULT_KEYWORD", "FOREGROUND");
    attribute(Role::Strings, "DEFAULT_STRING", "FOREGROUND");
    attribute(Role::Integers, "DEFAULT_NUMBER", "FOREGROUND");
    // The IDEs have no colour for these two; the program's own schemes keep them here.
    attribute(Role::Floats, "XOJO_FLOATING_POINT_NUMBER", "FOREGROUND");
    // Used only when the Xojo-specific attribute gave Floats nothing.
    attribute(Role::Floats, "DEFAULT_NUMBER", "FOREGROUND");
    attribute(Role::Comments, "DEFAULT_LINE_COMMENT", "FOREGROUND");
    attribute(Role::Autocomplete, "XOJO_AUTOCOMPLETE", "FOREGROUND");
    color(Role::Cursor, "CARET_COLOR");
    attribute(Role::Matched, "MATCHED_BRACE_ATTRIBUTES", "FOREGROUND");
    attribute(Role::Matched, "MATCHED_BRACE_ATTRIBUTES", "BACKGROUND");
    attribute(Role::Unmatched, "UNMATCHED_BRACE_ATTRIBUTES", "FOREGROUND");
    // Unmatched falls back from the brace attribute to the error effect colour, then to the error
    // foreground, then to BAD_CHARACTER.
    attribute(Role::Unmatched, "ERRORS_ATTRIBUTES", "EFFECT_COLOR");
    attribute(Role::Unmatched, "ERRORS_ATTRIBUTES", "FOREGROUND");
    attribute(Role::Unmatched, "BAD_CHARACTER", "FOREGROUND");
    attribute(Role::Debugger, "EXECUTIONPOINT_ATTRIBUTES", "BACKGROUND");
    // The caret row is used only when the execution point has no background.
    color(Role::Debugger, "CARET_ROW_COLOR");
    attribute(Role::Urls, "HYPERLINK_ATTRIBUTES", "FOREGROUND");
    attribute(Role::Blocks, "IDENTIFIER_UNDER_CARET_ATTRIBUTES", "BACKGROUND");
    color(Role::Blocks, "SELECTION_BACKGROUND");

    // The first <font> block's name wins; the top-level option is used only when that block had
    // none.
    const auto family = scheme->blockFont ? scheme->blockFont : scheme->optionFont;
    if (family)
        assembly.setFont(*family);
    const auto size = scheme->blockSize ? scheme->blockSize : scheme->optionSize;
    if (size) {
        // A size that readFontSize rejects gives a warning, and no size is set.
        if (const auto points = readFontSize(*size))
            assembly.setFontSize(*points);
        else
            assembly.warn(QStringLiteral("EDITOR_FONT_SIZE: %1 is not a font size").arg(describeValue(*size)));
    }
    return assembly.finish(scheme->name, filePath);
}
