/*
 * Converts a VS Code colour theme's JSON object into a Xojo theme. VsCodeReader walks the object
 * and, recursively, every theme named by "include" and any TextMate file named by a string
 * "tokenColors", reading other files only through the FileLoader. It gathers "colors" objects and
 * settings globals as layers, scoped foregrounds as ScopeRules and the last unscoped foreground.
 * convertVsCodeObject then offers the assembly each role from the newest layer that holds a key,
 * or from the rules, in a fixed order. A bad structure, file or limit ends the conversion with one
 * message; a value that is not a colour only adds a warning.
 */
#include "vscodetheme.h"

#include "jsonc.h"
#include "scopes.h"
#include "textmatetheme.h"
#include "themeassembly.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>

namespace {

// Everything of a theme and the themes it includes that the conversion
// reads. Included themes come first, so the including theme's colours and
// rules count over theirs.
class VsCodeReader
{
public:
    // `topFolder` is kept only for naming files in messages; the top file's cleaned path opens the
    // chain so an include that leads back to it is caught as a cycle.
    VsCodeReader(const QString &filePath, const FileLoader &load, ThemeAssembly &assembly)
        : load(load), assembly(assembly), topFolder(QFileInfo(filePath).path())
    {
        chain.append(QDir::cleanPath(filePath));
    }

    // An error text, or empty when the theme and everything it names was read.
    QString readObject(const QJsonObject &root, const QString &origin)
    {
        // The include is read before anything of this object, so its layers and rules are appended
        // first and this object's, appended later, count over them.
        const QJsonValue include = root.value(QLatin1String("include"));
        if (!include.isUndefined()) {
            if (!include.isString())
                return inFile(origin, QStringLiteral("\"include\" is not a path"));
            // Any error inside an included file stops the whole read; nothing of the including
            // object is read after it.
            if (const QString error = readInclude(include.toString(), origin); !error.isEmpty())
                return error;
        }
        const QJsonValue tokenColors = root.value(QLatin1String("tokenColors"));
        const QJsonValue settings = root.value(QLatin1String("settings"));
        // The older layout: TextMate's settings array instead of tokenColors.
        if (tokenColors.isUndefined() && settings.isArray())
            readSettings(settings.toArray(), origin);
        const QJsonValue colors = root.value(QLatin1String("colors"));
        // Appended after the layer readSettings made from the same file, and layers are searched
        // newest first, so this file's "colors" win over its own settings globals.
        if (colors.isObject())
            colorLayers.append({colors.toObject(), origin, {}});
        // A "tokenColors" that is neither an array nor a string is passed over without a message.
        if (tokenColors.isArray())
            readRules(tokenColors.toArray(), QStringLiteral("tokenColors"), origin);
        else if (tokenColors.isString())
            return readTokenFile(tokenColors.toString(), origin);
        return {};
    }

    // One source of workbench colours: a file's "colors" object, or the colours a settings array's
    // globals stand for.
    struct Layer
    {
        QJsonObject colors;
        QString origin;
        // For colours that stand for the globals of a settings array: the
        // global each came from.
        QHash<QString, QLatin1String> globals;
    };
    QList<Layer> colorLayers;
    ScopeRules rules;
    // Each unscoped rule or token-file global foreground overwrites this one; `unscopedSource`
    // says where the current one came from, for the assembly's report.
    std::optional<ForeignColor> unscoped; // the last rule without a scope that has a foreground
    QString unscopedSource;

private:
    const FileLoader &load;
    ThemeAssembly &assembly;
    QString topFolder;
    // Holds cleaned absolute or relative paths as resolve makes them, so the same file reached by
    // "./a.json" and "a.json" compares equal.
    QStringList chain; // the files being read, each included by the one before
    // A running total over every file loaded during this conversion; it only grows, even after a
    // file's read has finished.
    qsizetype loadedBytes = 0;

    static QString inFile(const QString &origin, const QString &what)
    {
        // With an empty origin (the top file) the text stands alone; otherwise it reads like
        // "inc/base.json: …".
        return origin.isEmpty() ? what : origin + QStringLiteral(": ") + what;
    }

