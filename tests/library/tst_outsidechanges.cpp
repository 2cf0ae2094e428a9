/*
 * Tests how the theme library reacts when other programs change its folder. Edits made after an
 * outside rewrite are refused and the theme is read again, and files that no longer parse are left
 * untouched. An explicit checkFolder, or the folder watch, brings the list in line with what is on
 * disk. Each test builds a LibraryFixture, changes files behind the library's back with the two
 * local writers, and then checks the returned Result, the bytes on disk, the theme list and the
 * signals caught by QSignalSpy. Later tests cover a folder swapped out whole, ten thousand files
 * arriving at once, and a check started from inside a removal handler.
 */
#include "format/themeformat.h"
#include "library/themefiles.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Other programs write into the library folder too: a sync tool, a text
// editor, a second copy of this program. What they wrote is never
// overwritten unseen, and the list follows what is on disk.
namespace {

// Fixed lead of a failed save; the second test appends the reason the library gives and compares
// the whole message.
const QString couldNotSave = QStringLiteral("Could not save Theme. Error: ");
const QString couldNotDelete = QStringLiteral("Could not delete Theme. Error: ");

// Writes a file the way a program that saves in place does: same file, new bytes.
void rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    // Truncate empties the existing file before writing, so the path keeps naming the same file; a
    // failed open or short write stops the whole run with qFatal instead of letting a test go on
    // with half-written data.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot rewrite %s", qPrintable(path));
}

// Writes a file the way a sync tool does: a new file renamed over the old one.
void replaceWhole(const QString &path, const QByteArray &bytes)
{
    // The temporary file is made in the same folder as the target, so the rename that follows
    // stays within one directory.
    const QString temp = path + QStringLiteral(".sync-tmp");
    rewriteInPlace(temp, bytes);
    // QFile::rename does not overwrite an existing file, so the old one is removed first; between
    // the two calls the theme's file is briefly missing.
    QFile::remove(path);
    if (!QFile::rename(temp, path))
        qFatal("cannot replace %s", qPrintable(path));
}

} // namespace

