// Fuzz target for the TextMate theme reader (XML property lists), the fast
// XML reader against QXmlStreamReader.
#include "foreigncheck.h"
#include "format/textmatetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("/fuzz/Fuzz.tmTheme");
    const Conversion c = convertTextMateTheme(path, bytes);
    ForeignCheck::check(c, "textmate", "TextMate theme");
    ForeignCheck::same(c, convertTextMateTheme(path, bytes, XmlReading::QtOnly));
    return 0;
}
