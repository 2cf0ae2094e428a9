// Fuzz target for the Xcode colour theme reader (XML property lists).
#include "foreigncheck.h"
#include "format/xcodetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("/fuzz/Fuzz.xccolortheme");
    const Conversion c = convertXcodeTheme(path, bytes);
    ForeignCheck::check(c, "xcode", "Xcode colour theme");
    ForeignCheck::same(c, convertXcodeTheme(path, bytes, XmlReading::QtOnly));
    return 0;
}
