/*
 * Tests what StartUp::openLibrary does with the application-support folder it is given. The first
 * start creates the Diravizi folder, writes the preferences and copies in the built-in themes,
 * while a start that finds the folder loads what is there and restores nothing. Each test makes a
 * fresh temporary folder through Start, builds a StartUp from that path and the resources folder,
 * and calls openLibrary on an empty ThemeLibrary. It then checks the returned message, the
 * library's rows and the files left on disk, for cases such as bad preferences, a folder that
 * cannot be made, outside documents, interrupted writes and broken theme files.
 */
#include "library/startup.h"
#include "library/themelibrary.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Paths inside a temporary application-support folder, which is deleted with the Start object so
// each test begins from nothing.
struct Start
{
    QTemporaryDir appSupport;
    QString folder() const { return appSupport.filePath(QStringLiteral("Diravizi")); }
    QString prefs() const { return folder() + QStringLiteral("/Diravizi Preferences"); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // empty content.
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString &path, const QByteArray &bytes) const
    {
        // Parent folders are made first, so putting a file into the library folder also creates
        // that folder, and the following start is then not a first one.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};

// The exact text for a file that does not parse at all; the broken-files test expects it alone for
// one file and per file in the list.
const QString notATheme = QStringLiteral("This is not a valid Xojo theme!");

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesFolderPrefsAndBuiltins()
    {
        Start s;
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        // The first start must log this debug line; ignoreMessage expects it and keeps it out of
        // the output.
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        QCOMPARE(app.openLibrary(library), QString());
        QVERIFY(app.firstLaunch);
        QCOMPARE(app.dataFolder, s.folder());
        QCOMPARE(library.folder(), s.folder());
        // Exact bytes: compact JSON holding only the version.
        QCOMPARE(s.read(s.prefs()), QByteArray("{\"Version\":\"3.0.0\"}"));
        QStringList expected = StartUp::builtinThemeFiles();
        expected << QStringLiteral("Diravizi Preferences");
        expected.sort();
        // The folder holds the built-in theme files plus the preferences file and nothing else.
        QCOMPARE(QDir(s.folder()).entryList(QDir::Files, QDir::Name), expected);

        QStringList names;
        // chopped(11) drops ".xojo_theme", which is 11 characters long, leaving the theme name.
        for (const QString &file : StartUp::builtinThemeFiles())
            names << file.chopped(11);
        // Built-ins are listed by name, ignoring case, after the default theme at row 0.
        names.sort(Qt::CaseInsensitive);
        names.prepend(QStringLiteral("Xojo Default"));
        QCOMPARE(library.names(), names);
        QCOMPARE(library.at(0), Theme::defaults());
        // Every row but the default has a file in the library.
        for (int i = 1; i < library.count(); ++i)
            QVERIFY(library.hasLibraryFile(i));
    }

    void secondStartLoadsWithoutRestoring()
    {
        Start s;
        {
            ThemeLibrary library;
            StartUp first(s.appSupport.path(), resourcesFolder());
            QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
            QCOMPARE(first.openLibrary(library), QString());
        }
        QVERIFY(QFile::remove(s.file(QStringLiteral("Midnight.xojo_theme")))); // the user deleted it
        // The timestamp shows later whether the second start wrote the preferences again.
        const QDateTime prefsTime = QFileInfo(s.prefs()).lastModified();

        ThemeLibrary library;
        StartUp second(s.appSupport.path(), resourcesFolder());
        QCOMPARE(second.openLibrary(library), QString());
        QVERIFY(!second.firstLaunch);
        // 7 rows are the default plus the built-in files still there; the deleted Midnight is not
        // restored.
        QCOMPARE(library.count(), 7);
        QVERIFY(!library.names().contains(QStringLiteral("Midnight")));
        QCOMPARE(QFileInfo(s.prefs()).lastModified(), prefsTime);
        QCOMPARE(second.prefsDict.value(QStringLiteral("Version")).toString(), QStringLiteral("3.0.0"));
    }

    void missingPrefsAreWrittenAgainWithoutAFirstStart()
    {
        Start s;
        // The folder exists but is empty: this is no first launch, so no built-ins are copied, yet
        // the missing preferences are still written.
        QVERIFY(QDir().mkpath(s.folder()));
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        QCOMPARE(app.openLibrary(library), QString());
        QVERIFY(!app.firstLaunch);
        QCOMPARE(s.read(s.prefs()), QByteArray("{\"Version\":\"3.0.0\"}"));
        QCOMPARE(library.count(), 1); // an empty library: the default theme alone
    }

    void unreadablePrefsAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{{{ nope");
        QTest::newRow("array") << QByteArray("[1, 2]");
        // The length is given explicitly because the data starts with a zero byte, which would
        // otherwise end the array at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }
    void unreadablePrefsAreLeftAlone()
    {
        QFETCH(QByteArray, content);
        Start s;
        // Putting the preferences also creates the folder, so this is not a first start and the
        // library holds just the default theme. The unreadable file is warned about, yields an
        // empty dictionary and keeps its bytes.
        s.put(s.prefs(), content);
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("are not a JSON object"));
        QCOMPARE(app.openLibrary(library), QString());
        QVERIFY(app.prefsDict.isEmpty());
        QCOMPARE(s.read(s.prefs()), content);
        QCOMPARE(library.count(), 1);
    }

    void prefsMembersAreKept()
    {
        Start s;
        // An older version and a member the program does not set itself.
        s.put(s.prefs(), "{\"Version\":\"2.0\",\"Other\":5}");
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        QCOMPARE(app.openLibrary(library), QString());
        // Both members are read as written: Version stays "2.0" in the dictionary and Other is
        // kept.
        QCOMPARE(app.prefsDict.value(QStringLiteral("Other")).toInt(), 5);
        QCOMPARE(app.prefsDict.value(QStringLiteral("Version")).toString(), QStringLiteral("2.0"));
    }

    void folderThatCannotBeCreatedGivesTheDefaultThemeAlone()
    {
        Start s;
        // An empty file at the folder's path makes creating the folder impossible.
        s.put(s.folder(), QByteArray()); // a file where the folder should be
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        const QString message = app.openLibrary(library);
        // The path in the message uses the platform's native separators.
        QCOMPARE(message, QStringLiteral("The theme library folder \"%1\" could not be created, so themes cannot be "
                                         "kept. Only the default theme is available.")
                              .arg(QDir::toNativeSeparators(s.folder())));
        QCOMPARE(library.names(), QStringList{QStringLiteral("Xojo Default")});
        // The file in the way is not removed.
        QVERIFY(QFileInfo(s.folder()).isFile());
        // Nothing can be kept, and trying says so instead of writing elsewhere.
        QVERIFY(!library.add(LibraryFixture::theme(QStringLiteral("Mine"))));
        // The failed add puts no theme in the list.
        QCOMPARE(library.count(), 1);
    }

    void openDocumentAppendsWithoutCopying()
    {
        Start s;
        QVERIFY(QDir().mkpath(s.folder()));
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        QCOMPARE(app.openLibrary(library), QString());
        // The document lies outside the library folder.
        const QString outside = s.appSupport.filePath(QStringLiteral("Shared.xojo_theme"));
        s.put(outside, LibraryFixture::themeBytes());
        int index = -1;
        // open reports the new row through the pointer, and it is the last one.
        QVERIFY(library.open(outside, &index));
        QCOMPARE(index, library.count() - 1);
        QCOMPARE(library.names().last(), QStringLiteral("Shared"));
        // The theme keeps its outside file, and no copy is made in the library folder.
        QVERIFY(!library.hasLibraryFile(index));
        QVERIFY(!QFile::exists(s.file(QStringLiteral("Shared.xojo_theme"))));
    }

    // Only what our own interrupted writes leave is set aside: other
    // programs' backups and temporary files are the user's.
    void startMovesOnlyOurOwnLeftovers()
    {
        Start s;
        const QByteArray theme = LibraryFixture::themeBytes();
        s.put(s.file(QStringLiteral("Midnight.xojo_theme")), theme);
        s.put(s.file(QStringLiteral("Midnight.xojo_theme.backup")), "backup");
        s.put(s.file(QStringLiteral("Midnight.xojo_theme.Ab12Cd")), "someone else's");
        // Only this name (a dot, the theme file name, ".diravizi-" and a suffix) counts as a
        // leftover among the three extras, even though it holds valid theme bytes.
        s.put(s.file(QStringLiteral(".Midnight.xojo_theme.diravizi-Ab12Cd")), theme);
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        QCOMPARE(app.openLibrary(library), QString());
        // Neither the leftover nor the backup nor the suffixed copy is loaded as a theme.
        QCOMPARE(library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Midnight")}));
        QCOMPARE(s.read(s.file(QStringLiteral("Midnight.xojo_theme.backup"))), QByteArray("backup"));
        QCOMPARE(s.read(s.file(QStringLiteral("Midnight.xojo_theme.Ab12Cd"))), QByteArray("someone else's"));
        QVERIFY(!QFileInfo::exists(s.file(QStringLiteral(".Midnight.xojo_theme.diravizi-Ab12Cd"))));
        // The leftover is moved, bytes unchanged, into a hidden ".recovered" folder inside the
        // library folder, and it is the only entry there.
        QCOMPARE(s.read(s.file(QStringLiteral(".recovered/.Midnight.xojo_theme.diravizi-Ab12Cd"))), theme);
        QCOMPARE(QDir(s.file(QStringLiteral(".recovered"))).entryList(QDir::AllEntries | QDir::Hidden
                                                                       | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral(".Midnight.xojo_theme.diravizi-Ab12Cd")});
    }

    // Broken files found at start-up are told in one message: one file as its
    // own message always read, several in one list naming each file.
    void brokenFilesGiveOneMessage_data()
    {
        QTest::addColumn<QStringList>("broken");
        QTest::addColumn<QString>("message");
        // The reason given for a file whose "Code Font Size" element is broken.
        const QString reason =
            QStringLiteral("Sorry, but there's something wrong with this theme! Error: the line \"Code Font Size\" "
                           "is missing");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one") << QStringList{"Alpha.xojo_theme"} << notATheme;
        // Files are listed in name order whatever order they were written in, one per line after a
        // count and a blank line; a single arg call fills %1 and %2.
        QTest::newRow("two") << QStringList{"Beta.xojo_theme", "Alpha.xojo_theme"}
                             << QStringLiteral("2 theme files could not be read:\n\nAlpha.xojo_theme: %1\n"
                                               "Beta.xojo_theme: %2")
                                    .arg(notATheme, reason);
        // Gamma, like Alpha, gets the unparseable text, so %1 appears twice.
        QTest::newRow("three") << QStringList{"Gamma.xojo_theme", "Beta.xojo_theme", "Alpha.xojo_theme"}
                               << QStringLiteral("3 theme files could not be read:\n\nAlpha.xojo_theme: %1\n"
                                                 "Beta.xojo_theme: %2\nGamma.xojo_theme: %1")
                                      .arg(notATheme, reason);
    }
    void brokenFilesGiveOneMessage()
    {
        QFETCH(QStringList, broken);
        QFETCH(QString, message);
        Start s;
        // Writing the preferences first makes the folder exist, so no built-ins are added and only
        // the files below are read.
        s.put(s.prefs(), "{}");
        s.put(s.file(QStringLiteral("Good.xojo_theme")), LibraryFixture::themeBytes());
        // Replacing the start of the "Code Font Size" element in an otherwise good theme gives a
        // file whose only fault is that missing line.
        const QByteArray noSize = LibraryFixture::themeBytes().replace("<pref name=\"Code Font Size\"", "<x");
        for (const QString &name : broken)
            s.put(s.file(name), name.startsWith(u'B') ? noSize : QByteArray("not\na theme\n"));
        ThemeLibrary library;
        StartUp app(s.appSupport.path(), resourcesFolder());
        QCOMPARE(app.openLibrary(library), message);
        // Broken files stay out of the library, and only the good one is loaded.
        QCOMPARE(library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Good")}));
    }
};

// Runs the tests under a QCoreApplication; the moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
