#include "app.h"

#include "library/startup.h"
#include "library/themelibrary.h"
#include "model/version.h"
#include "ui/about/aboutwindow.h"
#include "ui/common/pictures.h"
#include "ui/common/widgetdialogs.h"
#include "ui/main/mainmenubar.h"
#include "ui/main/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFileOpenEvent>
#include <QSettings>

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
    , dialogs(std::make_unique<WidgetDialogs>())
{
    setApplicationName(QStringLiteral("Diravizi"));
    setApplicationDisplayName(QStringLiteral("Diravizi"));
    setApplicationVersion(QLatin1String(Version::text));
    setOrganizationName(QStringLiteral("Zododade"));
    setDesktopFileName(QStringLiteral("com.zododade.diravizi"));
    setWindowIcon(QIcon(resourcesBesideExecutable() + QStringLiteral("/icons/hicolor/256x256/apps/diravizi.png")));
    pictures = std::make_unique<Pictures>(resourcesBesideExecutable());
    // The program's own settings (the window's size and place), apart from
    // the library's preferences file, whose content stays as it is.
    settings = std::make_unique<QSettings>();
    themes = std::make_unique<ThemeLibrary>();
}

App::~App()
{
    mainWindow.reset();
}

QString App::resourcesBesideExecutable()
{
    return QDir(applicationDirPath()).filePath(QStringLiteral("../share/diravizi"));
}

void App::start(const QStringList &files, const QString &appSupportFolder)
{
    setQuitOnLastWindowClosed(true);
    auto *menuBar = new MainMenuBar;
    connect(menuBar->about, &QAction::triggered, this, &App::showAbout);
    connect(menuBar->closeWindow, &QAction::triggered, this, [this] {
        if (QWidget *front = activeWindow())
            front->close();
    });
    menuBar->closeWindow->setVisible(false);

    StartUp startUp(appSupportFolder, resourcesBesideExecutable());
    const QString problems = startUp.openLibrary(*themes);
    themes->setWatching(true);

    mainWindow = std::make_unique<MainWindow>(*themes, *dialogs, *pictures, settings.get());
    mainWindow->attachMenuBar(menuBar);
    mainWindow->show();
    if (!problems.isEmpty())
        dialogs->message(problems);
    // Files named on the command line arrive as if the system handed them over.
    if (!files.isEmpty())
        mainWindow->openFiles(files);
}

void App::openFiles(const QStringList &paths)
{
    if (!mainWindow)
        return;
    mainWindow->openFiles(paths);
    mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
    mainWindow->raise();
    mainWindow->activateWindow();
}

void App::showAbout()
{
    (new AboutWindow(*pictures, *dialogs))->show();
}

bool App::event(QEvent *e)
{
    if (e->type() == QEvent::FileOpen) {
        openFiles({static_cast<QFileOpenEvent *>(e)->file()});
        return true;
    }
    return QApplication::event(e);
}
