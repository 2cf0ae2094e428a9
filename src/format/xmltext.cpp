/*
 * Checks XML bytes before parsing and provides FastXml, a pull scanner over UTF-8 bytes that
 * answers the few QXmlStreamReader calls the theme readers make. next() is the tokenizer. It
 * advances `at` and keeps the stack of open elements and the prolog and DOCTYPE state, yielding
 * start, end and character tokens. readNextStartElement, skipCurrentElement and readElementText
 * are loops over next(). Any construct the scanner does not handle sets `failed` for good, so a
 * caller can read the file again with QtXml. Text and attribute values stay as byte views and are
 * decoded through appendText only when asked for.
 */
#include "xmltext.h"

#include "jsonc.h"
#include "themeassembly.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <array>
#include <optional>

// Makes one pass over the bytes, stopping only at bytes the table marks. A '<' not followed by
// '/', '!' or '?' counts as an element, and that includes one inside a comment or CDATA section.
QString refuseXml(QByteArrayView utf8)
{
    if (utf8.size() > ForeignLimits::maxXmlBytes)
        return QStringLiteral("the file is larger than %1 MiB").arg(ForeignLimits::maxXmlBytes / (1024 * 1024));
    // Built once at compile time. It marks '<', the lead byte 0xEF of U+FFFE and U+FFFF, and the
    // control characters other than tab, newline and carriage return.
    static constexpr auto notable = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c)
            table[size_t(c)] = c != '\t' && c != '\n' && c != '\r';
        table['<'] = table[0xEF] = true;
        return table;
    }();
    const qsizetype maxElements = ForeignLimits::maxValues;
    qsizetype elements = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
        if (!notable[c])
            continue;
        if (c == '<') {
            // A start tag; end tags, comments and declarations start "</", "<!", "<?".
            const uchar next = i + 1 < utf8.size() ? uchar(utf8[i + 1]) : 0;
            if (next != '/' && next != '!' && next != '?' && ++elements > maxElements)
                return textPosition(utf8, i) + QStringLiteral(": more than %1 elements").arg(maxElements);
            continue;
        }
        std::optional<uint> forbidden;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            forbidden = c;
        else if (c == 0xEF && i + 2 < utf8.size() && uchar(utf8[i + 1]) == 0xBF && (uchar(utf8[i + 2]) & 0xFE) == 0xBE)
            forbidden = 0xFFFEu | (uchar(utf8[i + 2]) & 1u);
        if (forbidden)
            return textPosition(utf8, i)
                   + QStringLiteral(": U+%1 is not allowed in XML")
                         .arg(QString::number(*forbidden, 16).toUpper().rightJustified(4, u'0'));
    }
    return {};
}

QString xmlFailure(const QXmlStreamReader &xml, const QString &what)
{
    // QXmlStreamReader counts columns from 0, hence the +1.
    return QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber() + 1).arg(what);
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// XML's Char production.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character a reference after "&" stands for (up to its ";", which *end
// is set after), or nothing for one this reader does not know.
std::optional<char32_t> reference(QByteArrayView text, qsizetype at, qsizetype *end)
{
    const QByteArrayView rest = text.sliced(at);
    // The ';' must appear within 12 bytes after '&'. An index below 1 rejects both a missing ';'
    // and an empty name as in "&;".
    const qsizetype semicolon = rest.first(qMin<qsizetype>(12, rest.size())).indexOf(';');
    if (semicolon < 1)
        return std::nullopt;
    const QByteArrayView name = text.sliced(at, semicolon);
    *end = at + semicolon + 1;
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "amp")
        return U'&';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    // Only a lowercase 'x' marks hexadecimal, so "&#X41;" fails, while "&#x41;" and "&#65;" both
    // give 'A'.
    const bool hex = name[1] == 'x';
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t c = 0;
    for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        else
            return std::nullopt;
        c = c * (hex ? 16 : 10) + char32_t(v);
        // Checking after each digit keeps c at most 0x10FFFF before the next multiply, so it
        // cannot wrap.
        if (c > 0x10FFFF)
            return std::nullopt;
    }
    if (!isXmlChar(c))
        return std::nullopt;
    return c;
}

