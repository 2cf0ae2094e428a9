/*
 * Sets up the theme library before any window exists. The constructor picks the
 * application-support folder and hands the resources folder to Library. openLibrary then runs
 * initializePrefs, which makes the data folder and loads or writes the preferences JSON, then
 * makes the default theme, restores the built-in themes on a first launch and scans the folder.
 * dataFolder, prefsFile and prefsDict are set by initializePrefs and used by savePrefs, so
 * initializePrefs must run first.
 */
#include "appcore.h"

#include "library.h"
#include "model/dialogs.h"
#include "model/themes.h"
#include "model/version.h"

#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

// An empty appSupportFolder falls back to userAppSupportFolder(); an empty resources leaves
// Library's resources folder as it is.
AppCore::AppCore(const QString &appSupportFolder, const QString &resources)
    : appSupport(appSupportFolder.isEmpty() ? userAppSupportFolder() : appSupportFolder)
{
    if (!resources.isEmpty())
        Library::setResourcesFolder(resources);
}

QString AppCore::userAppSupportFolder()
{
#ifdef Q_OS_WIN
    // The roaming application-data folder, which follows the user between machines.
    const QString roaming = qEnvironmentVariable("APPDATA");
    // An unset or empty APPDATA falls through to Qt's generic data location.
    if (!roaming.isEmpty())
        return QDir::fromNativeSeparators(roaming);
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void AppCore::initializePrefs()
{
    dataFolder = QDir(appSupport).filePath(QStringLiteral("Diravizi"));
    Library::setDataFolder(dataFolder);
    if (!QFileInfo(dataFolder).isDir()) {
        // mkpath also creates missing parents; only a folder this call had to make counts as a
        // first launch, so built-in themes are restored once.
        if (QDir().mkpath(dataFolder)) {
            firstLaunch = true;
        } else {
            Dialogs::instance().message(
                QStringLiteral("The theme library folder \"%1\" could not be created, so themes cannot be "
                               "kept. Only the default theme is available.")
                    .arg(QDir::toNativeSeparators(dataFolder)));
            // Returning here leaves prefsFile unset, so openLibrary sees no folder and stops after
            // the default theme.
            return;
        }
    }
    prefsFile = QDir(dataFolder).filePath(QStringLiteral("Diravizi Preferences"));
    prefsDict = QJsonObject();
    // A missing file is written at once, holding only the version.
    if (!Library::entryExists(prefsFile)) {
        savePrefs();
        return;
    }
    // Nothing reads the preferences' members, so a file that cannot be read
    // or parsed costs nothing: start with empty preferences and leave it alone.
    QFile file(prefsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Preferences" << prefsFile << "cannot be read:" << file.errorString();
        return;
    }
    QJsonParseError error;
    // At most 1 << 20 bytes (1 MiB) are read, so a longer file reaches the parser cut short.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(1 << 20), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning().noquote() << "Preferences" << prefsFile << "are not a JSON object; ignored";
        return;
    }
    prefsDict = doc.object();
}

void AppCore::savePrefs()
{
    // Stamped before every save, so the file names the version that last wrote it.
    prefsDict.insert(QStringLiteral("Version"), QLatin1String(Version::text));
    QString error;
    // The old file stays as it was when the write fails; the failure is only logged.
    if (!AtomicFile::write(prefsFile, QJsonDocument(prefsDict).toJson(QJsonDocument::Compact), &error))
        qWarning().noquote() << "Preferences" << prefsFile << "cannot be written:" << error;
}

void AppCore::openLibrary()
{
    initializePrefs();
    Themes::createDefault();
    if (!QFileInfo(dataFolder).isDir())
        return;
    // Set only when initializePrefs created the data folder.
    if (firstLaunch)
        Themes::restoreBuiltin();
    Library::loadFolder();
}

bool AppCore::Event_OpenDocument(const QString &path)
{
    // A relative path from the command line is made absolute against the working directory; the
    // result is Themes::import's.
    return Themes::import(QFileInfo(path).absoluteFilePath());
}
