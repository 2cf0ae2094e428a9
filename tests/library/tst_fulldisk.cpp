/*
 * Fills a small tmpfs and runs five ThemeLibrary writes on it: a colour edit, a rename, a
 * duplicate, an export and an import. Each must fail with the "Could not save Theme. Error: " lead
 * plus a reason, and leave both the files and the in-memory rows as they were. Once the filler
 * file is removed, the same five calls must succeed and leave the expected names, bytes and
 * exported file. If the tmpfs cannot be mounted, initTestCase skips the whole class.
 */
#include "format/themeformat.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "smalldisk.h"

// Runs the library's writes on a small file system that is full: each one must
// fail with the writer's message and the reason, leave every file as it was,
// and the program must go on working once there is room again.
class TestFullDisk : public QObject
{
    Q_OBJECT

    std::unique_ptr<SmallDisk> disk;

private slots:
    // A QSKIP here skips every test function of the class.
    void initTestCase()
    {
        disk = std::make_unique<SmallDisk>();
        if (!disk->isMounted())
            QSKIP("Mounting a small tmpfs needs root and the right to mount; the full-disk test is skipped here.");
    }

    // Releases the disk only after every test function has run.
    void cleanupTestCase() { disk.reset(); }

    void everyWriteFailsCleanlyAndWorkResumes()
    {
        LibraryFixture lib;
        // The library folder lives on the small disk; the fixture is used only for a file outside
        // it, at the import step.
        const QString folder = disk->filePath(QStringLiteral("Diravizi"));
        QVERIFY(QDir().mkpath(folder));
        ThemeLibrary library(folder);
        for (const char *name : {"Sunset", "Midnight"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".xojo_theme"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(LibraryFixture::themeBytes());
        }
        QCOMPARE(describeProblems(library.loadFolder()), QString());
        // The default row plus the two themes written above.
        QCOMPARE(library.count(), 3);
        // File names and bytes of the library folder, hidden ones included, so a stray temporary
        // file would also show as a difference.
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
        QFile filler(disk->filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // QFile buffers its writes, so flush() is what reaches the disk; the loop stops at the
        // first short write or failed flush, when the disk is full.
        while (filler.write(block) == block.size() && filler.flush()) {}
        filler.close();
        const auto before = snapshot();
        const QList<Theme> themesBefore = {library.at(0), library.at(1), library.at(2)};
        const QString lead = QStringLiteral("Could not save Theme. Error: ");
        // The export target is on the full disk but outside the library folder.
        const QString exported = disk->filePath(QStringLiteral("Exported.xojo_theme"));
        // Import, which the window's command now hands to the library.
        const QString outside = lib.put(lib.root.filePath(QStringLiteral("Outside.xojo_theme")),
                                        LibraryFixture::themeBytes(Color::rgb(7, 7, 7)));

        // Rows are the default, Midnight and Sunset, so Sunset is row 2.
        const int sunset = int(library.names().indexOf(QStringLiteral("Sunset")));
        // The order matters on the second run: the rename turns row 2 into Dusk, the duplicate
        // then copies Dusk as "New Theme", and the import appends "Outside".
        auto work = [&] {
            return QList<Result>{
                setColor(library, sunset, Role::Comments, Color::rgb(1, 2, 3)),
                library.rename(sunset, QStringLiteral("Dusk")),
                library.duplicate(sunset),
                library.exportTheme(sunset, exported),
                library.importFile(outside),
            };
        };
        // Every call must fail, and its message must go beyond the lead, which means a reason was
        // given.
        const QList<Result> failed = work();
        for (const Result &r : failed)
            QVERIFY2(!r.ok() && r.message.startsWith(lead) && r.message.size() > lead.size(), qPrintable(r.message));
        // A failed call leaves every file's bytes and every file name as they were, and exports
        // nothing.
        QCOMPARE(snapshot(), before);
        QVERIFY(!QFile::exists(exported));
        // Nothing of the failed work stays in memory either: no half-done
        // edit, no new row without a file.
        QCOMPARE(library.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(library.at(i), themesBefore.at(i));

        // Room again: the same work now succeeds.
        QVERIFY(filler.remove());
        for (const Result &r : work())
            QVERIFY2(r.ok(), qPrintable(r.message));
        const auto after = snapshot();
        QCOMPARE(library.names(), (QStringList{"Xojo Default", "Midnight", "Dusk", "New Theme", "Outside"}));
        const auto reread = ThemeFormat::parse(after.value(QStringLiteral("Dusk.xojo_theme")), Theme::defaults());
        QCOMPARE(reread.outcome, ThemeFormat::ParseResult::Ok);
        QCOMPARE(reread.theme.color(Role::Comments), Color::rgb(1, 2, 3));
        // The duplicate's file holds the same bytes as Dusk's even though its name differs, so the
        // name is carried by the file name.
        QCOMPARE(after.value(QStringLiteral("New Theme.xojo_theme")), after.value(QStringLiteral("Dusk.xojo_theme")));
        QCOMPARE(after.value(QStringLiteral("Outside.xojo_theme")), LibraryFixture::themeBytes(Color::rgb(7, 7, 7)));
        // The rename moved Sunset's file instead of copying it.
        QVERIFY(!after.contains(QStringLiteral("Sunset.xojo_theme")));
        QVERIFY(QFile::exists(exported));
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