// UTF-8 as QXmlStreamReader reads it: a U+FEFF inside the text is kept
// (QString::fromUtf8 drops one at the start).
QString fromUtf8(QByteArrayView utf8)
{
    // ConvertInitialBom makes a leading byte-order mark come out as U+FEFF instead of being
    // dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

} // namespace

FastXml::FastXml(QByteArrayView utf8)
    : text(utf8)
{
    // A leading UTF-8 byte-order mark is stepped over before any token is read.
    if (text.startsWith("\xEF\xBB\xBF"))
        at = 3;
}

FastXml::Token FastXml::fail()
{
    // Sticky: every later next() returns Invalid at once.
    failed = true;
    return Invalid;
}

void FastXml::skipSpace()
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
}

// Accepts ASCII names only. An empty result tells each caller to fail.
QLatin1String FastXml::readName()
{
    const qsizetype start = at;
    if (at >= text.size() || !isNameStart(text[at]))
        return {};
    while (at < text.size() && isNameChar(text[at]))
        ++at;
    // A colon (namespaces) or a character past ASCII: left to QXmlStreamReader.
    if (at < text.size() && (text[at] == ':' || uchar(text[at]) >= 0x80))
        return {};
    return QLatin1String(text.data() + start, at - start);
}

bool FastXml::appendText(QByteArrayView raw, QString *out, bool content) const
{
    qsizetype from = 0;
    // Copies the untouched run between special bytes in one decode.
    auto flush = [&](qsizetype to) {
        if (out && to > from)
            out->append(fromUtf8(raw.sliced(from, to - from)));
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '&' && c != '\r' && c != ']')
            continue;
        if (c == ']') {
            // Character data may not hold "]]>"; an attribute value may.
            if (content && raw.sliced(i).startsWith("]]>"))
                return false;
            continue;
        }
        flush(i);
        if (c == '\r') {
            // Line ends are read as "\n", as XML says.
            if (out)
                out->append(u'\n');
            // A "\r\n" pair and a lone '\r' each become one '\n'.
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            from = i + 1;
            continue;
        }
        qsizetype end = 0;
        const auto ch = reference(raw, i + 1, &end);
        if (!ch)
            return false;
        if (out) {
            const char32_t code[] = {*ch};
            out->append(QString::fromUcs4(code, 1));
        }
        from = end;
        // Set to end - 1 so the loop's increment resumes just after the ';'.
        i = end - 1;
    }
    // With no reference or carriage return seen and nothing in out yet, the whole run is decoded
    // in one assignment.
    if (out && from == 0 && out->isEmpty())
        *out = fromUtf8(raw);
    else
        flush(raw.size());
    return true;
}

// Skips "<?xml" and requires a blank before each pseudo-attribute. version must come first, and
// the others are optional but in order. The search for a name starts at `next`, so a repeat or
// reordering fails. For example, `version="1.0" standalone="yes"` passes, while `encoding="UTF-8"`
// alone fails.
bool FastXml::declaration()
{
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, in that order.
    at += 5;
    const char *const names[] = {"version", "encoding", "standalone"};
    int next = 0;
    for (;;) {
        const qsizetype before = at;
        skipSpace();
        if (text.sliced(at).startsWith("?>")) {
            at += 2;
            return next > 0;
        }
        if (at == before)
            return false;
        const QLatin1String name = readName();
        int which = next;
        while (which < 3 && name != QLatin1String(names[which]))
            ++which;
        if (which == 3 || (next == 0 && which != 0))
            return false;
        next = which + 1;
        skipSpace();
        if (at >= text.size() || text[at] != '=')
            return false;
        ++at;
        skipSpace();
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return false;
        const qsizetype close = text.indexOf(text[at], at + 1);
        if (close < 0)
            return false;
        const QByteArrayView value = text.sliced(at + 1, close - at - 1);
        at = close + 1;
        if (which == 0 && value != "1.0")
            return false;
        // The encoding is compared without regard to case; the others must match exactly.
        if (which == 1 && value.toByteArray().toLower() != "utf-8")
            return false;
        if (which == 2 && value != "yes" && value != "no")
            return false;
    }
}

