/*
 * Writes a Theme as a VS Code colour theme: one JSON object with a schema, the theme's name, a
 * dark or light type, a "colors" object of workbench keys and a "tokenColors" array. ExportColors
 * derives every value from the theme, and ColorList appends each "key": "hex" pair to the same
 * output string, placing the commas. The editor keys that the VS Code reader in this program takes
 * roles from come first, then the workbench keys, which are shades and tints of the same colours.
 * Token rules come from the shared tokenRules table, and the whole text is turned into UTF-8 once
 * at the end.
 */
#include "themeexport.h"

#include "exportcolors.h"

namespace {

// The keys of "colors", one value each, in the order the file lists them.
class ColorList
{
public:
    // Keeps a reference to the caller's string, so that string must outlive the list; members are
    // appended in call order and a repeated key is written again, not merged.
    explicit ColorList(QString &out) : out(out) { }

    // `C` is any colour type appendHex takes. The key goes in as it is, with no JSON escaping, so
    // it must contain no quote or backslash.
    template<typename C>
    void put(const char *key, C color)
    {
        // The first member starts on a new line with no comma; every later one is preceded by ",",
        // so the object never ends in a trailing comma.
        out += first ? QLatin1String("\n    \"") : QLatin1String(",\n    \"");
        first = false;
        out += QLatin1String(key);
        out += QLatin1String("\": \"");
        appendHex(out, color);
        out += QLatin1Char('"');
    }

private:
    QString &out;
    bool first = true;
};

} // namespace

