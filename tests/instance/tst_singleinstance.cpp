#include "instance/singleinstance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using Role = SingleInstance::Role;

namespace {

// A start blocks until it is answered, so it runs in a thread of its own while
// this thread's event loop serves the primary.
Role startInThread(const QString &library, const QString &runtime, const QStringList &files, QString *message,
                   int timeoutMs = 10000)
{
    Role role = Role::Failed;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance other(library, runtime);
        role = other.start(files, message, timeoutMs);
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    return role;
}

// The helper's exit code (-1: it crashed or hung); the event loop runs meanwhile.
int runHelper(const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.setWorkingDirectory(workingFolder);
    QSignalSpy finished(&helper, &QProcess::finished);
    helper.start(QStringLiteral(INSTANCE_HELPER), arguments);
    if (!finished.wait(20000) || helper.exitStatus() != QProcess::NormalExit)
        return -1;
    return helper.exitCode();
}

QByteArray nextLine(QProcess &process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return QByteArray();
    }
    return process.readLine().trimmed();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> root;

    QString path(const QString &relative) const { return root->filePath(relative); }
    QString library() const { return path(QStringLiteral("lib")); }
    QString runtime() const { return path(QStringLiteral("run")); }

private slots:
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("lib")));
    }

    void handOverReachesThePrimary_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected"); // %1: the second start's working folder

        const QStringList one{QStringLiteral("/themes/Dusk.xojo_theme")};
        QTest::newRow("one absolute path") << one << one;
        const QStringList accents{QStringLiteral("/a b/Nuit étoilée.xojo_theme"),
                                  QStringLiteral("/c/Ünï ✓.xojo_theme")};
        QTest::newRow("spaces and accents") << accents << accents;
        const QStringList lineBreak{QStringLiteral("/x/line\nbreak.xojo_theme"),
                                    QStringLiteral("/x/second.xojo_theme")};
        QTest::newRow("a line break in a name") << lineBreak << lineBreak;
        QTest::newRow("relative to the second start's folder")
            << QStringList{QStringLiteral("mine/Dawn.xojo_theme"), QStringLiteral("Noon.xojo_theme")}
            << QStringList{QStringLiteral("%1/mine/Dawn.xojo_theme"), QStringLiteral("%1/Noon.xojo_theme")};
        QTest::newRow("no files: come to the front") << QStringList() << QStringList();
    }

    // Crosses a real process boundary: the helper is the second start.
    void handOverReachesThePrimary()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("cwd")));
        const QString workingFolder = QFileInfo(path(QStringLiteral("cwd"))).canonicalFilePath();
        expected.replaceInStrings(QStringLiteral("%1"), workingFolder);

        SingleInstance primary(library(), runtime());
        QString message;
        QCOMPARE(primary.start({}, &message), Role::Primary);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QSignalSpy received(&primary, &SingleInstance::filesReceived);

        const QStringList helperArguments = QStringList{library(), runtime(), QStringLiteral("hand-over")} + arguments;
        QCOMPARE(runHelper(helperArguments, workingFolder), 0);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), expected);
    }

    void oneProgramPerLibrary_data()
    {
        QTest::addColumn<QString>("spelling"); // of the second start's library, under the test folder
        QTest::addColumn<Role>("expected");

        QTest::newRow("same path") << "lib" << Role::HandedOver;
        QTest::newRow("trailing slash") << "lib/" << Role::HandedOver;
        QTest::newRow("through ..") << "other/../lib" << Role::HandedOver;
        QTest::newRow("through a symbolic link") << "link" << Role::HandedOver;
        QTest::newRow("another library") << "other" << Role::Primary;
        QTest::newRow("a library not created yet") << "missing" << Role::Primary;
    }

    // Both starts are in this process: the second one must not get the lock either.
    void oneProgramPerLibrary()
    {
        QFETCH(QString, spelling);
        QFETCH(Role, expected);
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("other")));
        QVERIFY(QFile::link(library(), path(QStringLiteral("link"))));

        SingleInstance primary(library(), runtime());
        QCOMPARE(primary.start({}), Role::Primary);
        QSignalSpy received(&primary, &SingleInstance::filesReceived);

        const QStringList files{QStringLiteral("/t/Sent.xojo_theme")};
        QString message;
        QCOMPARE(startInThread(path(spelling), runtime(), files, &message), expected);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(received.count(), expected == Role::HandedOver ? 1 : 0);
        if (expected == Role::HandedOver)
            QCOMPARE(received.at(0).at(0).toStringList(), files);
    }

    // The primary's event loop does not run while this thread waits: the files go out but are never taken.
    void noAcknowledgementIsNoHandOver()
    {
        SingleInstance primary(library(), runtime());
        QCOMPARE(primary.start({}), Role::Primary);
        SingleInstance second(library(), runtime());
        QString message;
        QCOMPARE(second.start({QStringLiteral("/t/A.xojo_theme")}, &message, 300), Role::Failed);
        QVERIFY(!message.isEmpty());
    }

    void releasesTheLibraryWhenDestroyed()
    {
        QString lockFile;
        {
            SingleInstance first(library(), runtime());
            QCOMPARE(first.start({}), Role::Primary);
            lockFile = first.lockFilePath();
            QVERIFY(QFile::exists(lockFile));
            QVERIFY(lockFile.startsWith(runtime() + QLatin1Char('/')));
            QVERIFY(QDir(library()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
        QVERIFY(!QFile::exists(lockFile));
        SingleInstance next(library(), runtime());
        QString message;
        QCOMPARE(next.start({}, &message), Role::Primary);
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }

    void crashedHolderIsTakenOver()
    {
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(INSTANCE_HELPER), {library(), runtime(), QStringLiteral("primary")});
        QCOMPARE(nextLine(holder), QByteArray("primary"));

        // The other way round: this process hands over to the helper.
        SingleInstance second(library(), runtime());
        QString message;
        QCOMPARE(second.start({QStringLiteral("/t/A.xojo_theme")}, &message), Role::HandedOver);
        QCOMPARE(QJsonDocument::fromJson(nextLine(holder)).array(), QJsonArray{QStringLiteral("/t/A.xojo_theme")});

        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(second.lockFilePath())); // a killed holder cleans nothing up

        SingleInstance third(library(), runtime());
        QCOMPARE(third.start({}, &message), Role::Primary);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QSignalSpy received(&third, &SingleInstance::filesReceived);
        QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over"), QStringLiteral("/t/B.xojo_theme")}), 0);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/t/B.xojo_theme")});
    }

    void holderThatDoesNotListen_data()
    {
        QTest::addColumn<bool>("quits");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Role>("expected");

        QTest::newRow("never answers") << false << 300 << Role::Failed;
        QTest::newRow("quits while we wait") << true << 20000 << Role::Primary;
    }

    void holderThatDoesNotListen()
    {
        QFETCH(bool, quits);
        QFETCH(int, timeoutMs);
        QFETCH(Role, expected);

        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(INSTANCE_HELPER), {library(), runtime(), QStringLiteral("hold-lock")});
        QCOMPARE(nextLine(holder), QByteArray("locked"));
        if (quits)
            QTimer::singleShot(200, &holder, [&holder] { holder.closeWriteChannel(); });

        QString message;
        const QStringList files{QStringLiteral("/t/A.xojo_theme")};
        QCOMPARE(startInThread(library(), runtime(), files, &message, timeoutMs), expected);
        if (expected == Role::Failed)
            QVERIFY2(message.contains(QString::number(holder.processId())), qPrintable(message));
        holder.closeWriteChannel();
        QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
    }

    void badClientsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("clientCloses");
        QTest::addColumn<bool>("serverCloses");

        QTest::newRow("not JSON") << QByteArray("hello\n") << false << true;
        QTest::newRow("binary noise") << QByteArray("\x00\xff\xfe{\x01\n", 6) << false << true;
        QTest::newRow("JSON, not an object") << QByteArray("[\"/a\"]\n") << false << true;
        QTest::newRow("no files") << QByteArray("{\"version\":1}\n") << false << true;
        QTest::newRow("unknown version") << QByteArray("{\"version\":2,\"files\":[\"/a\"]}\n") << false << true;
        QTest::newRow("files not strings") << QByteArray("{\"version\":1,\"files\":[1]}\n") << false << true;
        QTest::newRow("relative path") << QByteArray("{\"version\":1,\"files\":[\"a.xojo_theme\"]}\n") << false << true;
        QTest::newRow("over the size cap") << QByteArray(SingleInstance::MaxMessageBytes + 1, ' ') << false << true;
        QTest::newRow("half a request, then gone") << QByteArray("{\"version\":1,\"fi") << true << false;
        QTest::newRow("half a request, then silence") << QByteArray("{\"version\":1,\"fi") << false << false;
    }

    // Whatever a client sends, nothing is received from it and later starts still get through.
    void badClientsAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, clientCloses);
        QFETCH(bool, serverCloses);

        SingleInstance primary(library(), runtime());
        QCOMPARE(primary.start({}), Role::Primary);
        QSignalSpy received(&primary, &SingleInstance::filesReceived);

        QLocalSocket bad;
        bad.connectToServer(primary.serverName());
        QVERIFY(bad.waitForConnected(5000));
        QSignalSpy dropped(&bad, &QLocalSocket::disconnected);
        bad.write(bytes);
        if (clientCloses)
            bad.disconnectFromServer();
        if (serverCloses) {
            QVERIFY(dropped.wait(20000));
            QCOMPARE(bad.readAll(), QByteArray()); // no acknowledgement
        }

        const QString after = QStringLiteral("/t/After.xojo_theme");
        QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over"), after}), 0);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{after});
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
