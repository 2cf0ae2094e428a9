/*
 * Writes a Theme as an Xcode font and colour theme: an XML property list whose top dictionary
 * holds its keys in sorted order, with the syntax colour and font dictionaries and a version
 * integer placed among them where they sort. xcodeColor writes each colour as four numbers from 0
 * to 1; the syntax table pairs every xcode.syntax kind with a role, and every font key gets the
 * same "family - size.0" text. Three extra keys hold the roles Xcode has no key for.
 */
#include "themeexport.h"

#include "exportcolors.h"

#include <QList>
#include <algorithm>

namespace {

// "r g b a", each from 0 to 1, as Xcode writes them: six significant digits
// bring every byte back.
QString xcodeColor(ForeignColor c)
{
    // Each channel is v/255 with at most six significant digits: 128 gives "0.501961", 255 gives
    // "1" and 0 gives "0".
    auto channel = [](quint8 v) { return QString::number(v / 255.0, 'g', 6); };
    return QStringList{channel(c.red), channel(c.green), channel(c.blue), channel(c.opacity)}.join(QLatin1Char(' '));
}

QString xcodeColor(Color c)
{
    // An opaque colour is written with opacity 255, so its fourth number is always "1".
    return xcodeColor(withOpacity(c, 255));
}

// Xcode's own font and size, for Xojo's "the editor's own".
constexpr QLatin1String xcodeFont("SFMono-Regular");
// Used whenever the theme's size is zero or below.
constexpr qint64 xcodeSize = 12;

} // namespace

