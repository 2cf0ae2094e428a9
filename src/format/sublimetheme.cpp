/*
 * Turns a Sublime Text colour scheme into the program's Theme. The JSON (with comments) comes from
 * readThemeJson, and every colour goes through SublimeColors, so var() and color() expressions are
 * worked out with the scheme's variables. Scope rules are gathered first; then globals and scope
 * matches are offered to a ThemeAssembly in a fixed order, and since the assembly keeps the first
 * colour it is offered for a role, that order decides which key wins. Values that are not colours
 * become warnings rather than failures.
 */
#include "sublimetheme.h"

#include "scopes.h"
#include "sublimecolor.h"
#include "themeassembly.h"

#include <QJsonArray>

Conversion convertSublimeScheme(const QString &filePath, const QByteArray &bytes)
{
    const FormatId format = FormatId::Sublime;
    const ThemeJson json = readThemeJson(bytes);
    if (!json.error.isEmpty())
        return conversionError(format, json.error);
    const QJsonObject &root = json.object;
    const QJsonValue globalsValue = root.value(QLatin1String("globals"));
    const QJsonValue rulesValue = root.value(QLatin1String("rules"));
    // Only a file with neither section is refused; a section of the wrong kind then reads as
    // empty.
    if (!globalsValue.isObject() && !rulesValue.isArray())
        return conversionError(format, QStringLiteral("neither \"globals\" nor \"rules\" found"));

    ThemeAssembly assembly(format);
    // A scheme without "variables" gets an empty object, so any var() it uses reports a missing
    // variable.
    SublimeColors colors(root.value(QLatin1String("variables")).toObject());
    // `where` names the value in a warning; it is only worked out for one.
    auto read = [&](const QJsonValue &value, const auto &where) -> std::optional<ForeignColor> {
        QString problem = QStringLiteral("not text");
        if (value.isString()) {
            if (const auto color = colors.read(value.toString(), &problem))
                return color;
        }
        assembly.warn(QStringLiteral("%1: %2 is not a colour (%3)").arg(where(), describeValue(value), problem));
        return std::nullopt;
    };

    ScopeRules rules;
    const QJsonArray ruleList = rulesValue.toArray();
    for (qsizetype i = 0; i < ruleList.size(); ++i) {
        const QJsonObject rule = ruleList.at(i).toObject();
        const QJsonValue foreground = rule.value(QLatin1String("foreground"));
        const QJsonValue scope = rule.value(QLatin1String("scope"));
        // Rules without a foreground or with a non-string scope are passed over without a warning.
        if (foreground.isUndefined() || !scope.isString())
            continue;
        const QString scopeText = scope.toString();
        // The scope is cut to 60 characters, giving for example "rules[3] (comment.line):
        // foreground".
        const auto where = [&] { return QStringLiteral("rules[%1] (%2): foreground").arg(i).arg(scopeText.left(60)); };
        if (const auto color = read(foreground, where))
            rules.add(scopeText, *color, QString());
    }

    const QJsonObject globals = globalsValue.toObject();
    auto global = [&](Role role, const char *key) {
        const QJsonValue v = globals.value(QLatin1String(key));
        // A role that already has a colour stops here, so "active_guide" is only read, and only
        // warned about, when "brackets_foreground" gave nothing.
        if (assembly.has(role) || v.isUndefined())
            return;
        const QString where = QStringLiteral("globals ") + QLatin1String(key);
        if (const auto color = read(v, [&] { return where; }))
            assembly.offer(role, *color, where);
    };
    auto scopes = [&](Role role) { offerScopes(assembly, rules, role); };
    global(Role::Background, "background");
    global(Role::Source, "foreground");
    // Autocomplete is looked for among the scopes here.
    for (Role role : {Role::Keywords, Role::Strings, Role::Integers, Role::Floats, Role::Comments, Role::Autocomplete})
        scopes(role);
    global(Role::Cursor, "caret");
    global(Role::Matched, "brackets_foreground");
    global(Role::Matched, "active_guide");
    scopes(Role::Unmatched);
    global(Role::Debugger, "line_highlight");
    scopes(Role::Urls);
    global(Role::Blocks, "selection");
    return assembly.finish(root.value(QLatin1String("name")).toString(), filePath);
}
