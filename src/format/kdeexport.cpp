/*
 * Writes a Kate (KDE) editor theme as JSON text built by hand. The output holds metadata with the
 * theme name, a "text-styles" object with one entry per row of textStyles, and a fixed
 * "editor-colors" list. Every colour comes from ExportColors over the theme, either shown, tinted,
 * shaded or faded as each line asks. Members are joined by appendMember, which puts a comma before
 * each member but the first in its object.
 */
#include "themeexport.h"

#include "exportcolors.h"

namespace {

// Bit flags, so a style could combine them. Each row below uses at most one.
enum Look { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

// Every text style Kate knows, each in the role Xojo's editor colours the
// same kind of text with.
struct TextStyle
{
    const char *name;
    Role role;
    int look = Plain;
};

// The table's order is the order the styles appear in the output.
constexpr TextStyle textStyles[] = {
    {"Normal", Role::Source},
    {"Keyword", Role::Keywords},
    {"Function", Role::Source},
    {"Variable", Role::Source},
    {"ControlFlow", Role::Keywords},
    {"Operator", Role::Source},
    {"BuiltIn", Role::Keywords},
    {"Extension", Role::Keywords},
    {"Preprocessor", Role::Keywords},
    {"Attribute", Role::Keywords},
    {"Char", Role::Strings},
    {"SpecialChar", Role::Strings},
    {"String", Role::Strings},
    {"VerbatimString", Role::Strings},
    {"SpecialString", Role::Strings},
    {"Import", Role::Keywords},
    {"DataType", Role::Keywords},
    {"DecVal", Role::Integers},
    {"BaseN", Role::Integers},
    {"Float", Role::Floats},
    {"Constant", Role::Keywords},
    {"Comment", Role::Comments},
    {"Documentation", Role::Comments},
    {"Annotation", Role::Comments},
    {"CommentVar", Role::Comments},
    {"RegionMarker", Role::Comments, Italic},
    {"Information", Role::Comments, Bold},
    {"Warning", Role::Unmatched},
    {"Alert", Role::Unmatched, Bold},
    {"Others", Role::Urls},
    {"Error", Role::Unmatched, Underline},
};

// key is written without JSON escaping, so it has to be plain text, as every constant passed here
// is. first omits the separating comma.
void appendMember(QString &out, const char *indent, const char *key, bool first)
{
    out += QLatin1String(first ? "\n" : ",\n");
    out += QLatin1String(indent);
    out += QLatin1Char('"');
    out += QLatin1String(key);
    out += QLatin1String("\": ");
}

// The value is written as a quoted hex string via appendHex.
void appendColorMember(QString &out, const char *indent, const char *key, Color color, bool first = false)
{
    appendMember(out, indent, key, first);
    out += QLatin1Char('"');
    appendHex(out, color);
    out += QLatin1Char('"');
}

} // namespace

QByteArray exportKdeTheme(const Theme &theme)
{
    // Kate's colours are opaque here: every one is written as it shows over the background.
    const ExportColors c(theme);
    QString out;
    out.reserve(8 * 1024);
    out += QLatin1String("{\n    \"metadata\": {\n        \"name\": ");
    // The theme name is the only text that comes from the theme, so it is the only text that goes
    // through JSON escaping.
    appendJsonString(out, theme.name);
    out += QLatin1String(",\n        \"revision\": 1\n    },\n    \"text-styles\": {");
    bool first = true;
    for (const TextStyle &style : textStyles) {
        appendMember(out, "        ", style.name, first);
        first = false;
        out += QLatin1Char('{');
        const Color color = c.shown(style.role);
        // Passing true as first makes text-color the first member of the style's object, with no
        // comma before it.
        appendColorMember(out, "            ", "text-color", color, true);
        // Selected text keeps its colour; the selection is a background.
        appendColorMember(out, "            ", "selected-text-color", color);
        if (style.look & Bold) {
            appendMember(out, "            ", "bold", false);
            out += QLatin1String("true");
        }
        if (style.look & Italic) {
            appendMember(out, "            ", "italic", false);
            out += QLatin1String("true");
        }
        if (style.look & Underline) {
            appendMember(out, "            ", "underline", false);
            out += QLatin1String("true");
        }
        // Alert is the only style with a background, and it is picked out by its name.
        if (qstrcmp(style.name, "Alert") == 0)
            appendColorMember(out, "            ", "background-color", c.tint(Role::Unmatched, 0.2));
        out += QLatin1String("\n        }");
    }
    out += QLatin1String("\n    },\n    \"editor-colors\": {");

    const char *const in = "        ";
    // As the first editor colour, BackgroundColor gets no comma before it; every later line adds
    // one.
    appendColorMember(out, in, "BackgroundColor", c.background(), true);
    appendColorMember(out, in, "BracketMatching", c.shown(Role::Matched));
    appendColorMember(out, in, "CodeFolding", c.tint(Role::Keywords, 0.15));
    appendColorMember(out, in, "CurrentLine", c.shade(0.06));
    appendColorMember(out, in, "CurrentLineNumber", c.shown(Role::Source));
    appendColorMember(out, in, "IconBorder", c.shade(0.04));
    appendColorMember(out, in, "IndentationLine", c.shade(0.15));
    appendColorMember(out, in, "LineNumbers", c.faded(Role::Source, 0.55));
    appendColorMember(out, in, "MarkBookmark", c.shown(Role::Urls));
    appendColorMember(out, in, "MarkBreakpointActive", c.shown(Role::Unmatched));
    appendColorMember(out, in, "MarkBreakpointDisabled", c.faded(Role::Unmatched, 0.5));
    appendColorMember(out, in, "MarkBreakpointReached", c.shown(Role::Debugger));
    appendColorMember(out, in, "MarkError", c.shown(Role::Unmatched));
    appendColorMember(out, in, "MarkExecution", c.shown(Role::Debugger));
    appendColorMember(out, in, "MarkWarning", c.shown(Role::Integers));
    appendColorMember(out, in, "ModifiedLines", c.shown(Role::Integers));
    appendColorMember(out, in, "ReplaceHighlight", c.tint(Role::Strings, 0.35));
    appendColorMember(out, in, "SavedLines", c.shown(Role::Strings));
    appendColorMember(out, in, "SearchHighlight", c.tint(Role::Urls, 0.35));
    appendColorMember(out, in, "Separator", c.shade(0.2));
    appendColorMember(out, in, "SpellChecking", c.shown(Role::Unmatched));
    appendColorMember(out, in, "TabMarker", c.shade(0.2));
    appendColorMember(out, in, "TemplateBackground", c.shade(0.04));
    appendColorMember(out, in, "TemplateFocusedPlaceholder", c.tint(Role::Keywords, 0.25));
    appendColorMember(out, in, "TemplatePlaceholder", c.tint(Role::Keywords, 0.15));
    appendColorMember(out, in, "TemplateReadOnlyPlaceholder", c.shade(0.08));
    appendColorMember(out, in, "TextSelection", c.shown(Role::Blocks));
    appendColorMember(out, in, "WordWrapMarker", c.shade(0.2));
    out += QLatin1String("\n    }\n}\n");
    // Built as a QString and encoded once at the end.
    return out.toUtf8();
}
