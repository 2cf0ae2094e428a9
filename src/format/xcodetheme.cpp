/*
 * Turns an Xcode colour theme, read as a property list, into the program's theme roles.
 * convertXcodeTheme first refuses unusable bytes. It then parses the list with a fixed set of keys
 * and offers colours to a ThemeAssembly one role at a time. A role that already has a colour is
 * skipped, so the order of the calls decides which key wins when two keys feed one role. Colour
 * strings go through parseXcodeColor. The font comes from a "name - size" string. The file path is
 * handed to finish in place of a theme name.
 */
#include "xcodetheme.h"

#include "plist.h"
#include "themeassembly.h"

#include <QJsonObject>
#include <cmath>

// Splits on spaces, dropping empty tokens, and scales each number by 255 with rounding. For
// example, "1 0.5 0" gives 255, 128 (lround of 127.5), 0 and alpha 255.
std::optional<ForeignColor> parseXcodeColor(QStringView text)
{
    // Alpha defaults to opaque, so a three-number colour needs no fourth value.
    quint8 channels[4] = {0, 0, 0, 255};
    int count = 0;
    for (QStringView part : text.tokenize(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        // The negated range test also rejects NaN. Testing count before the store makes a fifth
        // number fail instead of writing past the array.
        if (!ok || !(value >= 0 && value <= 1) || count == 4)
            return std::nullopt;
        channels[count++] = quint8(std::lround(value * 255));
    }
    // Fewer than three numbers, an empty string included, is not a colour.
    if (count < 3)
        return std::nullopt;
    return ForeignColor{channels[0], channels[1], channels[2], channels[3]};
}

Conversion convertXcodeTheme(const QString &filePath, const QByteArray &bytes, XmlReading how)
{
    const FormatId format = FormatId::Xcode;
    if (const QString refusal = refuseBytes(bytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    QString error;
    // The keys this conversion looks up, handed to readPropertyList.
    static const QList<QLatin1String> keys{QLatin1String("DVTSourceTextBackground"),
                                           QLatin1String("DVTSourceTextCurrentLineHighlightColor"),
                                           QLatin1String("DVTSourceTextInsertionPointColor"),
                                           QLatin1String("DVTSourceTextSelectionColor"),
                                           QLatin1String("DVTSourceTextSyntaxColors"),
                                           QLatin1String("DVTSourceTextSyntaxFonts"),
                                           QLatin1String("DVTScrollbarMarkerErrorColor"),
                                           QLatin1String("XojoFloatingPointNumbersColor"),
                                           QLatin1String("XojoAutocompleteColor"),
                                           QLatin1String("XojoMatchedBlockBracesColor")};
    const auto root = readPropertyList(bytes, &error, how, keys);
    if (!root)
        return conversionError(format, error);
    if (!root->isObject())
        return conversionError(format, QStringLiteral("the property list is not a dictionary"));
    const QJsonObject theme = root->toObject();
    const QJsonValue syntaxValue = theme.value(QLatin1String("DVTSourceTextSyntaxColors"));
    // A dictionary with neither key is refused outright rather than yielding a theme with no
    // colours.
    if (!syntaxValue.isObject() && !theme.contains(QLatin1String("DVTSourceTextBackground")))
        return conversionError(
            format, QStringLiteral("neither \"DVTSourceTextSyntaxColors\" nor \"DVTSourceTextBackground\" found"));

    ThemeAssembly assembly(format);
    // Skips a role the assembly already has and a key that is absent. A present value that is not
    // a string becomes an empty string, fails to parse and is reported as a warning.
    auto take = [&](Role role, const QJsonValue &v, const QString &where) {
        if (assembly.has(role) || v.isUndefined())
            return;
        if (const auto color = parseXcodeColor(v.toString()))
            assembly.offer(role, *color, where);
        else
            assembly.warn(where + QStringLiteral(": ") + describeValue(v) + QStringLiteral(" is not a colour"));
    };
    auto color = [&](Role role, const char *key) { take(role, theme.value(QLatin1String(key)), QLatin1String(key)); };
    // Becomes an empty object when the syntax colours are missing or not a dictionary, so every
    // syntaxColor lookup is then undefined and skipped.
    const QJsonObject syntax = syntaxValue.toObject();
    auto syntaxColor = [&](Role role, const char *key) {
        take(role, syntax.value(QLatin1String(key)), QStringLiteral("DVTSourceTextSyntaxColors ") + QLatin1String(key));
    };
    color(Role::Background, "DVTSourceTextBackground");
    syntaxColor(Role::Source, "xcode.syntax.plain");
    syntaxColor(Role::Keywords, "xcode.syntax.keyword");
    syntaxColor(Role::Strings, "xcode.syntax.string");
    syntaxColor(Role::Integers, "xcode.syntax.number");
    // Xcode has no colour for these; the program's own themes keep them in keys of their own.
    color(Role::Floats, "XojoFloatingPointNumbersColor");
    // Reached for Floats only while the assembly still lacks that role, so the number colour is
    // the fallback.
    syntaxColor(Role::Floats, "xcode.syntax.number");
    syntaxColor(Role::Comments, "xcode.syntax.comment");
    color(Role::Autocomplete, "XojoAutocompleteColor");
    color(Role::Cursor, "DVTSourceTextInsertionPointColor");
    color(Role::Matched, "XojoMatchedBlockBracesColor");
    // The error marker: what Xcode has of an error colour.
    color(Role::Unmatched, "DVTScrollbarMarkerErrorColor");
    color(Role::Debugger, "DVTSourceTextCurrentLineHighlightColor");
    syntaxColor(Role::Urls, "xcode.syntax.url");
    color(Role::Blocks, "DVTSourceTextSelectionColor");

    // "SFMono-Regular - 12.0": the font's name, then its size.
    const QJsonValue font =
        theme.value(QLatin1String("DVTSourceTextSyntaxFonts")).toObject().value(QLatin1String("xcode.syntax.plain"));
    if (!font.isUndefined()) {
        const QString text = font.toString();
        // The last " - " is used, so a name that contains " - " keeps it. Requiring dash > 0
        // rejects an empty name. For "SFMono-Regular - 12.0", dash is 14, the size is read from
        // "12.0" and the name is "SFMono-Regular".
        const qsizetype dash = text.lastIndexOf(QLatin1String(" - "));
        const auto size = dash > 0 ? readFontSize(QStringView(text).sliced(dash + 3)) : std::nullopt;
        if (size) {
            assembly.setFont(text.left(dash));
            assembly.setFontSize(*size);
        } else {
            assembly.warn(QStringLiteral("DVTSourceTextSyntaxFonts xcode.syntax.plain: %1 is not a font and size")
                              .arg(describeValue(font)));
        }
    }
    // The theme name is left empty because the file's name stands for it.
    return assembly.finish(QString(), filePath);
}
