// Fuzz target for the Sublime Text colour scheme reader (JSON with comments,
// variables and the colour forms).
#include "foreigncheck.h"
#include "format/sublimetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertSublimeScheme(QStringLiteral("/fuzz/Fuzz.sublime-color-scheme"), bytes), "sublime",
                        "Sublime Text colour scheme");
    return 0;
}
