/*
 * Runs the window's saving commands against a library folder on a small mounted file system that
 * is filled to the brim. It checks that each command reports the save failure with a reason, and
 * that no file, row, theme or undo step changed. It then checks that the same colour change and
 * import succeed once the filler file is removed. The SmallDisk member is created once for the
 * whole case and dropped in cleanupTestCase; if it is not mounted, the case is skipped. The
 * snapshot lambda reads every file in the folder, hidden ones too, so any half-written or leftover
 * file shows up as a difference.
 */
#include "windowfixture.h"

#include "format/themeformat.h"
#include "ui/swatches/swatch.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "smalldisk.h"

// The window's commands on a library on a small file system that is full:
// each fails with the writer's message and the reason, leaves every file and
// every theme as it was, and the window goes on working once there is room.
class TestFullDiskWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<SmallDisk> disk;

private slots:
    void initTestCase()
    {
        disk = std::make_unique<SmallDisk>();
        if (!disk->isMounted())
            QSKIP("Mounting a small tmpfs needs root and the right to mount; the full-disk test is skipped here.");
    }

    void cleanupTestCase() { disk.reset(); }

    void everyCommandFailsCleanlyAndWorkResumes()
    {
        const QString folder = disk->filePath(QStringLiteral("Diravizi"));
        QVERIFY(QDir().mkpath(folder));
        // The library folder lies on the small disk, so every save the window makes lands there;
        // the count checks the starting library before anything fills the disk.
        WindowFixture env({QStringLiteral("Sunset"), QStringLiteral("Midnight")}, true, folder);
        QCOMPARE(env.library.count(), 3);
        const auto snapshot = [&] {
            QMap<QString, QByteArray> files;
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                files.insert(name, env.read(name));
            return files;
        };
        // The outside theme is created before the disk fills, so the import below can fail only
        // when it copies the theme into the library.
        const QString outside = env.outsideFile(QStringLiteral("Outside.xojo_theme"), themeBytes());

        // Fill the disk.
        QFile filler(disk->filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until a write comes up short or a flush fails, which leaves no
        // room for any save that follows.
        while (filler.write(block) == block.size() && filler.flush()) {}
        filler.close();
        const auto before = snapshot();
        const QStringList names = env.library.names();
        const Theme sunset = env.library.at(1);
        const QString lead = QStringLiteral("Could not save Theme. Error: ");

        // Five commands, each expected to fail: a colour change, a rename, a new theme, an import
        // and an export to the full disk.
        env.clickRow(1);
        env.dialogs.colorAnswers.enqueue(Color::rgb(90, 80, 70));
        env.swatches()->pickColor(Role::Comments);
        // The swatch goes on showing Sunset's stored colour, so a failed save leaves the view
        // matching the file.
        QCOMPARE(env.swatches()->swatch(Role::Comments)->color(), sunset.color(Role::Comments));
        QVERIFY(env.rename(1, QStringLiteral("Dusk")));
        QCOMPARE(env.rowTexts().at(1), QStringLiteral("Sunset"));
        env.action("newTheme")->trigger();
        env.dialogs.openAnswers.enqueue({outside});
        env.w().importTheme();
        env.dialogs.saveAnswers.enqueue(disk->filePath(QStringLiteral("Exported.xojo_theme")));
        env.w().exportTheme(FormatId::Xojo);

        // One message per command, each the lead text followed by a non-empty reason.
        QCOMPARE(env.dialogs.messages.size(), 5);
        for (const QString &message : env.dialogs.messages)
            QVERIFY2(message.startsWith(lead) && message.size() > lead.size(), qPrintable(message));
        QCOMPARE(snapshot(), before);
        QVERIFY(!QFile::exists(disk->filePath(QStringLiteral("Exported.xojo_theme"))));
        // Nothing half done: the same themes, each with its file, nothing to undo.
        QCOMPARE(env.library.names(), names);
        QCOMPARE(env.rowTexts(), names);
        QCOMPARE(env.library.at(1), sunset);
        QVERIFY(!env.editor.canUndo());

        // Room again: the same work now succeeds.
        QVERIFY(filler.remove());
        // Row 1 is still selected, so this changes Sunset's Comments colour again; the message
        // count staying at five shows that neither retry raised a box.
        env.dialogs.colorAnswers.enqueue(Color::rgb(90, 80, 70));
        env.swatches()->pickColor(Role::Comments);
        env.dialogs.openAnswers.enqueue({outside});
        env.w().importTheme();
        QCOMPARE(env.dialogs.messages.size(), 5);
        // The colour is parsed back from the file itself rather than taken from the library, so
        // the check proves it was really written.
        const auto reread = ThemeFormat::parse(env.read(QStringLiteral("Sunset.xojo_theme")), Theme::defaults());
        QCOMPARE(reread.outcome, ThemeFormat::ParseResult::Ok);
        QCOMPARE(reread.theme.color(Role::Comments), Color::rgb(90, 80, 70));
        QCOMPARE(env.library.names().last(), QStringLiteral("Outside"));
        QVERIFY(env.has(QStringLiteral("Outside.xojo_theme")));
    }
};

QTEST_MAIN(TestFullDiskWindow)
#include "tst_fulldisk_window.moc"
