#pragma once

#include <QApplication>
#include <memory>

class MainWindow;
class Pictures;
class QSettings;
class SingleInstance;
class ThemeEditor;
class ThemeLibrary;
class WidgetDialogs;

// The application object: brings the program up in its order (menu bar,
// preferences and library, the window, then the files named on the command
// line) and owns what the windows are handed.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // appSupportFolder: where the library folder lives (empty: the user's
    // application-data folder). Shows the window and returns true; the caller
    // runs the loop. False when the program is already running on that
    // library: the files went to it, and this one ends with *exitCode.
    bool start(const QStringList &files, const QString &appSupportFolder = QString(), int *exitCode = nullptr);

    // share/diravizi beside bin/, in the build tree and installed alike.
    static QString resourcesBesideExecutable();

    // The files the program's settings are read from (where Qt keeps them in
    // files: Linux and other Unixes) that are there but are not regular files,
    // or are too large to be settings. Qt would open them, and a FIFO would
    // block the start for ever; it reads them whole.
    static QStringList unusableSettingsFiles();
    // Far more than the settings ever hold (a few hundred bytes).
    static constexpr qint64 largestSettingsFile = 1 << 20;

    ThemeLibrary &library() const { return *themes; }
    MainWindow *window() const { return mainWindow.get(); }

    // A new About window, not modal, each time; it deletes itself when closed.
    void showAbout();
    // Theme files handed over by the system: shown, and the window comes forward.
    void openFiles(const QStringList &paths);

protected:
    bool event(QEvent *e) override;

private:
    // SIGTERM, SIGINT and SIGHUP end the program as a quit does.
    void quitOnSignals();

    std::unique_ptr<WidgetDialogs> dialogs;
    std::unique_ptr<Pictures> pictures;
    std::unique_ptr<QSettings> settings; // none when its file cannot be used
    QString settingsProblem;
    std::unique_ptr<ThemeLibrary> themes;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<ThemeEditor> editor;
    std::unique_ptr<MainWindow> mainWindow;
};
