/*
 * Shared helpers for the theme importers, and ThemeAssembly, which collects one colour per role
 * from a foreign theme and builds the finished Theme. Importers call offer() in order of
 * preference, since the first colour offered for a role stays, and call warn() for values they
 * cannot use. finish() then blends the given colours over the background, guesses the missing
 * roles from ones settled before them, and lets makeReadable move only the guesses. refuseBytes
 * and readThemeJson are the checks on the raw bytes before any reading.
 */
#include "themeassembly.h"

#include "jsonc.h"

#include "model/readablefix.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

QString refuseBytes(const QByteArray &bytes, qsizetype limit)
{
    // The size is checked before UTF-8 so that an oversized file is not scanned; the limit is
    // shown in whole MiB, by integer division.
    if (bytes.size() > limit)
        return QStringLiteral("the file is larger than %1 MiB").arg(limit / (1024 * 1024));
    if (!QByteArrayView(bytes).isValidUtf8())
        return QStringLiteral("the file is not UTF-8 text");
    return {};
}

// Text is quoted and cut to 40 characters plus an ellipsis; null and undefined values both read
// "null".
QString describeValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QChar(0x2026) : text) + QLatin1Char('"');
    }
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

QString chainText(const QStringList &chain)
{
    // Up to eight names are shown whole; a longer chain keeps the first three and last three
    // around a marker, so a to j gives a → b → c → … → h → i → j.
    QStringList shown = chain.size() <= 8 ? chain : chain.mid(0, 3) << QString() << chain.mid(chain.size() - 3);
    for (QString &name : shown)
        name = name.isEmpty() ? QStringLiteral("…") : name.size() > 40 ? name.left(40) + QChar(0x2026) : name;
    return shown.join(QStringLiteral(" → "));
}

QString formatLabel(const QString &format)
{
    // An empty or unknown key falls back to "Theme file".
    const ThemeFormatInfo *info = format.isEmpty() ? nullptr : themeFormatByKey(format);
    return info ? QString(info->label) : QStringLiteral("Theme file");
}

Conversion conversionError(FormatId format, const QString &what)
{
    return conversionError(QString(themeFormat(format).key), what);
}

Conversion conversionError(const QString &format, const QString &what)
{
    Conversion c;
    c.format = format;
    c.error = formatLabel(format) + QStringLiteral(": ") + what;
    return c;
}

ThemeAssembly::ThemeAssembly(FormatId format)
    : format(themeFormat(format).key)
{}

// The first offer for a role wins; later ones, even from better sources, are ignored.
void ThemeAssembly::offer(Role role, ForeignColor color, const QString &source)
{
    if (has(role))
        return;
    found[size_t(role)] = color;
    sources[size_t(role)] = source;
}

void ThemeAssembly::warn(const QString &text)
{
    // Repeats are dropped before the cap, so they never count as dropped warnings.
    if (warnings.contains(text))
        return;
    // A hostile file can hold millions of bad values; a few tell the story.
    if (warnings.size() < ForeignLimits::maxWarnings)
        warnings.append(text);
    else
        ++droppedWarnings;
}

void ThemeAssembly::setFont(const QString &family)
{
    // Theme files end the value at a double quote and the IDE reads them as XML.
    QString clean;
    for (QChar c : family) {
        // Drops control characters, DEL, and the characters " < > &.
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !QStringView(u"\"<>&").contains(c))
            clean.append(c);
    }
    // Cut last, and trimmed again: a cut can end in a blank.
    fontFamily = clean.trimmed().left(200).trimmed();
}

// Accepts 0.5 up to, but not including, 1000.5 points, rounded: "12.4" gives 12 and "0.4" is
// refused; NaN fails the range test too.
std::optional<qint64> readFontSize(QStringView text)
{
    bool ok = false;
    const double points = text.trimmed().toDouble(&ok);
    if (!ok || !(points >= 0.5 && points < 1000.5))
        return std::nullopt;
    return qint64(std::lround(points));
}