bool FastXml::skipMarkup()
{
    const QByteArrayView rest = text.sliced(at);
    if (rest.startsWith("<!--")) {
        // "--" may only end a comment.
        const qsizetype dashes = text.indexOf("--", at + 4);
        // The first "--" after the opening must be followed by '>', so "<!-- a -- b -->" fails.
        if (dashes < 0 || dashes + 2 >= text.size() || text[dashes + 2] != '>')
            return false;
        at = dashes + 3;
        return true;
    }
    if (rest.startsWith("<?")) {
        at += 2;
        const QLatin1String target = readName();
        // A target named "xml" in any case is refused here. "<?xml-stylesheet ...?>" passes
        // because its name is longer.
        if (target.isEmpty() || target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
            return false;
        const qsizetype end = text.indexOf("?>", at);
        // Anything between the target and "?>" must start with a blank.
        if (end < 0 || (end > at && !isSpace(text[at])))
            return false;
        at = end + 2;
        return true;
    }
    // Only one DOCTYPE is accepted, and only before the root element. An internal subset in '['
    // ... ']' fails on the '>' check. Any other "<!" markup falls through to false.
    if (rest.startsWith("<!DOCTYPE") && open.isEmpty() && inProlog && !seenDoctype) {
        // <!DOCTYPE name [PUBLIC "id" "uri" | SYSTEM "uri"]>, without declarations of its own.
        seenDoctype = true;
        at += 9;
        const qsizetype before = at;
        skipSpace();
        if (at == before || readName().isEmpty())
            return false;
        skipSpace();
        auto literal = [this](bool publicId) {
            if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
                return false;
            const qsizetype close = text.indexOf(text[at], at + 1);
            if (close < 0)
                return false;
            // The public identifier's characters, and for the system one those of a URI.
            for (char c : text.sliced(at + 1, close - at - 1)) {
                const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                if (!alphanumeric
                    && !QByteArrayView(publicId ? " -'()+,./:=?;!*#@$_%" : "-._~:/?#[]@!$'()*+,;=%").contains(c))
                    return false;
            }
            at = close + 1;
            return true;
        };
        if (text.sliced(at).startsWith("PUBLIC")) {
            at += 6;
            if (at >= text.size() || !isSpace(text[at]))
                return false;
            skipSpace();
            if (!literal(true))
                return false;
            const qsizetype afterPublic = at;
            skipSpace();
            if (at == afterPublic || !literal(false))
                return false;
        } else if (text.sliced(at).startsWith("SYSTEM")) {
            at += 6;
            if (at >= text.size() || !isSpace(text[at]))
                return false;
            skipSpace();
            if (!literal(false))
                return false;
        }
        skipSpace();
        if (at >= text.size() || text[at] != '>')
            return false;
        ++at;
        return true;
    }
    return false;
}

bool FastXml::startTag()
{
    // Steps over '<'. A self-closing element is still pushed on `open` and popped by the next call
    // to next().
    ++at;
    current = readName();
    if (current.isEmpty())
        return false;
    attributes.clear();
    for (;;) {
        const qsizetype before = at;
        skipSpace();
        if (at >= text.size())
            return false;
        if (text[at] == '>') {
            ++at;
            break;
        }
        if (text.sliced(at).startsWith("/>")) {
            at += 2;
            selfClosing = true;
            break;
        }
        // Each attribute must be preceded by a blank, so `<a b="1"c="2">` fails.
        if (at == before)
            return false;
        const QLatin1String name = readName();
        // "xmlns" is refused here, and a prefixed name already fails in readName at its ':'.
        if (name.isEmpty() || name == QLatin1String("xmlns"))
            return false;
        for (const Attribute &a : std::as_const(attributes)) {
            if (a.name == name)
                return false;
        }
        skipSpace();
        if (at >= text.size() || text[at] != '=')
            return false;
        ++at;
        skipSpace();
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return false;
        const qsizetype close = text.indexOf(text[at], at + 1);
        if (close < 0)
            return false;
        const QByteArrayView value = text.sliced(at + 1, close - at - 1);
        // Blanks other than spaces are normalised in attribute values: left to QXmlStreamReader.
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if (c == '<' || c == '\t' || c == '\n' || c == '\r')
                return false;
            qsizetype end = 0;
            // References are only validated here. attribute() resolves them when a value is asked
            // for.
            if (c == '&' && !reference(value, i + 1, &end))
                return false;
        }
        attributes.append({name, value});
        at = close + 1;
    }
    open.append(current);
    inProlog = false;
    return true;
}

