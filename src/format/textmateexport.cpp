/*
 * Writes a Theme as a TextMate .tmTheme XML property list, appending the text by hand and
 * returning it as UTF-8. The settings array holds first one entry without a scope for the globals,
 * then one entry per token rule with its foreground; a UUID and the colour space follow. Global
 * colours keep their translucency while token foregrounds are blended, so the two sets come from
 * different ExportColors calls.
 */
#include "themeexport.h"

#include "exportcolors.h"

#include <QUuid>

namespace {

// A template so any colour type that appendHex takes can be written as a key and hex string pair.
template<typename C>
void appendKeyColor(QString &out, const char *indent, const char *key, C color)
{
    QString hex;
    appendHex(hex, color);
    appendKeyString(out, indent, QLatin1String(key), hex);
}

// TextMate names each theme by a UUID; one made from the name keeps it the
// same each time the theme is written.
constexpr QUuid uuidNamespace(0x0d4c52a5, 0x2093, 0x40ec, 0xa1, 0xe9, 0xde, 0xc6, 0x55, 0x0d, 0xd4, 0x5c);

} // namespace

QByteArray exportTextMateTheme(const Theme &theme)
{
    const ExportColors c(theme);
    QString out;
    out.reserve(8 * 1024);
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n<dict>\n");
    appendKeyString(out, "\t", QLatin1String("name"), theme.name);
    // This first entry has no "scope" key, which is what marks it as the globals;
    // readTextMateTheme reads it back the same way.
    out += QLatin1String("\t<key>settings</key>\n\t<array>\n\t\t<dict>\n\t\t\t<key>settings</key>\n\t\t\t<dict>\n");

    // The globals keep translucency, as the editors draw them over the background.
    const char *const in = "\t\t\t\t";
    // The background is written as ExportColors gives it, not through translucent() like the other
    // globals.
    appendKeyColor(out, in, "background", c.background());
    appendKeyColor(out, in, "foreground", c.translucent(Role::Source));
    appendKeyColor(out, in, "caret", c.translucent(Role::Cursor));
    appendKeyColor(out, in, "invisibles", c.shade(0.2));
    appendKeyColor(out, in, "lineHighlight", c.translucent(Role::Debugger));
    appendKeyColor(out, in, "selection", c.translucent(Role::Blocks));
    appendKeyColor(out, in, "inactiveSelection", c.tint(Role::Blocks, 0.6));
    appendKeyColor(out, in, "findHighlight", c.tint(Role::Urls, 0.4));
    // Unlike the other globals, the find-highlight text is blended, as it is drawn as text.
    appendKeyColor(out, in, "findHighlightForeground", c.shown(Role::Source));
    appendKeyColor(out, in, "bracketsForeground", c.translucent(Role::Matched));
    appendKeyString(out, in, QLatin1String("bracketsOptions"), QLatin1String("underline"));
    appendKeyColor(out, in, "bracketContentsForeground", c.translucent(Role::Matched));
    appendKeyString(out, in, QLatin1String("bracketContentsOptions"), QLatin1String("underline"));
    appendKeyColor(out, in, "activeGuide", c.translucent(Role::Matched));
    appendKeyColor(out, in, "guide", c.shade(0.15));
    appendKeyColor(out, in, "stackGuide", c.shade(0.1));
    appendKeyColor(out, in, "gutter", c.background());
    appendKeyColor(out, in, "gutterForeground", c.faded(Role::Source, 0.55));
    out += QLatin1String("\t\t\t</dict>\n\t\t</dict>\n");

    // Token colours are blended: they are text, drawn opaque.
    for (const TokenRule &rule : tokenRules) {
        // One entry per token rule, each with its name, its scopes and a single foreground.
        out += QLatin1String("\t\t<dict>\n");
        appendKeyString(out, "\t\t\t", QLatin1String("name"), rule.name);
        appendKeyString(out, "\t\t\t", QLatin1String("scope"), rule.scopes);
        out += QLatin1String("\t\t\t<key>settings</key>\n\t\t\t<dict>\n");
        appendKeyColor(out, in, "foreground", c.shown(rule.role));
        out += QLatin1String("\t\t\t</dict>\n\t\t</dict>\n");
    }
    out += QLatin1String("\t</array>\n");
    // A version 5 UUID from the name: the same name gives the same UUID on every export, in
    // upper-case hex without braces.
    appendKeyString(out, "\t", QLatin1String("uuid"),
                    QUuid::createUuidV5(uuidNamespace, theme.name).toString(QUuid::WithoutBraces).toUpper());
    appendKeyString(out, "\t", QLatin1String("colorSpaceName"), QLatin1String("sRGB"));
    out += QLatin1String("</dict>\n</plist>\n");
    return out.toUtf8();
}
