#include "textmatetheme.h"

#include "themeassembly.h"

#include <QJsonArray>
#include <QXmlStreamReader>

namespace {

// Reads a property list into the JSON value of the same shape: dict as
// object, array as array, string, date and data as string, integer and real
// as number, true and false as bool.
class PlistReader
{
public:
    explicit PlistReader(const QByteArray &bytes) : xml(bytes) { }

    std::optional<QJsonValue> read()
    {
        if (!xml.readNextStartElement())
            return fail(xml.hasError() ? xml.errorString() : QStringLiteral("no property list"));
        // The <plist> wrapper is optional to the readers TextMate themes meet.
        if (xml.name() == QLatin1String("plist") && !xml.readNextStartElement())
            return fail(xml.hasError() ? xml.errorString() : QStringLiteral("empty property list"));
        return value(1);
    }

    QString error;

private:
    QXmlStreamReader xml;

    std::nullopt_t fail(const QString &what)
    {
        error = QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber() + 1).arg(what);
        return std::nullopt;
    }

    // Called on a start element; leaves the reader on its end element.
    std::optional<QJsonValue> value(int depth)
    {
        if (depth > ForeignLimits::maxNesting)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(ForeignLimits::maxNesting));
        const QStringView name = xml.name();
        if (name == QLatin1String("dict")) {
            QJsonObject object;
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("key"))
                    return fail(QStringLiteral("<%1> where a <key> should be").arg(xml.name()));
                const QString key = xml.readElementText();
                if (xml.hasError())
                    return fail(xml.errorString());
                if (!xml.readNextStartElement())
                    return fail(xml.hasError() ? xml.errorString()
                                               : QStringLiteral("<key>%1</key> has no value").arg(key.left(60)));
                const auto v = value(depth + 1);
                if (!v)
                    return std::nullopt;
                object.insert(key, *v);
            }
            if (xml.hasError())
                return fail(xml.errorString());
            return object;
        }
        if (name == QLatin1String("array")) {
            QJsonArray array;
            while (xml.readNextStartElement()) {
                const auto v = value(depth + 1);
                if (!v)
                    return std::nullopt;
                array.append(*v);
            }
            if (xml.hasError())
                return fail(xml.errorString());
            return array;
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool b = name == QLatin1String("true");
            xml.skipCurrentElement();
            if (xml.hasError())
                return fail(xml.errorString());
            return b;
        }
        const bool isNumber = name == QLatin1String("integer") || name == QLatin1String("real");
        if (!isNumber && name != QLatin1String("string") && name != QLatin1String("date")
            && name != QLatin1String("data"))
            return fail(QStringLiteral("unknown element <%1>").arg(name));
        const QString text = xml.readElementText();
        if (xml.hasError())
            return fail(xml.errorString());
        if (isNumber)
            return text.trimmed().toDouble();
        return text;
    }
};

} // namespace

std::optional<TextMateTheme> readTextMateTheme(const QByteArray &bytes, const QString &origin, QStringList *warnings,
                                               QString *error)
{
    PlistReader reader(bytes);
    const auto root = reader.read();
    if (!root) {
        *error = reader.error;
        return std::nullopt;
    }
    const QJsonValue settings = root->toObject().value(QLatin1String("settings"));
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
        if (scope.isUndefined() || (scope.isString() && scope.toString().trimmed().isEmpty())) {
            if (!haveGlobals)
                theme.globals = values;
            haveGlobals = true;
            continue;
        }
        const QJsonValue foreground = values.value(QLatin1String("foreground"));
        if (!scope.isString() || foreground.isUndefined())
            continue;
        const auto color = parseHexColor(foreground.toString(), HexLayout::Css);
        if (!color) {
            warnings->append(QStringLiteral("%1settings[%2] (%3): foreground %4 is not a colour")
                                 .arg(origin.isEmpty() ? QString() : origin + QStringLiteral(": "), QString::number(i),
                                      scope.toString().left(60), describeValue(foreground)));
            continue;
        }
        theme.rules.add(scope.toString(), *color, origin);
    }
    return theme;
}

Conversion convertTextMateTheme(const QString &filePath, const QByteArray &bytes)
{
    const FormatId format = FormatId::TextMate;
    if (const QString refusal = refuseBytes(bytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    QStringList warnings;
    QString error;
    const auto theme = readTextMateTheme(bytes, QString(), &warnings, &error);
    if (!theme)
        return conversionError(format, error);

    ThemeAssembly assembly(format);
    for (const QString &w : warnings)
        assembly.warn(w);
    auto global = [&](Role role, const char *key) {
        const QJsonValue v = theme->globals.value(QLatin1String(key));
        if (assembly.has(role) || v.isUndefined())
            return;
        if (const auto color = parseHexColor(v.toString(), HexLayout::Css))
            assembly.offer(role, *color, QStringLiteral("global ") + QLatin1String(key));
        else
            assembly.warn(QStringLiteral("global %1: %2 is not a colour").arg(QLatin1String(key), describeValue(v)));
    };
    auto scopes = [&](Role role) { offerScopes(assembly, theme->rules, role); };
    global(Role::Background, "background");
    global(Role::Source, "foreground");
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
