#include "startup.h"

#include "atomicfile.h"
#include "files.h"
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
    if (!QFileInfo(dataFolder).isDir()) {
        if (!QDir().mkpath(dataFolder))
            return QStringLiteral("The theme library folder \"%1\" could not be created, so themes cannot be "
                                  "kept. Only the default theme is available.")
                .arg(QDir::toNativeSeparators(dataFolder));
        firstLaunch = true;
    }
    prefsFile = QDir(dataFolder).filePath(QStringLiteral("Diravizi Preferences"));
    prefsDict = QJsonObject();
    if (!Files::entryExists(prefsFile)) {
        savePreferences();
        return {};
    }
    // Nothing reads the preferences' members, so a file that cannot be read
    // or parsed costs nothing: start with empty preferences and leave it alone.
    QString error;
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
    prefsDict.insert(QStringLiteral("Version"), QLatin1String(Version::text));
    QString error;
    if (!AtomicFile::write(prefsFile, QJsonDocument(prefsDict).toJson(QJsonDocument::Compact), &error))
        qWarning().noquote() << "Preferences" << prefsFile << "cannot be written:" << error;
}

QString StartUp::openLibrary(ThemeLibrary &library)
{
    const QString folderProblem = openPreferences();
    if (!folderProblem.isEmpty())
        return folderProblem;
    library.setFolder(dataFolder);
    if (firstLaunch)
        library.restoreBuiltin(resources);
    return describeProblems(library.loadFolder());
}
