#include "app.h"

#include "editing/themeeditor.h"
#include "ide/idesettings.h"
#include "instance/singleinstance.h"
#include "library/files.h"
#include "library/startup.h"
#include "library/themelibrary.h"
#include "model/version.h"
#include "ui/about/aboutwindow.h"
#include "ui/common/pictures.h"
#include "ui/common/widgetdialogs.h"
#include "ui/main/mainwindow.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
    , dialogs(std::make_unique<WidgetDialogs>())
{
    setApplicationName(QStringLiteral("Diravizi"));
    setApplicationDisplayName(QStringLiteral("Diravizi"));
    setApplicationVersion(QLatin1String(Version::text));
    setOrganizationName(QStringLiteral("Zododade"));
    setDesktopFileName(QStringLiteral("com.zododade.diravizi"));
    // Title bars and window switchers take small sizes; docks show the
    // installed icon the desktop entry names. Decoding the 256 px picture here
    // cost more than all the window's other pictures together.
    QIcon icon;
    for (const int side : {16, 32, 48, 64})
        icon.addFile(resourcesBesideExecutable() + QStringLiteral("/icons/hicolor/%1x%1/apps/diravizi.png").arg(side),
                     QSize(side, side));
    setWindowIcon(icon);
    pictures = std::make_unique<Pictures>(resourcesBesideExecutable());
    // The program's own settings (the window's size and place), apart from
    // the library's preferences file, whose content stays as it is. Qt reads
    // them at once: a file it cannot use is left alone, and the program runs
    // without stored settings.
    const QStringList unusable = unusableSettingsFiles();
    if (unusable.isEmpty()) {
        settings = std::make_unique<QSettings>();
    } else {
        QStringList why;
        for (const QString &path : unusable)
            why << (Files::isRegularFile(path)
                        ? tr("%1 is too large to be settings").arg(QDir::toNativeSeparators(path))
                        : tr("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
        settingsProblem =
            tr("Diravizi's settings (the window's size and place, the simulation chosen) are not kept "
               "this time: %1, so %2 left alone.")
                .arg(why.join(QStringLiteral("; ")), unusable.size() == 1 ? tr("it was") : tr("they were"));
    }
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

QStringList App::unusableSettingsFiles()
{
    QStringList unusable;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Where QSettings looks, in its order: the user's folder, then the system's.
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders << QLibraryInfo::path(QLibraryInfo::SettingsPath);
    folders.removeDuplicates();
    const QString organization = organizationName();
    const QStringList names{organization + QLatin1Char('/') + applicationName() + QStringLiteral(".conf"),
                            organization + QStringLiteral(".conf")};
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &name : names) {
            const QString path = QDir(folder).filePath(name);
            // Read whole at the start: a huge one would cost seconds and
            // gigabytes before the window.
            if (Files::entryExists(path)
                && (!Files::isRegularFile(path) || QFileInfo(path).size() > largestSettingsFile))
                unusable << path;
        }
    }
#endif
    return unusable;
}

bool App::start(const QStringList &files, const QString &appSupportFolder, int *exitCode)
{
    // Two programs on one library would overwrite each other's work: a
    // second start hands its files to the first and ends. The lock lives in
    // the library folder, so taking it makes the folder: a first start is
    // known only before.
    const QString libraryFolder = StartUp::libraryFolderIn(appSupportFolder);
    const bool firstLaunch = !Files::entryExists(libraryFolder);
    instance = std::make_unique<SingleInstance>(libraryFolder);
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
    quitOnSignals();

    setQuitOnLastWindowClosed(true);

    StartUp startUp(appSupportFolder, resourcesBesideExecutable());
    startUp.firstLaunch = firstLaunch;
    QString problems = startUp.prepareLibrary(*themes);
    // The themes are read on another thread while the window is made: with
    // thousands of them, reading is most of the start.
    QFuture<ThemeLibrary::FolderScan> scanning;
    if (problems.isEmpty())
        scanning = QtConcurrent::run([folder = themes->folder()] { return ThemeLibrary::scanFolder(folder); });

    editor = std::make_unique<ThemeEditor>(*themes);
    mainWindow = std::make_unique<MainWindow>(*editor, *dialogs, *pictures, settings.get());
    connect(mainWindow.get(), &MainWindow::aboutRequested, this, &App::showAbout);
    if (IdeSettings::isAvailable())
        mainWindow->setIdeSettings([] { return IdeSettings::system(); });
    if (scanning.isValid())
        problems = describeProblems(themes->adopt(scanning.result()));
    mainWindow->show();
    // Others' changes are followed from the first event on; the first paint
    // does not wait for the watch.
    QTimer::singleShot(0, themes.get(), [this] { themes->setWatching(true); });
    if (!problems.isEmpty())
        dialogs->message(problems);
    if (!settingsProblem.isEmpty())
        dialogs->message(settingsProblem);
    // Files named on the command line arrive as if the system handed them over.
    if (!files.isEmpty())
        mainWindow->openFiles(files);
    return true;
}

namespace {
#ifdef Q_OS_UNIX
// Written to by the signal handler, which may do little else; read by the
// event loop.
int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}
#endif
} // namespace

void App::quitOnSignals()
{
#ifdef Q_OS_UNIX
    // Ended from outside (kill, Ctrl+C in its terminal, the terminal
    // closing): a quit as from the menu, so that the lock and the address
    // leave the library folder; a colour being dragged is dropped, not
    // written, as the user did not let go.
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    for (const int fd : signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (mainWindow)
            mainWindow->dropGesture();
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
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
