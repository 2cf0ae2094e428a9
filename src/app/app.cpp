#include "app.h"

#include "instance/singleinstance.h"
#include "editing/themeeditor.h"
#include "library/startup.h"
#include "library/themelibrary.h"
#include "model/version.h"
#include "ui/about/aboutwindow.h"
#include "ui/common/pictures.h"
#include "ui/common/widgetdialogs.h"
#include "ui/main/mainwindow.h"

#include <QDebug>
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

bool App::start(const QStringList &files, const QString &appSupportFolder, int *exitCode)
{
    // Two programs on one library would overwrite each other's work: a
    // second start hands its files to the first and ends.
    instance = std::make_unique<SingleInstance>(StartUp::libraryFolderIn(appSupportFolder));
    QString problem;
    switch (instance->start(files, &problem)) {
    case SingleInstance::Role::HandedOver:
        if (exitCode)
            *exitCode = 0;
        return false;
    case SingleInstance::Role::Failed:
        dialogs->message(problem);
        if (exitCode)
            *exitCode = 1;
        return false;
    case SingleInstance::Role::Primary:
        if (!problem.isEmpty())
            qWarning().noquote() << problem;
        break;
    }
    connect(instance.get(), &SingleInstance::filesReceived, this, &App::openFiles);

    setQuitOnLastWindowClosed(true);

    StartUp startUp(appSupportFolder, resourcesBesideExecutable());
    const QString problems = startUp.openLibrary(*themes);
    themes->setWatching(true);

    editor = std::make_unique<ThemeEditor>(*themes);
    mainWindow = std::make_unique<MainWindow>(*editor, *dialogs, *pictures, settings.get());
    connect(mainWindow.get(), &MainWindow::aboutRequested, this, &App::showAbout);
    mainWindow->show();
    if (!problems.isEmpty())
        dialogs->message(problems);
    // Files named on the command line arrive as if the system handed them over.
    if (!files.isEmpty())
        mainWindow->openFiles(files);
    return true;
}

void App::openFiles(const QStringList &paths)
{
    if (!mainWindow)
        return;
    if (!paths.isEmpty())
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
