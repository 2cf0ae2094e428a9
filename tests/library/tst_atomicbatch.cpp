/*
 * Tests AtomicFile::Batch, which stages several file writes and puts them in place together when
 * commit() is called. Each case fills a temporary folder and installs a failure hook that can make
 * one staged write fail or plant a stray file between add() and commit(). It then compares every
 * target against the states "new", "old", "theirs" or "none" and checks that no temporary file
 * remains. Bytes written ahead by prepare() and handed to add() later, folders as targets, missing
 * parent folders and a really full tmpfs are covered too. cleanup() clears the hook after each
 * test function so that it never carries over.
 */
#include "library/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "smalldisk.h"

namespace {

// An absent or unreadable file reads as the marker "(none)", which the expectations use for the
// state "none".
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// QVERIFY and QCOMPARE return only from this helper, so a failed write is recorded but the calling
// test goes on running.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Hidden and system entries are listed too, because a temporary name may start with a dot, which
// QDir leaves out by default; AtomicFile::isLeftover decides what counts.
QStringList leftovers(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (AtomicFile::isLeftover(name))
            found << name;
    }
    return found;
}

// Each file gets its own content, such as "new b", so bytes put at the wrong target would be
// caught.
QByteArray newBytes(const QString &name)
{
    return "new " + name.toUtf8();
}

} // namespace

