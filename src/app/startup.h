#pragma once

#include <QStringList>
#include <memory>

class App;
class MainWindow;

// Brings the program up in its order: menu bar, preferences and library,
// main window, then the theme files named on the command line. The window is
// shown; the caller runs the event loop.
std::unique_ptr<MainWindow> startUp(App &app, const QStringList &files);
