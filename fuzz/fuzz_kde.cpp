// Fuzz target for the KDE syntax-highlighting theme reader.
#include "foreigncheck.h"
#include "format/kdetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertKdeTheme(QStringLiteral("/fuzz/Fuzz.theme"), bytes), "kde", "KDE theme");
    return 0;
}
