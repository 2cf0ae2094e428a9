#include "library.h"

#include "atomicfile.h"
#include "format/themeformat.h"
#include "model/dialogs.h"
#include "model/messages.h"
#include "model/themes.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace Library {

namespace {
QString folder;
QString resources;
} // namespace

QString dataFolder()
{
    return folder;
}

void setDataFolder(const QString &path)
{
    folder = path;
}

QString resourcesFolder()
{
    return resources;
}

void setResourcesFolder(const QString &path)
{
    resources = path;
}

const QStringList &builtinThemeFiles()
{
    static const QStringList files = {
        QStringLiteral("RoveDivurizu.xojo_theme"), QStringLiteral("Midnight.xojo_theme"),
        QStringLiteral("Presentation.xojo_theme"), QStringLiteral("Solarized Dark.xojo_theme"),
        QStringLiteral("Space Gray.xojo_theme"),   QStringLiteral("Sunset.xojo_theme"),
        QStringLiteral("XDC 2016.xojo_theme"),
    };
    return files;
}

bool isThemeFileName(const QString &fileName)
{
    return fileName.size() > 10 && fileName.endsWith(ThemeFormat::extension);
}

QString themeFilePath(const QString &name)
{
    return folder + QLatin1Char('/') + name + ThemeFormat::extension;
}

QString nameProblem(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be used as a theme name.").arg(name);
    for (const QChar ch : name) {
        if (ch == u'/' || ch == u'\\')
            return QStringLiteral("A theme name cannot contain \"%1\".").arg(ch);
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return QStringLiteral("A theme name cannot contain control characters.");
    }
    return {};
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

namespace {
bool samePath(const QString &a, const QString &b)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}
} // namespace

QString freeThemeFile(const QString &name, const QString &ownPath, QString *freeName)
{
    QString candidate = name;
    QString path = themeFilePath(candidate);
    for (qint64 n = 1; entryExists(path) && !(!ownPath.isEmpty() && samePath(path, ownPath)); ++n) {
        candidate = name + QString::number(n);
        path = themeFilePath(candidate);
    }
    if (freeName)
        *freeName = candidate;
    return path;
}

const QString recoveredFolder = QStringLiteral(".recovered");

bool isInterruptedWrite(const QString &fileName)
{
    // An atomic write goes to "<file>.XXXXXX" first; a crash can leave it behind.
    static const QRegularExpression pattern(QStringLiteral("^.+\\.xojo_theme\\.[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

void loadFolder()
{
    const QDir dir(folder);
    // Sorted by name, as the file systems the program grew up on list folders
    // (a hash order would look random in the list). Listed without QDir's own
    // sorting, which looks up every entry on disk first.
    QStringList entries;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System); it.hasNext();)
        entries << it.nextFileInfo().fileName();
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    for (const QString &entry : std::as_const(entries)) {
        if (isThemeFileName(entry)) {
            Themes::importLibraryFile(entry);
        } else if (isInterruptedWrite(entry)) {
            // Set aside rather than deleted: should a file of the user's ever
            // look like one, it can still be found there.
            dir.mkdir(recoveredFolder);
            if (QFile::rename(dir.filePath(entry), dir.filePath(recoveredFolder + QLatin1Char('/') + entry)))
                qDebug().noquote() << "Set aside an interrupted write:" << entry;
        }
    }
}

} // namespace Library

namespace Themes {

bool deleteTheme(qint64 index)
{
    // Only the theme's own file goes: a theme that never had one (opened from
    // elsewhere) must not take another theme's file of the same name with it.
    if (hasLibraryFile(index)) {
        QFile file(Library::themeFilePath(names.at(index)));
        if (Library::entryExists(file.fileName()) && !file.remove()) {
            Dialogs::instance().message(Messages::couldNotDelete + file.errorString());
            return false;
        }
    }
    removeAt(index);
    return true;
}

bool updateFile(qint64 index, bool nameChanged)
{
    const QString oldName = nameChanged ? oldThemeName : names.at(index);
    // A theme with no file of its own gets one the way a new theme does.
    if (!hasLibraryFile(index)) {
        const bool saved = save(index);
        if (saved && nameChanged)
            oldThemeName = names.at(index);
        return saved;
    }

    auto fail = [&](const QString &reason) {
        if (nameChanged)
            names[index] = oldName;
        Dialogs::instance().message(Messages::couldNotSave + reason);
        return false;
    };

    const QString problem = Library::nameProblem(names.at(index));
    if (!problem.isEmpty())
        return fail(problem);

    const QString oldPath = Library::themeFilePath(oldName);
    QString newName;
    const QString target = Library::freeThemeFile(names.at(index), oldPath, &newName);
    QString error;
    // The new file is complete on disk before the old one goes, so an
    // interrupted or failed write never loses the theme.
    if (!AtomicFile::write(target, ThemeFormat::write(at(index)), &error))
        return fail(error);
    if (target != oldPath) {
        QFile old(oldPath);
        if (Library::entryExists(oldPath) && !old.remove()) {
            const QString reason = old.errorString();
            QFile::remove(target);
            return fail(reason);
        }
    }
    names[index] = newName;
    if (nameChanged)
        oldThemeName = newName; // a second rename must find this file
    return true;
}

void restoreBuiltin()
{
    qDebug().noquote() << "Restoring original themes";
    const QDir source(Library::resourcesFolder() + QStringLiteral("/themes"));
    for (const QString &fileName : Library::builtinThemeFiles()) {
        QFile builtin(source.filePath(fileName));
        if (!builtin.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Built-in theme" << builtin.fileName() << "cannot be read:" << builtin.errorString();
            continue;
        }
        const QByteArray bytes = builtin.readAll();
        const QString target = Library::dataFolder() + QLatin1Char('/') + fileName;
        if (Library::entryExists(target))
            qDebug().noquote() << "Theme with name already exists, overwriting";
        QString error;
        if (!AtomicFile::write(target, bytes, &error))
            qWarning().noquote() << "Built-in theme" << fileName << "cannot be copied:" << error;
    }
}

} // namespace Themes
