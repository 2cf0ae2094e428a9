// What every conversion of another editor's theme must hold, whatever the
// bytes: a failure names the format; a theme has a name, opaque colours, a
// source for exactly the roles not reported as guessed, and a font a theme
// file can hold.
#pragma once

#include "format/foreigntheme.h"

#include <QLatin1String>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ForeignCheck {

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(const Conversion &c, const char *format, const char *label)
{
    if (c.format != QLatin1String(format))
        fail("wrong format");
    if (!c.ok) {
        if (!c.error.startsWith(QLatin1String(label) + QLatin1String(": "))
            || c.error.size() <= qsizetype(strlen(label)) + 2)
            fail("error does not name the format and the fault");
        return;
    }
    if (!c.error.isEmpty())
        fail("accepted with an error");
    if (c.theme.name.trimmed().isEmpty())
        fail("no name");
    if (c.guessed.size() >= roleCount)
        fail("every role guessed");
    for (qsizetype i = 1; i < c.guessed.size(); ++i) {
        if (!(c.guessed.at(i - 1) < c.guessed.at(i)))
            fail("guessed roles out of order or repeated");
    }
    for (const RoleInfo &info : roleTable) {
        if (c.theme.color(info.role).alpha != 0)
            fail("colour not opaque");
        if (c.sources[size_t(info.role)].isEmpty() != c.guessed.contains(info.role))
            fail("source and guess disagree");
    }
    if (c.warnings.size() > 21)
        fail("warnings not capped");
    if (c.theme.font.trimmed().isEmpty() || c.theme.font != c.theme.font.trimmed())
        fail("font empty or with blanks around");
    for (QChar ch : c.theme.font) {
        if (ch.unicode() < 0x20 || ch == u'"' || ch == u'<' || ch == u'>' || ch == u'&')
            fail("font with a character a theme file cannot hold");
    }
    if (c.theme.size < 0 || c.theme.size > 1000)
        fail("font size out of range");
}

// The fast XML reader must read a file exactly as QXmlStreamReader does.
inline void same(const Conversion &fast, const Conversion &qt)
{
    if (fast.ok != qt.ok || fast.error != qt.error || fast.format != qt.format || !(fast.theme == qt.theme)
        || fast.sources != qt.sources || fast.guessed != qt.guessed || fast.warnings != qt.warnings)
        fail("the fast XML reader and QXmlStreamReader disagree");
}

} // namespace ForeignCheck
