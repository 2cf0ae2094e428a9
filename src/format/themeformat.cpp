#include "themeformat.h"

#include "hexcolor.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace ThemeFormat {

namespace {

#ifdef Q_OS_WIN
constexpr char lineEnd[] = "\r\n";
#else
constexpr char lineEnd[] = "\n";
#endif

constexpr int fontRow = 14;
constexpr int sizeRow = 15;
constexpr int rowCount = 16;
constexpr int blocksRow = 13;

// A preference line is the text before the value, the value and "\" />".
// The text before the value starts with the search key: "<pref name=" and the
// preference name in double quotes.
struct Row
{
    QString name;
    QString prefix;
    QByteArray prefixUtf8;
    qsizetype keyLength;
};

Row makeRow(QLatin1String prefName, QLatin1String attribute)
{
    const QString key = QLatin1String("<pref name=\"") + prefName + QLatin1Char('"');
    Row row;
    row.name = prefName;
    row.prefix = key + QLatin1Char(' ') + attribute + QLatin1String("=\"");
    row.prefixUtf8 = row.prefix.toUtf8();
    row.keyLength = key.size();
    return row;
}

const std::array<Row, rowCount> &rows()
{
    static const std::array<Row, rowCount> table = [] {
        std::array<Row, rowCount> t;
        for (size_t r = 0; r < roleTable.size(); ++r)
            t[r] = makeRow(roleTable[r].prefName, QLatin1String("color"));
        t[fontRow] = makeRow(FontRole::prefName, FontRole::attribute);
        t[sizeRow] = makeRow(SizeRole::prefName, SizeRole::attribute);
        return t;
    }();
    return table;
}

QString prefNameOf(int row)
{
    if (row == fontRow)
        return FontRole::prefName;
    if (row == sizeRow)
        return SizeRole::prefName;
    return roleTable[size_t(row)].prefName;
}

// A substring search by its first character: theme lines are short and hold
// few of them, so this beats a general search by a wide margin.
qsizetype find(QStringView line, QStringView needle, qsizetype from = 0)
{
    const QChar first = needle.front();
    for (qsizetype at = line.indexOf(first, from); at >= 0; at = line.indexOf(first, at + 1)) {
        if (line.sliced(at).startsWith(needle))
            return at;
    }
    return -1;
}

// Whether the line holds "Default" in double quotes. Looked for by its 'D',
// which most lines lack, rather than by the quote, which every line has four of.
bool holdsDefault(QStringView line)
{
    constexpr QStringView word = u"Default\"";
    for (qsizetype at = line.indexOf(u'D', 1); at >= 0; at = line.indexOf(u'D', at + 1)) {
        if (line[at - 1] == u'"' && line.sliced(at).startsWith(word))
            return true;
    }
    return false;
}

// Windows-1252: Latin-1 but for the printable characters in 0x80..0x9F.
QString fromWindows1252(QByteArrayView bytes)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

// "12pt" is 12, " 13" is 13, "" and "big" are 0; a number too large for 64
// bits is none.
bool leadingWholeNumber(QStringView text, qint64 *value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    qsizetype digits = i;
    if (digits < text.size() && (text[digits] == u'-' || text[digits] == u'+'))
        ++digits;
    qsizetype end = digits;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    if (end == digits) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = text.sliced(i, end - i).toLongLong(&ok);
    return ok;
}

ParseResult broken(const QString &reason)
{
    ParseResult r;
    r.outcome = ParseResult::Broken;
    r.reason = reason;
    return r;
}

QString lineReason(int lineNumber, int row, const QString &what)
{
    return QStringLiteral("line %1 (\"%2\"): %3").arg(lineNumber).arg(prefNameOf(row), what);
}

} // namespace

QByteArray write(const Theme &theme)
{
    const auto &table = rows();
    QByteArray out;
    out.reserve(1400 + theme.font.size() * 3);
    auto line = [&out](QByteArrayView text) {
        out.append(text);
        out.append(lineEnd);
    };
    line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    line("<Theme>");
    line("<Coding>");
    for (size_t r = 0; r < roleTable.size(); ++r) {
        out.append(table[r].prefixUtf8);
        out.append(HexColor::toText(theme.colors[r]).toLatin1());
        line("\" />");
    }
    out.append(table[fontRow].prefixUtf8);
    out.append(theme.font.toUtf8());
    line("\" />");
    out.append(table[sizeRow].prefixUtf8);
    out.append(QByteArray::number(theme.size));
    line("\" />");
    line("</Coding>");
    line("</Theme>");
    return out;
}

