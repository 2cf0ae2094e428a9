#include "startup.h"

#include "app.h"
#include "mainmenubar.h"
#include "ui/main/mainwindow.h"

std::unique_ptr<MainWindow> startUp(App &app, const QStringList &files)
{
    auto *menuBar = new MainMenuBar;
    app.attachMenuHandlers(menuBar);
    app.Event_Open();

    auto window = std::make_unique<MainWindow>();
    window->setMenuBar(menuBar);
    window->AddMenuHandlers(menuBar);
    QObject::connect(&app, &App::themeAdded, window.get(), &MainWindow::themeAdded);
    window->show();

    // Files named on the command line arrive as if the system handed them over.
    for (const QString &file : files)
        app.openDocument(file);
    return window;
}