    // Relative paths start from the folder of the file that names them.
    QString resolve(const QString &path) const
    {
        // Resolved against the folder of chain.last(), the file currently being read: with
        // "/t/a/b.json" there, "../c.json" becomes "/t/c.json".
        if (QDir::isAbsolutePath(path))
            return QDir::cleanPath(path);
        return QDir::cleanPath(QFileInfo(chain.last()).path() + QLatin1Char('/') + path);
    }
    // How reports name a file: relative to the folder of the theme being converted.
    QString displayName(const QString &resolved) const
    {
        // With the top file in "/t", "/t/inc/base.json" is shown as "inc/base.json" and a file
        // beside "/t" as "../other.json".
        return QDir::cleanPath(QDir(topFolder).relativeFilePath(resolved));
    }

    // `what` names the reference in the message ("include", "tokenColors"). On any failure it
    // returns nullopt and sets *error, which the callers pass up unchanged.
    std::optional<QByteArray> loadBytes(const QString &resolved, const QString &what, const QString &origin,
                                        QString *error)
    {
        QString why;
        std::optional<QByteArray> bytes;
        // An empty loader means no files besides the theme can be read here, which is reported as
        // the reason instead of calling it.
        if (!load)
            why = QStringLiteral("no other files can be read here");
        else
            bytes = load(resolved, &why);
        if (!bytes) {
            // A loader that fails without giving a reason still yields a message.
            if (why.isEmpty())
                why = QStringLiteral("cannot be read");
            *error = inFile(origin, QStringLiteral("%1 \"%2\": %3").arg(what, displayName(resolved), why));
            return std::nullopt;
        }
        // A refusal is reported against the loaded file itself, while a load failure is reported
        // against the file that named it.
        if (const QString refusal = refuseBytes(*bytes); !refusal.isEmpty()) {
            *error = inFile(displayName(resolved), refusal);
            return std::nullopt;
        }
        // Each file is held while the ones it names are read: bound them together too.
        loadedBytes += bytes->size();
        if (loadedBytes > ForeignLimits::maxBytes) {
            *error = QStringLiteral("the files this theme names are larger than %1 MiB together")
                         .arg(ForeignLimits::maxBytes / (1024 * 1024));
            return std::nullopt;
        }
        return bytes;
    }

    QString readInclude(const QString &path, const QString &origin)
    {
        const QString resolved = resolve(path);
        // A cycle is reported with the whole chain, for example "include cycle: theme.json →
        // base.json → theme.json".
        if (chain.contains(resolved)) {
            QStringList names;
            for (const QString &p : std::as_const(chain))
                names.append(displayName(p));
            names.append(displayName(resolved));
            return QStringLiteral("include cycle: ") + names.join(QStringLiteral(" → "));
        }
        // The chain counts the top file, so at most ForeignLimits::maxIncludes themes can be
        // nested below it before this refuses the next one.
        if (chain.size() > ForeignLimits::maxIncludes)
            return inFile(
                origin, QStringLiteral("more than %1 themes included one in another").arg(ForeignLimits::maxIncludes));
        QString error;
        const auto bytes = loadBytes(resolved, QStringLiteral("include"), origin, &error);
        if (!bytes)
            return error;
        const QString name = displayName(resolved);
        // The JSON-with-comments parse is bounded in nesting and value count, like the top file.
        const JsoncResult json = parseJsonc(*bytes, ForeignLimits::maxNesting, ForeignLimits::maxValues);
        if (!json.error.isEmpty())
            return inFile(name, json.error);
        if (!json.document.isObject())
            return inFile(name, QStringLiteral("the top level is not an object"));
        // Pushed only around the recursive read, so resolve and the cycle check see the current
        // file, and popped on success and error alike because the result is returned after.
        chain.append(resolved);
        const QString result = readObject(json.document.object(), name);
        chain.removeLast();
        return result;
    }

    QString readTokenFile(const QString &path, const QString &origin)
    {
        const QString resolved = resolve(path);
        QString error;
        const auto bytes = loadBytes(resolved, QStringLiteral("tokenColors"), origin, &error);
        if (!bytes)
            return error;
        const QString name = displayName(resolved);
        QStringList warnings;
        // Read as a TextMate theme; its rules are appended after everything read so far, and its
        // warnings are passed on to the assembly unchanged.
        const auto theme = readTextMateTheme(*bytes, name, &warnings, &error);
        if (!theme)
            return inFile(name, error);
        for (const QString &w : std::as_const(warnings))
            assembly.warn(w);
        rules.append(theme->rules);
        // VS Code takes the token file's global foreground as a rule without a scope.
        const QJsonValue foreground = theme->globals.value(QLatin1String("foreground"));
        if (!foreground.isUndefined()) {
            // A global foreground that does not parse as a CSS hex colour is only warned about and
            // leaves any earlier unscoped colour in place.
            if (const auto color = parseHexColor(foreground.toString(), HexLayout::Css)) {
                unscoped = color;
                unscopedSource = QStringLiteral("global foreground in ") + name;
            } else {
                assembly.warn(inFile(
                    name, QStringLiteral("global foreground: %1 is not a colour").arg(describeValue(foreground))));
            }
        }
        return {};
    }

