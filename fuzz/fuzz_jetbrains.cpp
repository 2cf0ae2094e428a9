// Fuzz target for the JetBrains colour scheme reader (XML, baseAttributes chains).
#include "foreigncheck.h"
#include "format/jetbrainstheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("/fuzz/Fuzz.icls");
    const Conversion c = convertJetBrainsScheme(path, bytes);
    ForeignCheck::check(c, "jetbrains", "JetBrains colour scheme");
    ForeignCheck::same(c, convertJetBrainsScheme(path, bytes, XmlReading::QtOnly));
    return 0;
}
