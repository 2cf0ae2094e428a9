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
// The YAML and XML parsers take far longer per byte than the JSON one; their
// themes are small (a base16 scheme a few KB, the largest XML ones a few
// hundred).
inline constexpr qsizetype maxYamlBytes = 1024 * 1024;
inline constexpr qsizetype maxXmlBytes = 4 * 1024 * 1024;
inline constexpr int maxNesting = 64;
inline constexpr int maxIncludes = 16;
inline constexpr int maxWarnings = 20;
// JSON values, XML elements or YAML entries in one file: the largest themes
// hold a few thousand, and each costs the parsers far more than its bytes.
inline constexpr qsizetype maxValues = 50000;
} // namespace ForeignLimits

// The reason bytes cannot be a theme file whatever their format (larger
// than `limit`, not UTF-8), or an empty text.
QString refuseBytes(const QByteArray &bytes, qsizetype limit = ForeignLimits::maxBytes);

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
    // The code font the file names; characters a theme file cannot hold are
    // dropped, and a family left empty keeps the default font.
    void setFont(const QString &family);
    void setFontSize(qint64 points) { fontSize = points; }

    // `name` is the format's own name field; when empty, the file's base name is used.
    Conversion finish(const QString &name, const QString &filePath) const;

private:
    QString format;
    std::array<std::optional<ForeignColor>, roleCount> found;
    std::array<QString, roleCount> sources;
    QStringList warnings;
    int droppedWarnings = 0;
    QString fontFamily;
    std::optional<qint64> fontSize;
};

// A font size as a format writes it ("12", "12.5"), rounded to whole points,
// or nothing when it is not a number from 1 to 1000.
std::optional<qint64> readFontSize(QStringView text);

// A file's value as a warning quotes it: strings in quotes and cut short,
// other values by their kind.
QString describeValue(const QJsonValue &value);

// "A → B → C": names that lead one to the next, for reports; a long chain by
// its ends, a long name cut short.
QString chainText(const QStringList &chain);

// "VS Code theme" and so on: what error messages call the format a key names;
// "Theme file" for none.
QString formatLabel(const QString &format);

// A failed Conversion whose error reads "<format label>: <what>".
Conversion conversionError(FormatId format, const QString &what);
// The same for a format's key, empty for a file of no known format.
Conversion conversionError(const QString &format, const QString &what);
