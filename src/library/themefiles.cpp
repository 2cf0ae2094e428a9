/*
 * Turns one file on disk into a Read record: a theme in the program's own format is parsed over
 * the defaults, while another editor's theme is converted and then written out again in the
 * program's format. readAny hands every name that is not a foreign theme to read. A failure leaves
 * theme empty, with the reason in message.
 */
#include "themefiles.h"

#include "themenames.h"

#include "format/foreigntheme.h"
#include "format/themeformat.h"
#include "format/themeformats.h"

#include <QFileInfo>

namespace ThemeFiles {

bool isThemeFileName(const QString &fileName)
{
    return fileName.size() > 10 && fileName.endsWith(ThemeFormat::extension);
}

bool isImportable(const QString &fileName)
{
    return isThemeFileName(fileName) || isForeignThemeFile(fileName);
}

Read read(const QString &path)
{
    Read result;
    // This is set before reading, so even a failed read reports the program's own format.
    result.format = themeFormat(FormatId::Xojo).key;
    QString error;
    const auto bytes = Files::readRegular(path, largestThemeFile, &error, &result.stamp);
    if (!bytes) {
        result.message = ThemeFormat::brokenTheme + error;
        return result;
    }
    ThemeFormat::ParseResult parsed = ThemeFormat::parse(*bytes, Theme::defaults());
    if (parsed.outcome != ThemeFormat::ParseResult::Ok) {
        result.message = parsed.message();
        return result;
    }
    // Whatever name the file holds gives way to the one its file name yields.
    parsed.theme.name = ThemeFormat::themeNameFromFileName(QFileInfo(path).fileName());
    result.theme = std::move(parsed.theme);
    result.bytes = *bytes;
    return result;
}

Read readAny(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    // A name that is ours, or one not known as foreign, takes the own-format path and its
    // messages.
    if (isThemeFileName(fileName) || !isForeignThemeFile(fileName))
        return read(path);
    // Other editors' themes are larger than ours, but never this large.
    constexpr qint64 largestForeignFile = 16 << 20;
    Read result;
    QString error;
    const auto bytes = Files::readRegular(path, largestForeignFile, &error, &result.stamp);
    if (!bytes) {
        result.message = QStringLiteral("\"%1\" cannot be imported: %2").arg(fileName, error);
        return result;
    }
    // Files that the conversion reads beside the theme get the same size limit.
    const FileLoader load = [](const QString &named, QString *why) {
        return Files::readRegular(named, largestForeignFile, why);
    };
    Conversion converted = convertForeignTheme(QFileInfo(path).absoluteFilePath(), *bytes, load);
    // The format is taken before the ok check, so a failed conversion still reports which format
    // it was.
    result.format = converted.format;
    if (!converted.ok) {
        result.message = QStringLiteral("\"%1\" cannot be imported. %2").arg(fileName, converted.error);
        return result;
    }
    // Another editor's name may be far longer than a file name can be: cut
    // at once to what one holds.
    converted.theme.name = ThemeNames::fitted(
        ThemeNames::portable(converted.theme.name, QFileInfo(path).completeBaseName()), ThemeFormat::extension);
    // What the library keeps is the converted theme in the program's own format, not the foreign
    // file's bytes.
    result.bytes = ThemeFormat::write(converted.theme);
    result.theme = std::move(converted.theme);
    result.guessed = converted.guessed;
    return result;
}

} // namespace ThemeFiles
