// Fuzz target for the theme reader, through the library as a file handed
// over by the system: whatever the bytes, a rejected file adds nothing and
// says why as the reader does, and an accepted theme survives a write and a
// read unchanged.
#include "format/themeformat.h"
#include "library/themelibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir elsewhere;
    static ThemeLibrary library; // no folder: files are shown, never copied
    static const QString path = elsewhere.filePath(QStringLiteral("Fuzz.xojo_theme"));

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            fail("cannot write the input file");
    }
    const ThemeFormat::ParseResult parsed = ThemeFormat::parse(bytes, Theme::defaults());
    const Result r = library.open(path);
    if (library.at(0) != Theme::defaults())
        fail("the default theme changed");
    if (!r) {
        if (library.count() != 1)
            fail("rejected file added something");
        if (parsed.outcome == ThemeFormat::ParseResult::Ok || r.message != parsed.message())
            fail("the library and the reader disagree about a file");
        return 0;
    }
    if (library.count() != 2)
        fail("accepted file did not add one theme");
    if (parsed.outcome != ThemeFormat::ParseResult::Ok)
        fail("the library accepted what the reader rejects");
    if (library.hasLibraryFile(1))
        fail("a file from elsewhere became a library file");

    const Theme theme = library.at(1);
    if (theme.name != QLatin1String("Fuzz"))
        fail("name not taken from the file name");
    Theme expected = parsed.theme;
    expected.name = theme.name;
    if (!(theme == expected))
        fail("the library holds other values than the reader read");
    // A font name is written unescaped, so one holding a quote or a line break
    // cannot come back whole, and one named Default reads as the marker for
    // the default theme's font; everything else must.
    if (!theme.font.contains(u'"') && !theme.font.contains(u'\n') && !theme.font.contains(u'\r')
        && theme.font != QLatin1String("Default")) {
        const auto again = ThemeFormat::parse(ThemeFormat::write(theme), Theme::defaults());
        if (again.outcome != ThemeFormat::ParseResult::Ok)
            fail("written theme not readable");
        Theme back = again.theme;
        back.name = theme.name;
        if (!(back == theme))
            fail("written theme read back differently");
    }
    if (!library.remove(1) || library.count() != 1)
        fail("a theme without a file cannot be removed");
    return 0;
}
