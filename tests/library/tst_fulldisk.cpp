#include "fakedialogs.h"
#include "format/themeformat.h"
#include "library/library.h"
#include "libraryfixture.h"
#include "ui/main/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the library's writes on a small file system that is full: each one must
// fail with the writer's message and the reason, leave every file as it was,
// and the program must go on working once there is room again.
class TestFullDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir mountPoint;
    bool mounted = false;

    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        mounted = run(QStringLiteral("mount"),
                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=64k"),
                       QStringLiteral("tmpfs"), mountPoint.path()});
        if (!mounted)
            QSKIP("Mounting a small tmpfs needs root and the right to mount; the full-disk test is skipped here.");
    }

    void cleanupTestCase()
    {
        if (mounted)
            run(QStringLiteral("umount"), {mountPoint.path()});
    }

    void everyWriteFailsCleanlyAndWorkResumes()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        const QString folder = mountPoint.filePath(QStringLiteral("Diravizi"));
        QVERIFY(QDir().mkpath(folder));
        Library::setDataFolder(folder);
        for (const char *name : {"Sunset", "Midnight"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".xojo_theme"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(LibraryFixture::themeBytes());
        }
        Library::loadFolder();
        QCOMPARE(Themes::count(), 3);
        auto snapshot = [&] {
            QMap<QString, QByteArray> files;
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                QFile f(folder + QLatin1Char('/') + name);
                f.open(QIODevice::ReadOnly);
                files.insert(name, f.readAll());
            }
            return files;
        };

        // Fill the disk.
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        filler.close();
        const auto before = snapshot();
        const QString lead = QStringLiteral("Could not save Theme. Error: ");

        const qint64 sunset = Themes::names.indexOf(QStringLiteral("Sunset"));
        Themes::comments[sunset] = Color::rgb(1, 2, 3);
        QVERIFY(!Themes::updateFile(sunset, false));
        Themes::oldThemeName = QStringLiteral("Sunset");
        Themes::names[sunset] = QStringLiteral("Dusk");
        QVERIFY(!Themes::updateFile(sunset, true));
        QCOMPARE(Themes::names.at(sunset), QStringLiteral("Sunset"));
        Themes::addThemeBasedOn(sunset);
        QVERIFY(!Themes::save(Themes::count() - 1));
        QVERIFY(!Themes::writeTheme(sunset, mountPoint.filePath(QStringLiteral("Exported.xojo_theme"))));

        // Import through the window's own command: the theme comes in, its
        // copy into the full library fails and says so.
        const QString outside = lib.put(lib.root.filePath(QStringLiteral("Outside.xojo_theme")), LibraryFixture::themeBytes());
        {
            MainWindow window;
            dialogs.openAnswers.enqueue(outside);
            window.importTheme();
            QCOMPARE(Themes::names.last(), QStringLiteral("Outside"));
            QVERIFY(!Themes::hasLibraryFile(Themes::count() - 1));
        }

        QCOMPARE(dialogs.messages.size(), 5);
        for (const QString &message : dialogs.messages) {
            QVERIFY2(message.startsWith(lead) && message.size() > lead.size(), qPrintable(message));
        }
        QCOMPARE(snapshot(), before);
        QVERIFY(!QFile::exists(mountPoint.filePath(QStringLiteral("Exported.xojo_theme"))));

        // Room again: the same work now succeeds.
        QVERIFY(filler.remove());
        QVERIFY(Themes::updateFile(sunset, false));
        QVERIFY(Themes::save(Themes::count() - 1));
        const auto reread = ThemeFormat::parse(snapshot().value(QStringLiteral("Sunset.xojo_theme")), Themes::defaultTheme());
        QCOMPARE(reread.outcome, ThemeFormat::ParseResult::Ok);
        QCOMPARE(reread.theme.colors[5], Color::rgb(1, 2, 3));
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
