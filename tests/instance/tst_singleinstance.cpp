/*
 * Tests SingleInstance, which lets one program hold a library folder through a lock file and a
 * local socket, and hands any later start's files to that holder. start returns Primary when it
 * takes the lock and listens, HandedOver once a holder acknowledged the files, or Failed with a
 * message naming what is in the way. Later starts run in a worker thread, so this thread's event
 * loop serves the primary, or in instancehelper, whose exit codes 0, 1 and 2 mean HandedOver,
 * Failed and Primary. init gives each test row a fresh temporary root.
 */
#include "instance/singleinstance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using Role = SingleInstance::Role;

namespace {

// A start blocks until it is answered, so it runs in a thread of its own while
// this thread's event loop serves the primary.
Role startInThread(const QString &library, const QString &runtime, const QStringList &files, QString *message,
                   int timeoutMs = 10000)
{
    // Written by the worker thread and read only after wait() below, so no two threads touch it at
    // once.
    Role role = Role::Failed;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The second instance is built inside the worker, so its sockets belong to that thread and
        // not to the one serving the primary.
        SingleInstance other(library, runtime);
        role = other.start(files, message, timeoutMs);
    }));
    QEventLoop loop;
    // Queued, so quit is delivered through this thread's loop. If the thread finishes before exec
    // starts, the event waits in the queue and still ends the loop, so the loop cannot hang.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    // Makes sure the thread has fully ended before role is read and the QThread is destroyed.
    thread->wait();
    return role;
}

// The helper's exit code (-1: it crashed or hung); the event loop runs meanwhile.
// *errors, when asked for, gets what it wrote to standard error.
int runHelper(const QStringList &arguments, const QString &workingFolder = QString(),
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
              QByteArray *errors = nullptr)
{
    QProcess helper;
    // When errors are wanted, only standard output is forwarded and standard error is kept for
    // reading. Otherwise both go straight to the test's output.
    helper.setProcessChannelMode(errors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
    helper.setWorkingDirectory(workingFolder);
    helper.setProcessEnvironment(environment);
    QSignalSpy finished(&helper, &QProcess::finished);
    helper.start(QStringLiteral(INSTANCE_HELPER), arguments);
    // Waiting on the spy runs this thread's event loop, so a primary in this process can answer
    // the helper meanwhile. A helper that takes more than 20 s counts as hung.
    const bool ended = finished.wait(20000);
    if (errors)
        *errors = helper.readAllStandardError();
    // A crash, a kill or a timeout all give -1, which no exit code of the helper can match.
    if (!ended || helper.exitStatus() != QProcess::NormalExit)
        return -1;
    return helper.exitCode();
}

QByteArray nextLine(QProcess &process)
{
    // A read may bring only part of a line, so the loop keeps waiting until a whole line is there.
    // Ten seconds of silence give an empty result, so a comparison fails instead of the test
    // hanging.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return QByteArray();
    }
    return process.readLine().trimmed();
}