// Several files written as one batch: what is put in place, what is left as
// it was, and that no temporary file outlives a failure or the batch.
class TestAtomicBatch : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { AtomicFile::setFailureHookForTesting({}); }

    // Each row runs the same add-all-then-commit sequence; only the starting files, the replace
    // flag and the injected events differ.
    void batch_data()
    {
        QTest::addColumn<QStringList>("before");   // files there before, each holding "old <name>"
        QTest::addColumn<QStringList>("names");    // the files added, in order
        QTest::addColumn<bool>("replace");         // whether a file found at a target may be replaced
        QTest::addColumn<QString>("failsToAdd");   // one whose temporary file cannot be written
        QTest::addColumn<QString>("turnsUp");      // one another program makes between add and commit
        QTest::addColumn<bool>("committed");       // or the batch goes without commit()
        QTest::addColumn<QStringList>("after");    // per name: "new", "old", "theirs" or "none"

        const QStringList three{"a", "b", "c"};
        QTest::newRow("new files") << QStringList{} << three << false << "" << "" << true
                                   << QStringList{"new", "new", "new"};
        QTest::newRow("replaced when asked") << three << three << true << "" << "" << true
                                             << QStringList{"new", "new", "new"};
        // b holds "old b" and replace is false, so its commit reports an error and b keeps its old
        // bytes while a and c are created.
        QTest::newRow("kept when not asked") << QStringList{"b"} << three << false << "" << "" << true
                                             << QStringList{"new", "old", "new"};
        // b is created after it was added but before commit; with replace false the commit must
        // leave "theirs" and report an error for b.
        QTest::newRow("one that turns up is kept") << QStringList{} << three << false << "" << "b" << true
                                                   << QStringList{"new", "theirs", "new"};
        QTest::newRow("one that turns up is replaced when asked")
            << QStringList{} << three << true << "" << "b" << true << QStringList{"new", "new", "new"};
        // The hook fails b's add with "disk full", so b gets entry -1 and never exists, while a
        // and c still commit.
        QTest::newRow("a failure midway, new files") << QStringList{} << three << false << "b" << "" << true
                                                     << QStringList{"new", "none", "new"};
        // As above, but b existed before: the failed add must leave "old b" in place.
        QTest::newRow("a failure midway, replacing") << three << three << true << "b" << "" << true
                                                     << QStringList{"new", "old", "new"};
        // The batch is destroyed without commit(): nothing is put in place, a keeps its old bytes,
        // and the destructor must remove every temporary file (checked at the end).
        QTest::newRow("never committed") << QStringList{"a"} << three << true << "" << "" << false
                                         << QStringList{"old", "none", "none"};
    }
    void batch()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, names);
        QFETCH(bool, replace);
        QFETCH(QString, failsToAdd);
        QFETCH(QString, turnsUp);
        QFETCH(bool, committed);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        for (const QString &name : before)
            put(folder.filePath(name), "old " + name.toUtf8());
        // The hook is called with each target path; a non-empty message makes that write fail with
        // it, and an empty one lets the write go ahead.
        AtomicFile::setFailureHookForTesting([&](const QString &path) {
            return !failsToAdd.isEmpty() && path == folder.filePath(failsToAdd) ? QStringLiteral("disk full")
                                                                                 : QString();
        });
        {
            // The batch lives in an inner scope, so its destructor has run before the final
            // contents and leftover checks.
            AtomicFile::Batch batch;
            QList<int> entries;
            for (const QString &name : names) {
                QString error;
                // add() returns an entry index of 0 or more, or -1 with the reason in error.
                const int entry = batch.add(folder.filePath(name), newBytes(name), replace, &error);
                // Only the name chosen by the hook may fail, and error is filled exactly when the
                // entry is negative.
                QCOMPARE(entry < 0, name == failsToAdd);
                QCOMPARE(error.isEmpty(), entry >= 0);
                entries << entry;
            }
            // Nothing is in place before the commit.
            for (const QString &name : names)
                QCOMPARE(contents(folder.filePath(name)), before.contains(name) ? "old " + name.toUtf8() : "(none)");
            // Planted after every add and before the commit, the way another program could do it
            // in that window.
            if (!turnsUp.isEmpty())
                put(folder.filePath(turnsUp), "theirs");
            if (committed) {
                // commit() gives one message per successfully added entry, indexed by entry; with
                // one failed add out of three, two messages come back.
                const QStringList errors = batch.commit();
                QCOMPARE(errors.size(), names.size() - entries.count(-1));
                for (qsizetype i = 0; i < names.size(); ++i) {
                    // An empty message means the file was put in place, which must match an
                    // expected state of "new".
                    if (entries.at(i) >= 0)
                        QCOMPARE(errors.at(entries.at(i)).isEmpty(), after.at(i) == QLatin1String("new"));
                }
                // After a commit, nothing stays staged.
                QCOMPARE(batch.pending(), 0);
            }
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            const QString &state = after.at(i);
            // Maps the expected state word to the bytes the file must hold, "(none)" meaning
            // absent.
            const QByteArray expected = state == QLatin1String("new")      ? newBytes(name)
                                        : state == QLatin1String("old")    ? "old " + name.toUtf8()
                                        : state == QLatin1String("theirs") ? QByteArray("theirs")
                                                                           : QByteArray("(none)");
            QCOMPARE(contents(folder.filePath(name)), expected);
        }
        // No temporary file may outlive either a failure or the batch.
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // Bytes written ahead, before their target is named: put in place as if
    // added with their bytes, and never left behind.
    void writtenAhead_data()
    {
        QTest::addColumn<QString>("there");  // at the target: "nothing", "a file", "a link elsewhere", "a folder"
        QTest::addColumn<QString>("beside"); // the name it was written ahead beside ("b": nothing there)
        QTest::addColumn<bool>("added");     // or the prepared file goes without a batch
        QTest::addColumn<bool>("placed");    // whether add() takes it
        QTest::newRow("a new file") << "nothing" << "a" << true << true;
        QTest::newRow("a file replaced keeps its permissions") << "a file" << "a" << true << true;
        // Prepared beside "b", where nothing exists, but added for "a": the bytes must still land
        // at "a".
        QTest::newRow("written beside another name") << "a file" << "b" << true << true;
        // The target is a symbolic link into another folder; the bytes must reach the linked file
        // and the link must stay a link.
        QTest::newRow("a link elsewhere is written through") << "a link elsewhere" << "a" << true << true;
        QTest::newRow("a folder is refused") << "a folder" << "a" << true << false;
        // The Prepared object is destroyed without ever being added, so its temporary file must go
        // and "a" keeps "old a".
        QTest::newRow("never added") << "a file" << "a" << false << false;
    }
    void writtenAhead()
    {
        QFETCH(QString, there);
        QFETCH(QString, beside);
        QFETCH(bool, added);
        QFETCH(bool, placed);
        QTemporaryDir dir, elsewhere;
        const QString target = QDir(dir.path()).filePath(QStringLiteral("a"));
        const QString linked = QDir(elsewhere.path()).filePath(QStringLiteral("a"));
        if (there == QLatin1String("a file")) {
            put(target, "old a");
            // Owner read and write only. After the replacement the expected mask also has ReadUser
            // and WriteUser, which Qt reports for the running user.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        } else if (there == QLatin1String("a link elsewhere")) {
            put(linked, "old a");
            QVERIFY(QFile::link(linked, target));
        } else if (there == QLatin1String("a folder")) {
            QVERIFY(QDir().mkdir(target));
        }
        {
            // prepare() writes a temporary file at once, next to the given path, as the count of 1
            // just below shows.
            AtomicFile::Prepared ahead = AtomicFile::prepare(QDir(dir.path()).filePath(beside), "new a");
            QCOMPARE(leftovers(dir.path()).size(), 1);
            if (added) {
                AtomicFile::Batch batch;
                QString error;
                // The prepared file is moved into the batch; add() succeeds only for the targets
                // expected to be placed.
                QCOMPARE(batch.add(target, std::move(ahead), true, &error) >= 0, placed);
                QCOMPARE(error.isEmpty(), placed);
                // One placed entry gives one empty message; a refused add gives an empty list.
                QCOMPARE(batch.commit(), placed ? QStringList{QString()} : QStringList());
            }
        }
        // For a link, the written bytes are looked up at the file it points to.
        const QString written = there == QLatin1String("a link elsewhere") ? linked : target;
        if (there != QLatin1String("a folder"))
            QCOMPARE(contents(written), placed ? QByteArray("new a") : QByteArray("old a"));
        if (there == QLatin1String("a file"))
            QCOMPARE(QFile::permissions(target),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // The target stays a symbolic link exactly when it was one, so the commit wrote through
        // the link and did not replace it.
        QCOMPARE(QFileInfo(target).isSymLink(), there == QLatin1String("a link elsewhere"));
        QCOMPARE(leftovers(dir.path()), QStringList());
        QCOMPARE(leftovers(elsewhere.path()), QStringList());
    }

    // Bytes that cannot be written ahead say why when they are added.
    void writtenAheadFails()
    {
        QTemporaryDir dir;
        // The parent folder "gone" does not exist yet when prepare() runs.
        const QString target = QDir(dir.path()).filePath(QStringLiteral("gone/a"));
        AtomicFile::Prepared ahead = AtomicFile::prepare(target, "new a");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone"))); // too late for the bytes written ahead
        AtomicFile::Batch batch;
        QString error;
        // The failure to write ahead is reported only now, with the system's "No such file"
        // reason; creating the folder afterwards does not bring the bytes back.
        QCOMPARE(batch.add(target, std::move(ahead), true, &error), -1);
        QVERIFY2(error.contains(QLatin1String("No such file")), qPrintable(error));
        QCOMPARE(batch.commit(), QStringList());
        // Nothing was written at the target.
        QVERIFY(!QFileInfo::exists(target));
    }

    // What is not a regular file is refused when it is added, as write() refuses it.
    void aFolderIsNeverReplaced()
    {
        QTemporaryDir dir;
        const QString target = QDir(dir.path()).filePath(QStringLiteral("a"));
        QVERIFY(QDir().mkdir(target));
        AtomicFile::Batch batch;
        QString error;
        // A folder is refused at add(), with a message that names it as a folder, before anything
        // is staged.
        QCOMPARE(batch.add(target, "x", true, &error), -1);
        QVERIFY2(error.contains(QLatin1String("folder")), qPrintable(error));
        QCOMPARE(batch.commit(), QStringList());
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // On a disk that fills up midway, the files that did not fit leave
    // nothing behind and the others still go in place.
    void aFullDiskMidway()
    {
        // SmallDisk is a small mounted tmpfs; without the right to mount, the test is skipped.
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("Mounting a small tmpfs needs root and the right to mount.");
        // Five 20 KiB files: the test needs at least one to fit and at least one to fail when
        // staged, as the two checks after the loop require.
        const QByteArray big(20 * 1024, 'x');
        const QStringList names{"a", "b", "c", "d", "e"};
        put(disk.filePath(QStringLiteral("c")), "old c");
        AtomicFile::Batch batch;
        QList<int> entries;
        for (const QString &name : names) {
            QString error;
            // A staging write that does not fit makes add() return -1 with an error.
            entries << batch.add(disk.filePath(name), big, true, &error);
            QCOMPARE(error.isEmpty(), entries.last() >= 0);
        }
        QVERIFY2(entries.contains(-1), "the disk never filled up");
        QVERIFY2(entries.first() >= 0, "not even one file fitted");
        const QStringList errors = batch.commit();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QByteArray now = contents(disk.filePath(names.at(i)));
            // Files that were staged and committed hold the new bytes. The rest are absent, except
            // "c", which must keep "old c".
            if (entries.at(i) >= 0 && errors.at(entries.at(i)).isEmpty())
                QCOMPARE(now, big);
            else
                QCOMPARE(now, names.at(i) == QLatin1String("c") ? QByteArray("old c") : QByteArray("(none)"));
        }
        // An empty name gives the disk's root folder, where temporary files would be left.
        QCOMPARE(leftovers(disk.filePath(QString())), QStringList());
    }
};

// Runs the test class with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestAtomicBatch)
#include "tst_atomicbatch.moc"
