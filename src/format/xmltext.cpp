#include "xmltext.h"

#include "jsonc.h"
#include "themeassembly.h"

#include <QXmlStreamReader>
#include <optional>

QString refuseXml(QByteArrayView utf8)
{
    if (utf8.size() > ForeignLimits::maxXmlBytes)
        return QStringLiteral("the file is larger than %1 MiB").arg(ForeignLimits::maxXmlBytes / (1024 * 1024));
    const qsizetype maxElements = ForeignLimits::maxValues;
    qsizetype elements = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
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
    return QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber() + 1).arg(what);
}
