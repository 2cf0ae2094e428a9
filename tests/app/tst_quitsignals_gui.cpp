/*
 * Checks signal handling two ways. A child copy of the built program gets private config, data and
 * temporary folders. The test waits for its address file, sends SIGTERM, SIGINT or SIGHUP, and
 * expects a zero exit with no hidden lock files left. In this process, an App made in main()
 * starts its window, a lightness drag is left half done, and SIGTERM is raised here; the theme
 * file's bytes must stay as they were.
 */
#include "app/app.h"
#include "format/themeformat.h"
#include "library/themelibrary.h"
#include "ui/main/mainwindow.h"
#include "ui/swatches/coloureditor.h"
#include "ui/swatches/colourtrack.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// An empty result for an unreadable file makes the before.isEmpty() check fail instead of
// comparing two empty arrays.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The usual ways of ending a program from outside (kill, Ctrl+C in its
// terminal, the terminal closing) end it as a normal quit does: its lock and
// hand-over address leave the library folder, and a gesture under way is
// dropped, not written.
class TestQuitSignals : public QObject
{
    Q_OBJECT
    QString home;

public:
    explicit TestQuitSignals(const QString &home)
        : home(home)
    {}

private slots:
    void signalEndsTheProgramAsAQuit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheProgramAsAQuit()
    {
        QFETCH(int, signal);
        QTemporaryDir user;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral("data")));
        // The child's temporary folder is the private one and XDG_RUNTIME_DIR is unset, keeping
        // anything it makes away from a real session.
        environment.insert(QStringLiteral("TMPDIR"), user.path());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        program.setProcessEnvironment(environment);
        // The child's output goes straight to the test's own output, which helps when a start
        // fails.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(DIRAVIZI_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const QString library = user.filePath(QStringLiteral("data/Diravizi"));
        const QString lock = library + QStringLiteral("/.diravizi.lock");
        const QString address = library + QStringLiteral("/.diravizi.address");
        // Listening, with its window made: the start is over.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(address), 20000);
        QVERIFY(QFile::exists(lock));
        QTest::qWait(300);

        // kill() returns 0 once the signal has been delivered to the child's process id.
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(20000));
        // Dying from an unhandled signal reports CrashExit, so a normal exit with code 0 shows the
        // program caught the signal and quit by itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(address));
        QVERIFY(!QFile::exists(lock));
        // Hidden files are included, so any leftover whose name starts with .diravizi fails, not
        // only the two named above.
        QCOMPARE(QDir(library).entryList({QStringLiteral(".diravizi*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // In this process, last: the quit it asks for ends nothing here, as no
    // event loop of the application's own runs.
    void gestureUnderWayIsDropped()
    {
        auto &app = *static_cast<App *>(QCoreApplication::instance());
        // The start is expected to log this debug line; QTest also fails the slot if the line
        // never arrives.
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        QVERIFY(app.start({}, home + QStringLiteral("/support")));
        MainWindow *window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const quint64 id = app.library().idAt(1);
        window->selectTheme(id);
        const QString file = app.library().filePath(1);
        const QByteArray before = contents(file);
        QVERIFY(!before.isEmpty());

        auto *editor = window->findChild<ColourEditor *>(QStringLiteral("colourEditor"));
        ColourTrack *track = editor->track(ColourEditor::Channel::Lightness);
        // The value 0.2 presses the left button at its x position and 0.8 moves with the button
        // held. No release is sent, so the drag stays open.
        for (const double value : {0.2, 0.8}) {
            const QPoint where(track->xOf(value), track->height() / 2);
            const QEvent::Type type = value < 0.5 ? QEvent::MouseButtonPress : QEvent::MouseMove;
            QMouseEvent event(type, where, track->mapToGlobal(where),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(track, &event);
        }
        QVERIFY(editor->inGesture());

        // raise() delivers the signal to this process at once, but its effect reaches the editor
        // through the event loop, hence the retried check below.
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_VERIFY(!editor->inGesture());
        // The file is compared byte for byte with its content before the drag.
        QCOMPARE(contents(file), before);
        // The window closing, as the quit goes on, writes nothing either.
        window->close();
        QCOMPARE(contents(file), before);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    App app(argc, argv);
    TestQuitSignals test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignals_gui.moc"
