#include "themeexport.h"

#include "exportcolors.h"

namespace {

void appendByte(QString &out, quint8 value)
{
    static constexpr char digits[] = "0123456789abcdef";
    out += QLatin1Char(digits[value >> 4]);
    out += QLatin1Char(digits[value & 15]);
}

// Text as a YAML double-quoted scalar. Everything YAML would not keep as it
// is (control characters, line and paragraph separators, a byte order mark)
// is escaped, so the scalar stays on its line and reads back the same.
void appendYamlString(QString &out, QStringView text)
{
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF
                   || u == 0xFFFE || u == 0xFFFF) {
            out += QLatin1String("\\u");
            appendByte(out, quint8(u >> 8));
            appendByte(out, quint8(u));
        } else {
            out += ch;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QByteArray exportBase16Scheme(const Theme &theme, const QString &author)
{
    // base16 has no alpha: every colour is written as it shows over the background.
    const ExportColors c(theme);
    const Color extreme = c.isDark() ? Color::rgb(255, 255, 255) : Color::rgb(0, 0, 0);
    auto mix = [&c](Role a, Role b) { return mixColors(c.shown(a), c.shown(b), 0.5); };
    const std::array<Color, 16> palette{
        c.background(),
        c.shown(Role::Debugger),
        c.shown(Role::Blocks),
        c.shown(Role::Comments),
        c.shown(Role::Autocomplete),
        c.shown(Role::Source),
        // The two foregrounds beyond the source colour, toward white on a dark
        // background and toward black on a light one.
        mixColors(c.shown(Role::Source), extreme, 0.4),
        mixColors(c.shown(Role::Source), extreme, 0.75),
        c.shown(Role::Unmatched),
        c.shown(Role::Integers),
        // Yellow in most schemes (classes, search): between orange numbers and green strings.
        mix(Role::Integers, Role::Strings),
        c.shown(Role::Strings),
        // Cyan (escapes, regular expressions): between strings and links.
        mix(Role::Strings, Role::Urls),
        c.shown(Role::Urls),
        c.shown(Role::Keywords),
        // Brown (deprecated code): the error colour, darkened toward the background.
        c.faded(Role::Unmatched, 0.35),
    };

    QString out;
    out.reserve(1024);
    out += QLatin1String("system: \"base16\"\nname: ");
    appendYamlString(out, theme.name);
    out += QLatin1String("\nauthor: ");
    appendYamlString(out, author);
    out += QLatin1String("\nvariant: \"");
    out += QLatin1String(c.isDark() ? "dark" : "light");
    out += QLatin1String("\"\npalette:\n");
    for (size_t i = 0; i < palette.size(); ++i) {
        out += QLatin1String("  base0");
        out += QLatin1Char("0123456789ABCDEF"[i]);
        out += QLatin1String(": \"#");
        appendByte(out, palette[i].red);
        appendByte(out, palette[i].green);
        appendByte(out, palette[i].blue);
        out += QLatin1String("\"\n");
    }
    return out.toUtf8();
}