// The way a runtime folder must be: its user's alone.
bool makePrivateFolder(const QString &path)
{
    // Mode 0700: only the owner may list, create or enter.
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool makeOpenFolder(const QString &path)
{
    // chmod sets 0755 after mkdir because the umask could strip bits from the mode mkdir is given.
    // Others may then list and enter the folder, but not write to it.
    return QDir().mkdir(path) && ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Other users can be played only by root.
constexpr uid_t Nobody = 65534;
bool canPlayAnotherUser()
{
    // Only an effective user id of 0 may chown files to another user or switch users, which the
    // tests that use Nobody need.
    return ::geteuid() == 0;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> root;

    // Every path the tests use lies under the fresh root. lib and tmp are made by init; run is
    // left to start or to the test.
    QString path(const QString &relative) const { return root->filePath(relative); }
    QString library() const { return path(QStringLiteral("lib")); }
    QString runtime() const { return path(QStringLiteral("run")); }

    // A start elsewhere: its $XDG_RUNTIME_DIR (under the test folder; empty:
    // none), and a temporary folder of the test's own.
    QProcessEnvironment environment(const QString &xdgRuntime = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TMPDIR points into the test folder, so any fallback runtime folder a start makes lands
        // where the tests can inspect it and where it is cleaned up.
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        if (xdgRuntime.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(xdgRuntime));
        return env;
    }

private slots:
    void init()
    {
        // Runs before every test function and every data row. Replacing root deletes the previous
        // tree, so no lock, socket or folder from an earlier row is seen.
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("lib")));
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("tmp")));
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
        // Even with no files, the primary still gets one filesReceived, with an empty list.
        QTest::newRow("no files: come to the front") << QStringList() << QStringList();
    }

    // Crosses a real process boundary: the helper is the second start.
    void handOverReachesThePrimary()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("cwd")));
        // The canonical path resolves links in the temporary folder's path. The helper then works
        // in exactly the folder the expected absolute paths are built from.
        const QString workingFolder = QFileInfo(path(QStringLiteral("cwd"))).canonicalFilePath();
        expected.replaceInStrings(QStringLiteral("%1"), workingFolder);

        SingleInstance primary(library(), runtime());
        QString message;
        // No timeout given: the start uses its default.
        QCOMPARE(primary.start({}, &message), Role::Primary);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // The spy starts after start, so it counts only what the helper hands over.
        QSignalSpy received(&primary, &SingleInstance::filesReceived);

        const QStringList helperArguments = QStringList{library(), runtime(), QStringLiteral("hand-over")} + arguments;
        // Exit code 0 means the helper got HandedOver; runHelper runs this thread's loop
        // meanwhile, so the primary can answer.
        QCOMPARE(runHelper(helperArguments, workingFolder), 0);
        // Exactly one signal per hand-over, whatever the number of files.
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), expected);
    }

    void oneProgramPerLibrary_data()
    {
        QTest::addColumn<QString>("spelling"); // of the second start's library, under the test folder
        QTest::addColumn<Role>("expected");

        QTest::newRow("same path") << "lib" << Role::HandedOver;
        QTest::newRow("trailing slash") << "lib/" << Role::HandedOver;
        // Each of the first four spellings resolves to the same folder as lib, so the second start
        // must find the first one's lock and hand over.
        QTest::newRow("through ..") << "other/../lib" << Role::HandedOver;
        QTest::newRow("through a symbolic link") << "link" << Role::HandedOver;
        QTest::newRow("another library") << "other" << Role::Primary;
        // A folder that does not exist cannot resolve to lib, so it gets a lock of its own and
        // becomes Primary too.
        QTest::newRow("a library not created yet") << "missing" << Role::Primary;
    }

    // Both starts are in this process: the second one must not get the lock either.
    void oneProgramPerLibrary()
    {
        QFETCH(QString, spelling);
        QFETCH(Role, expected);
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("other")));
        // link is a symbolic link to lib, used by the row through a symbolic link.
        QVERIFY(QFile::link(library(), path(QStringLiteral("link"))));

        SingleInstance primary(library(), runtime());
        QCOMPARE(primary.start({}), Role::Primary);
        QSignalSpy received(&primary, &SingleInstance::filesReceived);

        const QStringList files{QStringLiteral("/t/Sent.xojo_theme")};
        QString message;
        // start blocks until answered, so it runs in a worker thread while this thread's loop
        // serves the primary.
        QCOMPARE(startInThread(path(spelling), runtime(), files, &message), expected);
        // Both outcomes, handing over and becoming a separate primary, come with no message.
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
        // With 300 ms and no event loop running in this thread, no acknowledgement can come. The
        // start must report Failed, not HandedOver.
        QCOMPARE(second.start({QStringLiteral("/t/A.xojo_theme")}, &message, 300), Role::Failed);
        QVERIFY(!message.isEmpty());
    }

    void releasesTheLibraryWhenDestroyed()
    {
        QString lockFile;
        {
            SingleInstance first(library(), runtime());
            QCOMPARE(first.start({}), Role::Primary);
            // The lock lies directly in the library's canonical folder, as the next comparison
            // checks.
            lockFile = first.lockFilePath();
            QVERIFY(QFile::exists(lockFile));
            QCOMPARE(QFileInfo(lockFile).path(), QFileInfo(library()).canonicalFilePath());
            // Besides the lock, the primary keeps an address file in the library, which the
            // destructor must also remove.
            QVERIFY(QFile::exists(first.addressFilePath()));
        }
        // Nothing is left in the library.
        QVERIFY(QDir(library()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        SingleInstance next(library(), runtime());
        QString message;
        // A new start after destruction becomes Primary with no message, because nothing stale is
        // left to take over.
        QCOMPARE(next.start({}, &message), Role::Primary);
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }

    void crashedHolderIsTakenOver()
    {
        QProcess holder;
        // Only standard error is forwarded; standard output stays readable through nextLine.
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(INSTANCE_HELPER), {library(), runtime(), QStringLiteral("primary")});
        QCOMPARE(nextLine(holder), QByteArray("primary"));

        // The other way round: this process hands over to the helper.
        SingleInstance second(library(), runtime());
        QString message;
        // Here this thread is the second start. It can block without a worker thread, because the
        // primary runs its loop in its own process.
        QCOMPARE(second.start({QStringLiteral("/t/A.xojo_theme")}, &message), Role::HandedOver);
        // The helper prints each received list as one compact JSON line.
        QCOMPARE(QJsonDocument::fromJson(nextLine(holder)).array(), QJsonArray{QStringLiteral("/t/A.xojo_theme")});

        // kill gives no chance to clean up, which is the point: the lock file stays behind.
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(second.lockFilePath())); // a killed holder cleans nothing up

        SingleInstance third(library(), runtime());
        // A lock whose holder is dead is taken over silently: Primary with an empty message.
        QCOMPARE(third.start({}, &message), Role::Primary);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QSignalSpy received(&third, &SingleInstance::filesReceived);
        // The new primary must also serve hand-overs, not just hold the lock.
        QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over"), QStringLiteral("/t/B.xojo_theme")}), 0);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/t/B.xojo_theme")});
    }

    void holderThatDoesNotListen_data()
    {
        QTest::addColumn<bool>("quits");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Role>("expected");

        // The holder keeps the lock but never listens, so a 300 ms start can only fail.
        QTest::newRow("never answers") << false << 300 << Role::Failed;
        // Closing the holder's input makes it let go of the lock and exit. A start with 20 s of
        // patience then becomes Primary.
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
        if (expected == Role::Failed) {
            // The failure message names the holder's process id and the lock's path, so the user
            // can find what blocks the start.
            QVERIFY2(message.contains(QString::number(holder.processId())), qPrintable(message));
            const QString lockFile = SingleInstance(library(), runtime()).lockFilePath();
            QVERIFY2(message.contains(QDir::toNativeSeparators(lockFile)), qPrintable(message));
        }
        // Ends the holder in both rows. In the quits row it has already ended, as the next check
        // allows.
        holder.closeWriteChannel();
        QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
        // Exit code 0 shows the holder left by its input closing, not by a crash.
        QCOMPARE(holder.exitCode(), 0);
    }

    // A lock that names no live process was left behind; one that is not a file is named to the user.
    void leftOverLockIsTakenOver_data()
    {
        // file, unreadable, folder or fifo, prepared at the lock's path below.
        QTest::addColumn<QString>("kind"); // of what is at the lock's path
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("refused");

        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        const QString file = QStringLiteral("file");
        QTest::newRow("an empty file") << file << QByteArray() << false;
        QTest::newRow("noise") << file << QByteArray("\x00\xff\x01zz", 5) << false;
        // Content naming a process that is not running counts as left behind, so the start takes
        // it over.
        QTest::newRow("names process 0") << file << QByteArray("0\nDiravizi\n" + host + '\n') << false;
        QTest::newRow("names a process that cannot exist")
            << file << QByteArray("2147483647\nDiravizi\n" + host + '\n') << false;
        // A file with all permissions removed cannot be read, yet it is still taken over.
        QTest::newRow("empty and unreadable") << "unreadable" << QByteArray() << false;
        // A folder or a FIFO at the lock's path is not taken over: the start fails and names the
        // path.
        QTest::newRow("a folder") << "folder" << QByteArray() << true;
        QTest::newRow("a FIFO") << "fifo" << QByteArray() << true;
    }

    // The later start runs in the helper, so that a start that hangs fails instead of blocking the test.
    void leftOverLockIsTakenOver()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, refused);

        const QString lockFile = SingleInstance(library(), runtime()).lockFilePath();
        // Makes sure the folder that holds the lock exists before something is planted in it.
        QVERIFY(QDir().mkpath(QFileInfo(lockFile).path()));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lockFile + QStringLiteral("/inside")));
        } else if (kind == QLatin1String("fifo")) {
            // A FIFO has mode 0600. An open of it for reading could block, which is why the start
            // runs in the helper under runHelper's 20 s cap.
            QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
        } else {
            QVERIFY(write(lockFile, content));
            if (kind == QLatin1String("unreadable"))
                QVERIFY(QFile::setPermissions(lockFile, {}));
        }

        QByteArray errors;
        const int code = runHelper({library(), runtime(), QStringLiteral("hand-over")}, QString(),
                                   QProcessEnvironment::systemEnvironment(), &errors);
        // Exit code 2 is Primary, taken over; exit code 1 is Failed, refused.
        QCOMPARE(code, refused ? 1 : 2);
        if (refused)
            QVERIFY2(errors.contains(QFile::encodeName(QDir::toNativeSeparators(lockFile))), errors.constData());
    }

    // A holder that is alive still holds its lock when someone empties the file: no second program.
    void emptiedLockOfALiveHolderIsKept()
    {
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(INSTANCE_HELPER), {library(), runtime(), QStringLiteral("hold-lock")});
        QCOMPARE(nextLine(holder), QByteArray("locked"));
        const QString lockFile = SingleInstance(library(), runtime()).lockFilePath();
        // Empties the lock file while the holder still holds the lock.
        QVERIFY(write(lockFile, QByteArray()));

        QByteArray errors;
        // The holder is alive, so the start fails even though the file no longer names it.
        QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over")}, QString(),
                           QProcessEnvironment::systemEnvironment(), &errors),
                 1);
        // The failure names the lock's path.
        QVERIFY2(errors.contains(QFile::encodeName(QDir::toNativeSeparators(lockFile))), errors.constData());
        // The emptied lock file is kept, not removed or replaced.
        QVERIFY(QFile::exists(lockFile));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    void oneProgramWhereverItStarts_data()
    {
        QTest::addColumn<QString>("firstRuntime"); // $XDG_RUNTIME_DIR under the test folder ("": none)
        QTest::addColumn<QString>("secondRuntime");
        QTest::addColumn<QString>("secondLibrary");

        const QString run1 = QStringLiteral("run1");
        const QString none;
        const QString lib = QStringLiteral("lib");
        // First and second start see different $XDG_RUNTIME_DIR values, none, or a link to the
        // same folder. They must still meet at one primary.
        QTest::newRow("second without a runtime folder (ssh, cron)") << run1 << none << lib;
        QTest::newRow("first without a runtime folder") << none << run1 << lib;
        QTest::newRow("second through a linked runtime folder") << run1 << QStringLiteral("runlink") << lib;
        QTest::newRow("another runtime folder (su)") << run1 << QStringLiteral("run2") << lib;
        QTest::newRow("library through a link, no runtime folder") << run1 << none << QStringLiteral("liblink");
    }

    // Both starts are real processes with their own surroundings: exactly one holds the library.
    void oneProgramWhereverItStarts()
    {
        QFETCH(QString, firstRuntime);
        QFETCH(QString, secondRuntime);
        QFETCH(QString, secondLibrary);
        // Runtime folders must be private, so both are made with mode 0700.
        QVERIFY(makePrivateFolder(path(QStringLiteral("run1"))));
        QVERIFY(makePrivateFolder(path(QStringLiteral("run2"))));
        QVERIFY(QFile::link(path(QStringLiteral("run1")), path(QStringLiteral("runlink"))));
        QVERIFY(QFile::link(library(), path(QStringLiteral("liblink"))));

        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.setProcessEnvironment(environment(firstRuntime));
        // An empty runtime argument makes the start choose its folder from its environment.
        first.start(QStringLiteral(INSTANCE_HELPER), {library(), QString(), QStringLiteral("primary")});
        QCOMPARE(nextLine(first), QByteArray("primary"));

        const QString sent = QStringLiteral("/t/A.xojo_theme");
        // Exit code 0: the second start found the first one whatever its own runtime folder, or
        // the spelling of the library path, was.
        QCOMPARE(runHelper({path(secondLibrary), QString(), QStringLiteral("hand-over"), sent}, QString(),
                           environment(secondRuntime)),
                 0);
        // The first process received the file, so the two starts did not both become primaries.
        QCOMPARE(QJsonDocument::fromJson(nextLine(first)).array(), QJsonArray{sent});
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }

    void busyPrimary_data()
    {
        QTest::addColumn<int>("busyMs");
        QTest::addColumn<int>("patienceMs"); // of the later start
        QTest::addColumn<bool>("handedOver");

        // The primary sleeps before its loop runs, so a request arriving then waits unanswered.
        // The later start gives up after 500 ms, long before the primary wakes.
        QTest::newRow("busy past the later start's patience") << 3000 << 500 << false;
        // Here the primary wakes after 300 ms, well within the start's 10 s.
        QTest::newRow("busy, but answers in time") << 300 << 10000 << true;
    }

    // A later start that gave up must not have its files opened after all.
    void busyPrimary()
    {
        QFETCH(int, busyMs);
        QFETCH(int, patienceMs);
        QFETCH(bool, handedOver);

        QProcess primary;
        primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The busy time is passed to the helper, which sleeps that long after printing primary.
        primary.start(QStringLiteral(INSTANCE_HELPER),
                      {library(), runtime(), QStringLiteral("primary"), QString::number(busyMs)});
        QCOMPARE(nextLine(primary), QByteArray("primary"));

        const QString gaveUp = QStringLiteral("/t/A.xojo_theme");
        SingleInstance second(library(), runtime());
        QString message;
        // Failed, not HandedOver, when patience runs out first.
        QCOMPARE(second.start({gaveUp}, &message, patienceMs), handedOver ? Role::HandedOver : Role::Failed);
        // A message appears exactly when the start failed.
        QCOMPARE(message.isEmpty(), handedOver);
        if (!handedOver) {
            // Once free again, the primary takes a later start's files, and only those.
            const QString later = QStringLiteral("/t/B.xojo_theme");
            SingleInstance third(library(), runtime());
            // The third start has enough patience to outlast the rest of the busy time.
            QCOMPARE(third.start({later}, &message, 20000), Role::HandedOver);
            // The next line the primary prints is B alone: A's request, queued while it was busy,
            // was never delivered.
            QCOMPARE(QJsonDocument::fromJson(nextLine(primary)).array(), QJsonArray{later});
        } else {
            // In time, the first start's file does arrive.
            QCOMPARE(QJsonDocument::fromJson(nextLine(primary)).array(), QJsonArray{gaveUp});
        }
        primary.kill();
        QVERIFY(primary.waitForFinished(10000));
    }

    void listensOnlyWhereNoOneElseCan_data()
    {
        QTest::addColumn<QString>("planted"); // at the socket's path before the start
        QTest::addColumn<bool>("refused");

        // Rows name what is put at the socket's path before start.
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("a socket left by a program that is gone") << "dead socket" << false;
        QTest::newRow("a socket another process of ours listens on") << "socket" << true;
        QTest::newRow("a symbolic link") << "link" << true;
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("a socket of another user") << "other's socket" << true;
    }

    void listensOnlyWhereNoOneElseCan()
    {
        QFETCH(QString, planted);
        QFETCH(bool, refused);
        if (planted == QLatin1String("other's socket") && !canPlayAnotherUser())
            QSKIP("Only root can leave a socket of another user.");
        // The runtime folder is made private first, so only what each row plants differs.
        QVERIFY(makePrivateFolder(runtime()));
        SingleInstance primary(library(), runtime());
        // serverName gives the socket's full path, which must lie inside the runtime folder.
        const QString socket = primary.serverName();
        QVERIFY2(socket.startsWith(runtime() + QLatin1Char('/')), qPrintable(socket));

        QProcess squatter;
        squatter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Rows ending in socket plant a real listening socket through the helper, which listens
        // with no lock.
        if (planted.endsWith(QLatin1String("socket"))) {
            squatter.start(QStringLiteral(INSTANCE_HELPER), {library(), runtime(), QStringLiteral("listen"), socket});
            QCOMPARE(nextLine(squatter), QByteArray("listening"));
            if (planted.startsWith(QLatin1String("other")))
                QCOMPARE(::lchown(QFile::encodeName(socket).constData(), Nobody, Nobody), 0);
            if (planted.startsWith(QLatin1String("dead"))) {
                // Killing the helper leaves its socket file behind with nobody listening. The
                // start may replace that and become Primary.
                squatter.kill(); // its socket stays behind
                QVERIFY(squatter.waitForFinished(10000));
                QVERIFY(QFileInfo::exists(socket));
            }
        } else if (planted == QLatin1String("link")) {
            QVERIFY(makePrivateFolder(path(QStringLiteral("elsewhere"))));
            // The link points to a path in another private folder where nothing exists. The start
            // must refuse it rather than follow it.
            QVERIFY(QFile::link(path(QStringLiteral("elsewhere/socket")), socket));
        } else if (planted == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(socket + QStringLiteral("/inside")));
        } else if (planted == QLatin1String("file")) {
            QVERIFY(write(socket, "not a socket\n"));
        }

        QString message;
        const Role role = primary.start({}, &message);
        if (refused) {
            QCOMPARE(role, Role::Failed);
            QVERIFY2(message.contains(QDir::toNativeSeparators(socket)), qPrintable(message));
            // exists follows links, and this link's target does not exist, so isSymLink is what
            // shows the link was left in place.
            QVERIFY(QFileInfo(socket).isSymLink() || QFileInfo::exists(socket)); // left alone
        } else {
            QCOMPARE(role, Role::Primary);
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QSignalSpy received(&primary, &SingleInstance::filesReceived);
            // A start that became Primary must be reachable at its socket, not only hold the lock.
            QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over"), QStringLiteral("/t/A.xojo_theme")}),
                     0);
            QCOMPARE(received.count(), 1);
        }
        // Live squatters are stopped here; a dead one has already ended.
        if (squatter.state() != QProcess::NotRunning) {
            squatter.kill();
            QVERIFY(squatter.waitForFinished(10000));
            // The squatter printed nothing after listening, so no client sent it a line.
            QCOMPARE(squatter.readAllStandardOutput(), QByteArray()); // handed nothing
        }
    }

    void listensInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("given");  // the runtime folder the start is given ("": the default)
        QTest::addColumn<QString>("xdg");    // $XDG_RUNTIME_DIR ("": none)
        // %1 is replaced by the user id below, so the folder is the fallback's exact name.
        QTest::addColumn<QString>("folder"); // prepared beforehand; %1: the user id
        QTest::addColumn<QString>("as");     // "open": others may enter it; "link": a link to a private folder
        QTest::addColumn<bool>("refused");

        const QString fallback = QStringLiteral("tmp/diravizi-%1");
        const QString run = QStringLiteral("run");
        const QString xdg = QStringLiteral("xdg");
        const QString none;
        const QString open = QStringLiteral("open");
        const QString link = QStringLiteral("link");
        QTest::newRow("given, made here") << run << none << run << none << false;
        QTest::newRow("given, open to others") << run << none << run << open << true;
        QTest::newRow("no runtime folder: a private one, made here") << none << none << fallback << none << false;
        // Another local user may make that folder first in the shared temporary
        // folder: a fresh one of our own is used instead, never refusing to start.
        QTest::newRow("no runtime folder: the private one is open to others")
            << none << none << fallback << open << false;
        // The fallback rows with a folder that is open, a link or another user's never refuse: a
        // fresh private folder of its own is used instead.
        QTest::newRow("no runtime folder: the private one is a link") << none << none << fallback << link << false;
        QTest::newRow("no runtime folder: the private one is another user's")
            << none << none << fallback << QStringLiteral("other's") << false;
        QTest::newRow("runtime folder through a link") << none << xdg << xdg << link << false;
        // An open $XDG_RUNTIME_DIR is not refused either: the private fallback is used instead.
        QTest::newRow("runtime folder open to others: the private one instead") << none << xdg << xdg << open << false;
    }

    void listensInAPrivateFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, xdg);
        QFETCH(QString, folder);
        QFETCH(QString, as);
        QFETCH(bool, refused);
        if (as == QLatin1String("other's") && !canPlayAnotherUser())
            QSKIP("Only root can make a folder of another user.");
        // With user id 1000, the fallback row's %1 gives the fallback name ending in -1000 under
        // the test's tmp folder.
        folder = path(folder.contains(QLatin1String("%1")) ? folder.arg(SingleInstance::currentUser()) : folder);
        if (as == QLatin1String("open")) {
            QVERIFY(makeOpenFolder(folder));
        } else if (as == QLatin1String("other's")) {
            QVERIFY(makePrivateFolder(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody), 0);
        } else if (as == QLatin1String("link")) {
            QVERIFY(makePrivateFolder(path(QStringLiteral("target"))));
            // folder becomes a link to a private folder, so its mode looks right but it is a link.
            QVERIFY(QFile::link(path(QStringLiteral("target")), folder));
        }

        QByteArray errors;
        // An empty given runtime argument makes the helper use its default.
        const QStringList arguments{library(), given.isEmpty() ? QString() : path(given), QStringLiteral("hand-over")};
        // Exit code 1 means refused; exit code 2 means the start became Primary.
        QCOMPARE(runHelper(arguments, QString(), environment(xdg), &errors), refused ? 1 : 2);
        if (refused)
            QVERIFY2(errors.contains(QFile::encodeName(QDir::toNativeSeparators(folder))), errors.constData());
        else if (!as.isEmpty()) // nothing was put into it
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // What the fresh folder held went with the program.
        QVERIFY(QDir(path(QStringLiteral("tmp")))
                    .entryList({QStringLiteral("diravizi-%1-*").arg(SingleInstance::currentUser())}, QDir::AllEntries)
                    .isEmpty());
    }

    // Others who may write into the library folder could plant a lock there
    // that keeps every start out: such a folder is refused, saying why.
    void sharedLibraryFolderIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("another"); // the folder belongs to another user, or its group is another's

        // In the first two rows any user may write, so even a folder of our own is shared; the
        // sticky bit does not help.
        QTest::newRow("every user may write") << 0777 << false;
        QTest::newRow("every user may write, sticky") << 01777 << false;
        // Mode 0755 but owned by Nobody: another user controls the folder.
        QTest::newRow("another user's folder") << 0755 << true;
        // Group write, with the group given to Nobody below.
        QTest::newRow("another group may write") << 0775 << true;
        QTest::newRow("ours alone") << 0755 << false;
    }
    void sharedLibraryFolderIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, another);
        if (another && !canPlayAnotherUser())
            QSKIP("Only root can give a folder to another user.");
        // Applies the row's mode to the library folder itself.
        QCOMPARE(::chmod(QFile::encodeName(library()).constData(), mode_t(mode)), 0);
        if (another)
            QCOMPARE(::chown(QFile::encodeName(library()).constData(), mode & 020 ? ::geteuid() : Nobody, Nobody), 0);
        // Any group or other write bit shares the folder: 0777 & 022 is 022 and 0775 & 022 is 020,
        // both shared, while 0755 & 022 is 0.
        const bool shared = another || (mode & 022) != 0;
        SingleInstance instance(library(), runtime());
        QString message;
        // A refusal must come within the 3 s given, not after waiting on a lock.
        QCOMPARE(instance.start({}, &message, 3000), shared ? Role::Failed : Role::Primary);
        if (shared) {
            QVERIFY2(message.contains(QDir::toNativeSeparators(library())), qPrintable(message));
            // The message names the folder and gives other users as the reason.
            QVERIFY2(message.contains(QLatin1String("other users")), qPrintable(message));
            // A refused start creates nothing in the library, neither lock nor address file.
            QVERIFY(QDir(library()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        } else {
            QVERIFY2(message.isEmpty(), qPrintable(message));
        }
    }

    // A lock that is not a Diravizi's of this user (planted, or left by a
    // process that has no hold on it) keeps no start out: it is taken over,
    // with a note.
    void lockThatIsNotOursIsTakenOver_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("noted"); // Qt itself may take over a lock naming a process of another name
        // The lock names process 1, which exists but holds no lock, or this test process, which is
        // alive and holds no lock either.
        QTest::newRow("names process 1, which holds no lock") << "pid 1" << false;
        QTest::newRow("names this live process, which holds no lock") << "this process" << true;
        QTest::newRow("another user's file") << "other's" << true;
    }
    void lockThatIsNotOursIsTakenOver()
    {
        QFETCH(QString, lock);
        QFETCH(bool, noted);
        if (lock == QLatin1String("other's") && !canPlayAnotherUser())
            QSKIP("Only root can make a file of another user.");
        const QString lockFile = SingleInstance(library(), runtime()).lockFilePath();
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        // The pid written is 1 or this test's own.
        const qint64 pid = lock == QLatin1String("pid 1") ? 1 : QCoreApplication::applicationPid();
        // The lock's content is a process id, a program name and a host, one per line, with the
        // name deliberately not the helper's.
        QVERIFY(write(lockFile, QByteArray::number(pid) + "\ntst_singleinstance\n" + host + '\n'));
        // The file given to Nobody is planted by another user, whatever its content says.
        if (lock == QLatin1String("other's"))
            QCOMPARE(::chown(QFile::encodeName(lockFile).constData(), Nobody, Nobody), 0);

        QByteArray errors;
        // Exit code 2: the helper took the lock over and became Primary.
        QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over")}, QString(),
                           QProcessEnvironment::systemEnvironment(), &errors),
                 2);
        if (noted)
            QVERIFY2(errors.contains(QFile::encodeName(QDir::toNativeSeparators(lockFile))), errors.constData());
    }

    void peerUserOfARealSocket()
    {
        int pair[2];
        // A connected pair of Unix stream sockets: each end's peer is this process.
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        QCOMPARE(SingleInstance::currentUser(), qint64(::geteuid()));
        // Both ends report the effective user id of this process.
        QCOMPARE(SingleInstance::peerUser(pair[0]), std::optional<qint64>(::geteuid()));
        QCOMPARE(SingleInstance::peerUser(pair[1]), std::optional<qint64>(::geteuid()));
        ::close(pair[0]);
        ::close(pair[1]);
        // After close the descriptor no longer refers to a socket, so no user is reported.
        QCOMPARE(SingleInstance::peerUser(pair[0]), std::nullopt); // closed

        int pipe[2];
        QCOMPARE(::pipe(pipe), 0);
        // A pipe has no peer credentials, so nothing is reported.
        QCOMPARE(SingleInstance::peerUser(pipe[0]), std::nullopt); // not a socket
        ::close(pipe[0]);
        ::close(pipe[1]);
    }

    // Another user, who once could write into the library folder, left a
    // lock naming a live process of theirs and an address where they listen.
    // Neither is ours: the start takes the library over, says so, and hands
    // them nothing.
    void anotherUsersProgramIsNeverHandedFiles()
    {
        if (!canPlayAnotherUser())
            QSKIP("Only root can start a program as another user.");
        // Mode 0701 on the root lets Nobody pass through to its own folder without listing the
        // root.
        QVERIFY(QFile::setPermissions(root->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        const QString theirRuntime = path(QStringLiteral("theirs"));
        QVERIFY(makePrivateFolder(theirRuntime));
        // The folder is made private first, then given to Nobody, so only that user can use it.
        QCOMPARE(::chown(QFile::encodeName(theirRuntime).constData(), Nobody, Nobody), 0);
        const QString theirSocket = theirRuntime + QStringLiteral("/socket");

        QProcess theirs;
        theirs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        theirs.setChildProcessModifier([] {
            // setgid must come before setuid, because after dropping to Nobody the process may no
            // longer change its group. On failure, exit 99 means listening is never printed.
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(99);
        });
        theirs.start(QStringLiteral(INSTANCE_HELPER), {library(), theirRuntime, QStringLiteral("listen"), theirSocket});
        QCOMPARE(nextLine(theirs), QByteArray("listening"));
        SingleInstance mine(library(), runtime());
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        // The lock names the live process of the other user, as if it held the library.
        QVERIFY(
            write(mine.lockFilePath(), QByteArray::number(theirs.processId()) + "\ninstancehelper\n" + host + '\n'));
        // The address file points at the other user's socket.
        QVERIFY(write(mine.addressFilePath(), QFile::encodeName(theirSocket) + '\n'));
        for (const QString &planted : {mine.lockFilePath(), mine.addressFilePath()})
            QCOMPARE(::chown(QFile::encodeName(planted).constData(), Nobody, Nobody), 0);

        QString message;
        // Despite a live process named in the lock, the start takes over and becomes Primary, and
        // its message names the lock.
        QCOMPARE(mine.start({QStringLiteral("/t/A.xojo_theme")}, &message, 3000), Role::Primary);
        QVERIFY2(message.contains(QDir::toNativeSeparators(mine.lockFilePath())), qPrintable(message));
        struct stat lockInfo;
        QCOMPARE(::lstat(QFile::encodeName(mine.lockFilePath()).constData(), &lockInfo), 0);
        // The lock file now belongs to this user: it was replaced, not reused.
        QCOMPARE(lockInfo.st_uid, ::geteuid());
        theirs.kill();
        QVERIFY(theirs.waitForFinished(10000));
        // The other user's program printed nothing after listening, so no file was sent to it.
        QCOMPARE(theirs.readAllStandardOutput(), QByteArray()); // handed nothing
    }

    void badClientsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("clientCloses");
        QTest::addColumn<bool>("serverCloses");

        // In these rows the server must drop the client on its own.
        QTest::newRow("not JSON") << QByteArray("hello\n") << false << true;
        QTest::newRow("binary noise") << QByteArray("\x00\xff\xfe{\x01\n", 6) << false << true;
        QTest::newRow("JSON, not an object") << QByteArray("[\"/a\"]\n") << false << true;
        QTest::newRow("no files") << QByteArray("{\"version\":2}\n") << false << true;
        QTest::newRow("unknown version") << QByteArray("{\"version\":3,\"files\":[\"/a\"]}\n") << false << true;
        QTest::newRow("the version before confirmations")
            << QByteArray("{\"version\":1,\"files\":[\"/a\"]}\n") << false << true;
        QTest::newRow("files not strings") << QByteArray("{\"version\":2,\"files\":[1]}\n") << false << true;
        QTest::newRow("relative path") << QByteArray("{\"version\":2,\"files\":[\"a.xojo_theme\"]}\n") << false << true;
        // One byte more than the cap, and no newline, so the server cannot wait for the end of the
        // line.
        QTest::newRow("over the size cap") << QByteArray(SingleInstance::MaxMessageBytes + 1, ' ') << false << true;
        // In the rows from here on the server may keep the connection. What matters is that it
        // delivers nothing and still serves later starts.
        QTest::newRow("half a request, then gone") << QByteArray("{\"version\":1,\"fi") << true << false;
        QTest::newRow("half a request, then silence") << QByteArray("{\"version\":1,\"fi") << false << false;
        // A valid request followed by the client leaving before confirming must not be delivered.
        QTest::newRow("a request, then gone without confirming")
            << QByteArray("{\"version\":2,\"files\":[\"/a\"]}\n") << true << false;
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
        // Connects straight to the primary's socket, without going through start.
        bad.connectToServer(primary.serverName());
        QVERIFY(bad.waitForConnected(5000));
        QSignalSpy dropped(&bad, &QLocalSocket::disconnected);
        // write only buffers. The bytes go out when an event loop runs, in the wait or in
        // runHelper below.
        bad.write(bytes);
        if (clientCloses)
            bad.disconnectFromServer();
        if (serverCloses) {
            // Up to 20 s for the server to close the connection by its own choice.
            QVERIFY(dropped.wait(20000));
            // A dropped client gets no acknowledgement bytes back.
            QCOMPARE(bad.readAll(), QByteArray()); // no acknowledgement
        }

        const QString after = QStringLiteral("/t/After.xojo_theme");
        // runHelper's loop also lets the primary deal with the bad client; the good start must
        // still get through.
        QCOMPARE(runHelper({library(), runtime(), QStringLiteral("hand-over"), after}), 0);
        // Exactly one signal: the bad client's files, even a valid list, never arrived.
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{after});
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