class TestOutsideChanges : public QObject
{
    Q_OBJECT
private slots:
    // Each row names one edit and the message it must give; rename shares the save message, while
    // delete has its own wording.
    void rewrittenFileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        const QString notSaved = QStringLiteral("\"Sunset\" was changed by another program, so your change was not "
                                                "saved. The theme now shows what its file holds.");
        QTest::newRow("colour") << "setColor" << notSaved;
        QTest::newRow("font") << "setFont" << notSaved;
        QTest::newRow("rename") << "rename" << notSaved;
        QTest::newRow("delete") << "remove"
                                << QStringLiteral("\"Sunset\" was changed by another program, so it was not deleted. "
                                                  "The theme now shows what its file holds.");
    }
    // After Sunset is loaded, its file is rewritten with a theme whose Comments colour is 4,4,4,
    // font "Theirs" and size 20. Whichever edit the row picks must then fail, leave the file and
    // its name as the other program wrote them, and make the theme in memory equal to that file.
    void rewrittenFileIsNotOverwritten()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        LibraryFixture lib;
        // load returns the row Sunset got; with the default theme at row 0, the library then holds
        // 2 themes, as checked below.
        const int i = lib.load(QStringLiteral("Sunset"));
        const QByteArray theirs = LibraryFixture::themeBytes(Color::rgb(4, 4, 4), QStringLiteral("Theirs"), 20);
        rewriteInPlace(lib.path(QStringLiteral("Sunset.xojo_theme")), theirs);
        // The spies are set up after the outside write, so they count only what the edit itself
        // emits.
        QSignalSpy changed(&lib.library, &ThemeLibrary::themeChanged);
        QSignalSpy removed(&lib.library, &ThemeLibrary::themeRemoved);

        Result r;
        // Dispatch on the row's operation; anything other than the first three falls through to
        // remove.
        if (operation == QLatin1String("setColor"))
            r = setColor(lib.library, i, Role::Comments, Color::rgb(200, 0, 0));
        else if (operation == QLatin1String("setFont"))
            r = setFont(lib.library, i, QStringLiteral("Mine"));
        else if (operation == QLatin1String("rename"))
            r = lib.library.rename(i, QStringLiteral("Dusk"));
        else
            r = lib.library.remove(i);

        QCOMPARE(r.message, message);
        // The single unchanged file name proves that the rename to Dusk made no new file and the
        // delete removed nothing.
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), theirs);
        QCOMPARE(lib.library.count(), 2);
        // The theme keeps the name Sunset from its file name, while colour, font and size come
        // from the rewritten bytes.
        QCOMPARE(lib.library.at(i),
                 LibraryFixture::theme(QStringLiteral("Sunset"), Color::rgb(4, 4, 4), QStringLiteral("Theirs"), 20));
        // Exactly one themeChanged for row i announces the reread, and there is no themeRemoved,
        // even in the delete row.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), i);
        QCOMPARE(removed.size(), 0);

        // Now that the theme shows their version, the next change is saved on top of it.
        const Result again = setColor(lib.library, i, Role::Comments, Color::rgb(200, 0, 0));
        // The same edit repeated now succeeds, because the theme was read again from the rewritten
        // file.
        QVERIFY2(again.ok(), qPrintable(again.message));
        const ThemeFiles::Read read = ThemeFiles::read(lib.path(QStringLiteral("Sunset.xojo_theme")));
        QVERIFY(read.theme);
        // Reading the file back shows the new Comments colour merged into their font and size, not
        // into the theme as it was before their write.
        QCOMPARE(read.theme->color(Role::Comments), Color::rgb(200, 0, 0));
        QCOMPARE(read.theme->font, QStringLiteral("Theirs"));
        QCOMPARE(read.theme->size, qint64(20));
    }

    // A file others made unreadable is left as they left it.
    void fileThatIsNoLongerAThemeIsLeftAlone_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("lead");
        QTest::newRow("colour") << "setColor" << couldNotSave;
        QTest::newRow("delete") << "remove" << couldNotDelete;
    }
    // The file is replaced with bytes that do not parse as a theme. Both edit and delete must fail
    // with the row's lead followed by the same reason, keep those bytes on disk, and leave the
    // theme in memory as it was. This differs from the first test, where a readable file is read
    // again.
    void fileThatIsNoLongerAThemeIsLeftAlone()
    {
        QFETCH(QString, operation);
        QFETCH(QString, lead);
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        // Copy of the theme taken before the outside write, used below to show it is unchanged.
        const Theme mine = lib.library.at(i);
        rewriteInPlace(lib.path(QStringLiteral("Sunset.xojo_theme")), "half a file");
        const Result r = operation == QLatin1String("remove")
                             ? lib.library.remove(i)
                             : setColor(lib.library, i, Role::Comments, Color::rgb(200, 0, 0));
        QCOMPARE(r.message, lead + QStringLiteral("the file of \"Sunset\" was changed by another program and is no "
                                                  "longer a theme; it was left as it is."));
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), QByteArray("half a file"));
        QCOMPARE(lib.library.at(i), mine);
    }

    // Three kinds of outside change meet one check: Dawn appears, Midnight disappears and Sunset
    // is rewritten, alongside two files that must be ignored.
    void checkFolderFollowsOthers()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Midnight.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(9, 9, 9)));
        lib.put(QStringLiteral("Sunset.xojo_theme"), LibraryFixture::themeBytes());
        // An empty problem description means both files loaded; the rows are then Xojo Default,
        // Midnight, Sunset.
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QSignalSpy changed(&lib.library, &ThemeLibrary::themeChanged);
        QSignalSpy inserted(&lib.library, &ThemeLibrary::themesInserted);
        QSignalSpy removed(&lib.library, &ThemeLibrary::themeRemoved);
        // changedOnDisk carries a text for the user; only the reread and the removal get one, not
        // the new Dawn.
        QSignalSpy told(&lib.library, &ThemeLibrary::changedOnDisk);

        lib.put(QStringLiteral("Dawn.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(5, 5, 5)));
        QVERIFY(QFile::remove(lib.path(QStringLiteral("Midnight.xojo_theme"))));
        rewriteInPlace(lib.path(QStringLiteral("Sunset.xojo_theme")),
                       LibraryFixture::themeBytes(Color::rgb(4, 4, 4), QStringLiteral("Theirs")));
        // Neither a file without the theme suffix nor a dot-prefixed name ending in ".diravizi-"
        // plus a suffix becomes a theme, as the three names below show.
        lib.put(QStringLiteral("notes.txt"), "not a theme");
        lib.put(QStringLiteral(".Dawn.xojo_theme.diravizi-Ab12Cd"), "a write in progress");
        lib.library.checkFolder();

        // Midnight's row is gone and Sunset moves up to row 1. Dawn is added at the end, after
        // Sunset, even though it sorts before it.
        QCOMPARE(lib.library.names(),
                 (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Sunset"), QStringLiteral("Dawn")}));
        QCOMPARE(lib.library.at(1),
                 LibraryFixture::theme(QStringLiteral("Sunset"), Color::rgb(4, 4, 4), QStringLiteral("Theirs")));
        QCOMPARE(lib.library.at(2), LibraryFixture::theme(QStringLiteral("Dawn"), Color::rgb(5, 5, 5)));
        QCOMPARE(lib.library.filePath(2), lib.path(QStringLiteral("Dawn.xojo_theme")));
        QCOMPARE(removed.size(), 1);
        // The removal is reported at row 1, where Midnight stood before the check.
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(0).toInt(), 2);
        QCOMPARE(changed.size(), 1);
        // Two messages arrive, the reread first and the removal second.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("Changed by another program and read again: Sunset."));
        QCOMPARE(told.at(1).at(0).toString(), QStringLiteral("Removed by another program: Midnight."));

        // Looking again finds nothing new.
        lib.library.checkFolder();
        // 5 is the 1 + 1 + 1 + 2 counted above, so the second check emitted nothing.
        QCOMPARE(changed.size() + inserted.size() + removed.size() + told.size(), 5);
        // And the reloaded theme can be edited without a complaint.
        QVERIFY(setColor(lib.library, 1, Role::Comments, Color::rgb(1, 1, 1)));
    }

    // The same without asking: the folder is watched and looked at once the
    // other program is done.
    void watchingFollowsOthers_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("saved in place") << true;
        QTest::newRow("replaced whole") << false;
    }
    // Runs once with each writer, so the watch must notice both a rewrite of the same file and a
    // new file renamed onto the path.
    void watchingFollowsOthers()
    {
        QFETCH(bool, inPlace);
        // Both helpers share one signature, so either fits the same function pointer.
        auto write = inPlace ? rewriteInPlace : replaceWhole;
        LibraryFixture lib;
        lib.put(QStringLiteral("Midnight.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(9, 9, 9)));
        lib.put(QStringLiteral("Sunset.xojo_theme"), LibraryFixture::themeBytes());
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QSignalSpy told(&lib.library, &ThemeLibrary::changedOnDisk);
        // From here on, changes arrive through the event loop, so the checks below use QTRY macros
        // that keep polling until the value matches or the time-out ends.
        lib.library.setWatching(true);

        // Our own writes are not others' changes.
        QVERIFY(setColor(lib.library, 2, Role::Comments, Color::rgb(1, 1, 1)));

        write(lib.path(QStringLiteral("Dawn.xojo_theme")), LibraryFixture::themeBytes(Color::rgb(5, 5, 5)));
        QTRY_COMPARE(lib.library.names(), (QStringList{"Xojo Default", "Midnight", "Sunset", "Dawn"}));
        // No message has been sent: neither our own setColor on Sunset nor Dawn's arrival counts
        // as a change by another program.
        QCOMPARE(told.size(), 0);
        // Sunset, at row 2, still has the colour our own edit wrote, so that write was not read
        // again as someone else's.
        QCOMPARE(lib.library.at(2).color(Role::Comments), Color::rgb(1, 1, 1));

        // Only this outside write of Sunset produces a message.
        write(lib.path(QStringLiteral("Sunset.xojo_theme")), LibraryFixture::themeBytes(Color::rgb(4, 4, 4)));
        QTRY_COMPARE(lib.library.at(2).color(Role::Comments), Color::rgb(4, 4, 4));
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("Changed by another program and read again: Sunset."));

        QVERIFY(QFile::remove(lib.path(QStringLiteral("Midnight.xojo_theme"))));
        // Midnight's deletion is followed too; its message is not checked here.
        QTRY_COMPARE(lib.library.names(), (QStringList{"Xojo Default", "Sunset", "Dawn"}));

        // Watching ends when asked.
        lib.library.setWatching(false);
        // With watching off, the explicit checkFolder still picks up a new file and appends it at
        // the end.
        lib.put(QStringLiteral("Late.xojo_theme"), LibraryFixture::themeBytes());
        lib.library.checkFolder();
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "Sunset", "Dawn", "Late"}));
    }

    // A sync tool that replaces the whole folder: the watch follows the
    // folder now at the library's path, for the rest of the session.
    void folderReplacedWholeIsWatchedAgain()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Sunset.xojo_theme"), LibraryFixture::themeBytes());
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        lib.library.setWatching(true);

        // incoming is made beside the library folder under the fixture's root, so the two renames
        // below swap whole folders.
        const QString incoming = lib.root.filePath(QStringLiteral("incoming"));
        QVERIFY(QDir().mkpath(incoming));
        rewriteInPlace(incoming + QStringLiteral("/Sunset.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(7, 7, 7)));
        rewriteInPlace(incoming + QStringLiteral("/Dawn.xojo_theme"), LibraryFixture::themeBytes());
        // The library folder moves aside to "old" and incoming takes its path, so that path now
        // names a different directory holding a changed Sunset and a new Dawn.
        QVERIFY(QDir().rename(lib.folder(), lib.root.filePath(QStringLiteral("old"))));
        QVERIFY(QDir().rename(incoming, lib.folder()));
        // (Generous time-outs: a busy machine delays the watch's events.)
        QTRY_COMPARE_WITH_TIMEOUT(lib.library.names(), (QStringList{"Xojo Default", "Sunset", "Dawn"}), 20000);
        // Sunset is read from the new folder's copy, whose Comments colour is 7,7,7.
        QTRY_COMPARE_WITH_TIMEOUT(lib.library.at(1).color(Role::Comments), Color::rgb(7, 7, 7), 20000);

        // And it is still watched afterwards.
        lib.put(QStringLiteral("Late.xojo_theme"), LibraryFixture::themeBytes());
        // A file put into the replacement folder later is found without an explicit check, so the
        // watch moved to the new folder.
        QTRY_COMPARE_WITH_TIMEOUT(lib.library.names(), (QStringList{"Xojo Default", "Sunset", "Dawn", "Late"}), 20000);
    }

    // Thousands of files arriving at once are one change of the list, not
    // one each: a view that re-filters on every insert would freeze.
    void manyFilesArrivingAreOneChange()
    {
        // With an empty folder, the library holds only the default theme at row 0.
        LibraryFixture lib;
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QSignalSpy inserted(&lib.library, &ThemeLibrary::themesInserted);
        const QByteArray bytes = LibraryFixture::themeBytes();
        // Zero padding to five digits (0 becomes "T00000") keeps name order and number order the
        // same for all 10000 files.
        for (int i = 0; i < 10000; ++i)
            lib.put(QStringLiteral("T%1.xojo_theme").arg(i, 5, 10, QLatin1Char('0')), bytes);
        lib.library.checkFolder();
        // 10000 new themes plus the default.
        QCOMPARE(lib.library.count(), 10001);
        QCOMPARE(inserted.size(), 1);
        // A single themesInserted carries 1 and 10000, so the whole block lands after the default
        // theme in one signal.
        QCOMPARE(inserted.at(0), (QList<QVariant>{1, 10000}));
        // The first new row is T00000, so the batch goes in by name order.
        QCOMPARE(lib.library.names().at(1), QStringLiteral("T00000"));
    }

    // Whoever hears of a removal may run an event loop (a box), in which the
    // folder is looked at again: the first look goes on from where the
    // library is then, not from rows that have gone.
    void lookStartedWhileLookingGoesOnSafely()
    {
        LibraryFixture lib;
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            lib.put(QLatin1String(name) + QStringLiteral(".xojo_theme"), LibraryFixture::themeBytes());
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        // Both files go before any check, so a single check finds two themes gone.
        QVERIFY(QFile::remove(lib.path(QStringLiteral("Gamma.xojo_theme"))));
        QVERIFY(QFile::remove(lib.path(QStringLiteral("Beta.xojo_theme"))));
        int removals = 0;
        // The handler runs directly inside the emission, since sender and receiver share a thread;
        // on the first removal it starts a second check before the first has finished.
        QObject::connect(&lib.library, &ThemeLibrary::themeRemoved, &lib.library, [&] {
            if (++removals == 1)
                lib.library.checkFolder();
        });
        QSignalSpy told(&lib.library, &ThemeLibrary::changedOnDisk);
        lib.library.checkFolder();
        // Only Alpha is left, and each removed theme was reported once, giving 2 removals rather
        // than one per look.
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "Alpha"}));
        QCOMPARE(removals, 2);
        QStringList messages;
        for (const QList<QVariant> &message : told)
            messages << message.at(0).toString();
        // Both removed names must appear in the messages, whichever look sent them; the joined
        // text is printed if this fails.
        QVERIFY2(messages.join(QLatin1Char(' ')).contains(QLatin1String("Beta"))
                     && messages.join(QLatin1Char(' ')).contains(QLatin1String("Gamma")),
                 qPrintable(messages.join(QLatin1Char(' '))));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop the watch and the
// QTRY macros need; the moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
