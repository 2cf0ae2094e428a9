/*
 * Reads JSON with comments and trailing commas, and reports errors as line and column. The text is
 * copied, and a byte order mark is overwritten with spaces. blankComments then turns comments and
 * trailing commas into spaces in place, keeping every offset, and refuses text nested too deeply
 * or holding too many values. Qt's parser reads the result. When Qt fails, Checker scans the same
 * text again for a more exact offset. textPosition maps the offset onto the untouched original.
 */
#include "jsonc.h"

#include <QJsonParseError>
#include <array>
#include <cstring>

namespace {

// offset -1 means no failure; every check of a Failure tests offset < 0 or >= 0.
struct Failure
{
    qsizetype offset = -1;
    QString what;
};

// Only the four JSON whitespace bytes count; any other byte stops a trailing-comma scan.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Blanks comments and trailing commas with spaces, keeping every other byte
// where it was so that offsets in the result are offsets in the file. Only a
// few bytes matter outside strings, so the scan skips the rest fast.
Failure blankComments(QByteArray &text, int maxNesting, qsizetype maxValues)
{
    // Built once at compile time, so each insignificant byte costs one table lookup.
    static constexpr auto significant = [] {
        std::array<bool, 256> table{};
        for (char c : {'"', '/', '{', '[', '}', ']', ','})
            table[uchar(c)] = true;
        return table;
    }();
    char *d = text.data();
    const qsizetype n = text.size();
    // Clamped at zero below, so stray closers cannot make room for deeper nesting later.
    int depth = 0;
    // Each value but the first follows a comma or opens a container.
    qsizetype values = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (!significant[uchar(c)])
            continue;
        // Counts every opener and comma, including a trailing comma before it is blanked. For
        // example, "[1,2]" counts 1, then 2 at '[', then 3 at ',': an array plus two numbers.
        if (c == ',' || c == '{' || c == '[') {
            if (++values > maxValues)
                return {i, QStringLiteral("more than %1 values").arg(maxValues)};
            // A comma needs no more work. Openers fall through to the depth check.
            if (c == ',')
                continue;
        }
        // The whole string is skipped at once, so slashes, braces or commas inside it are never
        // taken as syntax.
        if (c == '"') {
            // The closing quote is the next one after an even run of backslashes.
            qsizetype j = i + 1;
            for (;;) {
                const void *quote = std::memchr(d + j, '"', size_t(n - j));
                if (!quote) {
                    // An unterminated string consumes the rest of the text, leaving Qt to report
                    // it.
                    j = n;
                    break;
                }
                j = static_cast<const char *>(quote) - d;
                qsizetype k = j;
                // The count stops before the opening quote, so that quote's byte is never counted
                // as a backslash.
                while (k > i + 1 && d[k - 1] == '\\')
                    --k;
                // Example: in "a\\" the quote follows two backslashes, an even run, so it closes
                // the string. In "a\"b" the run is one, so the search goes on.
                if ((j - k) % 2 == 0)
                    break;
                ++j;
            }
            // The loop's ++i then moves past the closing quote.
            i = j;
        } else if (c == '/' && i + 1 < n && d[i + 1] == '/') {
            // The newline itself is kept, so later text keeps its line number.
            const void *newline = std::memchr(d + i, '\n', size_t(n - i));
            const qsizetype end = newline ? static_cast<const char *>(newline) - d : n;
            std::memset(d + i, ' ', size_t(end - i));
            i = end;
        } else if (c == '/' && i + 1 < n && d[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            if (end < 0)
                return {i, QStringLiteral("unterminated comment")};
            // CR and LF are kept so line numbers in error messages stay right.
            for (; i < end + 2; ++i) {
                if (d[i] != '\n' && d[i] != '\r')
                    d[i] = ' ';
            }
            --i;
        } else if (c == '{' || c == '[') {
            if (++depth > maxNesting)
                return {i, QStringLiteral("nested deeper than %1 levels").arg(maxNesting)};
        } else if (c == '}' || c == ']') {
            depth = qMax(0, depth - 1);
            // Comments before this are blanks by now, so a trailing comma is
            // the first thing that is not a space.
            qsizetype k = i - 1;
            // Example: "[1, // x\n]". The comment is spaces by now, so the scan from ']' reaches
            // the comma and blanks it.
            while (k >= 0 && isSpace(d[k]))
                --k;
            if (k >= 0 && d[k] == ',')
                d[k] = ' ';
        }
    }
    return {};
}

// Finds where and why JSON fails to read, to tell the user more exactly than
// the parser's own report does. Lenient wherever Qt's parser is (escapes,
// control characters in strings), so that it never blames a part Qt accepts.
class Checker
{
public:
    // Runs over the blanked text, so its offsets match the file's.
    explicit Checker(QByteArrayView text) : t(text) { }

    // Returns offset -1 when it finds nothing wrong. parseJsonc then falls back to Qt's own
    // offset.
    Failure check()
    {
        skipSpace();
        if (at >= t.size())
            return {at, QStringLiteral("no JSON value")};
        if (!value())
            return failure;
        skipSpace();
        if (at < t.size())
            return {at, QStringLiteral("text after the end of the JSON value")};
        return {};
    }

private:
    QByteArrayView t;
    qsizetype at = 0;
    // Set by fail(). Every caller stops at the first false, so it holds the first fault found.
    Failure failure;

