#pragma once

#include <QJsonObject>
#include <QString>

// What the application does at start-up before any window exists: find or
// create the library folder and the preferences, make the default theme and
// load the library. The desktop application builds on it; tests use it alone.
class AppCore
{
public:
    // appSupportFolder: where the "Diravizi" folder lives (empty: the user's
    // application-data folder). resources: the folder shipped beside the program.
    explicit AppCore(const QString &appSupportFolder = QString(), const QString &resources = QString());
    virtual ~AppCore() = default;

    QString dataFolder;
    QJsonObject prefsDict;
    QString prefsFile;
    bool firstLaunch = false;

    void initializePrefs();
    void savePrefs();

    // Preferences, default theme, built-in themes on a first start, library scan.
    void openLibrary();

    // A theme file handed over by the system (or named on the command line).
    bool Event_OpenDocument(const QString &path);

    static QString userAppSupportFolder();

private:
    QString appSupport;
};