    // A rule without a scope (none, blank or an empty list) stands for the
    // default colours. `text` is the scope as text, when it is already at hand.
    static bool hasScope(const QJsonValue &scope, const QString &text = QString())
    {
        // A string scope counts only when it holds something besides white space; `text` spares a
        // second conversion when the caller already has it.
        if (scope.isString())
            return !QStringView(text.isEmpty() ? scope.toString() : text).trimmed().isEmpty();
        // Any other present value, a non-empty array but also a number, object or null, counts as
        // a scope, so such an entry is not taken as a default colour.
        return !scope.isUndefined() && !(scope.isArray() && scope.toArray().isEmpty());
    }

    // A settings array's entries without a scope hold the editor's colours,
    // which VS Code takes as these workbench colours (a later entry over an
    // earlier one); the same file's "colors" count over them.
    void readSettings(const QJsonArray &array, const QString &origin)
    {
        // Each settings global paired with the workbench key the layer stores it under; the keys
        // are those convertVsCodeObject looks up.
        static constexpr std::pair<const char *, const char *> globalColors[] = {
            {"background", "editor.background"},
            {"foreground", "editor.foreground"},
            {"caret", "editorCursor.foreground"},
            {"selection", "editor.selectionBackground"},
            {"selectionHighlightColor", "editor.selectionHighlightBackground"},
            {"wordHighlight", "editor.wordHighlightBackground"},
            {"lineHighlight", "editor.lineHighlightBackground"},
            {"activeGuide", "editorIndentGuide.activeBackground"},
        };
        Layer layer{{}, origin, {}};
        // Entries that are not objects read as empty ones and add nothing; a later unscoped entry
        // replaces an earlier one's value under the same key.
        for (const QJsonValue &entry : array) {
            if (hasScope(entry.toObject().value(QLatin1String("scope"))))
                continue;
            const QJsonObject values = entry.toObject().value(QLatin1String("settings")).toObject();
            for (const auto &[global, colorId] : globalColors) {
                const QJsonValue v = values.value(QLatin1String(global));
                if (!v.isUndefined()) {
                    layer.colors.insert(QLatin1String(colorId), v);
                    layer.globals.insert(QLatin1String(colorId), QLatin1String(global));
                }
            }
        }
        // Appended only when some global was found, and before readRules, which may still add this
        // file's "colors" layer afterwards through readObject.
        if (!layer.colors.isEmpty())
            colorLayers.append(layer);
        // The same array is read a second time as rules, so an unscoped entry with a foreground
        // also becomes the unscoped colour.
        readRules(array, QStringLiteral("settings"), origin);
    }

    void readRules(const QJsonArray &array, const QString &arrayName, const QString &origin)
    {
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonObject rule = array.at(i).toObject();
            // An entry without settings.foreground is passed by silently, whatever its scope; only
            // a foreground that fails to parse warns, named as, say, "tokenColors[3]".
            const QJsonValue foreground
                = rule.value(QLatin1String("settings")).toObject().value(QLatin1String("foreground"));
            if (foreground.isUndefined())
                continue;
            const QJsonValue scope = rule.value(QLatin1String("scope"));
            const auto color = parseHexColor(foreground.toString(), HexLayout::Css);
            if (!color) {
                assembly.warn(inFile(origin,
                                     QStringLiteral("%1[%2]: foreground %3 is not a colour")
                                         .arg(arrayName, QString::number(i), describeValue(foreground))));
                continue;
            }
            // Converted once: a scope list may be megabytes long.
            const QString scopeText = scope.toString();
            if (!hasScope(scope, scopeText)) {
                // Overwrites any earlier unscoped colour, so the last unscoped rule in reading
                // order wins.
                unscoped = color;
                unscopedSource = arrayName + QStringLiteral(" rule without a scope")
                    + (origin.isEmpty() ? QString() : QStringLiteral(" in ") + origin);
            } else if (scope.isString()) {
                rules.add(scopeText, *color, origin);
            } else if (scope.isArray()) {
                // Items of a scope list that are not strings are passed over; each string item
                // gets its own rule with the same colour.
                for (const QJsonValue &s : scope.toArray()) {
                    if (s.isString())
                        rules.add(s.toString(), *color, origin);
                }
            }
        }
    }
};

} // namespace