    bool fail(qsizetype offset, const QString &what)
    {
        failure = {offset, what};
        return false;
    }
    void skipSpace()
    {
        while (at < t.size() && isSpace(t[at]))
            ++at;
    }
    // Used only to choose between "missing comma" and the more general message.
    bool startsValue(char c) const
    {
        return c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f'
            || c == 'n';
    }

    // Arrays and objects are as deep as the pre-pass allows, so recursion is bounded.
    bool value()
    {
        skipSpace();
        if (at >= t.size())
            return fail(at, QStringLiteral("the text ends where a value should be"));
        switch (t[at]) {
        case '{':
            return members('}');
        case '[':
            return members(']');
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            if (t[at] == '-' || (t[at] >= '0' && t[at] <= '9'))
                return number();
            return fail(at, QStringLiteral("expected a value"));
        }
    }

    // Parses objects and arrays in one loop, with close choosing which. open is kept so an
    // unterminated container is reported at its opener.
    bool members(char close)
    {
        const bool object = close == '}';
        const qsizetype open = at++;
        skipSpace();
        // Empty containers return before the loop, which would otherwise demand a value.
        if (at < t.size() && t[at] == close) {
            ++at;
            return true;
        }
        for (;;) {
            skipSpace();
            if (object) {
                if (at >= t.size() || t[at] != '"')
                    return fail(at,
                                at >= t.size() ? QStringLiteral("unterminated object")
                                               : QStringLiteral("expected a name in double quotes"));
                if (!string())
                    return false;
                skipSpace();
                if (at >= t.size() || t[at] != ':')
                    return fail(at, QStringLiteral("missing colon"));
                ++at;
            }
            if (!value())
                return false;
            skipSpace();
            if (at >= t.size())
                return fail(open,
                            object ? QStringLiteral("unterminated object") : QStringLiteral("unterminated array"));
            if (t[at] == close) {
                ++at;
                return true;
            }
            if (t[at] != ',')
                return fail(at,
                            startsValue(t[at]) ? QStringLiteral("missing comma")
                                               : QStringLiteral("expected a comma or \"%1\"").arg(close));
            ++at;
        }
    }

    // Escapes are stepped over as pairs without checking them. A backslash as the last byte steps
    // past the end and is reported as unterminated.
    bool string()
    {
        const qsizetype open = at++;
        while (at < t.size() && t[at] != '"')
            at += t[at] == '\\' ? 2 : 1;
        if (at >= t.size())
            return fail(open, QStringLiteral("unterminated string"));
        ++at;
        return true;
    }

    // Only a prefix is checked. In "trueX" the literal passes, and the caller then fails at X.
    bool word(const char *w)
    {
        const QByteArrayView expected(w);
        if (t.sliced(at).startsWith(expected)) {
            at += expected.size();
            return true;
        }
        return fail(at, QStringLiteral("expected a value"));
    }

    // Accepts an optional minus sign, digits, optional '.' plus digits, and optional e or E with a
    // sign plus digits. For example, "1." and "-" fail at their start.
    bool number()
    {
        const qsizetype start = at;
        auto digits = [this] {
            const qsizetype from = at;
            while (at < t.size() && t[at] >= '0' && t[at] <= '9')
                ++at;
            return at > from;
        };
        if (t[at] == '-')
            ++at;
        bool ok = digits();
        if (ok && at < t.size() && t[at] == '.') {
            ++at;
            ok = digits();
        }
        if (ok && at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
            ++at;
            if (at < t.size() && (t[at] == '+' || t[at] == '-'))
                ++at;
            ok = digits();
        }
        return ok ? true : fail(start, QStringLiteral("not a number"));
    }
};

} // namespace

QString textPosition(QByteArrayView utf8, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, utf8.size());
    qsizetype line = 1, lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (utf8[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Columns count characters: every byte but UTF-8 continuation bytes; a
    // byte order mark is no column.
    qsizetype column = 1;
    for (qsizetype i = lineStart; i < offset; ++i) {
        if ((uchar(utf8[i]) & 0xC0) != 0x80)
            ++column;
    }
    // The three-byte mark counts as one column above (one lead byte, two continuation bytes), and
    // that column is removed here.
    if (lineStart == 0 && offset >= 3 && utf8.startsWith("\xEF\xBB\xBF"))
        --column;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

JsoncResult parseJsonc(const QByteArray &utf8, int maxNesting, qsizetype maxValues)
{
    JsoncResult result;
    QByteArray text = utf8;
    // Spaces keep the length unchanged. Positions are still computed from the original utf8, where
    // textPosition handles the mark.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.replace(0, 3, "   ");
    if (const Failure f = blankComments(text, maxNesting, maxValues); f.offset >= 0) {
        result.error = textPosition(utf8, f.offset) + QStringLiteral(": ") + f.what;
        return result;
    }
    QJsonParseError parseError;
    result.document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error == QJsonParseError::NoError)
        return result;
    // Checker's finding is preferred; Qt's offset and message are used only when Checker finds
    // nothing wrong.
    Failure f = Checker(text).check();
    if (f.offset < 0)
        f = {parseError.offset, parseError.errorString()};
    // Cleared so that a result carrying an error never also carries a document.
    result.document = {};
    result.error = textPosition(utf8, f.offset) + QStringLiteral(": ") + f.what;
    return result;
}
