#include "fakedialogs.h"
#include "library/appcore.h"
#include "library/library.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Start
{
    QTemporaryDir appSupport;
    QString folder() const { return appSupport.filePath(QStringLiteral("Diravizi")); }
    QString prefs() const { return folder() + QStringLiteral("/Diravizi Preferences"); }
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void resetCollection()
{
    Themes::clear();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetCollection(); }
    void cleanup() { resetCollection(); }

    void firstStartCreatesFolderPrefsAndBuiltins()
    {
        Start s;
        FakeDialogs dialogs;
        AppCore app(s.appSupport.path(), resourcesFolder());
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        app.openLibrary();
        QVERIFY(app.firstLaunch);
        QCOMPARE(app.dataFolder, s.folder());
        QCOMPARE(s.read(s.prefs()), QByteArray("{\"Version\":\"3.0.0\"}"));
        QStringList expected = Library::builtinThemeFiles();
        expected << QStringLiteral("Diravizi Preferences");
        expected.sort();
        QCOMPARE(QDir(s.folder()).entryList(QDir::Files, QDir::Name), expected);

        QStringList names;
        for (const QString &file : Library::builtinThemeFiles())
            names << file.chopped(11);
        names.sort(Qt::CaseInsensitive);
        names.prepend(QStringLiteral("Xojo Default"));
        QCOMPARE(Themes::names, names);
        QCOMPARE(Themes::at(0), Themes::defaultTheme());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void secondStartLoadsWithoutRestoring()
    {
        Start s;
        FakeDialogs dialogs;
        {
            AppCore first(s.appSupport.path(), resourcesFolder());
            QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
            first.openLibrary();
        }
        QVERIFY(QFile::remove(s.folder() + QStringLiteral("/Midnight.xojo_theme"))); // the user deleted it
        const QDateTime prefsTime = QFileInfo(s.prefs()).lastModified();
        resetCollection();

        AppCore second(s.appSupport.path(), resourcesFolder());
        second.openLibrary();
        QVERIFY(!second.firstLaunch);
        QCOMPARE(Themes::count(), 7);
        QVERIFY(!Themes::names.contains(QStringLiteral("Midnight")));
        QCOMPARE(QFileInfo(s.prefs()).lastModified(), prefsTime);
        QCOMPARE(second.prefsDict.value(QStringLiteral("Version")).toString(), QStringLiteral("3.0.0"));
    }

    void missingPrefsAreWrittenAgainWithoutAFirstStart()
    {
        Start s;
        FakeDialogs dialogs;
        QVERIFY(QDir().mkpath(s.folder()));
        AppCore app(s.appSupport.path(), resourcesFolder());
        app.openLibrary();
        QVERIFY(!app.firstLaunch);
        QCOMPARE(s.read(s.prefs()), QByteArray("{\"Version\":\"3.0.0\"}"));
        QCOMPARE(Themes::count(), 1); // an empty library: the default theme alone
    }

    void unreadablePrefsAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{{{ nope");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }
    void unreadablePrefsAreLeftAlone()
    {
        QFETCH(QByteArray, content);
        Start s;
        FakeDialogs dialogs;
        QVERIFY(QDir().mkpath(s.folder()));
        QFile f(s.prefs());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        AppCore app(s.appSupport.path(), resourcesFolder());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("are not a JSON object"));
        app.openLibrary();
        QVERIFY(app.prefsDict.isEmpty());
        QCOMPARE(s.read(s.prefs()), content);
        QCOMPARE(Themes::count(), 1);
    }

    void prefsMembersAreKept()
    {
        Start s;
        FakeDialogs dialogs;
        QVERIFY(QDir().mkpath(s.folder()));
        QFile f(s.prefs());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"Version\":\"2.0\",\"Other\":5}");
        f.close();
        AppCore app(s.appSupport.path(), resourcesFolder());
        app.openLibrary();
        QCOMPARE(app.prefsDict.value(QStringLiteral("Other")).toInt(), 5);
        QCOMPARE(app.prefsDict.value(QStringLiteral("Version")).toString(), QStringLiteral("2.0"));
    }

    void folderThatCannotBeCreatedGivesTheDefaultThemeAlone()
    {
        Start s;
        FakeDialogs dialogs;
        QFile blocker(s.folder()); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppCore app(s.appSupport.path(), resourcesFolder());
        app.openLibrary();
        QCOMPARE(Themes::names, QStringList{QStringLiteral("Xojo Default")});
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(QFileInfo(s.folder()).isFile());
    }

    void openDocumentAppendsWithoutCopying()
    {
        Start s;
        FakeDialogs dialogs;
        QVERIFY(QDir().mkpath(s.folder()));
        AppCore app(s.appSupport.path(), resourcesFolder());
        app.openLibrary();
        const QString outside = s.appSupport.filePath(QStringLiteral("Shared.xojo_theme"));
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(LibraryFixture::themeBytes());
        f.close();
        QVERIFY(app.Event_OpenDocument(outside));
        QCOMPARE(Themes::names.last(), QStringLiteral("Shared"));
        QVERIFY(!Themes::hasLibraryFile(Themes::count() - 1));
        QVERIFY(!QFile::exists(s.folder() + QStringLiteral("/Shared.xojo_theme")));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
