// Fuzz target for the JetBrains colour scheme reader (XML, baseAttributes chains).
#include "foreigncheck.h"
#include "format/jetbrainstheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertJetBrainsScheme(QStringLiteral("/fuzz/Fuzz.icls"), bytes), "jetbrains",
                        "JetBrains colour scheme");
    return 0;
}