Conversion ThemeAssembly::finish(const QString &name, const QString &filePath) const
{
    // A file that gave not a single colour is an error, not a theme made of guesses.
    if (std::none_of(found.begin(), found.end(), [](const auto &c) { return c.has_value(); }))
        return conversionError(format, QStringLiteral("none of the colours this program uses is in the file"));

    const Color black = Color::rgb(0, 0, 0), white = Color::rgb(255, 255, 255);
    auto given = [this](Role r) { return found[size_t(r)]; };

    // Without a background of its own: a light foreground gives black, any other foreground white,
    // and no foreground at all white.
    Color background = white;
    if (const auto bg = given(Role::Background))
        background = opaque(*bg);
    else if (const auto source = given(Role::Source))
        background = isLight(opaque(*source)) ? black : white;

    Conversion c;
    c.ok = true;
    c.format = format;
    c.sources = sources;
    c.warnings = warnings;
    if (droppedWarnings > 0)
        c.warnings.append(QStringLiteral("… and %1 more values that are not colours").arg(droppedWarnings));

    Theme &t = c.theme;
    const Theme defaults = Theme::defaults();
    t.font = fontFamily.isEmpty() ? defaults.font : fontFamily;
    t.size = fontSize.value_or(defaults.size);
    t.name = name.trimmed();
    // Falls back to the file name without its last extension ("Dark.tmTheme" gives "Dark"), then
    // to the format's label.
    if (t.name.isEmpty())
        t.name = QFileInfo(filePath).completeBaseName();
    if (t.name.isEmpty())
        t.name = formatLabel(format);
    for (const RoleInfo &info : roleTable) {
        if (const auto color = given(info.role))
            t.setColor(info.role, info.role == Role::Background ? background : blendOver(*color, background));
    }

    // Each rule only reads roles settled before it.
    auto derive = [&](Role role, auto rule) {
        // Roles the file gave are never guessed, and only guessed roles are listed in `guessed`.
        if (has(role))
            return;
        t.setColor(role, rule());
        c.guessed.append(role);
    };
    auto color = [&t](Role r) { return t.color(r); };
    // Only reached when no background was given; it is then white or black as worked out above.
    derive(Role::Background, [&] { return background; });
    derive(Role::Source, [&] { return isLight(background) ? black : white; });
    derive(Role::Keywords, [&] { return color(Role::Source); });
    derive(Role::Strings, [&] { return color(Role::Source); });
    derive(Role::Integers, [&] { return color(Role::Source); });
    // Follows Integers, whether that was given or itself guessed.
    derive(Role::Floats, [&] { return color(Role::Integers); });
    derive(Role::Comments, [&] { return mixColors(color(Role::Source), background, 0.5); });
    derive(Role::Autocomplete, [&] { return mixColors(color(Role::Source), background, 0.5); });
    derive(Role::Cursor, [&] { return color(Role::Source); });
    derive(Role::Matched, [&] { return mixColors(background, color(Role::Source), 0.25); });
    // Nothing else in a theme says how an error looks.
    derive(Role::Unmatched, [&] { return roleInfo(Role::Unmatched).defaultColor; });
    derive(Role::Debugger, [&] { return mixColors(background, color(Role::Source), 0.125); });
    // Prefers a given Keywords colour, then a given Strings colour, then Source.
    derive(Role::Urls, [&] {
        if (has(Role::Keywords))
            return color(Role::Keywords);
        return has(Role::Strings) ? color(Role::Strings) : color(Role::Source);
    });
    derive(Role::Blocks, [&] { return mixColors(background, color(Role::Keywords), 0.3); });
    // Sorted by role, so the list does not follow the order of the guesses above.
    std::sort(c.guessed.begin(), c.guessed.end());
    // A guess must not be what makes the theme hard to read: the guessed
    // colours, and only they, are moved until the verdict passes.
    if (!c.guessed.isEmpty()) {
        ReadableOptions options;
        // All roles are first made fixed, then only the guessed ones are let move.
        options.movable.reset();
        for (Role role : std::as_const(c.guessed))
            options.movable.set(size_t(role));
        // Given colours stay as the file had them; only guesses change.
        t = makeReadable(t, options).theme;
    }
    return c;
}

ThemeJson readThemeJson(const QByteArray &bytes)
{
    if (const QString refusal = refuseBytes(bytes); !refusal.isEmpty())
        return {{}, refusal};
    // Nesting depth and value count are capped while parsing.
    const JsoncResult json = parseJsonc(bytes, ForeignLimits::maxNesting, ForeignLimits::maxValues);
    if (!json.error.isEmpty())
        return {{}, json.error};
    if (!json.document.isObject())
        return {{}, QStringLiteral("the top level is not an object")};
    return {json.document.object(), {}};
}