QByteArray exportVsCodeTheme(const Theme &theme)
{
    // Every value below is computed from `c`, so the theme itself is read only through
    // ExportColors, apart from its name.
    const ExportColors c(theme);
    QString out;
    // Room for the hundred or so colour keys and the token rules, so the many appends do not keep
    // reallocating.
    out.reserve(12 * 1024);
    out += QLatin1String("{\n  \"$schema\": \"vscode://schemas/color-theme\",\n  \"name\": ");
    // The name goes through appendJsonString, so quotes or backslashes in it are escaped; keys,
    // rule names and scopes below are written raw.
    appendJsonString(out, theme.name);
    out += QLatin1String(",\n  \"type\": \"");
    out += QLatin1String(c.isDark() ? "dark" : "light");
    out += QLatin1String("\",\n  \"colors\": {");

    // Shares `out` with the code around it: nothing else may be appended until the "colors" object
    // is closed after the last put.
    ColorList colors(out);
    // The editor: the keys the theme's colours are read back from first, then
    // the ones around them. Colours keep their translucency here; VS Code
    // blends them as the reader does.
    const Color source = c.shown(Role::Source);
    // Computed once because several keys reuse them: `selection` serves the editor, suggest
    // widget, terminal and list selections, `faint` every inactive foreground, so those surfaces
    // match.
    const Color selection = c.tint(Role::Keywords, 0.35);
    const Color faint = c.faded(Role::Source, 0.45);
    colors.put("editor.background", c.background());
    colors.put("editor.foreground", c.translucent(Role::Source));
    colors.put("editorCursor.foreground", c.translucent(Role::Cursor));
    colors.put("editorGhostText.foreground", c.translucent(Role::Autocomplete));
    colors.put("editorBracketMatch.border", c.translucent(Role::Matched));
    // The matched colour as shown, at opacity 0x33 (51 of 255, about a fifth), so the bracket's
    // background stays fainter than its border.
    colors.put("editorBracketMatch.background", withOpacity(c.shown(Role::Matched), 0x33));
    colors.put("editorIndentGuide.background", c.shade(0.15));
    colors.put("editorIndentGuide.background1", c.shade(0.15));
    colors.put("editorIndentGuide.activeBackground", c.translucent(Role::Matched));
    colors.put("editorIndentGuide.activeBackground1", c.translucent(Role::Matched));
    colors.put("editorBracketHighlight.unexpectedBracket.foreground", c.translucent(Role::Unmatched));
    colors.put("editorError.foreground", c.translucent(Role::Unmatched));
    colors.put("errorForeground", c.translucent(Role::Unmatched));
    colors.put("editor.stackFrameHighlightBackground", c.translucent(Role::Debugger));
    colors.put("editor.focusedStackFrameHighlightBackground", c.translucent(Role::Debugger));
    colors.put("editor.lineHighlightBackground", c.shade(0.06));
    colors.put("textLink.foreground", c.translucent(Role::Urls));
    colors.put("textLink.activeForeground", c.translucent(Role::Urls));
    colors.put("editorLink.activeForeground", c.translucent(Role::Urls));
    // The reader takes Blocks from the first of wordHighlightBackground,
    // selectionHighlightBackground and selectionBackground that holds a colour, so
    // editor.selectionBackground can carry the keyword tint without changing what Blocks reads
    // back as.
    colors.put("editor.wordHighlightBackground", c.translucent(Role::Blocks));
    colors.put("editor.wordHighlightStrongBackground", c.translucent(Role::Blocks));
    colors.put("editor.selectionHighlightBackground", c.translucent(Role::Blocks));
    colors.put("editor.selectionBackground", selection);
    colors.put("editor.inactiveSelectionBackground", c.tint(Role::Keywords, 0.2));
    colors.put("editor.findMatchBackground", c.tint(Role::Urls, 0.4));
    colors.put("editor.findMatchHighlightBackground", c.tint(Role::Urls, 0.25));
    // Line numbers are faded further (0.55) than descriptions (0.3); the active line number gets
    // the full source colour.
    colors.put("editorLineNumber.foreground", c.faded(Role::Source, 0.55));
    colors.put("editorLineNumber.activeForeground", source);
    colors.put("editorWhitespace.foreground", c.shade(0.2));
    colors.put("editorRuler.foreground", c.shade(0.12));
    colors.put("editorGutter.background", c.background());
    colors.put("editorWidget.background", c.shade(0.06));
    colors.put("editorWidget.border", c.shade(0.2));
    colors.put("editorSuggestWidget.background", c.shade(0.06));
    colors.put("editorSuggestWidget.border", c.shade(0.2));
    colors.put("editorSuggestWidget.foreground", source);
    colors.put("editorSuggestWidget.selectedBackground", selection);
    colors.put("editorHoverWidget.background", c.shade(0.06));
    colors.put("editorHoverWidget.border", c.shade(0.2));
    colors.put("editorOverviewRuler.border", c.shade(0.12));

    // The workbench around the editor: surfaces a little way from the
    // background toward the text, the keyword colour for accents.
    colors.put("foreground", source);
    colors.put("descriptionForeground", c.faded(Role::Source, 0.3));
    colors.put("focusBorder", c.shown(Role::Keywords));
    colors.put("sideBar.background", c.shade(0.04));
    colors.put("sideBar.foreground", source);
    colors.put("sideBar.border", c.shade(0.12));
    colors.put("sideBarTitle.foreground", source);
    colors.put("sideBarSectionHeader.background", c.shade(0.08));
    colors.put("sideBarSectionHeader.foreground", source);
    colors.put("activityBar.background", c.shade(0.08));
    colors.put("activityBar.foreground", source);
    colors.put("activityBar.inactiveForeground", faint);
    colors.put("activityBar.border", c.shade(0.12));
    colors.put("activityBarBadge.background", c.shown(Role::Keywords));
    colors.put("activityBarBadge.foreground", c.background());
    colors.put("editorGroupHeader.tabsBackground", c.shade(0.05));
    colors.put("editorGroup.border", c.shade(0.12));
    colors.put("tab.activeBackground", c.background());
    colors.put("tab.activeForeground", source);
    colors.put("tab.activeBorderTop", c.shown(Role::Keywords));
    colors.put("tab.inactiveBackground", c.shade(0.05));
    colors.put("tab.inactiveForeground", faint);
    colors.put("tab.border", c.shade(0.12));
    colors.put("titleBar.activeBackground", c.shade(0.08));
    colors.put("titleBar.activeForeground", source);
    colors.put("titleBar.inactiveBackground", c.shade(0.05));
    colors.put("titleBar.inactiveForeground", faint);
    colors.put("titleBar.border", c.shade(0.12));
    colors.put("statusBar.background", c.shade(0.12));
    colors.put("statusBar.foreground", source);
    colors.put("statusBar.border", c.shade(0.15));
    colors.put("statusBar.noFolderBackground", c.shade(0.12));
    colors.put("statusBar.debuggingBackground", c.shown(Role::Debugger));
    colors.put("statusBar.debuggingForeground", source);
    colors.put("panel.background", c.background());
    colors.put("panel.border", c.shade(0.15));
    colors.put("panelTitle.activeForeground", source);
    colors.put("panelTitle.inactiveForeground", faint);
    colors.put("panelTitle.activeBorder", c.shown(Role::Keywords));
    colors.put("terminal.background", c.background());
    colors.put("terminal.foreground", source);
    colors.put("terminalCursor.foreground", c.shown(Role::Cursor));
    colors.put("terminal.selectionBackground", selection);
    colors.put("input.background", c.shade(0.06));
    colors.put("input.foreground", source);
    colors.put("input.border", c.shade(0.2));
    colors.put("input.placeholderForeground", c.faded(Role::Source, 0.5));
    colors.put("dropdown.background", c.shade(0.06));
    colors.put("dropdown.foreground", source);
    colors.put("dropdown.border", c.shade(0.2));
    colors.put("button.background", c.shown(Role::Keywords));
    colors.put("button.foreground", c.background());
    colors.put("badge.background", c.shown(Role::Keywords));
    colors.put("badge.foreground", c.background());
    colors.put("list.activeSelectionBackground", selection);
    colors.put("list.activeSelectionForeground", source);
    colors.put("list.inactiveSelectionBackground", c.tint(Role::Keywords, 0.2));
    colors.put("list.inactiveSelectionForeground", source);
    colors.put("list.hoverBackground", c.shade(0.08));
    colors.put("list.focusOutline", c.shown(Role::Keywords));
    colors.put("list.highlightForeground", c.shown(Role::Keywords));
    // Opacities 0x33, 0x4D and 0x66 are 51, 77 and 102 of 255, about 20, 30 and 40 percent, so the
    // slider darkens step by step from rest to hover to drag.
    colors.put("scrollbarSlider.background", withOpacity(source, 0x33));
    colors.put("scrollbarSlider.hoverBackground", withOpacity(source, 0x4D));
    colors.put("scrollbarSlider.activeBackground", withOpacity(source, 0x66));
    // Closes "colors"; the ColorList must not be used after this, or its members would land inside
    // the token array.
    out += QLatin1String("\n  },\n  \"tokenColors\": [");

    // Token colours are blended: they are text, drawn opaque.
    bool first = true;
    // Each table entry becomes one object with a name, a scope list and a foreground; `first`
    // keeps the commas between objects as ColorList does between keys.
    for (const TokenRule &rule : tokenRules) {
        out += QLatin1String(first ? "\n    {\n      \"name\": \"" : ",\n    {\n      \"name\": \"");
        first = false;
        out += rule.name;
        out += QLatin1String("\",\n      \"scope\": [");
        bool firstScope = true;
        // rule.scopes holds several scopes in one string, separated by a comma and a space; each
        // piece becomes its own JSON string, so "a, b" is written as ["a", "b"].
        for (const QLatin1StringView scope : QLatin1StringView(rule.scopes).tokenize(QLatin1String(", "))) {
            out += QLatin1String(firstScope ? "\"" : ", \"");
            firstScope = false;
            out += scope;
            out += QLatin1Char('"');
        }
        out += QLatin1String("],\n      \"settings\": { \"foreground\": \"");
        // The role's colour as shown, blended over the background, so the token colour is opaque
        // whatever opacity the theme gives the role.
        appendHex(out, c.shown(rule.role));
        out += QLatin1String("\" }\n    }");
    }
    out += QLatin1String("\n  ]\n}\n");
    return out.toUtf8();
}
