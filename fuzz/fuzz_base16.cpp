// Fuzz target for the base16 scheme reader (YAML through yaml-cpp).
#include "foreigncheck.h"
#include "format/base16theme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertBase16Scheme(QStringLiteral("/fuzz/Fuzz.yaml"), bytes), "base16", "base16 scheme");
    return 0;
}
