#include "app.h"

#include "library/library.h"
#include "mainmenubar.h"
#include "model/themes.h"
#include "model/version.h"
#include "ui/about/aboutwindow.h"

#include <QAction>
#include <QDir>
#include <QFileOpenEvent>

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Diravizi"));
    setApplicationDisplayName(QStringLiteral("Diravizi"));
    setApplicationVersion(QLatin1String(Version::text));
    setOrganizationName(QStringLiteral("Zododade"));
    setDesktopFileName(QStringLiteral("com.zododade.diravizi"));
    Library::setResourcesFolder(resourcesBesideExecutable());
}

QString App::resourcesBesideExecutable()
{
    return QDir(applicationDirPath()).filePath(QStringLiteral("../share/diravizi"));
}

void App::Event_Open()
{
    setQuitOnLastWindowClosed(true);
    openLibrary();
}

bool App::openDocument(const QString &path)
{
    if (!Event_OpenDocument(path))
        return false;
    emit themeAdded(Themes::count() - 1);
    return true;
}

bool App::event(QEvent *e)
{
    if (e->type() == QEvent::FileOpen) {
        openDocument(static_cast<QFileOpenEvent *>(e)->file());
        return true;
    }
    return QApplication::event(e);
}

void App::attachMenuHandlers(MainMenuBar *bar)
{
    connect(bar->item(QStringLiteral("AboutItem")), &QAction::triggered, this, &App::_AboutItem_Action);
    QAction *close = bar->item(QStringLiteral("WindowClose"));
    connect(close, &QAction::triggered, this, &App::_WindowClose_Action);
    close->setVisible(false);
}

void App::_AboutItem_Action()
{
    (new AboutWindow)->show();
}

void App::_WindowClose_Action()
{
    if (QWidget *front = activeWindow())
        front->close();
}
