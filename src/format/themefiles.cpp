// Reading and writing whole theme files: the library writer, the export
// writer and the reader.
#include "themeformat.h"

#include "library/atomicfile.h"
#include "library/library.h"
#include "model/dialogs.h"
#include "model/messages.h"
#include "model/themes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace Themes {

bool save(qint64 index)
{
    const QString name = names.at(index);
    const QString problem = Library::nameProblem(name);
    if (!problem.isEmpty()) {
        Dialogs::instance().message(Messages::couldNotSave + problem);
        return false;
    }
    QString freeName;
    const QString target = Library::freeThemeFile(name, QString(), &freeName);
    QString error;
    if (!AtomicFile::write(target, ThemeFormat::write(at(index)), &error)) {
        Dialogs::instance().message(Messages::couldNotSave + error);
        return false;
    }
    names[index] = freeName;
    setHasLibraryFile(index, true);
    return true;
}

bool writeTheme(qint64 index, const QString &path)
{
    QString error;
    if (!AtomicFile::write(path, ThemeFormat::write(at(index)), &error)) {
        Dialogs::instance().message(Messages::couldNotSave + error);
        return false;
    }
    return true;
}

bool exportTheme(qint64 index)
{
    const QString path = Dialogs::instance().saveFile(names.at(index) + ThemeFormat::extension);
    if (path.isEmpty())
        return false;
    return writeTheme(index, QFileInfo(path).absoluteFilePath());
}

bool importBytes(QByteArrayView bytes, const QString &fileName, bool inLibraryFolder)
{
    // Values marked Default come from the default theme, which start-up puts
    // at index 0 before any file is read.
    const ThemeValues fallback = count() > 0 ? at(0) : defaultTheme();

    ThemeFormat::ParseResult result = ThemeFormat::parse(bytes, fallback);
    switch (result.outcome) {
    case ThemeFormat::ParseResult::NotATheme:
        Dialogs::instance().message(Messages::notATheme);
        return false;
    case ThemeFormat::ParseResult::Broken:
        Dialogs::instance().message(Messages::brokenTheme + result.reason);
        return false;
    case ThemeFormat::ParseResult::Ok:
        break;
    }
    result.theme.name = ThemeFormat::themeNameFromFileName(fileName);
    // A file in the library folder under its own theme's name is that theme's file.
    append(result.theme, inLibraryFolder && fileName == result.theme.name + ThemeFormat::extension);
    return true;
}

namespace {
// Reads a theme file whole, or tells the user why it cannot be read.
std::optional<QByteArray> readThemeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::instance().message(Messages::brokenTheme + file.errorString());
        return std::nullopt;
    }
    // A theme file is about a kilobyte; anything this large is something else
    // and is not worth holding in memory.
    constexpr qint64 largest = 1 << 20;
    if (file.size() > largest) {
        Dialogs::instance().message(Messages::brokenTheme
                                    + QStringLiteral("the file is too large to be a theme (%1 bytes)").arg(file.size()));
        return std::nullopt;
    }
    QByteArray bytes = file.read(largest + 1);
    if (file.error() != QFileDevice::NoError) {
        Dialogs::instance().message(Messages::brokenTheme + file.errorString());
        return std::nullopt;
    }
    return bytes;
}
} // namespace

bool import(const QString &path)
{
    const auto bytes = readThemeFile(path);
    if (!bytes)
        return false;
    const QFileInfo info(path);
    const bool inLibrary = !Library::dataFolder().isEmpty()
                           && info.absolutePath() == QFileInfo(Library::dataFolder()).absoluteFilePath();
    return importBytes(*bytes, info.fileName(), inLibrary);
}

bool importLibraryFile(const QString &fileName)
{
    const auto bytes = readThemeFile(Library::dataFolder() + QLatin1Char('/') + fileName);
    return bytes && importBytes(*bytes, fileName, true);
}

} // namespace Themes
