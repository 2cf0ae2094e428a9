/*
 * Converts a Kate (KDE) theme's JSON into a Conversion. convertKdeTheme reads the bytes with
 * readThemeJson and hands the root object to convertKdeObject. That function fills each Role in a
 * fixed order from "text-styles" text colours and "editor-colors" entries, each parsed as hex with
 * HexLayout::Argb. A lookup is skipped once the assembly has the role, so an earlier line beats a
 * later fallback for the same role.
 */
#include "kdetheme.h"

#include "jsonc.h"
#include "themeassembly.h"

Conversion convertKdeObject(const QString &filePath, const QJsonObject &root)
{
    const FormatId format = FormatId::Kde;
    const QJsonValue styles = root.value(QLatin1String("text-styles"));
    const QJsonValue editor = root.value(QLatin1String("editor-colors"));
    // Only one section is needed. A missing section becomes an empty object through toObject, so
    // its lookups are undefined and skipped without a warning.
    if (!styles.isObject() && !editor.isObject())
        return conversionError(format, QStringLiteral("neither \"text-styles\" nor \"editor-colors\" found"));

    ThemeAssembly assembly(format);
    auto take = [&](Role role, const QJsonValue &v, const QString &where) {
        // An absent key is silent; any present value that does not parse gives a warning with
        // where.
        if (v.isUndefined())
            return;
        if (const auto color = parseHexColor(v.toString(), HexLayout::Argb))
            assembly.offer(role, *color, where);
        else
            assembly.warn(where + QStringLiteral(": ") + describeValue(v) + QStringLiteral(" is not a colour"));
    };
    auto style = [&](Role role, const char *name) {
        if (!assembly.has(role))
            take(role, styles.toObject().value(QLatin1String(name)).toObject().value(QLatin1String("text-color")),
                 QStringLiteral("text-styles.") + QLatin1String(name));
    };
    auto editorColor = [&](Role role, const char *name) {
        if (!assembly.has(role))
            take(role, editor.toObject().value(QLatin1String(name)),
                 QStringLiteral("editor-colors.") + QLatin1String(name));
    };
    editorColor(Role::Background, "BackgroundColor");
    style(Role::Source, "Normal");
    style(Role::Keywords, "Keyword");
    style(Role::Strings, "String");
    style(Role::Integers, "DecVal");
    style(Role::Floats, "Float");
    style(Role::Comments, "Comment");
    // Kate draws the cursor in the normal text colour.
    style(Role::Cursor, "Normal");
    editorColor(Role::Matched, "BracketMatching");
    style(Role::Unmatched, "Error");
    editorColor(Role::Unmatched, "MarkError");
    editorColor(Role::Debugger, "MarkExecution");
    // Used only when MarkExecution did not fill Debugger.
    editorColor(Role::Debugger, "CurrentLine");
    style(Role::Urls, "Others");
    style(Role::Urls, "Function");
    editorColor(Role::Blocks, "TextSelection");
    editorColor(Role::Blocks, "SearchHighlight");
    // With no metadata name, an empty string is passed to finish.
    const QString name = root.value(QLatin1String("metadata")).toObject().value(QLatin1String("name")).toString();
    return assembly.finish(name, filePath);
}

Conversion convertKdeTheme(const QString &filePath, const QByteArray &bytes)
{
    // A read error is passed on as the conversion's error, and no roles are looked at.
    const ThemeJson json = readThemeJson(bytes);
    if (!json.error.isEmpty())
        return conversionError(FormatId::Kde, json.error);
    return convertKdeObject(filePath, json.object);
}
