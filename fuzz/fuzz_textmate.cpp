// Fuzz target for the TextMate theme reader (XML property lists).
#include "foreigncheck.h"
#include "format/textmatetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertTextMateTheme(QStringLiteral("/fuzz/Fuzz.tmTheme"), bytes), "textmate",
                        "TextMate theme");
    return 0;
}
