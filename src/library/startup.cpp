/*
 * Sets up the theme library at start: it finds the application-data folder, creates the library
 * folder in it when missing (which marks a first launch), reads or creates the preferences file,
 * and on a first launch copies the built-in themes in. openLibrary calls prepareLibrary, which
 * calls openPreferences first, because that call sets dataFolder, prefsFile and firstLaunch, which
 * the later steps read.
 */
#include "startup.h"

#include "atomicfile.h"
#include "files.h"
#include "themefiles.h"
#include "themelibrary.h"

#include "model/version.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

StartUp::StartUp(const QString &appSupportFolder, const QString &resources)
    : appSupport(appSupportFolder.isEmpty() ? userAppSupportFolder() : appSupportFolder)
    , resources(resources)
{
}

// On Windows the APPDATA variable is used when it is set and not empty; everywhere else, or
// without it, Qt's generic data location is used.
QString StartUp::userAppSupportFolder()
{
#ifdef Q_OS_WIN
    // The roaming application-data folder, which follows the user between machines.
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return QDir::fromNativeSeparators(roaming);
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString StartUp::libraryFolderIn(const QString &appSupportFolder)
{
    return QDir(appSupportFolder.isEmpty() ? userAppSupportFolder() : appSupportFolder)
        .filePath(QStringLiteral("Diravizi"));
}

QString StartUp::openPreferences()
{
    dataFolder = libraryFolderIn(appSupport);
    // Only a folder created here counts as a first launch; a folder that already exists, even an
    // empty one, never does.
    if (!QFileInfo(dataFolder).isDir()) {
        if (!QDir().mkpath(dataFolder))
            return QStringLiteral("The theme library folder \"%1\" could not be created, so themes cannot be "
                                  "kept. Only the default theme is available.")
                .arg(QDir::toNativeSeparators(dataFolder));
        firstLaunch = true;
    }
    prefsFile = QDir(dataFolder).filePath(QStringLiteral("Diravizi Preferences"));
    // Cleared before any read, so a failed read or parse leaves empty preferences rather than
    // those from an earlier call.
    prefsDict = QJsonObject();
    // Any entry counts as present, even a dangling link, so it is read (and may fail) rather than
    // overwritten; only when nothing is there is a file holding just the Version written.
    if (!Files::entryExists(prefsFile)) {
        savePreferences();
        return {};
    }
    // Nothing reads the preferences' members, so a file that cannot be read
    // or parsed costs nothing: start with empty preferences and leave it alone.
    QString error;
    // Reads at most 1 MiB (1 << 20 bytes); a FIFO or device is refused without blocking.
    const auto bytes = Files::readRegular(prefsFile, 1 << 20, &error);
    if (!bytes) {
        qWarning().noquote() << "Preferences" << prefsFile << "cannot be read:" << error;
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning().noquote() << "Preferences" << prefsFile << "are not a JSON object; ignored";
        return {};
    }
    prefsDict = doc.object();
    return {};
}

void StartUp::savePreferences()
{
    // Every save stamps the running version, replacing whatever version was read.
    prefsDict.insert(QStringLiteral("Version"), QLatin1String(Version::text));
    QString error;
    if (!AtomicFile::write(prefsFile, QJsonDocument(prefsDict).toJson(QJsonDocument::Compact), &error))
        qWarning().noquote() << "Preferences" << prefsFile << "cannot be written:" << error;
}

QString StartUp::prepareLibrary(ThemeLibrary &library)
{
    const QString folderProblem = openPreferences();
    if (!folderProblem.isEmpty())
        return folderProblem;
    library.setFolder(dataFolder);
    // Runs after setFolder and only on a first launch, so built-in themes the user later deletes
    // are not brought back on later launches.
    if (firstLaunch)
        restoreBuiltin(resources, dataFolder);
    return {};
}

QString StartUp::openLibrary(ThemeLibrary &library)
{
    const QString folderProblem = prepareLibrary(library);
    if (!folderProblem.isEmpty())
        return folderProblem;
    return describeProblems(library.loadFolder());
}

const QStringList &StartUp::builtinThemeFiles()
{
    static const QStringList files = {
        QStringLiteral("RoveDivurizu.xojo_theme"), QStringLiteral("Midnight.xojo_theme"),
        QStringLiteral("Presentation.xojo_theme"), QStringLiteral("Solarized Dark.xojo_theme"),
        QStringLiteral("Space Gray.xojo_theme"),   QStringLiteral("Sunset.xojo_theme"),
        QStringLiteral("XDC 2016.xojo_theme"),
    };
    return files;
}

void StartUp::restoreBuiltin(const QString &resourcesFolder, const QString &libraryFolder)
{
    qDebug().noquote() << "Restoring original themes";
    const QDir source(resourcesFolder + QStringLiteral("/themes"));
    for (const QString &fileName : builtinThemeFiles()) {
        QString error;
        // A built-in theme that is missing or larger than largestThemeFile is logged and skipped,
        // and the rest are still copied.
        const auto bytes = Files::readRegular(source.filePath(fileName), ThemeFiles::largestThemeFile, &error);
        if (!bytes) {
            qWarning().noquote() << "Built-in theme" << source.filePath(fileName) << "cannot be read:" << error;
            continue;
        }
        const QString target = libraryFolder + QLatin1Char('/') + fileName;
        if (Files::entryExists(target))
            qDebug().noquote() << "Theme with name already exists, overwriting";
        // Written atomically, replacing any library file of the same name.
        if (!AtomicFile::write(target, *bytes, &error))
            qWarning().noquote() << "Built-in theme" << fileName << "cannot be copied:" << error;
    }
}
