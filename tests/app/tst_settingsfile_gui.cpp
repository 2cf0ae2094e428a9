#include "app/app.h"
#include "ui/main/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString settingsFile = QStringLiteral("Zododade/Diravizi.conf");

bool isFifo(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Puts something of the given kind at the path.
bool plant(const QString &path, const QString &kind)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(path + QStringLiteral(".gone"), path);
    QFile file(kind == QLatin1String("link to a file") ? path + QStringLiteral(".real") : path);
    if (!file.open(QIODevice::WriteOnly) || file.write("[General]\n") < 0)
        return false;
    // Far more than any settings, without the disk it would take.
    if (kind == QLatin1String("large file") && !file.resize(64 << 20))
        return false;
    file.close();
    return kind == QLatin1String("file") || kind == QLatin1String("large file") || QFile::link(file.fileName(), path);
}

} // namespace

// The program's settings file is something Qt would block on (a FIFO) or
// cannot use: the program starts without stored settings and says so.
class TestSettingsFile : public QObject
{
    Q_OBJECT
    QString home;

public:
    explicit TestSettingsFile(const QString &home)
        : home(home)
    {}

private slots:
    // main() made the application over a FIFO: that it got here at all is half the test.
    void startsWithoutStoredSettings()
    {
        const QString fifo = home + QStringLiteral("/config/") + settingsFile;
        QStringList messages;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&messages] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->accept();
            }
        });
        answerer.start(20);

        auto &app = *static_cast<App *>(QCoreApplication::instance());
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        QVERIFY(app.start({}, home + QStringLiteral("/support")));
        answerer.stop();
        QVERIFY(app.window());
        QVERIFY(app.window()->isVisible());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).contains(QDir::toNativeSeparators(fifo)), qPrintable(messages.at(0)));
        QVERIFY(isFifo(fifo)); // left as it was
    }

    void unusableSettingsFiles_data()
    {
        QTest::addColumn<QString>("at"); // under the configuration folder
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unusable");

        QTest::newRow("nothing there") << settingsFile << QString() << false;
        QTest::newRow("a file") << settingsFile << "file" << false;
        QTest::newRow("a link to a file") << settingsFile << "link to a file" << false;
        QTest::newRow("a FIFO") << settingsFile << "fifo" << true;
        QTest::newRow("a folder") << settingsFile << "folder" << true;
        QTest::newRow("a dangling link") << settingsFile << "dangling link" << true;
        QTest::newRow("the organisation's file a FIFO") << QStringLiteral("Zododade.conf") << "fifo" << true;
        QTest::newRow("a file too large to be settings") << settingsFile << "large file" << true;
    }

    void unusableSettingsFiles()
    {
        QFETCH(QString, at);
        QFETCH(QString, kind);
        QFETCH(bool, unusable);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString path = config.filePath(at);
        if (!kind.isEmpty())
            QVERIFY(plant(path, kind));
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QStringList found = App::unusableSettingsFiles();
        qputenv("XDG_CONFIG_HOME", before);
        QCOMPARE(found, unusable ? QStringList{path} : QStringList());
    }
};

int main(int argc, char **argv)
{
    // The user's folders are temporary ones, with a FIFO for the settings file.
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    if (!home.isValid() || !plant(config + QLatin1Char('/') + settingsFile, QStringLiteral("fifo")))
        qFatal("cannot make the FIFO");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));

    // A start that opens the FIFO waits for a writer for ever: fail instead.
    std::signal(SIGALRM, [](int) {
        static const char text[] = "FAIL: hung, the settings FIFO was opened\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(1);
    });
    ::alarm(60);
    App app(argc, argv);
    TestSettingsFile test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfile_gui.moc"
