/*
 * Tests how the theme library, start-up and the path helpers cope with odd entries on disk: FIFOs,
 * links, device nodes, folders, a source file that changes during import, and file names that are
 * not UTF-8. Each FIFO case runs the work under a HangGuard, which after a grace period opens the
 * FIFOs from the other side so a blocked call returns and the test fails instead of hanging. Tests
 * take entryKind before and after the work to show that the entry was neither removed nor
 * replaced. Expected messages are built from the shared lead strings plus a reason, and on Linux
 * ReadCounter uses inotify to prove that an import opens its source for reading exactly once.
 */
#include "format/themeformat.h"
#include "library/themefiles.h"
#include "library/atomicfile.h"
#include "library/files.h"
#include "library/startup.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

namespace {

// Tests compare whole messages as a lead plus a reason, so any change to the library's wording
// must be made here too.
const QString brokenLead = QStringLiteral("Sorry, but there's something wrong with this theme! Error: ");
const QString couldNotSave = QStringLiteral("Could not save Theme. Error: ");
const QString isAPipe = QStringLiteral("it is a pipe, not a file");

// Turns a hang on a FIFO into a failure: should the work still be running
// after a grace period, it opens each FIFO from the other side, which lets a
// blocked open, read or write go on, and remembers that it had to.
class HangGuard
{
public:
    // The thread starts at once and waits in watch; stop must run before the members go away,
    // which the destructor ensures.
    explicit HangGuard(const QStringList &fifos)
        : thread([this, fifos] { watch(fifos); })
    {
    }
    ~HangGuard() { stop(); }

