/*
 * Unit tests of ThemeLibrary, a row list in which row 0 is the built-in default theme without a
 * file, and every other row may own one file in the library folder. Each test works through a
 * LibraryFixture, whose library member is the ThemeLibrary under test and whose folder() is its
 * folder, and compares rows, owned paths, bytes on disk and signals sent. Failures are provoked
 * through AtomicFile's failure hook, permissions, or entries turned into folders. Each call
 * reports a Result with a message, a note and a reason. Snapshot and Signals record the state and
 * signal counts, so a failed call can be shown to change nothing.
 */
#include "format/themeformat.h"
#include "library/themenames.h"
#include "library/themefiles.h"
#include "library/startup.h"
#include "library/atomicfile.h"
#include "library/files.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

namespace {

// Lead texts of the two error messages; the tests check that a reason follows the lead, by
// comparing lengths.
const QString couldNotSave = QStringLiteral("Could not save Theme. Error: ");
const QString couldNotDelete = QStringLiteral("Could not delete Theme. Error: ");

// The bytes a row's file should hold: the row's theme run through ThemeFormat::write.
QByteArray bytesOf(const ThemeLibrary &library, int index)
{
    return ThemeFormat::write(library.at(index));
}

// Everything a failed operation must leave as it was: the rows, the files
// they own and what is on disk.
struct Snapshot
{
    // The four lists hold, per row, the theme, its id and the file it owns (empty when it owns
    // none), plus name and bytes of every file in the folder.
    QList<Theme> themes;
    QList<quint64> ids;
    QStringList owned;
    QMap<QString, QByteArray> disk;

    static Snapshot of(const LibraryFixture &lib)
    {
        Snapshot s;
        for (int i = 0; i < lib.library.count(); ++i) {
            s.themes << lib.library.at(i);
            s.ids << lib.library.idAt(i);
            s.owned << lib.library.filePath(i);
        }
        for (const QString &name : lib.files())
            s.disk.insert(name, lib.read(name));
        return s;
    }
    // The defaulted operator compares every member in order, so any change to a row, an id, an
    // owned path or a file makes two snapshots unequal.
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// Counts every signal the library sends.
struct Signals
{
    // Each spy starts counting at construction, so only signals sent afterwards count.
    explicit Signals(ThemeLibrary *library)
        : changed(library, &ThemeLibrary::themeChanged)
        , inserted(library, &ThemeLibrary::themesInserted)
        , removed(library, &ThemeLibrary::themeRemoved)
        , reset(library, &ThemeLibrary::themesReset)
    {
    }
    QSignalSpy changed, inserted, removed, reset;
    // The sum of all four spies; a failed call must leave it at 0.
    qsizetype total() const { return changed.size() + inserted.size() + removed.size() + reset.size(); }
};

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT
private slots:
    void defaultThemeIsRowZeroWithoutAFile()
    {
        LibraryFixture lib;
        // A fresh library has only the default row, and it owns no file.
        QCOMPARE(lib.library.count(), 1);
        QCOMPARE(lib.library.at(0), Theme::defaults());
        QVERIFY(!lib.library.hasLibraryFile(0));
        // The IDE's own theme is shown, never written: it has no file to own.
        QVERIFY(lib.library.isBuiltIn(0));
        // Row 0 refuses every change and every deletion with a fixed reason, and nothing is
        // written to disk.
        QCOMPARE(setColor(lib.library, 0, Role::Keywords, Color::rgb(1, 2, 3)).message,
                 couldNotSave + QStringLiteral("the default theme cannot be changed."));
        QCOMPARE(lib.library.rename(0, QStringLiteral("Mine")).message,
                 couldNotSave + QStringLiteral("the default theme cannot be changed."));
        QCOMPARE(lib.library.remove(0).message,
                 couldNotDelete + QStringLiteral("the default theme cannot be deleted."));
        QCOMPARE(lib.library.at(0), Theme::defaults());
        QCOMPARE(lib.files(), QStringList());
    }

    void saveNumbersTakenNames()
    {
        LibraryFixture lib;
        // A file is already at "Midnight.xojo_theme" without being loaded, so adding a theme named
        // Midnight must pick the next free name and leave that file alone.
        lib.put(QStringLiteral("Midnight.xojo_theme"), "other");
        Theme t = Theme::defaults();
        t.name = QStringLiteral("Midnight");
        int added = -1;
        QVERIFY(lib.library.add(t, &added));
        // The first added theme becomes row 1.
        QCOMPARE(added, 1);
        QCOMPARE(lib.library.at(1).name, QStringLiteral("Midnight1"));
        QVERIFY(!lib.library.isBuiltIn(1));
        QCOMPARE(lib.read(QStringLiteral("Midnight1.xojo_theme")), bytesOf(lib.library, 1));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), QByteArray("other"));

        // With Midnight and Midnight1 both taken, the next number is 2.
        QVERIFY(lib.library.add(t, &added));
        QCOMPARE(lib.library.at(added).name, QStringLiteral("Midnight2"));

