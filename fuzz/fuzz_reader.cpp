// Fuzz target for the theme reader: whatever the bytes, the collection keeps
// one value per theme in every array, a rejected file adds nothing, and an
// accepted theme survives a write and a read unchanged.
#include "format/themeformat.h"
#include "model/dialogs.h"
#include "model/themes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class Quiet : public Dialogs
{
public:
    void message(const QString &) override {}
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool arraysAgree()
{
    const qsizetype n = Themes::names.size();
    for (const ColorRole &role : colorRoles)
        if (role.array->size() != n)
            return false;
    return Themes::fonts.size() == n && Themes::fontsizes.size() == n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Quiet quiet;
    Dialogs::install(&quiet);
    if (Themes::count() != 1) {
        Themes::clear();
        Themes::createDefault();
    }
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool accepted = Themes::importBytes(bytes, QStringLiteral("Fuzz.xojo_theme"), false);
    if (!arraysAgree())
        fail("arrays of different lengths");
    if (Themes::count() != (accepted ? 2 : 1))
        fail(accepted ? "accepted file did not add one theme" : "rejected file added something");
    if (!accepted)
        return 0;

    const ThemeValues theme = Themes::at(1);
    if (theme.name != QLatin1String("Fuzz"))
        fail("name not taken from the file name");
    // A font name is written unescaped, so one holding a quote or a line break
    // cannot come back whole, and one named Default reads as the marker for
    // the default theme's font; everything else must.
    if (!theme.font.contains(u'"') && !theme.font.contains(u'\n') && !theme.font.contains(u'\r')
        && theme.font != QLatin1String("Default")) {
        const auto again = ThemeFormat::parse(ThemeFormat::write(theme), Themes::at(0));
        if (again.outcome != ThemeFormat::ParseResult::Ok)
            fail("written theme not readable");
        ThemeValues back = again.theme;
        back.name = theme.name;
        if (!(back == theme))
            fail("written theme read back differently");
    }
    Themes::removeAt(1);
    return 0;
}
