#pragma once

#include "result.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class ThemeLibrary;

// What the program does at start-up before any window exists: find or create
// the library folder and the preferences, then fill the library (the
// built-in themes on a first start). Used by the desktop program and tests.
class StartUp
{
public:
    // appSupportFolder: where the "Diravizi" folder lives (empty: the user's
    // application-data folder). resources: the folder shipped beside the program.
    explicit StartUp(const QString &appSupportFolder = QString(), const QString &resources = QString());

    QString dataFolder;
    QJsonObject prefsDict;
    QString prefsFile;
    bool firstLaunch = false;

    // Creates the folder when missing (a first start) and reads or writes the
    // preferences. Returns a message when the folder cannot be created.
    QString openPreferences();
    void savePreferences();

    // Preferences, then the library: built-in themes on a first start, then
    // the folder's themes. Returns what to tell the user (empty: nothing).
    QString openLibrary(ThemeLibrary &library);
    // The first half of that: preferences, the library's folder and, on a
    // first start, the built-in themes; the themes are the caller's to read.
    QString prepareLibrary(ThemeLibrary &library);

    // Copies the built-in themes into a library folder.
    static void restoreBuiltin(const QString &resourcesFolder, const QString &libraryFolder);
    static const QStringList &builtinThemeFiles();

    static QString userAppSupportFolder();
    // The "Diravizi" folder inside an application-data folder.
    static QString libraryFolderIn(const QString &appSupportFolder);

private:
    QString appSupport;
    QString resources;
};