QByteArray exportXcodeTheme(const Theme &theme)
{
    const ExportColors c(theme);
    // The system font, the small system font and a blank name all stand for the editor's own font,
    // which here becomes SFMono-Regular.
    const QString family =
        FontRole::isSystemFont(theme.font) || FontRole::isSmallSystemFont(theme.font) || theme.font.trimmed().isEmpty()
            ? QString(xcodeFont)
            : theme.font;
    // "Menlo" at size 13 gives "Menlo - 13.0"; a theme with no font and size 0 gives
    // "SFMono-Regular - 12.0".
    const QString font = QStringLiteral("%1 - %2.0").arg(family).arg(theme.size > 0 ? theme.size : xcodeSize);

    // Syntax colours are text, written as they show over the background.
    QList<std::pair<QString, Role>> syntax{
        {QStringLiteral("attribute"), Role::Keywords},
        {QStringLiteral("character"), Role::Strings},
        {QStringLiteral("comment"), Role::Comments},
        {QStringLiteral("comment.doc"), Role::Comments},
        {QStringLiteral("comment.doc.keyword"), Role::Comments},
        {QStringLiteral("keyword"), Role::Keywords},
        {QStringLiteral("mark"), Role::Comments},
        {QStringLiteral("markup.code"), Role::Source},
        {QStringLiteral("number"), Role::Integers},
        {QStringLiteral("plain"), Role::Source},
        {QStringLiteral("preprocessor"), Role::Keywords},
        {QStringLiteral("regex"), Role::Strings},
        {QStringLiteral("regex.capturegroup"), Role::Strings},
        {QStringLiteral("regex.charname"), Role::Strings},
        {QStringLiteral("regex.number"), Role::Strings},
        {QStringLiteral("regex.other"), Role::Strings},
        {QStringLiteral("string"), Role::Strings},
        {QStringLiteral("url"), Role::Urls},
    };
    // Names, types and declarations: the source code colour, as in Xojo's editor.
    for (const char *kind : {"declaration.other", "declaration.type", "identifier.class", "identifier.constant",
                             "identifier.function", "identifier.macro", "identifier.type", "identifier.variable"}) {
        // Each kind also gets its ".system" form, so the eight kinds add sixteen entries to the
        // eighteen above.
        syntax.append({QString::fromLatin1(kind), Role::Source});
        syntax.append({QString::fromLatin1(kind) + QStringLiteral(".system"), Role::Source});
    }
    // Sorted by kind so both syntax dictionaries list their entries alphabetically, compared by
    // UTF-16 code units.
    std::sort(syntax.begin(), syntax.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // Editor colours keep their translucency; Xcode draws them over the text.
    QList<std::pair<QLatin1String, QString>> keys{
        {QLatin1String("DVTConsoleDebuggerInputTextColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTConsoleDebuggerInputTextFont"), font},
        {QLatin1String("DVTConsoleDebuggerOutputTextFont"), font},
        {QLatin1String("DVTConsoleDebuggerPromptTextFont"), font},
        {QLatin1String("DVTConsoleExectuableInputTextFont"), font},
        {QLatin1String("DVTConsoleExectuableOutputTextFont"), font},
        {QLatin1String("DVTConsoleDebuggerOutputTextColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTConsoleDebuggerPromptTextColor"), xcodeColor(c.shown(Role::Keywords))},
        {QLatin1String("DVTConsoleExectuableInputTextColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTConsoleExectuableOutputTextColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTConsoleTextBackgroundColor"), xcodeColor(c.background())},
        {QLatin1String("DVTConsoleTextInsertionPointColor"), xcodeColor(c.translucent(Role::Cursor))},
        {QLatin1String("DVTConsoleTextSelectionColor"), xcodeColor(c.translucent(Role::Blocks))},
        {QLatin1String("DVTDebuggerInstructionPointerColor"), xcodeColor(c.shown(Role::Debugger))},
        {QLatin1String("DVTMarkupTextBackgroundColor"), xcodeColor(c.shade(0.04))},
        {QLatin1String("DVTMarkupTextBorderColor"), xcodeColor(c.shade(0.15))},
        {QLatin1String("DVTMarkupTextCodeFont"), font},
        {QLatin1String("DVTMarkupTextLinkColor"), xcodeColor(c.shown(Role::Urls))},
        {QLatin1String("DVTMarkupTextNormalColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTMarkupTextPrimaryHeadingColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTMarkupTextSecondaryHeadingColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTMarkupTextOtherHeadingColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTMarkupTextStrongColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTMarkupTextEmphasisColor"), xcodeColor(c.shown(Role::Source))},
        {QLatin1String("DVTScrollbarMarkerErrorColor"), xcodeColor(c.shown(Role::Unmatched))},
        {QLatin1String("DVTScrollbarMarkerWarningColor"), xcodeColor(c.shown(Role::Integers))},
        {QLatin1String("DVTSourceTextBackground"), xcodeColor(c.background())},
        {QLatin1String("DVTSourceTextBlockDimBackgroundColor"), xcodeColor(c.faded(Role::Source, 0.5))},
        {QLatin1String("DVTSourceTextCurrentLineHighlightColor"), xcodeColor(c.translucent(Role::Debugger))},
        {QLatin1String("DVTSourceTextInsertionPointColor"), xcodeColor(c.translucent(Role::Cursor))},
        {QLatin1String("DVTSourceTextInvisiblesColor"), xcodeColor(c.shade(0.2))},
        {QLatin1String("DVTSourceTextSelectionColor"), xcodeColor(c.translucent(Role::Blocks))},
        // Xcode has no place for these and passes them by; the program reads them back.
        {QLatin1String("XojoAutocompleteColor"), xcodeColor(c.shown(Role::Autocomplete))},
        {QLatin1String("XojoFloatingPointNumbersColor"), xcodeColor(c.shown(Role::Floats))},
        {QLatin1String("XojoMatchedBlockBracesColor"), xcodeColor(c.translucent(Role::Matched))},
    };
    // The merge below relies on this order to drop the version and the syntax dictionaries into
    // their sorted places.
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QString out;
    out.reserve(12 * 1024);
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n<dict>\n");
    // Writes one nested dictionary with an entry per syntax kind; `value` turns a role into the
    // entry's text, so colours and fonts share this code.
    auto dictionary = [&](const char *key, auto value) {
        out += QLatin1String("\t<key>");
        out += QLatin1String(key);
        out += QLatin1String("</key>\n\t<dict>\n");
        for (const auto &[kind, role] : std::as_const(syntax))
            appendKeyString(out, "\t\t", QStringLiteral("xcode.syntax.") + kind, value(role));
        out += QLatin1String("\t</dict>\n");
    };
    // Makes sure the two syntax dictionaries are written exactly once, whether among the keys or
    // after them.
    bool syntaxWritten = false;
    auto syntaxDictionaries = [&] {
        // Syntax colours are written as shown, blended over the background, so Xcode gets them
        // opaque.
        dictionary("DVTSourceTextSyntaxColors", [&](Role role) { return xcodeColor(c.shown(role)); });
        dictionary("DVTSourceTextSyntaxFonts", [&](Role) { return font; });
        syntaxWritten = true;
    };
    for (const auto &[key, value] : std::as_const(keys)) {
        // The dictionaries and the version in their places among the keys, as Xcode orders them.
        if (key == QLatin1String("DVTMarkupTextBackgroundColor"))
            out += QLatin1String("\t<key>DVTFontAndColorVersion</key>\n\t<integer>1</integer>\n");
        // The dictionaries go before the first key that sorts after their names: here after
        // DVTSourceTextSelectionColor and before XojoAutocompleteColor, since "Se" sorts before
        // "Sy" and "X" after "D".
        if (!syntaxWritten && QLatin1String("DVTSourceTextSyntaxColors") < key)
            syntaxDictionaries();
        appendKeyString(out, "\t", key, value);
    }
    // When no key sorts after them, the dictionaries close the list.
    if (!syntaxWritten)
        syntaxDictionaries();
    out += QLatin1String("</dict>\n</plist>\n");
    return out.toUtf8();
}
