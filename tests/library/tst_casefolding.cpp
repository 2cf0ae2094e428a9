#include "libraryfixture.h"
#include "library/themefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// On a case-insensitive disk (Windows, macOS, a USB stick) "Sunset" and
// "sunset" name one file. A rename that changes only the case must move that
// file, never write the new name and then delete the old one, which is the
// same file.
class TestCaseFolding : public QObject
{
    Q_OBJECT

    QTemporaryDir mountPoint;
    bool mounted = false;

    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The theme must be in exactly one regular file, under the new name.
    static void checkRenamed(const ThemeLibrary &library, int index, const QString &folder, const Theme &theme,
                             const QStringList &others = {})
    {
        QStringList expectedEntries = others;
        expectedEntries << QStringLiteral("sunset.xojo_theme");
        expectedEntries.sort();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name),
                 expectedEntries);
        const QString file = folder + QStringLiteral("/sunset.xojo_theme");
        QVERIFY(!QFileInfo(file).isSymLink());
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(library.filePath(index), file);
        Theme expected = theme;
        expected.name = QStringLiteral("sunset");
        QCOMPARE(library.at(index), expected);
        const ThemeFiles::Read read = ThemeFiles::read(file);
        QVERIFY2(read.theme, qPrintable(read.message));
        QCOMPARE(*read.theme, expected);
    }

private slots:
    void cleanupTestCase()
    {
        if (mounted)
            run(QStringLiteral("umount"), {mountPoint.path()});
    }

    // A link "sunset.xojo_theme" to "Sunset.xojo_theme" makes two names one
    // file, exactly as a case-insensitive disk does, on any disk.
    void renameThatChangesOnlyTheCaseThroughALink()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Sunset.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(7, 6, 5)));
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QVERIFY(QFile::link(QStringLiteral("Sunset.xojo_theme"), lib.path(QStringLiteral("sunset.xojo_theme"))));
        const Theme before = lib.library.at(1);

        const Result r = lib.library.rename(1, QStringLiteral("sunset"));
        QVERIFY2(r.ok(), qPrintable(r.message));
        checkRenamed(lib.library, 1, lib.folder(), before);

        // The theme goes on working under its new name.
        QVERIFY(setColor(lib.library, 1, Role::Comments, Color::rgb(1, 1, 1)));
        QCOMPARE(lib.files(), QStringList{QStringLiteral("sunset.xojo_theme")});
    }

    // Another theme's file is another file, whatever the case of its name.
    void nameOfAnotherThemesFileIsNumbered()
    {
        LibraryFixture lib;
        lib.put(QStringLiteral("Midnight.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(9, 9, 9)));
        lib.put(QStringLiteral("Sunset.xojo_theme"), LibraryFixture::themeBytes());
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        // As a case-insensitive disk would show it: "midnight" is Midnight's file.
        QVERIFY(QFile::link(QStringLiteral("Midnight.xojo_theme"), lib.path(QStringLiteral("midnight.xojo_theme"))));
        const QByteArray midnight = lib.read(QStringLiteral("Midnight.xojo_theme"));
        QVERIFY(lib.library.rename(2, QStringLiteral("midnight")));
        QCOMPARE(lib.library.at(2).name, QStringLiteral("midnight1"));
        QCOMPARE(lib.read(QStringLiteral("Midnight.xojo_theme")), midnight);
        QCOMPARE(lib.library.at(1).name, QStringLiteral("Midnight"));
    }

    // The real thing, where the test may mount a FAT image.
    void renameThatChangesOnlyTheCaseOnFat()
    {
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/sbin", "/usr/sbin"});
        if (mkfs.isEmpty())
            QSKIP("mkfs.vfat (dosfstools) is not installed; the FAT case is skipped here.");
        QTemporaryDir imageFolder;
        const QString image = imageFolder.filePath(QStringLiteral("fat.img"));
        QFile img(image);
        QVERIFY(img.open(QIODevice::WriteOnly));
        QVERIFY(img.resize(4 << 20));
        img.close();
        if (run(mkfs, {image}))
            mounted = run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image,
                                                     mountPoint.path()});
        if (!mounted)
            QSKIP("Mounting a FAT image needs root, loop devices and the vfat driver; the FAT case is skipped here.");

        const QString folder = mountPoint.filePath(QStringLiteral("Diravizi"));
        QVERIFY(QDir().mkpath(folder));
        const LibraryFixture helper; // for its file helpers, which take full paths too
        helper.put(folder + QStringLiteral("/Midnight.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(9, 9, 9)));
        helper.put(folder + QStringLiteral("/Sunset.xojo_theme"), LibraryFixture::themeBytes(Color::rgb(7, 6, 5)));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/SUNSET.xojo_theme"))); // the disk folds case
        ThemeLibrary library(folder);
        QCOMPARE(describeProblems(library.loadFolder()), QString());
        QCOMPARE(library.names(), (QStringList{"Xojo Default", "Midnight", "Sunset"}));
        const QByteArray midnight = helper.read(folder + QStringLiteral("/Midnight.xojo_theme"));

        const Theme before = library.at(2);
        const Result r = library.rename(2, QStringLiteral("sunset"));
        QVERIFY2(r.ok(), qPrintable(r.message));
        checkRenamed(library, 2, folder, before, {QStringLiteral("Midnight.xojo_theme")});

        // "MIDNIGHT" is Midnight's file on this disk.
        QVERIFY(library.rename(2, QStringLiteral("MIDNIGHT")));
        QCOMPARE(library.at(2).name, QStringLiteral("MIDNIGHT1"));
        QCOMPARE(helper.read(folder + QStringLiteral("/Midnight.xojo_theme")), midnight);
    }
};

QTEST_GUILESS_MAIN(TestCaseFolding)
#include "tst_casefolding.moc"
