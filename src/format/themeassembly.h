#pragma once

#include "foreigncolor.h"
#include "foreigntheme.h"
#include "themeformats.h"

#include <QJsonObject>
#include <QJsonValue>

// Limits on what a theme file may be, so that hostile files are refused
// rather than take the program's memory, stack or time.
namespace ForeignLimits {
inline constexpr qsizetype maxBytes = 16 * 1024 * 1024;
inline constexpr int maxNesting = 64;
inline constexpr int maxIncludes = 16;
inline constexpr int maxWarnings = 20;
} // namespace ForeignLimits

// The reason bytes cannot be a theme file whatever their format (too large,
// not UTF-8), or an empty text.
QString refuseBytes(const QByteArray &bytes);

// A JSON theme's top-level object (comments and trailing commas allowed), or
// the reason there is none: refused bytes, not JSON, not an object.
struct ThemeJson
{
    QJsonObject object;
    QString error;
};
ThemeJson readThemeJson(const QByteArray &bytes);

// What a reader found for each role, turned into a Conversion: colours
// blended over the background and the roles nobody gave derived from the
// others.
class ThemeAssembly
{
public:
    explicit ThemeAssembly(FormatId format);

    bool has(Role role) const { return found[size_t(role)].has_value(); }
    // The first offer for a role stands.
    void offer(Role role, ForeignColor color, const QString &source);
    void warn(const QString &text);

    // `name` is the format's own name field; when empty, the file's base name is used.
    Conversion finish(const QString &name, const QString &filePath) const;

private:
    QString format;
    std::array<std::optional<ForeignColor>, roleCount> found;
    std::array<QString, roleCount> sources;
    QStringList warnings;
    int droppedWarnings = 0;
};

// A file's value as a warning quotes it: strings in quotes and cut short,
// other values by their kind.
QString describeValue(const QJsonValue &value);

// "VS Code theme" and so on: what error messages call the format a key names;
// "Theme file" for none.
QString formatLabel(const QString &format);

// A failed Conversion whose error reads "<format label>: <what>".
Conversion conversionError(FormatId format, const QString &what);
// The same for a format's key, empty for a file of no known format.
Conversion conversionError(const QString &format, const QString &what);