Conversion convertVsCodeObject(const QString &filePath, const QJsonObject &root, const FileLoader &load)
{
    const FormatId format = FormatId::VsCode;
    ThemeAssembly assembly(format);
    VsCodeReader reader(filePath, load, assembly);
    // An empty origin marks the top file, so messages about its own values carry no file prefix.
    if (const QString error = reader.readObject(root, QString()); !error.isEmpty())
        return conversionError(format, error);
    // An error only when nothing usable was found at all; a theme with just one colour or one rule
    // still converts.
    if (reader.colorLayers.isEmpty() && reader.rules.size() == 0 && !reader.unscoped)
        return conversionError(format, QStringLiteral("neither \"colors\" nor \"tokenColors\" found"));

    // Skips a role the assembly already has, then walks the layers newest first: an absent or null
    // key falls through, a parsable colour is offered and ends the search, and an unparsable one
    // warns and falls to an older layer.
    auto color = [&](Role role, const char *key) {
        if (assembly.has(role))
            return;
        const QLatin1String name(key);
        for (qsizetype i = reader.colorLayers.size() - 1; i >= 0; --i) {
            const auto &layer = reader.colorLayers.at(i);
            const QJsonValue v = layer.colors.value(name);
            if (v.isUndefined() || v.isNull())
                continue;
            const auto global = layer.globals.constFind(name);
            // Names the source in reports, as colors["editor.background"] or settings global
            // caret, followed by " in " and the file when it is not the top one.
            const QString where = global == layer.globals.cend()
                ? QStringLiteral("colors[\"%1\"]").arg(name)
                : QStringLiteral("settings global ") + *global;
            const QString in = layer.origin.isEmpty() ? QString() : QStringLiteral(" in ") + layer.origin;
            if (const auto c = parseHexColor(v.toString(), HexLayout::Css)) {
                assembly.offer(role, *c, where + in);
                return;
            }
            assembly.warn(where + in + QStringLiteral(": ") + describeValue(v) + QStringLiteral(" is not a colour"));
        }
    };
    auto scopes = [&](Role role) { offerScopes(assembly, reader.rules, role); };
    color(Role::Background, "editor.background");
    color(Role::Source, "editor.foreground");
    // Offered after editor.foreground has had its chance, so the unscoped rule comes second for
    // the source colour.
    if (reader.unscoped)
        assembly.offer(Role::Source, *reader.unscoped, reader.unscopedSource);
    for (Role role : {Role::Keywords, Role::Strings, Role::Integers, Role::Floats, Role::Comments})
        scopes(role);
    color(Role::Autocomplete, "editorGhostText.foreground");
    color(Role::Cursor, "editorCursor.foreground");
    color(Role::Matched, "editorBracketMatch.border");
    // Matched takes the first colour found among the border, background and active indent guide
    // keys, in that order.
    color(Role::Matched, "editorBracketMatch.background");
    color(Role::Matched, "editorIndentGuide.activeBackground");
    color(Role::Unmatched, "editorError.foreground");
    // Unmatched is tried from the error key, then the rules, then errorForeground, so a rule
    // counts over the generic key.
    scopes(Role::Unmatched);
    color(Role::Unmatched, "errorForeground");
    color(Role::Debugger, "editor.stackFrameHighlightBackground");
    color(Role::Debugger, "editor.focusedStackFrameHighlightBackground");
    color(Role::Debugger, "editor.lineHighlightBackground");
    scopes(Role::Urls);
    color(Role::Urls, "textLink.foreground");
    color(Role::Blocks, "editor.wordHighlightBackground");
    color(Role::Blocks, "editor.selectionHighlightBackground");
    color(Role::Blocks, "editor.selectionBackground");
    // The name comes only from the top object; names in included themes are never read.
    return assembly.finish(root.value(QLatin1String("name")).toString(), filePath);
}

Conversion convertVsCodeTheme(const QString &filePath, const QByteArray &bytes, const FileLoader &load)
{
    // A parse error stops the conversion before any file it names is loaded.
    const ThemeJson json = readThemeJson(bytes);
    if (!json.error.isEmpty())
        return conversionError(FormatId::VsCode, json.error);
    return convertVsCodeObject(filePath, json.object, load);
}
