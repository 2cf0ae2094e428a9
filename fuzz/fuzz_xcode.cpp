// Fuzz target for the Xcode colour theme reader (XML property lists).
#include "foreigncheck.h"
#include "format/xcodetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertXcodeTheme(QStringLiteral("/fuzz/Fuzz.xccolortheme"), bytes), "xcode",
                        "Xcode colour theme");
    return 0;
}