bool FastXml::endTag()
{
    // Steps over "</". The name must match the innermost open element, with optional blanks before
    // '>'.
    at += 2;
    const QLatin1String name = readName();
    skipSpace();
    if (name.isEmpty() || open.isEmpty() || name != open.last() || at >= text.size() || text[at] != '>')
        return false;
    ++at;
    current = open.takeLast();
    return true;
}

FastXml::Token FastXml::next()
{
    if (failed)
        return Invalid;
    // Emits the EndElement owed by a "/>" start tag before reading any further.
    if (selfClosing) {
        selfClosing = false;
        current = open.takeLast();
        return EndElement;
    }
    // Tried only while nothing past the optional byte-order mark has been consumed, and only when
    // "<?xml" is followed by a blank. "<?xml?>" and "<?xml-stylesheet" go to skipMarkup instead.
    if (at == (text.startsWith("\xEF\xBB\xBF") ? 3 : 0) && text.sliced(at).startsWith("<?xml") && at + 5 < text.size()
        && isSpace(text[at + 5])) {
        if (!declaration())
            return fail();
    }
    for (;;) {
        if (at >= text.size())
            return open.isEmpty() && !inProlog ? EndOfDocument : fail();
        if (text[at] != '<') {
            qsizetype end = text.indexOf('<', at);
            if (end < 0)
                end = text.size();
            const QByteArrayView raw = text.sliced(at, end - at);
            at = end;
            if (open.isEmpty()) {
                // Outside the root element only blanks.
                for (char c : raw) {
                    if (!isSpace(c))
                        return fail();
                }
                continue;
            }
            // Checked now, read only when asked for: most text between elements is blanks nobody reads.
            if (!appendText(raw, nullptr, true))
                return fail();
            characters = raw;
            charactersAreCData = false;
            return Characters;
        }
        const char after = at + 1 < text.size() ? text[at + 1] : 0;
        if (after == '/')
            return endTag() ? EndElement : fail();
        // CDATA is accepted only inside the root. It bypasses appendText, so its bytes are kept
        // verbatim and decoded without resolving references.
        if (after == '!' && text.sliced(at).startsWith("<![CDATA[")) {
            const qsizetype end = text.indexOf("]]>", at + 9);
            if (open.isEmpty() || end < 0)
                return fail();
            const QByteArrayView raw = text.sliced(at + 9, end - at - 9);
            at = end + 3;
            if (raw.contains('\r'))
                return fail();
            characters = raw;
            charactersAreCData = true;
            return Characters;
        }
        if (after == '!' || after == '?') {
            if (!skipMarkup())
                return fail();
            continue;
        }
        if (open.isEmpty() && !inProlog)
            return fail(); // a second root element
        return startTag() ? StartElement : fail();
    }
}

// Passes over character tokens. Returns false at an end tag, at the end of the document or on
// failure.
bool FastXml::readNextStartElement()
{
    for (;;) {
        switch (next()) {
        case StartElement:
            return true;
        case Characters:
            continue;
        default:
            return false;
        }
    }
}

void FastXml::skipCurrentElement()
{
    // Depth 1 stands for the element just started. The loop also stops early on the end of the
    // document or on failure.
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Characters:
            break;
        default:
            return;
        }
    }
}

// Joins every text and CDATA run up to the end tag. Returns whatever was collected when failing on
// a child element.
QString FastXml::readElementText()
{
    QString result;
    for (;;) {
        switch (next()) {
        case Characters:
            if (charactersAreCData)
                result += fromUtf8(characters);
            else
                appendText(characters, &result, true);
            break;
        case EndElement:
            return result;
        default:
            // A child element: QXmlStreamReader calls it an error.
            failed = true;
            return result;
        }
    }
}

// Resolves the value on each call. A missing attribute gives a null QString. Here `content` is
// false, so "]]>" is allowed in the value.
QString FastXml::attribute(QLatin1String name) const
{
    for (const Attribute &a : attributes) {
        if (a.name == name) {
            QString value;
            appendText(a.value, &value, false);
            return value;
        }
    }
    return {};
}
