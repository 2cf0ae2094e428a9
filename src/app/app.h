#pragma once

#include "library/appcore.h"

#include <QApplication>

class MainMenuBar;

// The application object: start-up order, the library folder and the
// preferences (from AppCore), and theme files handed over by the system.
class App : public QApplication, public AppCore
{
    Q_OBJECT
public:
    App(int &argc, char **argv);

    // Before any window: quit on last window closed, preferences, default
    // theme, library.
    void Event_Open();

    // Reads a handed-over theme file into the collection and tells the windows.
    bool openDocument(const QString &path);

    // share/diravizi beside bin/, in the build tree and installed alike.
    static QString resourcesBesideExecutable();

    // Connects the application's own menu handlers (About, Close) to the
    // menu bar and hides the Close item, which is never offered.
    void attachMenuHandlers(MainMenuBar *bar);
    // A new About window, not modal, each time; it deletes itself when closed.
    void _AboutItem_Action();
    // Closes the front window.
    void _WindowClose_Action();

signals:
    // A theme was appended from outside the library (index of the new theme).
    void themeAdded(qint64 index);

protected:
    bool event(QEvent *e) override;
};

#define dApp (static_cast<App *>(QCoreApplication::instance()))
