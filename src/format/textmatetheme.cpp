/*
 * Reads a TextMate theme property list into a TextMateTheme, and converts that to a Theme.
 * readTextMateTheme keeps the first entry without a scope as the globals, and takes every other
 * entry with a string scope and a foreground that parses as CSS hex as a scope rule; foregrounds
 * that do not parse become warnings. convertTextMateTheme checks size and UTF-8 first, then offers
 * globals and scope matches to a ThemeAssembly in a fixed order, and the first colour offered for
 * a role is the one kept.
 */
#include "textmatetheme.h"

#include "themeassembly.h"

#include "plist.h"

#include <QJsonArray>

std::optional<TextMateTheme> readTextMateTheme(const QByteArray &bytes, const QString &origin, QStringList *warnings,
                                               QString *error, XmlReading how)
{
    static const QList<QLatin1String> keys{QLatin1String("name"), QLatin1String("settings")};
    const auto root = readPropertyList(bytes, error, how, keys);
    if (!root)
        return std::nullopt;
    const QJsonValue settings = root->toObject().value(QLatin1String("settings"));
    // `error` must point somewhere: it is written on every failure.
    if (!settings.isArray()) {
        *error = QStringLiteral("no settings array");
        return std::nullopt;
    }
    TextMateTheme theme;
    theme.name = root->toObject().value(QLatin1String("name")).toString();
    bool haveGlobals = false;
    const QJsonArray entries = settings.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QJsonValue scope = entry.value(QLatin1String("scope"));
        const QJsonObject values = entry.value(QLatin1String("settings")).toObject();
        // A missing or blank scope marks the globals; only the first such entry is kept, and later
        // ones are skipped rather than read as rules.
        if (scope.isUndefined() || (scope.isString() && scope.toString().trimmed().isEmpty())) {
            if (!haveGlobals)
                theme.globals = values;
            haveGlobals = true;
            continue;
        }
        const QJsonValue foreground = values.value(QLatin1String("foreground"));
        // Entries whose scope is not text, such as a list, are skipped without a warning.
        if (!scope.isString() || foreground.isUndefined())
            continue;
        // A non-string foreground converts to empty text, fails to parse and is warned about as "a
        // number" or the like.
        const auto color = parseHexColor(foreground.toString(), HexLayout::Css);
        if (!color) {
            // With an empty origin there is no prefix, for example: settings[4] (string.quoted):
            // foreground "#zz" is not a colour.
            warnings->append(QStringLiteral("%1settings[%2] (%3): foreground %4 is not a colour")
                                 .arg(origin.isEmpty() ? QString() : origin + QStringLiteral(": "), QString::number(i),
                                      scope.toString().left(60), describeValue(foreground)));
            continue;
        }
        theme.rules.add(scope.toString(), *color, origin);
    }
    return theme;
}

Conversion convertTextMateTheme(const QString &filePath, const QByteArray &bytes, XmlReading how)
{
    const FormatId format = FormatId::TextMate;
    // The size and UTF-8 check comes first, as readTextMateTheme expects valid UTF-8.
    if (const QString refusal = refuseBytes(bytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    QStringList warnings;
    QString error;
    const auto theme = readTextMateTheme(bytes, QString(), &warnings, &error, how);
    if (!theme)
        return conversionError(format, error);

    ThemeAssembly assembly(format);
    // The assembly drops repeated warnings and caps their number.
    for (const QString &w : warnings)
        assembly.warn(w);
    auto global = [&](Role role, const char *key) {
        const QJsonValue v = theme->globals.value(QLatin1String(key));
        if (assembly.has(role) || v.isUndefined())
            return;
        // A non-string value reads as empty text, so it fails here and is warned about.
        if (const auto color = parseHexColor(v.toString(), HexLayout::Css))
            assembly.offer(role, *color, QStringLiteral("global ") + QLatin1String(key));
        else
            assembly.warn(QStringLiteral("global %1: %2 is not a colour").arg(QLatin1String(key), describeValue(v)));
    };
    auto scopes = [&](Role role) { offerScopes(assembly, theme->rules, role); };
    global(Role::Background, "background");
    global(Role::Source, "foreground");
    // Unlike the Sublime reader, Autocomplete is not looked for in the scopes.
    for (Role role : {Role::Keywords, Role::Strings, Role::Integers, Role::Floats, Role::Comments})
        scopes(role);
    global(Role::Cursor, "caret");
    global(Role::Matched, "bracketsForeground");
    global(Role::Matched, "activeGuide");
    scopes(Role::Unmatched);
    global(Role::Debugger, "lineHighlight");
    scopes(Role::Urls);
    global(Role::Blocks, "selection");
    return assembly.finish(theme->name, filePath);
}