    // Setting done under the lock means watch cannot test the predicate and then start waiting
    // after the flag was set. After a join, joinable is false, so calling stop again from the
    // destructor does nothing.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }
    // Read after stop, once the thread has been joined, so the value is final.
    bool hung() const { return fired; }

private:
    void watch(const QStringList &fifos)
    {
        std::unique_lock lock(mutex);
        // The predicate form returns true only if done was set within the 20 seconds; in that case
        // no FIFO is touched and fired stays false.
        if (wake.wait_for(lock, std::chrono::seconds(20), [this] { return done; }))
            return;
        fired = true;
        while (!done) {
            // The lock is released while opening so that stop can take it and set done without
            // waiting for the opens.
            lock.unlock();
            for (const QString &fifo : fifos) {
                const QByteArray name = QFile::encodeName(fifo);
                // Opening the write side releases a reader blocked in open, and opening the read
                // side releases a writer. O_NONBLOCK keeps the guard from blocking itself: with no
                // reader, the write-only open simply fails and is skipped. Closing straight away
                // gives a blocked reader end of file.
                for (int mode : {O_WRONLY, O_RDONLY}) {
                    const int fd = ::open(name.constData(), mode | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            lock.lock();
            // The loop repeats every 50 ms, because the work may block again on a later open, read
            // or write.
            wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return done; });
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> fired = false;
    // Declared last, so the mutex, condition and flags exist before the thread's lambda first uses
    // them.
    std::thread thread;
};

#ifdef Q_OS_LINUX
// Counts how often a file was opened for reading (and closed again), as the
// kernel tells it, whatever the program did in between.
class ReadCounter
{
public:
    // IN_NONBLOCK lets reads() return once the queue is drained instead of waiting for more
    // events.
    explicit ReadCounter(const QString &path)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Opens are watched too, so that no two closes in a row are merged into one event.
        if (fd < 0 || inotify_add_watch(fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE) < 0)
            qFatal("cannot watch %s", qPrintable(path));
    }
    ~ReadCounter() { ::close(fd); }

    // Drains every pending event and adds to count, so the total accumulates across calls; the
    // loop ends when read fails with no more events. Only closes of descriptors that were not
    // opened for writing are counted. A rewrite of the file therefore adds nothing, and one read
    // by the code under test adds 1.
    int reads()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->mask & IN_CLOSE_NOWRITE)
                    ++count;
                // Events vary in length: each has a fixed header followed by len bytes of name.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int fd;
    int count = 0;
};
#endif

// Returns the path so a call can be used inline; an existing entry at the path makes mkfifo fail,
// which ends the run.
QString makeFifo(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
        qFatal("mkfifo %s failed", qPrintable(path));
    return path;
}

// The kind and identity of whatever is at the path, without opening it.
QString entryKind(const QString &path)
{
    // lstat does not follow links, so a link reports as a link. The inode makes a replacement of
    // the same kind show up, for example "fifo 1234" becoming "fifo 5678".
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    const QString kind = S_ISFIFO(st.st_mode)  ? QStringLiteral("fifo")
                         : S_ISCHR(st.st_mode) ? QStringLiteral("device")
                         : S_ISLNK(st.st_mode) ? QStringLiteral("link")
                         : S_ISDIR(st.st_mode) ? QStringLiteral("folder")
                         : S_ISREG(st.st_mode) ? QStringLiteral("file")
                                               : QStringLiteral("other");
    return kind + QLatin1Char(' ') + QString::number(st.st_ino);
}

// The names in a folder as the system's bytes.
QList<QByteArray> rawNames(const QString &folder)
{
    // readdir gives names exactly as stored, with no decoding. Sorting makes the comparison
    // independent of directory order, and a folder that cannot be opened gives an empty list.
    QList<QByteArray> names;
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent *e = d ? ::readdir(d) : nullptr) {
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    }
    if (d)
        ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray readRaw(const QByteArray &path)
{
    // Takes a raw byte path so a non-UTF-8 name reaches open unchanged. A single read of up to
    // 4096 bytes is made, and an empty array is returned when open or read fails.
    QByteArray bytes(4096, '\0');
    const int fd = ::open(path.constData(), O_RDONLY);
    const ssize_t n = fd < 0 ? -1 : ::read(fd, bytes.data(), size_t(bytes.size()));
    if (fd >= 0)
        ::close(fd);
    return n < 0 ? QByteArray() : bytes.left(n);
}

} // namespace

class TestOddFiles : public QObject
{
    Q_OBJECT
private slots:
    // This holds for the whole process, including the writer thread in importFromAFifoWithAWriter.
    void initTestCase()
    {
        // A released writer must fail, not end the test.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void fifoInTheLibraryFolder()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Good.xojo_theme"), LibraryFixture::themeBytes());
        const QString fifo = makeFifo(lib.path(QStringLiteral("X.xojo_theme")));
        const QString before = entryKind(fifo);

        // The guard covers both the first load and the later rescan, so neither may block on the
        // FIFO.
        HangGuard guard({fifo});
        const QList<FileProblem> problems = lib.library.loadFolder();
        lib.library.checkFolder();
        guard.stop();
        QVERIFY2(!guard.hung(), "reading the library blocked on a FIFO");

        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).file, QStringLiteral("X.xojo_theme"));
        QCOMPARE(problems.at(0).message, brokenLead + isAPipe);
        // The good file is still loaded beside the built-in theme; the FIFO only adds a problem.
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Good")}));
        QCOMPARE(entryKind(fifo), before);
    }

    void fifoInTheLibraryFolderAtStartUp()
    {
        QTemporaryDir appSupport;
        const QString folder = StartUp::libraryFolderIn(appSupport.path());
        QVERIFY(QDir().mkpath(folder));
        const QString fifo = makeFifo(folder + QStringLiteral("/X.xojo_theme"));
        ThemeLibrary library;
        StartUp start(appSupport.path(), resourcesFolder());
        HangGuard guard({fifo});
        // The returned message carries the folder problem, and a count of 1 shows that nothing
        // from the FIFO became a row.
        const QString message = start.openLibrary(library);
        guard.stop();
        QVERIFY2(!guard.hung(), "start-up blocked on a FIFO");
        QCOMPARE(message, brokenLead + isAPipe);
        QCOMPARE(library.count(), 1);
    }

    // Nothing reads the preferences' members, so a FIFO in their place is
    // noted and left alone.
    void fifoAsPreferences()
    {
        QTemporaryDir appSupport;
        const QString folder = StartUp::libraryFolderIn(appSupport.path());
        QVERIFY(QDir().mkpath(folder));
        const QString fifo = makeFifo(folder + QStringLiteral("/Diravizi Preferences"));
        const QString before = entryKind(fifo);
        ThemeLibrary library;
        StartUp start(appSupport.path(), resourcesFolder());
        // QTest fails the test if this warning is never emitted, so the preferences FIFO must be
        // reported.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Preferences .* cannot be read: ") + isAPipe));
        HangGuard guard({fifo});
        const QString message = start.openLibrary(library);
        guard.stop();
        QVERIFY2(!guard.hung(), "reading the preferences blocked on a FIFO");
        // A preferences problem is only logged: the user message stays empty and no preferences
        // are loaded.
        QCOMPARE(message, QString());
        QVERIFY(start.prefsDict.isEmpty());
        QCOMPARE(entryKind(fifo), before);
        QCOMPARE(library.count(), 1);
    }

    // Four operations times two locations gives eight rows.
    void fifoHandedOver_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("inFolder");
        for (const char *op : {"open", "importFile", "openFiles", "readThemeFile"}) {
            QTest::addRow("%s, elsewhere", op) << QString::fromLatin1(op) << false;
            QTest::addRow("%s, in the folder", op) << QString::fromLatin1(op) << true;
        }
    }
    void fifoHandedOver()
    {
        QFETCH(QString, operation);
        QFETCH(bool, inFolder);
        LibraryFixture lib;
        // In the folder, the FIFO sits where the library scans; elsewhere, it sits in the root
        // beside the library folder.
        const QString fifo = makeFifo(inFolder ? lib.path(QStringLiteral("Pipe.xojo_theme"))
                                               : lib.root.filePath(QStringLiteral("Pipe.xojo_theme")));
        const QString before = entryKind(fifo);
        QString message;
        HangGuard guard({fifo});
        if (operation == QLatin1String("open"))
            message = lib.library.open(fifo).message;
        else if (operation == QLatin1String("importFile"))
            message = lib.library.importFile(fifo).message;
        else if (operation == QLatin1String("openFiles"))
            message = describeProblems(lib.library.openFiles({fifo}));
        else
            message = ThemeFiles::read(fifo).message;
        guard.stop();
        QVERIFY2(!guard.hung(), "blocked on a FIFO");
        QCOMPARE(message, brokenLead + isAPipe);
        QCOMPARE(lib.library.count(), 1);
        QCOMPARE(entryKind(fifo), before);
        // The FIFO stays where it was, and nothing is copied into the folder when it came from
        // elsewhere.
        QCOMPARE(lib.files(), inFolder ? QStringList{QStringLiteral("Pipe.xojo_theme")} : QStringList());
    }

    // Exporting onto something that is not a file refuses instead of
    // replacing it (or writing into a device).
    void exportOntoSpecialFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << isAPipe;
        // A link to a FIFO gets the FIFO's reason, so export judges what the link points at.
        QTest::newRow("link to a FIFO") << "link" << isAPipe;
        QTest::newRow("device") << "device" << QStringLiteral("it is a device, not a file");
        QTest::newRow("folder") << "folder" << QStringLiteral("it is a folder, not a file");
    }
    void exportOntoSpecialFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        LibraryFixture lib;
        const QString target = lib.root.filePath(QStringLiteral("Target.xojo_theme"));
        // special is the entry that must survive unchanged: the target itself, or the FIFO that
        // the link points to.
        QString special = target;
        if (kind == QLatin1String("fifo")) {
            makeFifo(target);
        } else if (kind == QLatin1String("link")) {
            special = makeFifo(lib.root.filePath(QStringLiteral("pipe")));
            QVERIFY(QFile::link(special, target));
        } else if (kind == QLatin1String("device")) {
            // The same device as /dev/null, made where the test may replace it.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("Making a device node needs root; the device case is skipped here.");
        } else {
            QVERIFY(QDir().mkdir(target));
        }
        const QString targetBefore = entryKind(target);
        const QString specialBefore = entryKind(special);

        HangGuard guard({special});
        // Row 0 is exported, so the failure comes from the target alone.
        const Result r = lib.library.exportTheme(0, target);
        guard.stop();
        QVERIFY2(!guard.hung(), "exporting blocked on a FIFO");
        QCOMPARE(r.message, couldNotSave + reason);
        QCOMPARE(entryKind(target), targetBefore);
        QCOMPARE(entryKind(special), specialBefore);
        // No temporary file is left beside it.
        QCOMPARE(QDir(lib.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 special == target ? (QStringList{"Diravizi", "Target.xojo_theme"})
                                   : (QStringList{"Diravizi", "pipe", "Target.xojo_theme"}));
    }

    // Import reads its file once. A FIFO, which could give other bytes on a
    // second read, is refused whole: the library gets nothing, even while a
    // writer offers a valid theme.
    void importFromAFifoWithAWriter()
    {
        LibraryFixture lib;
        const QString fifo = makeFifo(lib.root.filePath(QStringLiteral("Fed.xojo_theme")));
        std::atomic<bool> stop = false;
        // Retries a non-blocking write-only open every millisecond until a reader has the FIFO
        // open, then writes one valid theme and leaves. The stop flag ends the loop if the import
        // never opens the FIFO.
        std::thread writer([&] {
            const QByteArray bytes = LibraryFixture::themeBytes();
            while (!stop) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    (void)::write(fd, bytes.constData(), size_t(bytes.size()));
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        HangGuard guard({fifo});
        const Result r = lib.library.importFile(fifo);
        guard.stop();
        // Set after the guard stops, and joined before any check, so the thread never outlives the
        // FIFO path and fixture it refers to.
        stop = true;
        writer.join();
        QVERIFY2(!guard.hung(), "import blocked on a FIFO");
        QCOMPARE(r.message, brokenLead + isAPipe);
        QCOMPARE(lib.library.count(), 1);
        QCOMPARE(lib.files(), QStringList());
    }

    // What lands in the library is exactly what was checked, even when the
    // file changes between the check and the copy.
    void importWritesTheBytesItChecked()
    {
        LibraryFixture lib;
        // Not the writer's layout, so a rewrite from memory would show.
        QByteArray original = LibraryFixture::themeBytes(Color::rgb(1, 2, 3)).replace("<pref", "  <pref");
        // CRLF line ends are a second difference from the writer's layout.
        original.replace("\n", "\r\n");
        const QString source = lib.put(lib.root.filePath(QStringLiteral("Outside.xojo_theme")), original);
        const QByteArray changed = LibraryFixture::themeBytes(Color::rgb(9, 9, 9));
        QStringList targets;
        // Records every path AtomicFile writes and rewrites the source at that moment, which falls
        // between the check and the copy.
        AtomicFile::setFailureHookForTesting([&](const QString &path) {
            targets << path;
            lib.put(source, changed); // another program saves the file right now
            return QString();
        });
#ifdef Q_OS_LINUX
        ReadCounter counter(source);
#endif
        int index = -1;
        const Result r = lib.library.importFile(source, &index);
        QVERIFY2(r.ok(), qPrintable(r.message));
#ifdef Q_OS_LINUX
        // One close without writing means the import opened the source once; the hook's rewrite is
        // a write and is not counted.
        QCOMPARE(counter.reads(), 1);
#endif
        // Exactly one atomic write happened, into the library folder under the source's name.
        QCOMPARE(targets, QStringList{lib.path(QStringLiteral("Outside.xojo_theme"))});
        // The source now holds the new bytes while the library copy holds the original bytes, and
        // the row holds colour 1,2,3, so the row matches what was checked.
        QCOMPARE(lib.read(source), changed);
        QCOMPARE(lib.read(QStringLiteral("Outside.xojo_theme")), original);
        QCOMPARE(lib.library.at(index), LibraryFixture::theme(QStringLiteral("Outside"), Color::rgb(1, 2, 3)));
        QCOMPARE(lib.library.filePath(index), lib.path(QStringLiteral("Outside.xojo_theme")));
        // The copy is the row's own file: an edit goes through without a
        // complaint about others' changes.
        QVERIFY(setColor(lib.library, index, Role::Comments, Color::rgb(4, 4, 4)));
    }

    // File names are the system's bytes: those that are not UTF-8 reach the
    // system again unchanged, and messages show the odd bytes as \\xNN.
    void pathsKeepTheirBytes_data()
    {
        // Valid UTF-8 is shown as characters, and each byte outside a valid sequence is shown as a
        // \xNN escape, as the mixed row shows.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("/tmp/a b.xojo_theme") << "/tmp/a b.xojo_theme";
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xF0\x9F\xA6\x89") << QString::fromUtf8("café 🦉");
        QTest::newRow("a lone byte") << QByteArray("a\xFF" "b") << "a\\xFFb";
        QTest::newRow("Latin-1") << QByteArray("caf\xE9") << "caf\\xE9";
        QTest::newRow("cut short") << QByteArray("x\xE2\x82") << "x\\xE2\\x82";
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << "\\xC0\\xAF";
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << "\\xED\\xA0\\x80";
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << "\\xF4\\x90\\x80\\x80";
        QTest::newRow("mixed") << QByteArray("\xC3\xA9\xFF\xF0\x9F\xA6\x89\x80")
                               << QString::fromUtf8("é\\xFF🦉\\x80");
    }
    void pathsKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        // Decoding and then encoding must give back the same bytes for every row, valid or not.
        const QString path = Files::decodePath(bytes);
        QCOMPARE(Files::encodePath(path), bytes);
        QCOMPARE(Files::displayPath(path), shown);
    }

    // A theme file whose name is not UTF-8 is listed, followed and saved like
    // any other.
    void themeFileNamedInOtherBytes()
    {
        LibraryFixture lib;
        const QByteArray folder = QFile::encodeName(lib.folder());
        // Created with a raw open, so no Qt name decoding is involved in making the file.
        const QByteArray raw = folder + "/Odd\xFFName.xojo_theme";
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = LibraryFixture::themeBytes(Color::rgb(1, 2, 3));
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);

        QVERIFY(lib.library.loadFolder().isEmpty());
        // The row's name holds the byte 0xFF as the character U+DCFF.
        const QString name = QStringLiteral("Odd") + QChar(0xDCFF) + QStringLiteral("Name");
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), name}));
        // A rescan must still find the odd name and must not report the theme as removed.
        QSignalSpy removed(&lib.library, &ThemeLibrary::themeRemoved);
        lib.library.checkFolder();
        QCOMPARE(removed.count(), 0);
        QCOMPARE(lib.library.count(), 2);
        Theme changed = lib.library.at(1);
        changed.setColor(Role::Comments, Color::rgb(4, 5, 6));
        QVERIFY(lib.library.setValues(1, changed));
        // After the save the folder still holds one entry with the original bytes, so no second,
        // differently named file was written.
        QCOMPARE(rawNames(lib.folder()), QList<QByteArray>{"Odd\xFFName.xojo_theme"});
        // The file is read back through its raw name, and it carries the new Comments colour.
        QCOMPARE(ThemeFormat::parse(readRaw(raw), Theme::defaults()).theme.color(Role::Comments), Color::rgb(4, 5, 6));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestOddFiles)
#include "tst_oddfiles.moc"