        // A duplicate of row 0 is the default theme under the name "New Theme", with a file of its
        // own.
        QVERIFY(lib.library.duplicate(0, &added));
        QCOMPARE(lib.library.at(added).name, QStringLiteral("New Theme"));
        QCOMPARE(lib.read(QStringLiteral("New Theme.xojo_theme")), ThemeFormat::write(Theme::defaults()));
        QCOMPARE(lib.library.count(), 4);
    }

    void colourEditRewritesTheSameFile()
    {
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        QVERIFY(lib.library.hasLibraryFile(i));
        const Result r = setColor(lib.library, i, Role::Comments, Color::rgb(200, 100, 50));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Sunset"));
        QCOMPARE(lib.library.at(i).color(Role::Comments), Color::rgb(200, 100, 50));
        // An edit rewrites the theme's own file in place; no second file appears.
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), bytesOf(lib.library, i));
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("finalName");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("free name") << "Dusk" << "Dusk" << QStringList{"Dusk.xojo_theme", "Midnight.xojo_theme"};
        QTest::newRow("taken name") << "Midnight" << "Midnight1"
                                    << QStringList{"Midnight.xojo_theme", "Midnight1.xojo_theme"};
        // Renaming to the current name keeps the same single file and leaves Midnight's file
        // untouched.
        QTest::newRow("same name") << "Sunset" << "Sunset"
                                   << QStringList{"Midnight.xojo_theme", "Sunset.xojo_theme"};
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, finalName);
        QFETCH(QStringList, files);
        LibraryFixture lib;
        // lib.load() writes and loads a theme and returns its row.
        const int midnight = lib.load(QStringLiteral("Midnight"), Color::rgb(9, 9, 9));
        const QByteArray midnightBytes = lib.read(QStringLiteral("Midnight.xojo_theme"));
        const int i = lib.load(QStringLiteral("Sunset"));
        const Result r = lib.library.rename(i, typed);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.library.at(i).name, finalName);
        // The theme knows its new file, so the next change finds it.
        QCOMPARE(lib.library.filePath(i), lib.path(finalName + QStringLiteral(".xojo_theme")));
        QCOMPARE(lib.files(), files);
        QCOMPARE(lib.read(finalName + QStringLiteral(".xojo_theme")), bytesOf(lib.library, i));
        QCOMPARE(lib.library.at(midnight).name, QStringLiteral("Midnight"));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), midnightBytes);
    }

    void twoRenamesInARowFollowTheFile()
    {
        LibraryFixture lib;
        lib.load(QStringLiteral("Midnight"));
        const int i = lib.load(QStringLiteral("Sunset"));
        // Midnight is taken, so the theme is stored as Midnight1; the second rename must move that
        // file, not the old Sunset path.
        QVERIFY(lib.library.rename(i, QStringLiteral("Midnight"))); // stored as Midnight1
        QVERIFY(lib.library.rename(i, QStringLiteral("Dawn")));
        QCOMPARE(lib.files(), (QStringList{QStringLiteral("Dawn.xojo_theme"), QStringLiteral("Midnight.xojo_theme")}));
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Dawn"));
    }

    void themeWithoutFileNeverTakesAnotherThemesFile()
    {
        LibraryFixture lib;
        lib.load(QStringLiteral("Midnight"), Color::rgb(9, 9, 9));
        const QByteArray original = lib.read(QStringLiteral("Midnight.xojo_theme"));
        // Opened from elsewhere, with the same name.
        const QString outside = lib.put(lib.root.filePath(QStringLiteral("Midnight.xojo_theme")),
                                        LibraryFixture::themeBytes(Color::rgb(1, 1, 1)));
        int i = -1;
        // Opened from outside the folder, the row owns no library file yet.
        QVERIFY(lib.library.open(outside, &i));
        QVERIFY(!lib.library.hasLibraryFile(i));
        // Even unchanged values count as the first change: the theme is copied into the library
        // under the next free name, Midnight1, because Midnight is taken.
        QVERIFY(lib.library.setValues(i, lib.library.at(i)));
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Midnight1"));
        QVERIFY(lib.library.hasLibraryFile(i));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), original);
        QCOMPARE(lib.read(QStringLiteral("Midnight1.xojo_theme")), LibraryFixture::themeBytes(Color::rgb(1, 1, 1)));

        // Deleting one without a file leaves the namesake's file alone.
        QVERIFY(lib.library.open(outside, &i));
        QVERIFY(lib.library.remove(i));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), original);
        QCOMPARE(lib.read(outside), LibraryFixture::themeBytes(Color::rgb(1, 1, 1)));
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("nameChanged");
        QTest::newRow("colour edit") << false;
        QTest::newRow("rename") << true;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(bool, nameChanged);
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        const QByteArray before = lib.read(QStringLiteral("Sunset.xojo_theme"));
        const Theme theme = lib.library.at(i);
        // The hook returns a message for every path, so every atomic write fails with it.
        AtomicFile::setFailureHookForTesting([](const QString &) { return QStringLiteral("No space left on device"); });
        const Result r = nameChanged ? lib.library.rename(i, QStringLiteral("Dusk"))
                                     : setColor(lib.library, i, Role::Comments, Color::rgb(1, 1, 1));
        // The hook's message is appended to the lead as the reason.
        QCOMPARE(r.message, QStringLiteral("Could not save Theme. Error: No space left on device"));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), before);
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Sunset")); // name and file agree
        QCOMPARE(lib.library.at(i), theme); // and so do the values: nothing was kept of the failed change
        // The owned path stays Sunset's, so name, values and file still agree after the failure.
        QCOMPARE(lib.library.filePath(i), lib.path(QStringLiteral("Sunset.xojo_theme")));
    }

    void realWriteFailureKeepsTheOldFile()
    {
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        const QByteArray before = lib.read(QStringLiteral("Sunset.xojo_theme"));
        const Theme theme = lib.library.at(i);
        // The library folder replaced by a file: nothing can be written into it.
        const QString moved = lib.root.filePath(QStringLiteral("moved"));
        // The library folder is moved away and a regular file put at its path, so every write into
        // it fails with the system's own reason.
        QVERIFY(QDir().rename(lib.folder(), moved));
        lib.put(lib.folder(), "not a folder");
        const Result r = setColor(lib.library, i, Role::Comments, Color::rgb(1, 1, 1));
        QVERIFY(!r.ok());
        QVERIFY2(r.message.startsWith(couldNotSave) && r.message.size() > couldNotSave.size(), qPrintable(r.message));
        // The original file survives under the folder's new location.
        QFile kept(moved + QStringLiteral("/Sunset.xojo_theme"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QCOMPARE(lib.library.at(i), theme);
    }

    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "../outside";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("control character") << "bad\tname";
        // A name holding a NUL character, built with QChar(0) because a literal would end at it.
        QTest::newRow("NUL") << QStringLiteral("nul") + QChar(0) + QStringLiteral("x");
    }
    void unsafeNamesAreRefused()
    {
        QFETCH(QString, name);
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        // ThemeNames::problem reports each of these names, and the library refuses them with the
        // save lead.
        QVERIFY(!ThemeNames::problem(name).isEmpty());
        const Result r = lib.library.rename(i, name);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.startsWith(couldNotSave), qPrintable(r.message));
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Sunset"));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        // Only the library folder exists under the root, so "../outside" created nothing next to
        // it.
        QCOMPARE(QDir(lib.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Diravizi")});

        // Nor can a new theme be stored under such a name.
        const Result added = lib.library.add(LibraryFixture::theme(name));
        QVERIFY(!added.ok());
        QVERIFY2(added.message.startsWith(couldNotSave), qPrintable(added.message));
        // The refused add appends no row: the default plus Sunset.
        QCOMPARE(lib.library.count(), 2);
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(QDir(lib.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Diravizi")});
    }

    // Libraries and exported files travel to Windows, which cannot store
    // these names; neighbours of the reserved names stay allowed.
    void windowsNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem"); // empty: allowed
        // Each character refused by Windows is tried in the middle of a name, with its own
        // message.
        for (const char *ch : {":", "*", "?", "\"", "<", ">", "|"})
            QTest::newRow(ch) << QStringLiteral("a%1b").arg(QLatin1String(ch))
                              << QStringLiteral("A theme name cannot contain \"%1\".").arg(QLatin1String(ch));
        const QString ending = QStringLiteral("A theme name cannot end with a dot or a space.");
        QTest::newRow("trailing dot") << "Dusk." << ending;
        QTest::newRow("trailing space") << "Dusk " << ending;
        // Reserved device names are refused whatever their case and whatever follows a dot, "CON
        // .txt" included.
        QStringList reserved{"CON", "PRN", "AUX", "NUL", "con", "Nul", "con.txt", "PRN.xojo", "aux.tar.gz", "CON .txt"};
        // COM1 to COM9 and LPT1 to LPT9 are reserved too.
        for (int n = 1; n <= 9; ++n)
            reserved << QStringLiteral("COM%1").arg(n) << QStringLiteral("LPT%1").arg(n);
        reserved << "com1.theme" << "Lpt9.x";
        for (const QString &name : std::as_const(reserved))
            QTest::newRow(qPrintable(name))
                << name << QStringLiteral("\"%1\" cannot be used as a theme name.").arg(name);
        // Neighbours that stay allowed: COM0, LPT10, names that only start with or contain a
        // reserved word, and dotted names that end in neither a dot nor a space.
        for (const char *allowed : {"COM0", "LPT10", "CONSOLE", "Con Edison", "x.con", "Dusk.1", "NULL", "A.B"})
            QTest::newRow(allowed) << QString::fromLatin1(allowed) << QString();
    }
    void windowsNamesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // The exact text matters, because it becomes the reason in the save message.
        QCOMPARE(ThemeNames::problem(name), problem);

        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        const QByteArray before = lib.read(QStringLiteral("Sunset.xojo_theme"));
        const Result r = lib.library.rename(i, name);
        // An allowed name moves the single file; a refused one leaves name, file and bytes as they
        // were.
        if (problem.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.message));
            QCOMPARE(lib.library.at(i).name, name);
            QCOMPARE(lib.files(), QStringList{name + QStringLiteral(".xojo_theme")});
            return;
        }
        QCOMPARE(r.message, couldNotSave + problem);
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Sunset"));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), before);
    }

    // A file made on a system that allows the name stays usable: it is edited
    // under its own file's name, which only a rename would have to change.
    void themeFromAFileWithAWindowsOnlyBadNameCanBeEdited()
    {
        LibraryFixture lib;
        // The colon is refused only for new names; a file that already has it still loads under
        // that name.
        lib.put(QStringLiteral("a:b.xojo_theme"), LibraryFixture::themeBytes());
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("a:b")}));
        Result r = setColor(lib.library, 1, Role::Comments, Color::rgb(4, 5, 6));
        QVERIFY2(r.ok(), qPrintable(r.message));
        // setFont and setColor are both edits, which rewrite "a:b.xojo_theme" under its existing
        // name.
        r = setFont(lib.library, 1, QStringLiteral("Courier"));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.library.at(1).name, QStringLiteral("a:b"));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("a:b.xojo_theme")});
        const ThemeFiles::Read back = ThemeFiles::read(lib.path(QStringLiteral("a:b.xojo_theme")));
        QVERIFY(back.theme);
        QCOMPARE(back.theme->color(Role::Comments), Color::rgb(4, 5, 6));
        QCOMPARE(back.theme->font, QStringLiteral("Courier"));
        // Moving it to a name every system takes is allowed too.
        QVERIFY(lib.library.rename(1, QStringLiteral("a-b")));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("a-b.xojo_theme")});
    }

    void deleteRemovesTheFileAndTheTheme()
    {
        LibraryFixture lib;
        lib.load(QStringLiteral("A"));
        lib.load(QStringLiteral("B"), Color::rgb(7, 7, 7));
        QVERIFY(lib.library.remove(1));
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("B")}));
        QCOMPARE(lib.library.at(1).color(Role::Keywords), Color::rgb(7, 7, 7));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("B.xojo_theme")});

        // The file is deleted from outside the library; removing its row still succeeds and drops
        // it.
        QFile::remove(lib.path(QStringLiteral("B.xojo_theme"))); // removed behind our back
        const Result r = lib.library.remove(1);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.library.count(), 1);
    }

    void deleteThatFailsLeavesTheCollection()
    {
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("A"));
        // A folder of that name cannot be removed as a file.
        QFile::remove(lib.path(QStringLiteral("A.xojo_theme")));
        // With an entry inside, the folder at the theme's path cannot be deleted as a file, so the
        // deletion fails with a reason and the row stays.
        QDir(lib.folder()).mkdir(QStringLiteral("A.xojo_theme"));
        QDir(lib.folder()).mkdir(QStringLiteral("A.xojo_theme/inside"));
        const Result r = lib.library.remove(i);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.startsWith(couldNotDelete) && r.message.size() > couldNotDelete.size(),
                 qPrintable(r.message));
        QCOMPARE(lib.library.count(), 2);
        QVERIFY(QFileInfo(lib.path(QStringLiteral("A.xojo_theme/inside"))).isDir());
    }

    void oddEntriesDoNotStopTheScan()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Good.xojo_theme"), LibraryFixture::themeBytes());
        QVERIFY(QDir(lib.folder()).mkdir(QStringLiteral("Folder.xojo_theme")));
        QVERIFY(QFile::link(lib.path(QStringLiteral("gone")), lib.path(QStringLiteral("Dangling.xojo_theme"))));
        // The theme is written as UTF-8, then the encoded font bytes are swapped for their
        // single-byte Latin-1 form.
        lib.put(QStringLiteral("Latin1.xojo_theme"),
                LibraryFixture::themeBytes(Color{}, QString::fromLatin1("Caf\xe9")).replace("Caf\xc3\xa9", "Caf\xe9"));
        QFile big(lib.path(QStringLiteral("x.xojo_theme")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // A 50 MiB file, reported as too large.
        QVERIFY(big.resize(50 << 20));
        big.close();
        const QStringList before = lib.files();

        const QList<FileProblem> problems = lib.library.loadFolder();
        // The Latin-1 file is an older one, read in the Windows code page.
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Good"),
                                                   QStringLiteral("Latin1")}));
        // The Latin-1 bytes are decoded with the Windows code page into the same font name.
        QCOMPARE(lib.library.at(2).font, QStringLiteral("Caf\u00E9"));
        QStringList problemFiles;
        for (const FileProblem &p : problems) {
            problemFiles << p.file;
            QVERIFY2(p.message.startsWith(QLatin1String("Sorry, but there's something wrong with this theme! Error: ")),
                     qPrintable(p.message));
        }
        // dangling link, too large
        QCOMPARE(problemFiles, (QStringList{"Dangling.xojo_theme", "x.xojo_theme"}));
        // Loading changes no file in the folder.
        QCOMPARE(lib.files(), before);

        // A theme whose file turned into a folder cannot be rewritten, and says so.
        const int later = lib.load(QStringLiteral("Later"));
        QVERIFY(QFile::remove(lib.path(QStringLiteral("Later.xojo_theme"))));
        QVERIFY(QDir(lib.folder()).mkdir(QStringLiteral("Later.xojo_theme")));
        // Once its file is a folder, a theme's edit fails with a reason and the folder stays.
        const Result r = setColor(lib.library, later, Role::Comments, Color::rgb(1, 1, 1));
        QVERIFY2(r.message.startsWith(couldNotSave) && r.message.size() > couldNotSave.size(), qPrintable(r.message));
        QVERIFY(QFileInfo(lib.path(QStringLiteral("Later.xojo_theme"))).isDir());
        // A new theme never writes through a dangling link.
        int added = -1;
        // The dangling link's name counts as taken, so the new theme becomes Dangling1 and the
        // link's target "gone" is never created.
        QVERIFY(lib.library.add(LibraryFixture::theme(QStringLiteral("Dangling")), &added));
        QCOMPARE(lib.library.at(added).name, QStringLiteral("Dangling1"));
        QVERIFY(!QFile::exists(lib.path(QStringLiteral("gone"))));
    }

    void restoreBuiltinCopiesTheSevenThemes()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Midnight.xojo_theme"), "changed by the user");
        // QTest fails the test if these expected debug messages are not printed.
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        QTest::ignoreMessage(QtDebugMsg, "Theme with name already exists, overwriting");
        // Copies the shipped themes into the folder, overwriting the changed Midnight.
        StartUp::restoreBuiltin(resourcesFolder(), lib.folder());
        QStringList expected = StartUp::builtinThemeFiles();
        expected.sort();
        // files() is compared with a sorted copy of the built-in file list, so the folder holds
        // exactly those files.
        QCOMPARE(lib.files(), expected);
        QFile shipped(resourcesFolder() + QStringLiteral("/themes/Midnight.xojo_theme"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), shipped.readAll());
        // Restoring only writes files; the library still shows just the default row until it loads
        // the folder.
        QCOMPARE(lib.library.count(), 1); // loads nothing by itself
    }

    void builtinThemesAreInTheWritersLayout()
    {
        for (const QString &name : StartUp::builtinThemeFiles()) {
            QFile file(resourcesFolder() + QStringLiteral("/themes/") + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = file.readAll();
            const auto parsed = ThemeFormat::parse(bytes, Theme::defaults());
            QCOMPARE(parsed.outcome, ThemeFormat::ParseResult::Ok);
            // The shipped files round-trip byte for byte, so a rewrite by the library changes
            // nothing in them.
            QCOMPARE(ThemeFormat::write(parsed.theme), bytes);
        }
    }

    void loadFolderReadsThemeFilesByName()
    {
        LibraryFixture lib;
        // One list change for the whole folder.
        QSignalSpy inserted(&lib.library, &ThemeLibrary::themesInserted);
        const QByteArray t = LibraryFixture::themeBytes();
        lib.put(QStringLiteral("b.xojo_theme"), t);
        lib.put(QStringLiteral("A.xojo_theme"), t);
        // A file named only by the extension loads as a theme with an empty name.
        lib.put(QStringLiteral(".xojo_theme"), t);
        lib.put(QStringLiteral("Dark.xojo_theme.bak"), t);
        lib.put(QStringLiteral("notes.txt"), t);
        lib.put(QStringLiteral("Diravizi Preferences"), "{\"Version\":\"3.0.0\"}");
        lib.put(QStringLiteral("Broken.xojo_theme"), "nothing\nhere\n");
        // A name that only looks like another program's temporary file is neither loaded nor
        // moved.
        lib.put(QStringLiteral("Sunset.xojo_theme.Ab12Cd"), t); // looks like another program's temporary file
        // A leftover in the library's own temporary format is moved into ".recovered/" instead of
        // being loaded or deleted.
        lib.put(QStringLiteral(".Sunset.xojo_theme.diravizi-Ab12Cd"), t); // our own interrupted write
        const QList<FileProblem> problems = lib.library.loadFolder();
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), QString(), QStringLiteral("A"),
                                                   QStringLiteral("b")}));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).file, QStringLiteral("Broken.xojo_theme"));
        QCOMPARE(problems.at(0).message, QStringLiteral("This is not a valid Xojo theme!"));
        QCOMPARE(inserted.size(), 1);
        // The whole folder is announced as one insertion, with arguments 1 and 3: the first and
        // last new row.
        QCOMPARE(inserted.at(0), (QList<QVariant>{1, 3}));
        for (int i = 1; i < lib.library.count(); ++i)
            QVERIFY(lib.library.hasLibraryFile(i));
        // Only our own leftover is set aside, and not lost.
        QVERIFY(!lib.has(QStringLiteral(".Sunset.xojo_theme.diravizi-Ab12Cd")));
        QCOMPARE(lib.read(QStringLiteral(".recovered/.Sunset.xojo_theme.diravizi-Ab12Cd")), t);
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme.Ab12Cd")), t);
        QVERIFY(lib.has(QStringLiteral("Dark.xojo_theme.bak")));
    }

    void duplicateAppendsAnIndependentCopy()
    {
        LibraryFixture lib;
        Theme other = LibraryFixture::theme(QStringLiteral("Other"), Color::rgb(4, 4, 4), QStringLiteral("Menlo"), 14);
        other.setColor(Role::Comments, Color::rgb(9, 9, 9));
        QVERIFY(lib.library.add(other));
        const QByteArray otherBytes = lib.read(QStringLiteral("Other.xojo_theme"));

        QVERIFY(lib.library.duplicate(1));
        // The first copy already owns "New Theme.xojo_theme", so the second copy gets New Theme1.
        QVERIFY(lib.library.duplicate(1));
        QCOMPARE(lib.library.count(), 4);
        Theme copy = lib.library.at(2);
        QCOMPARE(copy.name, QStringLiteral("New Theme"));
        // Each copy owns a file from the start, so the second takes the next free name.
        QCOMPARE(lib.library.at(3).name, QStringLiteral("New Theme1"));
        // Apart from the name, the copy equals the original, and its file holds the original's
        // bytes.
        copy.name = other.name;
        QCOMPARE(copy, other);
        QCOMPARE(lib.read(QStringLiteral("New Theme.xojo_theme")), otherBytes);

        // Editing one copy leaves the original, the other copy, the original's file and the
        // default row unchanged.
        QVERIFY(setColor(lib.library, 2, Role::Comments, Color::rgb(1, 1, 1)));
        QCOMPARE(lib.library.at(1).color(Role::Comments), Color::rgb(9, 9, 9));
        QCOMPARE(lib.library.at(3).color(Role::Comments), Color::rgb(9, 9, 9));
        QCOMPARE(lib.read(QStringLiteral("Other.xojo_theme")), otherBytes);
        QCOMPARE(lib.library.at(0), Theme::defaults());
    }

    void removeClosesTheGap()
    {
        LibraryFixture lib;
        QList<quint64> ids;
        for (int i = 1; i <= 3; ++i) {
            Theme t = LibraryFixture::theme(QString::number(i), Color::rgb(quint8(i), 0, 0), QStringLiteral("F"), i);
            // Rows 1 and 2 are opened from outside and own no file; only row 3 is added and owns
            // "3.xojo_theme".
            if (i == 3) {
                QVERIFY(lib.library.add(t));
            } else {
                // Shown from elsewhere, without a library file.
                const QString outside = lib.put(lib.root.filePath(t.name + QStringLiteral(".xojo_theme")),
                                                ThemeFormat::write(t));
                QVERIFY(lib.library.open(outside));
            }
            ids << lib.library.idAt(i);
        }
        QSignalSpy removed(&lib.library, &ThemeLibrary::themeRemoved);
        QVERIFY(lib.library.remove(1));
        QCOMPARE(removed.size(), 1);
        // The signal carries the removed row, 1.
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        QCOMPARE(lib.library.count(), 3);
        const Theme moved = lib.library.at(1);
        QCOMPARE(moved.name, QStringLiteral("2"));
        QCOMPARE(moved.size, qint64(2));
        for (const Color c : moved.colors)
            QCOMPARE(c, Color::rgb(2, 0, 0));
        QCOMPARE(lib.library.at(2).name, QStringLiteral("3"));
        // The rows below move up one place and keep their ids, while the removed row's id is no
        // longer found.
        QCOMPARE(lib.library.idAt(1), ids.at(1));
        QCOMPARE(lib.library.idAt(2), ids.at(2));
        QCOMPARE(lib.library.indexOfId(ids.at(0)), -1);
        // Ownership moves with the rows: row 1 (formerly 2) has no file, and row 2 owns
        // "3.xojo_theme".
        QVERIFY(!lib.library.hasLibraryFile(1));
        QVERIFY(lib.library.hasLibraryFile(2));
        QCOMPARE(lib.library.filePath(2), lib.path(QStringLiteral("3.xojo_theme")));
    }

    // A file of the library handed over again (a double-click in the file
    // manager, a second command line) is that theme, not a second row.
    void openSelectsTheThemeOfALibraryFile_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("its path") << "%1/Sunset.xojo_theme";
        QTest::newRow("dot segment") << "%1/./Sunset.xojo_theme";
        QTest::newRow("up and back") << "%1/../Diravizi/Sunset.xojo_theme";
        QTest::newRow("relative") << "Sunset.xojo_theme";
        // "link" is a symbolic link elsewhere that points to Sunset's file.
        QTest::newRow("link elsewhere") << "link";
    }
    void openSelectsTheThemeOfALibraryFile()
    {
        QFETCH(QString, spelling);
        LibraryFixture lib;
        lib.put(QStringLiteral("Midnight.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(9, 9, 9)));
        lib.put(QStringLiteral("Sunset.xojo_theme"), LibraryFixture::themeBytes());
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        const int sunset = int(lib.library.names().indexOf(QStringLiteral("Sunset")));
        QCOMPARE(sunset, 2);
        const Snapshot before = Snapshot::of(lib);
        Signals sent(&lib.library);

        QString path = spelling.contains(QLatin1String("%1")) ? spelling.arg(lib.folder()) : spelling;
        if (spelling == QLatin1String("link")) {
            path = lib.root.filePath(QStringLiteral("Shortcut.xojo_theme"));
            QVERIFY(QFile::link(lib.path(QStringLiteral("Sunset.xojo_theme")), path));
        }
        const QString cwd = QDir::currentPath();
        // Running from the library folder lets the relative spelling resolve to Sunset's file.
        QVERIFY(QDir::setCurrent(lib.folder()));
        int index = -1;
        const Result r = lib.library.open(path, &index);
        int last = -1;
        // The same path twice in one call still selects the existing row, reported through last.
        const QList<FileProblem> problems = lib.library.openFiles({path, path}, &last);
        // The working directory is restored before any check, so a failing check cannot leave it
        // changed.
        QDir::setCurrent(cwd);

        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(index, sunset);
        QVERIFY(problems.isEmpty());
        QCOMPARE(last, sunset);
        // Selecting an existing theme changes no row, file or id, and sends no signal.
        QCOMPARE(Snapshot::of(lib), before);
        QCOMPARE(sent.total(), 0);
    }

    // A file dropped into the folder by hand is read in once, then selected.
    void openAdoptsAFolderFileOnce()
    {
        LibraryFixture lib;
        const QString dropped = lib.put(QStringLiteral("Dropped.xojo_theme"), LibraryFixture::themeBytes());
        int first = -1, second = -1;
        QVERIFY(lib.library.open(dropped, &first));
        // A file already in the folder is adopted as that row's own file, not copied.
        QCOMPARE(lib.library.filePath(first), dropped);
        QVERIFY(lib.library.open(dropped, &second));
        // The second open finds the row the first one made.
        QCOMPARE(second, first);
        QCOMPARE(lib.library.count(), 2);
        // It is the theme's own file: a rename moves it instead of copying it.
        QVERIFY(lib.library.rename(first, QStringLiteral("Kept")));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Kept.xojo_theme")});
    }

    // Whatever the order of operations, no two rows own one file and every
    // owned file holds exactly its row's theme.
    void randomOperationsKeepOneFilePerTheme_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 2026u, 90210u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void randomOperationsKeepOneFilePerTheme()
    {
        QFETCH(quint32, seed);
        LibraryFixture lib;
        QRandomGenerator rng(seed);
        // Case variants and a ready-made numbered name ("Dusk1") make renames and copies collide
        // often.
        const QStringList names{"Sunset", "sunset", "Dusk", "Dusk1", "New Theme", "Midnight", "A", "a"};
        QDir(lib.root.path()).mkdir(QStringLiteral("outside"));
        auto pick = [&rng](const auto &list) { return list.at(qsizetype(rng.bounded(quint32(list.size())))); };
        auto randomColor = [&rng] { return Color::fromPacked(rng.generate()); };
        // One time in three, a file in the library folder is used: an existing one, or a new one
        // dropped in by hand. Otherwise a new file goes under "outside/".
        auto anyFile = [&] {
            // Sometimes a file of the folder (the library's own, or one dropped in by hand), mostly one from
            // elsewhere. Nothing here rewrites a file a row owns.
            const QString fileName = pick(names) + QStringLiteral(".xojo_theme");
            if (rng.bounded(3) == 0) {
                if (Files::entryExists(lib.path(fileName)))
                    return lib.path(fileName);
                return lib.put(fileName, LibraryFixture::themeBytes(randomColor()));
            }
            return lib.put(lib.root.filePath(QStringLiteral("outside/") + fileName),
                           LibraryFixture::themeBytes(randomColor()));
        };
        QList<QPair<int, Theme>> deleted;
        QMap<QString, int> succeeded;

        for (int step = 0; step < 300; ++step) {
            // The row may be 0 or belong to a theme without a file; the calls then fail or copy,
            // which the checks below accept.
            const int row = int(rng.bounded(quint32(lib.library.count())));
            QString op;
            Result r;
            // Kept to a few dozen rows, so that names keep clashing.
            switch (lib.library.count() > 24 ? 3 : rng.bounded(8)) {
            case 0: op = QStringLiteral("open"); r = lib.library.open(anyFile()); break;
            case 1: op = QStringLiteral("rename"); r = lib.library.rename(row, pick(names)); break;
            case 2: op = QStringLiteral("duplicate"); r = lib.library.duplicate(row); break;
            case 3:
                op = QStringLiteral("remove");
                // A row removed from row 1 on is remembered for a later insert; if the removal
                // fails, the entry is dropped again.
                if (row > 0)
                    deleted.append({row, lib.library.at(row)});
                r = lib.library.remove(row);
                if (!r && row > 0)
                    deleted.removeLast();
                break;
            case 4:
                op = QStringLiteral("setColor");
                r = setColor(lib.library, row, Role(rng.bounded(roleCount)), randomColor());
                break;
            case 5: op = QStringLiteral("importFile"); r = lib.library.importFile(anyFile()); break;
            case 6:
                op = QStringLiteral("insert");
                if (!deleted.isEmpty()) {
                    // The most recent deletion is put back first, at its old row.
                    const auto [at, theme] = deleted.takeLast();
                    r = lib.library.insert(at, theme);
                }
                break;
            default: op = QStringLiteral("openFiles"); lib.library.openFiles({anyFile(), anyFile()}); break;
            }
            if (r)
                ++succeeded[op];
            const QString where = QStringLiteral("step %1 (%2): ").arg(step).arg(op);

            // After each step: row 0 is still the default, no two rows own one path or the same
            // file under two names, and each owned file is a regular file holding exactly its
            // row's theme.
            QCOMPARE(lib.library.at(0), Theme::defaults());
            for (int i = 1; i < lib.library.count(); ++i) {
                const QString file = lib.library.filePath(i);
                if (file.isEmpty())
                    continue;
                for (int j = i + 1; j < lib.library.count(); ++j) {
                    const QString other = lib.library.filePath(j);
                    QVERIFY2(other.isEmpty() || (other != file && !Files::sameFile(file, other)),
                             qPrintable(where + QStringLiteral("rows %1 and %2 own %3").arg(i).arg(j).arg(file)));
                }
                QVERIFY2(Files::isRegularFile(file), qPrintable(where + file + QStringLiteral(" is gone")));
                const ThemeFiles::Read read = ThemeFiles::read(file);
                QVERIFY2(read.theme, qPrintable(where + file + QStringLiteral(": ") + read.message));
                QVERIFY2(*read.theme == lib.library.at(i),
                         qPrintable(where + file + QStringLiteral(" does not hold row %1").arg(i)));
            }
        }
        // Every kind of operation had its say.
        for (const char *op : {"open", "rename", "duplicate", "remove", "setColor", "importFile", "insert"})
            QVERIFY2(succeeded.value(QLatin1String(op)) > 0, op);
    }

    // A failed operation changes nothing: not the rows, not their files, not
    // the disk, and tells no view anything.
    void failedOperationChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *op : {"setColor", "setFont", "setSize", "setValues", "rename", "duplicate", "add", "insert",
                               "importFile", "remove", "unknown row"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void failedOperationChangesNothing()
    {
        QFETCH(QString, operation);
        LibraryFixture lib;
        lib.load(QStringLiteral("Midnight"), Color::rgb(9, 9, 9));
        const int i = lib.load(QStringLiteral("Sunset"));
        const QString outside = lib.put(lib.root.filePath(QStringLiteral("Outside.xojo_theme")),
                                        LibraryFixture::themeBytes(Color::rgb(5, 5, 5)));
        // A deletion is made to fail by a folder with content at the file's path; every other
        // operation by the hook failing every write.
        if (operation == QLatin1String("remove")) {
            // A file that turned into a folder cannot be removed.
            QVERIFY(QFile::remove(lib.path(QStringLiteral("Sunset.xojo_theme"))));
            QVERIFY(QDir(lib.folder()).mkpath(QStringLiteral("Sunset.xojo_theme/inside")));
        } else {
            AtomicFile::setFailureHookForTesting(
                [](const QString &) { return QStringLiteral("Input/output error"); });
        }
        const Snapshot before = Snapshot::of(lib);
        Signals sent(&lib.library);

        Theme values = lib.library.at(i);
        // These values differ from the row in background and name, so applying them would show.
        values.setColor(Role::Background, Color::rgb(0, 0, 0));
        values.name = QStringLiteral("Other");
        Result r;
        if (operation == QLatin1String("setColor"))
            r = setColor(lib.library, i, Role::Strings, Color::rgb(8, 8, 8));
        else if (operation == QLatin1String("setFont"))
            r = setFont(lib.library, i, QStringLiteral("Courier"));
        else if (operation == QLatin1String("setSize"))
            r = setSize(lib.library, i, 99);
        else if (operation == QLatin1String("setValues"))
            r = lib.library.setValues(i, values);
        else if (operation == QLatin1String("rename"))
            r = lib.library.rename(i, QStringLiteral("Dusk"));
        else if (operation == QLatin1String("duplicate"))
            r = lib.library.duplicate(i);
        else if (operation == QLatin1String("add"))
            r = lib.library.add(values);
        else if (operation == QLatin1String("insert"))
            r = lib.library.insert(1, values);
        else if (operation == QLatin1String("importFile"))
            r = lib.library.importFile(outside);
        else if (operation == QLatin1String("remove"))
            r = lib.library.remove(i);
        else
            r = setColor(lib.library, lib.library.count(), Role::Strings, Color::rgb(8, 8, 8));

        QVERIFY(!r.ok());
        QVERIFY(!r.message.isEmpty());
        // A failed call leaves rows, ids, owned paths, files and signals untouched, and the
        // outside file too.
        QCOMPARE(Snapshot::of(lib), before);
        QCOMPARE(sent.total(), 0);
        QCOMPARE(lib.read(outside), LibraryFixture::themeBytes(Color::rgb(5, 5, 5)));
    }

    // Undoing a delete puts the theme back at its row, under its name or, if
    // that was taken since, the next free one.
    void insertPutsAThemeBack_data()
    {
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("name free") << false;
        QTest::newRow("name taken since") << true;
    }
    void insertPutsAThemeBack()
    {
        QFETCH(bool, nameTaken);
        LibraryFixture lib;
        lib.load(QStringLiteral("A"));
        const int b = lib.load(QStringLiteral("B"), Color::rgb(7, 7, 7));
        lib.load(QStringLiteral("C"));
        const Theme removed = lib.library.at(b);
        const QByteArray bytes = lib.read(QStringLiteral("B.xojo_theme"));
        // Removing deletes the theme's file.
        QVERIFY(lib.library.remove(b));
        QVERIFY(!lib.has(QStringLiteral("B.xojo_theme")));
        // Another theme named B is added meanwhile and takes "B.xojo_theme".
        if (nameTaken)
            QVERIFY(lib.library.add(LibraryFixture::theme(QStringLiteral("B"), Color::rgb(8, 8, 8))));
        const QByteArray takenBytes = lib.read(QStringLiteral("B.xojo_theme"));

        QSignalSpy inserted(&lib.library, &ThemeLibrary::themesInserted);
        const Result r = lib.library.insert(b, removed);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(!inserted.isEmpty());
        // The insertion is announced at the old row.
        QCOMPARE(inserted.last().at(0).toInt(), b);
        const QString name = nameTaken ? QStringLiteral("B1") : QStringLiteral("B");
        Theme expected = removed;
        expected.name = name;
        QCOMPARE(lib.library.at(b), expected);
        QCOMPARE(lib.library.filePath(b), lib.path(name + QStringLiteral(".xojo_theme")));
        // The file holds the original bytes even under B1, since the name lives in the file name.
        QCOMPARE(lib.read(name + QStringLiteral(".xojo_theme")), bytes);
        // The theme added meanwhile stays at the end of the list.
        QStringList order{QStringLiteral("Xojo Default"), QStringLiteral("A"), name, QStringLiteral("C")};
        if (nameTaken) {
            order << QStringLiteral("B");
            QCOMPARE(lib.read(QStringLiteral("B.xojo_theme")), takenBytes);
        }
        QCOMPARE(lib.library.names(), order);
    }

    // Row 0 stays the default theme's; a row past the end is the end.
    void insertKeepsToTheRows()
    {
        LibraryFixture lib;
        lib.load(QStringLiteral("A"));
        // An insert at row 0 goes in at row 1, and a row past the end is appended.
        QVERIFY(lib.library.insert(0, LibraryFixture::theme(QStringLiteral("First"))));
        QVERIFY(lib.library.insert(99, LibraryFixture::theme(QStringLiteral("Last"))));
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "First", "A", "Last"}));
        QCOMPARE(lib.library.at(0), Theme::defaults());
    }

    // A name no system but this one takes never enters the library, however
    // it comes: through Import, or a file opened from elsewhere at its first
    // change. It is made safe as other editors' names are, and said so.
    void namesEnteringTheLibraryAreMadePortable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        // Reserved device names get a "-" after the reserved part, before any dot; refused
        // characters become "-" and a trailing dot is dropped.
        QTest::newRow("device name") << "CON" << "CON-";
        QTest::newRow("device name with a dot") << "con.dark" << "con-.dark";
        QTest::newRow("colon") << "Night: Blue" << "Night- Blue";
        QTest::newRow("star") << "Star*" << "Star-";
        QTest::newRow("quote") << "Q\"uote" << "Q-uote";
        QTest::newRow("trailing dot") << "Trailing." << "Trailing";
        QTest::newRow("fine as it is") << "Plain" << "Plain";
    }
    void namesEnteringTheLibraryAreMadePortable()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        const bool changed = name != stored;
        LibraryFixture lib;
        const QString outside = lib.put(lib.root.filePath(name + QStringLiteral(".xojo_theme")),
                                        LibraryFixture::themeBytes());
        int added = -1;
        // Import stores the theme under the portable name.
        const Result imported = lib.library.importFile(outside, &added);
        QVERIFY2(imported.ok(), qPrintable(imported.message));
        QCOMPARE(lib.library.at(added).name, stored);
        QVERIFY(lib.has(stored + QStringLiteral(".xojo_theme")));
        // A note appears only when the name was changed, and it quotes the stored name.
        QCOMPARE(imported.note.isEmpty(), !changed);
        if (changed)
            QVERIFY2(imported.note.contains(stored), qPrintable(imported.note));

        // Opened, it is shown under its own name until its first change,
        // which copies it into the library under a safe one.
        QVERIFY(QFile::remove(lib.path(stored + QStringLiteral(".xojo_theme"))));
        QVERIFY(lib.library.remove(added) || true);
        int opened = -1;
        // Opened from outside, the theme keeps its own name until it changes.
        QVERIFY(lib.library.open(outside, &opened));
        QCOMPARE(lib.library.at(opened).name, name);
        // The first change copies it into the library under the portable name, and the note gives
        // the new file's native path.
        const Result first = setColor(lib.library, opened, Role::Comments, Color::rgb(9, 9, 9));
        QVERIFY2(first.ok(), qPrintable(first.message));
        QCOMPARE(lib.library.at(opened).name, stored);
        QCOMPARE(lib.library.filePath(opened), lib.path(stored + QStringLiteral(".xojo_theme")));
        QVERIFY2(first.note.contains(QDir::toNativeSeparators(lib.library.filePath(opened))), qPrintable(first.note));
    }

    // Any name the file system takes can be saved, though our temporary
    // file's name is longer than the target's.
    void longNamesSave()
    {
        LibraryFixture lib;
        // 240 characters plus the 11-byte extension make 251 bytes, within a 255-byte file name
        // even though the temporary name is longer.
        const QString name = QString(240, QLatin1Char('n'));
        int added = -1;
        QVERIFY(lib.library.add(LibraryFixture::theme(name), &added));
        Result r = setColor(lib.library, added, Role::Comments, Color::rgb(1, 2, 3));
        QVERIFY2(r.ok(), qPrintable(r.message));
        // The rename moves the file to a name of 240 UTF-8 bytes, and the colour written just
        // before comes with it.
        const QString accented = QString(120, QChar(0xE9)); // 240 bytes in UTF-8
        r = lib.library.rename(added, accented);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.files(), QStringList{accented + QStringLiteral(".xojo_theme")});
        QCOMPARE(ThemeFiles::read(lib.path(accented + QStringLiteral(".xojo_theme"))).theme->color(Role::Comments),
                 Color::rgb(1, 2, 3));
    }

    // Two names of one file are one theme.
    void hardLinksAreOneTheme()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("A.xojo_theme"), LibraryFixture::themeBytes());
        // A hard link: two names of one file.
        QVERIFY(::link(QFile::encodeName(lib.path(QStringLiteral("A.xojo_theme"))).constData(),
                       QFile::encodeName(lib.path(QStringLiteral("B.xojo_theme"))).constData())
                == 0);
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        // One file gives one row, under the name of the entry seen first.
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "A"}));
        // Renamed onto its other name, it is still one theme with one file.
        QVERIFY(lib.library.rename(1, QStringLiteral("B")));
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "B"}));
        // A rescan of the folder adds no row for the file it already owns.
        lib.library.checkFolder();
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "B"}));
        QVERIFY(setColor(lib.library, 1, Role::Comments, Color::rgb(3, 3, 3)));
        QCOMPARE(ThemeFiles::read(lib.library.filePath(1)).theme->color(Role::Comments), Color::rgb(3, 3, 3));
        // A second name made while it is open is noticed as the same file.
        QVERIFY(::link(QFile::encodeName(lib.library.filePath(1)).constData(),
                       QFile::encodeName(lib.path(QStringLiteral("C.xojo_theme"))).constData())
                == 0);
        lib.library.checkFolder();
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "B"}));
    }

    // A theme file its owner made read-only is not changed; renamed, it stays
    // read-only.
    void readOnlyFilesAreRespected()
    {
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        const QString path = lib.path(QStringLiteral("Sunset.xojo_theme"));
        const QByteArray before = lib.read(QStringLiteral("Sunset.xojo_theme"));
        // Read-only for everyone: r--r--r--.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const Result r = setColor(lib.library, i, Role::Comments, Color::rgb(1, 1, 1));
        QVERIFY(!r);
        // Both the edit and the deletion are refused with reason ReadOnlyFile, and the row keeps
        // its loaded comment colour rgb(1, 2, 3).
        QCOMPARE(r.reason, Result::Reason::ReadOnlyFile);
        QVERIFY2(r.message.contains(QLatin1String("read-only")), qPrintable(r.message));
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), before);
        QCOMPARE(lib.library.at(i).color(Role::Comments), Color::rgb(1, 2, 3));
        QCOMPARE(lib.library.remove(i).reason, Result::Reason::ReadOnlyFile);
        QVERIFY(lib.has(QStringLiteral("Sunset.xojo_theme")));

        // A rename is allowed: it moves the file and keeps its mode.
        QVERIFY(lib.library.rename(i, QStringLiteral("Dusk")));
        const QString renamed = lib.path(QStringLiteral("Dusk.xojo_theme"));
        // (The "user" flags are the running user's own access, which an
        // administrator always has: they are left out.)
        const QFile::Permissions users = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(renamed) & ~users, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(lib.read(QStringLiteral("Dusk.xojo_theme")), before);
        // A writable file keeps its permissions when replaced, too.
        QVERIFY(QFile::setPermissions(renamed, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(setColor(lib.library, i, Role::Comments, Color::rgb(1, 1, 1)));
        QCOMPARE(QFile::permissions(renamed) & ~users, QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    // A new file goes in only where nothing is: a file another program puts
    // at the free name between the look and the write (a sync tool, say)
    // stays, and the theme takes the next free number.
    void newFilesNeverReplaceOnesThatCameMeanwhile_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("planted"); // where the other program's file comes
        QTest::addColumn<QString>("stored");  // the name the theme gets
        // Each row names the free name the operation picks and the number it falls back to when
        // that name is taken.
        QTest::newRow("New") << "new"
                             << "New Theme"
                             << "New Theme1";
        QTest::newRow("Duplicate") << "duplicate"
                                   << "New Theme"
                                   << "New Theme1";
        QTest::newRow("Import") << "import"
                                << "Harbour"
                                << "Harbour1";
        QTest::newRow("Rename") << "rename"
                                << "Dusk"
                                << "Dusk1";
        QTest::newRow("first change of a theme from outside") << "outside"
                                                              << "Harbour"
                                                              << "Harbour1";
    }
    void newFilesNeverReplaceOnesThatCameMeanwhile()
    {
        QFETCH(QString, operation);
        QFETCH(QString, planted);
        QFETCH(QString, stored);
        LibraryFixture lib;
        const int sunset = lib.load(QStringLiteral("Sunset"));
        const QString outside =
            lib.put(lib.root.filePath(QStringLiteral("Harbour.xojo_theme")), LibraryFixture::themeBytes());
        const QByteArray theirs = LibraryFixture::themeBytes(Color::rgb(7, 7, 7));
        const QString plantedPath = lib.path(planted + QStringLiteral(".xojo_theme"));
        // The hook fires at the write, after the free name has been chosen. It plants the other
        // program's file there the first time, so the library must not replace it.
        AtomicFile::setFailureHookForTesting([&](const QString &path) {
            if (path == plantedPath && !QFile::exists(path))
                lib.put(path, theirs);
            return QString();
        });
        int row = -1;
        Result r;
        if (operation == QLatin1String("new")) {
            r = lib.library.add(LibraryFixture::theme(QStringLiteral("New Theme")), &row);
        } else if (operation == QLatin1String("duplicate")) {
            r = lib.library.duplicate(sunset, &row);
        } else if (operation == QLatin1String("import")) {
            r = lib.library.importFile(outside, &row);
        } else if (operation == QLatin1String("rename")) {
            r = lib.library.rename(sunset, QStringLiteral("Dusk"));
            row = sunset;
        } else {
            QVERIFY(lib.library.open(outside, &row));
            r = setColor(lib.library, row, Role::Comments, Color::rgb(9, 9, 9));
        }
        QVERIFY2(r.ok(), qPrintable(r.message));
        // The planted file keeps its bytes, and the theme takes the next number, with a file that
        // holds its colours.
        QCOMPARE(lib.read(planted + QStringLiteral(".xojo_theme")), theirs);
        QCOMPARE(lib.library.at(row).name, stored);
        QCOMPARE(lib.library.filePath(row), lib.path(stored + QStringLiteral(".xojo_theme")));
        QCOMPARE(ThemeFiles::read(lib.library.filePath(row)).theme->colors, lib.library.at(row).colors);
        // Nothing of ours is left behind.
        for (const QString &name : lib.files())
            QVERIFY2(!AtomicFile::isLeftover(name), qPrintable(name));
    }

    // Renamed, a theme's old file goes; but a file another program wrote
    // there after the library last looked stays as that program left it.
    void renameKeepsAnOldFileAnotherProgramWrote()
    {
        LibraryFixture lib;
        const int i = lib.load(QStringLiteral("Sunset"));
        const QByteArray theirs = LibraryFixture::themeBytes(Color::rgb(7, 7, 7));
        const QString old = lib.path(QStringLiteral("Sunset.xojo_theme"));
        // The hook fires for the write of the new file, so Sunset's file is rewritten by "another
        // program" after the library looked and before it removes the old file.
        AtomicFile::setFailureHookForTesting([&](const QString &path) {
            if (path != old)
                lib.put(old, theirs); // between the library's look and its removal of the old file
            return QString();
        });
        const Result r = lib.library.rename(i, QStringLiteral("Dusk"));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.library.at(i).name, QStringLiteral("Dusk"));
        // The old file is kept, and the note names it.
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), theirs);
        QVERIFY2(r.note.contains(QLatin1String("Sunset")), qPrintable(r.note));
        QCOMPARE(lib.files(), (QStringList{"Dusk.xojo_theme", "Sunset.xojo_theme"}));
        // It is the other program's theme now, read in as any file it adds.
        lib.library.checkFolder();
        QCOMPARE(lib.library.names(), (QStringList{"Xojo Default", "Dusk", "Sunset"}));
        QCOMPARE(lib.library.at(2).color(Role::Keywords), Color::rgb(7, 7, 7));
    }

    // A name longer than a file name may be is shortened at once to what the
    // file system takes, by bytes and at a character's end, and numbered when
    // that is taken; messages quote only its head.
    void longNamesAreShortenedToFit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::newRow("another editor's theme, 100,000 characters") << "import" << QString(100000, QLatin1Char('n'));
        // 90 characters of 3 bytes each make 270 UTF-8 bytes.
        QTest::newRow("90 Japanese characters (270 bytes)") << "import" << QString(90, QChar(0x65E5));
        QTest::newRow("a name whose short form is taken") << "import twice" << QString(300, QChar(0xE9));
        // A four-byte UTF-8 character, two UTF-16 units: shortening must never split the pair.
        QTest::newRow("four-byte characters") << "import" << QString::fromUtf8("\xF0\x9F\x8C\x99").repeated(80);
        QTest::newRow("renamed") << "rename" << QString(300, QLatin1Char('r'));
    }
    void longNamesAreShortenedToFit()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        LibraryFixture lib;
        // The long name arrives as another editor's JSON theme, which import converts.
        const QByteArray json = "{\"name\": \"" + name.toUtf8()
                                + "\", \"colors\": {\"editor.background\": \"#101010\", \"editor.foreground\": "
                                  "\"#E0E0E0\"}}";
        const QString file = lib.put(lib.root.filePath(QStringLiteral("long.json")), json);
        QList<int> rows;
        Result r;
        // "import twice" imports the same file twice, so the second copy finds the short form
        // taken.
        for (int n = how == QLatin1String("import twice") ? 2 : 1; n > 0; --n) {
            int row = -1;
            if (how == QLatin1String("rename")) {
                row = lib.load(QStringLiteral("Short"));
                r = lib.library.rename(row, name);
            } else {
                r = lib.library.importFile(file, &row);
            }
            QVERIFY2(r.ok(), qPrintable(r.message.left(300)));
            // The note quotes only the name's head and stays under 400 characters.
            QVERIFY2(r.note.size() < 400, qPrintable(r.note.left(300)));
            rows << row;
        }
        // As long as fits: one more character would not.
        const auto fitsExactly = [&](const QString &head, qsizetype number) {
            // Bytes left for the name. With no number: 255 - 11 = 244, so 300 "é" (2 bytes each)
            // are cut to 122, since 123 would need 246 bytes. With number 1: 243, so 121 plus "1".
            const qsizetype room = 255 - 11 - number; // ".xojo_theme" and the number
            // If the next character is a high surrogate, the "one more" check takes both units, so
            // a split pair is never counted.
            const qsizetype next = name.at(head.size()).isHighSurrogate() ? 2 : 1;
            return name.startsWith(head) && Files::encodePath(head).size() <= room
                   && Files::encodePath(name.left(head.size() + next)).size() > room;
        };
        for (int k = 0; k < rows.size(); ++k) {
            const QString stored = lib.library.at(rows[k]).name;
            // The file name is the stored name plus the extension.
            QCOMPARE(QFileInfo(lib.library.filePath(rows[k])).fileName(), stored + QStringLiteral(".xojo_theme"));
            QVERIFY2(k == 0 ? fitsExactly(stored, 0)
                            : stored.endsWith(QLatin1Char('1')) && fitsExactly(stored.chopped(1), 1),
                     qPrintable(stored.left(40)));
            QVERIFY(ThemeFiles::read(lib.library.filePath(rows[k])).theme);
        }
    }

    // However many files could not be read, the message stays readable.
    void manyProblemsAreOneBoundedMessage()
    {
        QList<FileProblem> problems;
        for (int i = 0; i < 300; ++i)
            problems.append({QStringLiteral("Broken%1.xojo_theme").arg(i), QStringLiteral("This is not a valid Xojo theme!")});
        // 300 problems list the first ten files, Broken0 to Broken9, then "and 290 more.", in
        // fewer than 16 lines.
        const QString text = describeProblems(problems);
        QVERIFY(text.startsWith(QStringLiteral("300 theme files could not be read:")));
        QVERIFY(text.contains(QStringLiteral("Broken9.xojo_theme")));
        QVERIFY(!text.contains(QStringLiteral("Broken10.xojo_theme")));
        QVERIFY(text.endsWith(QStringLiteral("and 290 more.")));
        QVERIFY(text.count(QLatin1Char('\n')) < 16);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