ParseResult parse(QByteArrayView bytes, const Theme &fallback)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Older files hold Latin-1 font names: text that is not UTF-8 is the
    // Windows code page the IDE wrote then.
    if (decoder.hasError())
        text = fromWindows1252(bytes);

    const QStringView all(text);
    qsizetype pos = 0;
    // Lines end at LF, CRLF or a lone CR (classic Mac files). Both are
    // searched for with indexOf, which is much faster than a loop over the
    // characters; the next LF is looked for again only once it is passed, so
    // a file of CRs alone is still read in one pass.
    qsizetype nextLf = -1;
    auto nextLine = [&](QStringView &line) {
        if (pos >= all.size())
            return false;
        if (nextLf < pos) {
            nextLf = all.indexOf(u'\n', pos);
            if (nextLf < 0)
                nextLf = all.size();
        }
        qsizetype end = nextLf;
        const qsizetype cr = all.sliced(pos, end - pos).indexOf(u'\r');
        if (cr >= 0)
            end = pos + cr;
        line = all.sliced(pos, end - pos);
        pos = end + 1;
        if (end < all.size() && all[end] == u'\r' && pos < all.size() && all[pos] == u'\n')
            ++pos;
        return true;
    };

    QStringView line;
    if (!nextLine(line) || !nextLine(line) || line != u"<Theme>") {
        ParseResult r;
        r.outcome = ParseResult::NotATheme;
        return r;
    }

    const auto &table = rows();
    std::array<bool, rowCount> seen{};
    Theme theme;
    int lineNumber = 2;
    while (nextLine(line)) {
        ++lineNumber;
        // Each "<pref name=" with a known name in double quotes is a search
        // key; the first one of each preference in the file counts.
        constexpr QStringView opener = u"<pref name=\"";
        const qsizetype firstKey = find(line, opener);
        if (firstKey < 0)
            continue;
        const bool isDefault = holdsDefault(line);
        for (qsizetype keyAt = firstKey; keyAt >= 0; keyAt = find(line, opener, keyAt + 1)) {
            const qsizetype nameAt = keyAt + opener.size();
            const qsizetype nameEnd = line.indexOf(u'"', nameAt);
            if (nameEnd < 0)
                break;
            const QStringView name = line.mid(nameAt, nameEnd - nameAt);
            int r = 0;
            while (r < rowCount && name != table[size_t(r)].name)
                ++r;
            if (r == rowCount || seen[size_t(r)])
                continue;
            seen[size_t(r)] = true;
            const Row &row = table[size_t(r)];
            // Columns count from where the line's "<pref" starts, so indented
            // lines read like the writer's own.
            const qsizetype valueAt = keyAt + row.prefix.size();
            if (r < fontRow) {
                if (isDefault) {
                    theme.colors[size_t(r)] = fallback.colors[size_t(r)];
                    continue;
                }
                const QStringView value = line.mid(qMin(valueAt, line.size()), 8);
                const auto color = HexColor::fromText(value);
                if (!color)
                    return broken(lineReason(lineNumber, r,
                                             QStringLiteral("\"%1\" is not a colour").arg(value.toString())));
                theme.colors[size_t(r)] = *color;
                continue;
            }
            if (isDefault) {
                if (r == fontRow)
                    theme.font = fallback.font;
                else
                    theme.size = fallback.size;
                continue;
            }
            const qsizetype quote = valueAt <= line.size() ? line.indexOf(u'"', valueAt) : -1;
            if (quote < 0)
                return broken(lineReason(lineNumber, r, QStringLiteral("the value has no closing double quote")));
            const QStringView value = line.mid(valueAt, quote - valueAt);
            if (r == fontRow) {
                theme.font = value.toString();
                continue;
            }
            // Whole numbers are read exactly (the writer writes every 64-bit
            // size); other numbers are truncated toward zero; anything else
            // as the IDE converts it: its leading whole number, else 0.
            bool ok = false;
            qint64 whole = value.toLongLong(&ok);
            if (!ok) {
                const double size = std::trunc(value.toDouble(&ok));
                if (ok) {
                    ok = std::isfinite(size) && size >= -9223372036854775808.0 && size < 9223372036854775808.0;
                    whole = ok ? qint64(size) : 0;
                } else {
                    ok = leadingWholeNumber(value, &whole);
                }
            }
            if (!ok)
                return broken(lineReason(lineNumber, r,
                                         QStringLiteral("\"%1\" is not a font size").arg(value.toString())));
            theme.size = whole;
        }
    }

    for (int r = 0; r < rowCount; ++r) {
        if (seen[size_t(r)])
            continue;
        if (r == blocksRow) {
            theme.colors[size_t(r)] = fallback.colors[size_t(r)];
            continue;
        }
        return broken(QStringLiteral("the line \"%1\" is missing").arg(prefNameOf(r)));
    }

    ParseResult result;
    result.outcome = ParseResult::Ok;
    result.theme = std::move(theme);
    return result;
}

QString ParseResult::message() const
{
    switch (outcome) {
    case Ok:
        break;
    case NotATheme:
        return notATheme;
    case Broken:
        return brokenTheme + reason;
    }
    return {};
}

QString themeNameFromFileName(const QString &fileName)
{
    if (fileName.size() >= extension.size())
        return fileName.chopped(extension.size());
    return QFileInfo(fileName).completeBaseName();
}

} // namespace ThemeFormat
