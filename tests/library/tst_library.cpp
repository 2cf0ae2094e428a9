#include "fakedialogs.h"
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/library.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Loads a library file as start-up does and returns its index.
qint64 load(const LibraryFixture &lib, const QString &name, Color color = Color::rgb(1, 2, 3))
{
    Themes::import(lib.put(name + QStringLiteral(".xojo_theme"), LibraryFixture::themeBytes(color)));
    return Themes::count() - 1;
}

QByteArray bytesOf(qint64 index)
{
    return ThemeFormat::write(Themes::at(index));
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT
private slots:
    void saveNumbersTakenNames()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        lib.put(QStringLiteral("Midnight.xojo_theme"), "other");
        Themes::addThemeBasedOn(0);
        Themes::names[1] = QStringLiteral("Midnight");
        QVERIFY(Themes::save(1));
        QCOMPARE(Themes::names.at(1), QStringLiteral("Midnight1"));
        QCOMPARE(lib.read(QStringLiteral("Midnight1.xojo_theme")), bytesOf(1));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), QByteArray("other"));

        Themes::addThemeBasedOn(0);
        Themes::names[2] = QStringLiteral("Midnight");
        QVERIFY(Themes::save(2));
        QCOMPARE(Themes::names.at(2), QStringLiteral("Midnight2"));

        Themes::addThemeBasedOn(0);
        QVERIFY(Themes::save(3));
        QCOMPARE(Themes::names.at(3), QStringLiteral("New Theme"));
        QVERIFY(lib.has(QStringLiteral("New Theme.xojo_theme")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void colourEditRewritesTheSameFile()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        const qint64 i = load(lib, QStringLiteral("Sunset"));
        QVERIFY(Themes::hasLibraryFile(i));
        Themes::comments[i] = Color::rgb(200, 100, 50);
        QVERIFY(Themes::updateFile(i, false));
        QCOMPARE(Themes::names.at(i), QStringLiteral("Sunset"));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), bytesOf(i));
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("finalName");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("free name") << "Dusk" << "Dusk" << QStringList{"Dusk.xojo_theme", "Midnight.xojo_theme"};
        QTest::newRow("taken name") << "Midnight" << "Midnight1"
                                    << QStringList{"Midnight.xojo_theme", "Midnight1.xojo_theme"};
        QTest::newRow("same name") << "Sunset" << "Sunset"
                                   << QStringList{"Midnight.xojo_theme", "Sunset.xojo_theme"};
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, finalName);
        QFETCH(QStringList, files);
        LibraryFixture lib;
        FakeDialogs dialogs;
        const qint64 midnight = load(lib, QStringLiteral("Midnight"), Color::rgb(9, 9, 9));
        const QByteArray midnightBytes = lib.read(QStringLiteral("Midnight.xojo_theme"));
        const qint64 i = load(lib, QStringLiteral("Sunset"));
        Themes::oldThemeName = Themes::names.at(i);
        Themes::names[i] = typed;
        QVERIFY(Themes::updateFile(i, true));
        QCOMPARE(Themes::names.at(i), finalName);
        QCOMPARE(Themes::oldThemeName, finalName);
        QCOMPARE(lib.files(), files);
        QCOMPARE(lib.read(finalName + QStringLiteral(".xojo_theme")), bytesOf(i));
        QCOMPARE(Themes::names.at(midnight), QStringLiteral("Midnight"));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), midnightBytes);
    }

    void twoRenamesInARowFollowTheFile()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        load(lib, QStringLiteral("Midnight"));
        const qint64 i = load(lib, QStringLiteral("Sunset"));
        Themes::oldThemeName = QStringLiteral("Sunset");
        Themes::names[i] = QStringLiteral("Midnight");
        QVERIFY(Themes::updateFile(i, true)); // stored as Midnight1
        Themes::names[i] = QStringLiteral("Dawn");
        QVERIFY(Themes::updateFile(i, true));
        QCOMPARE(lib.files(), (QStringList{QStringLiteral("Dawn.xojo_theme"), QStringLiteral("Midnight.xojo_theme")}));
    }

    void themeWithoutFileNeverTakesAnotherThemesFile()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        load(lib, QStringLiteral("Midnight"), Color::rgb(9, 9, 9));
        const QByteArray original = lib.read(QStringLiteral("Midnight.xojo_theme"));
        // Opened from elsewhere, with the same name.
        QVERIFY(Themes::import(lib.put(lib.root.filePath(QStringLiteral("Midnight.xojo_theme")),
                                       LibraryFixture::themeBytes(Color::rgb(1, 1, 1)))));
        const qint64 i = Themes::count() - 1;
        QVERIFY(!Themes::hasLibraryFile(i));
        QVERIFY(Themes::updateFile(i, false));
        QCOMPARE(Themes::names.at(i), QStringLiteral("Midnight1"));
        QVERIFY(Themes::hasLibraryFile(i));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), original);

        // Deleting one without a file leaves the namesake's file alone.
        QVERIFY(Themes::import(lib.root.filePath(QStringLiteral("Midnight.xojo_theme"))));
        QVERIFY(Themes::deleteTheme(Themes::count() - 1));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), original);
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
        FakeDialogs dialogs;
        const qint64 i = load(lib, QStringLiteral("Sunset"));
        const QByteArray before = lib.read(QStringLiteral("Sunset.xojo_theme"));
        Themes::oldThemeName = QStringLiteral("Sunset");
        Themes::comments[i] = Color::rgb(1, 1, 1);
        if (nameChanged)
            Themes::names[i] = QStringLiteral("Dusk");
        AtomicFile::setFailureHookForTesting([](const QString &) { return QStringLiteral("No space left on device"); });
        QVERIFY(!Themes::updateFile(i, nameChanged));
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Could not save Theme. Error: No space left on device")});
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(lib.read(QStringLiteral("Sunset.xojo_theme")), before);
        QCOMPARE(Themes::names.at(i), QStringLiteral("Sunset")); // name and file agree
    }

    void realWriteFailureKeepsTheOldFile()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        const qint64 i = load(lib, QStringLiteral("Sunset"));
        const QByteArray before = lib.read(QStringLiteral("Sunset.xojo_theme"));
        // The library folder replaced by a file: nothing can be written into it.
        const QString moved = lib.root.filePath(QStringLiteral("moved"));
        QVERIFY(QDir().rename(lib.folder(), moved));
        lib.put(lib.folder(), "not a folder");
        QVERIFY(!Themes::updateFile(i, false));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.at(0).startsWith(QLatin1String("Could not save Theme. Error: ")));
        QFile kept(moved + QStringLiteral("/Sunset.xojo_theme"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
    }

    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "../outside";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("control character") << "bad\tname";
        QTest::newRow("NUL") << QStringLiteral("nul") + QChar(0) + QStringLiteral("x");
    }
    void unsafeNamesAreRefused()
    {
        QFETCH(QString, name);
        LibraryFixture lib;
        FakeDialogs dialogs;
        const qint64 i = load(lib, QStringLiteral("Sunset"));
        Themes::oldThemeName = QStringLiteral("Sunset");
        Themes::names[i] = name;
        QVERIFY(!Themes::updateFile(i, true));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.at(0).startsWith(QLatin1String("Could not save Theme. Error: ")));
        QCOMPARE(Themes::names.at(i), QStringLiteral("Sunset"));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
        QCOMPARE(QDir(lib.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Diravizi")});

        Themes::addThemeBasedOn(0);
        Themes::names.last() = name;
        QVERIFY(!Themes::save(Themes::count() - 1));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("Sunset.xojo_theme")});
    }

    void deleteRemovesTheFileAndTheTheme()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        load(lib, QStringLiteral("A"));
        load(lib, QStringLiteral("B"), Color::rgb(7, 7, 7));
        QVERIFY(Themes::deleteTheme(1));
        QCOMPARE(Themes::names, (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("B")}));
        QCOMPARE(Themes::keywords.at(1), Color::rgb(7, 7, 7));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("B.xojo_theme")});

        QFile::remove(lib.path(QStringLiteral("B.xojo_theme"))); // removed behind our back
        QVERIFY(Themes::deleteTheme(1));
        QCOMPARE(Themes::count(), 1);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void deleteThatFailsLeavesTheCollection()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        const qint64 i = load(lib, QStringLiteral("A"));
        // A folder of that name cannot be removed as a file.
        QFile::remove(lib.path(QStringLiteral("A.xojo_theme")));
        QDir(lib.folder()).mkdir(QStringLiteral("A.xojo_theme"));
        QDir(lib.folder()).mkdir(QStringLiteral("A.xojo_theme/inside"));
        QVERIFY(!Themes::deleteTheme(i));
        QCOMPARE(Themes::count(), 2);
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void oddEntriesDoNotStopTheScan()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        lib.put(QStringLiteral("Good.xojo_theme"), LibraryFixture::themeBytes());
        QVERIFY(QDir(lib.folder()).mkdir(QStringLiteral("Folder.xojo_theme")));
        QVERIFY(QFile::link(lib.path(QStringLiteral("gone")), lib.path(QStringLiteral("Dangling.xojo_theme"))));
        lib.put(QStringLiteral("Latin1.xojo_theme"), LibraryFixture::themeBytes(Color{}, QString::fromLatin1("Caf\xe9")).replace("Caf\xc3\xa9", "Caf\xe9"));
        QFile big(lib.path(QStringLiteral("x.xojo_theme")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(50 << 20));
        big.close();
        const QStringList before = lib.files();

        Library::loadFolder();
        QCOMPARE(Themes::names, (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Good")}));
        QCOMPARE(dialogs.messages.size(), 3); // dangling link, not UTF-8, too large
        for (const QString &m : dialogs.messages)
            QVERIFY2(m.startsWith(QLatin1String("Sorry, but there's something wrong with this theme! Error: ")), qPrintable(m));
        QCOMPARE(lib.files(), before);

        // A theme whose file turned into a folder cannot be rewritten, and says so.
        ThemeValues t = Themes::at(1);
        t.name = QStringLiteral("Folder");
        Themes::append(t, true);
        QVERIFY(!Themes::updateFile(2, false));
        QCOMPARE(dialogs.messages.size(), 4);
        QVERIFY(QFileInfo(lib.path(QStringLiteral("Folder.xojo_theme"))).isDir());
        // A new theme never writes through a dangling link.
        Themes::addThemeBasedOn(1);
        Themes::names.last() = QStringLiteral("Dangling");
        QVERIFY(Themes::save(Themes::count() - 1));
        QCOMPARE(Themes::names.last(), QStringLiteral("Dangling1"));
        QVERIFY(!QFile::exists(lib.path(QStringLiteral("gone"))));
    }

    void restoreBuiltinCopiesTheSevenThemes()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Midnight.xojo_theme"), "changed by the user");
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        QTest::ignoreMessage(QtDebugMsg, "Theme with name already exists, overwriting");
        Themes::restoreBuiltin();
        QStringList expected = Library::builtinThemeFiles();
        expected.sort();
        QCOMPARE(lib.files(), expected);
        QFile shipped(resourcesFolder() + QStringLiteral("/themes/Midnight.xojo_theme"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), shipped.readAll());
        QCOMPARE(Themes::count(), 1); // loads nothing by itself
    }

    void builtinThemesAreInTheWritersLayout()
    {
        for (const QString &name : Library::builtinThemeFiles()) {
            QFile file(resourcesFolder() + QStringLiteral("/themes/") + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = file.readAll();
            const auto parsed = ThemeFormat::parse(bytes, Themes::defaultTheme());
            QCOMPARE(parsed.outcome, ThemeFormat::ParseResult::Ok);
            QCOMPARE(ThemeFormat::write(parsed.theme), bytes);
        }
    }

    void loadFolderReadsThemeFilesByName()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        const QByteArray t = LibraryFixture::themeBytes();
        lib.put(QStringLiteral("b.xojo_theme"), t);
        lib.put(QStringLiteral("A.xojo_theme"), t);
        lib.put(QStringLiteral(".xojo_theme"), t);
        lib.put(QStringLiteral("Dark.xojo_theme.bak"), t);
        lib.put(QStringLiteral("notes.txt"), t);
        lib.put(QStringLiteral("Diravizi Preferences"), "{\"Version\":\"3.0.0\"}");
        lib.put(QStringLiteral("Broken.xojo_theme"), "nothing\nhere\n");
        lib.put(QStringLiteral("Sunset.xojo_theme.Ab12Cd"), t); // an interrupted write
        Library::loadFolder();
        QCOMPARE(Themes::names, (QStringList{QStringLiteral("Xojo Default"), QString(), QStringLiteral("A"),
                                             QStringLiteral("b")}));
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("This is not a valid Xojo theme!")});
        for (qint64 i = 1; i < Themes::count(); ++i)
            QVERIFY(Themes::hasLibraryFile(i));
        // The leftover of an interrupted write is set aside, not lost.
        QVERIFY(!lib.has(QStringLiteral("Sunset.xojo_theme.Ab12Cd")));
        QCOMPARE(lib.read(QStringLiteral(".recovered/Sunset.xojo_theme.Ab12Cd")), t);
        QVERIFY(lib.has(QStringLiteral("Dark.xojo_theme.bak")));
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
