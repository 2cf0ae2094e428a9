/*
 * Tests the backing up of the IDE's colour settings before a theme is applied, and the restoring
 * of such backups. IdeBackups::apply reads the IDE's current values through a settings object,
 * saves them as a theme file in a backups folder with the time in its name, then writes the new
 * theme's values; restore does the same with a chosen backup's values. Most tests use
 * RecordingSettings, whose values map and failure switches let each step fail, and then check the
 * outcome's message, the values left in the map and the files in the folder. Others go through
 * IniIdeSettings over a real INI file.
 */
#include "ide/idebackups.h"
#include "ide/idesettings.h"
#include "ide/settheme.h"
#include "model/theme.h"

#include "format/themeformat.h"
#include "library/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "idefakes.h"
#include "libraryfixture.h"

// Lets Theme be stored in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Theme)

namespace {

// The fixed moment used for backups, so file names and messages can be compared exactly; other
// times are offsets from it.
const QDateTime morning(QDate(2026, 12, 14), QTime(10, 31, 5));

// Settings holding every value of a theme, as the IDE writes them.
void fill(RecordingSettings &settings, const Theme &theme)
{
    const QStringList texts = IdeBridge::valueTexts(theme);
    for (int i = 0; i < texts.size(); ++i)
        settings.values.insert(ideNames[i], texts[i]);
}

// A theme whose every colour is `c`, so that backups of different ones differ.
Theme plain(const QString &name, quint8 c)
{
    // Colour c becomes (c, c, 0xF0 - c), so plain("Night", 0x20) writes &h002020D0 for every
    // colour. The size is c as well, which lets a backup's size tell which apply wrote the values
    // it holds.
    Theme t = distinctTheme();
    t.name = name;
    for (Color &color : t.colors)
        color = Color::rgb(c, c, 0xF0 - c);
    t.size = c;
    return t;
}

Theme backupTheme(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const ThemeFormat::ParseResult parsed = ThemeFormat::parse(file.readAll(), Theme::defaults());
    return parsed.outcome == ThemeFormat::ParseResult::Ok ? parsed.theme : Theme();
}

// The theme parsed from a backup has no name, so expected themes pass through here before
// comparison.
Theme unnamed(Theme t)
{
    t.name.clear();
    return t;
}

// Lists hidden and system entries too, so a temporary file left behind by a failed write would
// show up.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestIdeBackups : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls cleanup after each test function, so a failure hook set by one test never
    // reaches the next.
    void cleanup() { AtomicFile::setFailureHookForTesting({}); }

    void backupHoldsWhatTheIdeHeld()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("backups"));
        RecordingSettings ide;
        fill(ide, distinctTheme());
        const Theme night = plain(QStringLiteral("Night"), 0x20);

        const IdeBackups::Outcome out = IdeBackups::apply(night, ide, folder, morning);

        QVERIFY2(out.ok, qPrintable(out.message));
        // The file name writes the time with dots, while the message below uses colons.
        QCOMPARE(out.backupPath, folder + QStringLiteral("/IDE colours 2026-12-14 10.31.05.xojo_theme"));
        // The backup holds the values the IDE had before, not the applied theme.
        QCOMPARE(backupTheme(out.backupPath), unnamed(distinctTheme()));
        QCOMPARE(out.message, QStringLiteral("Applied \"Night\" to the Xojo IDE; its earlier colours are kept in the "
                                             "backup of 2026-12-14 10:31:05."));
        // After the backup is taken, all sixteen IDE values are Night's.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(ide.values.value(ideNames[i]), IdeBridge::valueTexts(night)[i]);
        const QList<IdeBackups::Backup> backups = IdeBackups::list(folder);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups[0].path, out.backupPath);
        // list gives the backup's time back as taken(), equal to the moment apply was given.
        QCOMPARE(backups[0].taken(), morning);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("IDE colours 2026-12-14 10.31.05.xojo_theme")});
    }

    // One stored value at a time, read back as a theme; the others hold the
    // distinct theme's values throughout.
    void readsStoredValues_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");               // null: missing
        QTest::addColumn<QString>("read");                 // the value read, in the IDE's notation
        QTest::addColumn<QString>("kind");                 // "", "missing" or "unusable"
        const QString blue = QStringLiteral("&h000000FF"); // the default keyword colour
        QTest::newRow("colour") << 0 << "&h00FF0000"
                                << "&h00FF0000"
                                << "";
        QTest::newRow("alpha first") << 0 << "&h80123456"
                                     << "&h80123456"
                                     << "";
        // Hex digits come back in upper case.
        QTest::newRow("lower case") << 0 << "&h00ab12cd"
                                    << "&h00AB12CD"
                                    << "";
        // The prefix may be &H, and fewer than eight digits are padded on the left: FF0000 becomes
        // &h00FF0000.
        QTest::newRow("short number") << 0 << "&HFF0000"
                                      << "&h00FF0000"
                                      << "";
        // Blanks around the whole value are dropped, while a blank inside makes it unusable (see
        // "blank within").
        QTest::newRow("blanks around") << 0 << " &h00FF0000 "
                                       << "&h00FF0000"
                                       << "";
        // A missing value and an unusable one both fall back to the default, but each goes to its
        // own list.
        QTest::newRow("missing colour") << 0 << QString() << blue << "missing";
        QTest::newRow("empty colour") << 0 << "" << blue << "unusable";
        QTest::newRow("prefix alone") << 0 << "&h" << blue << "unusable";
        QTest::newRow("no prefix") << 0 << "00FF0000" << blue << "unusable";
        QTest::newRow("web notation") << 0 << "#FF0000" << blue << "unusable";
        // More than eight digits, a sign, a second prefix, other digits or a plain decimal number
        // are all refused, even where the number would fit.
        QTest::newRow("nine digits") << 0 << "&h100FF0000" << blue << "unusable";
        QTest::newRow("not hex") << 0 << "&h00GG0000" << blue << "unusable";
        QTest::newRow("sign") << 0 << "&h-FF" << blue << "unusable";
        QTest::newRow("second prefix") << 0 << "&h0x12" << blue << "unusable";
        QTest::newRow("blank within") << 0 << "&h00FF 000" << blue << "unusable";
        QTest::newRow("other digits") << 0 << QString::fromUtf16(u"&h\uFF11\uFF12") << blue << "unusable";
        QTest::newRow("decimal number") << 0 << "16711680" << blue << "unusable";
        QTest::newRow("last colour") << 13 << "&h00010203"
                                     << "&h00010203"
                                     << "";
        // Index 13 falls back to its own default, &h0000AEFE, not to the keyword default.
        QTest::newRow("last colour unusable") << 13 << "&hXYZ"
                                              << "&h0000AEFE"
                                              << "unusable";
        QTest::newRow("font") << 14 << "Menlo"
                              << "Menlo"
                              << "";
        // An empty font counts as a value, not as a missing one, and is kept.
        QTest::newRow("empty font") << 14 << ""
                                    << ""
                                    << "";
        QTest::newRow("missing font") << 14 << QString() << "System"
                                      << "missing";
        QTest::newRow("size") << 15 << "12"
                              << "12"
                              << "";
        QTest::newRow("size with blanks") << 15 << " 12 "
                                          << "12"
                                          << "";
        // A negative size is accepted as it stands.
        QTest::newRow("negative size") << 15 << "-3"
                                       << "-3"
                                       << "";
        // Sizes must be whole numbers. A fraction or words make the size unusable and it reads as
        // 0, as a missing size does.
        QTest::newRow("fractional size") << 15 << "12.5"
                                         << "0"
                                         << "unusable";
        QTest::newRow("size as words") << 15 << "twelve"
                                       << "0"
                                       << "unusable";
        QTest::newRow("missing size") << 15 << QString() << "0"
                                      << "missing";
    }
    void readsStoredValues()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QFETCH(QString, kind);
        RecordingSettings ide;
        fill(ide, distinctTheme());
        // A null row removes the key, so the IDE holds no value for it at all.
        if (stored.isNull())
            ide.values.remove(ideNames[index]);
        else
            ide.values.insert(ideNames[index], stored);

        const IdeBridge::Reading r = IdeBridge::readTheme(ide);

        // Missing and unusable values do not make the reading fail; they are only listed.
        QVERIFY(r.ok());
        QStringList expected = IdeBridge::valueTexts(distinctTheme());
        expected[index] = read;
        QCOMPARE(IdeBridge::valueTexts(r.theme), expected);
        // stored keeps the raw text as found and keeps a missing value null, so it stays
        // distinguishable from an empty one.
        QCOMPARE(r.stored[index], stored);
        QCOMPARE(r.stored[index].isNull(), stored.isNull());
        QCOMPARE(r.missing, kind == QLatin1String("missing") ? QStringList{ideNames[index]} : QStringList());
        QCOMPARE(r.unusable, kind == QLatin1String("unusable") ? QStringList{ideNames[index]} : QStringList());
    }

    void backupNotesWhatItCouldNotRead()
    {
        QTemporaryDir dir;
        RecordingSettings ide;
        fill(ide, distinctTheme());
        ide.values.remove(QStringLiteral("Code Font"));
        ide.values.insert(QStringLiteral("Code Editor URL Color"), QStringLiteral("blue"));

        const IdeBackups::Outcome out =
            IdeBackups::apply(plain(QStringLiteral("Night"), 0x20), ide, dir.path(), morning);

        QVERIFY(out.ok);
        QCOMPARE(out.missing, QStringList{QStringLiteral("Code Font")});
        QCOMPARE(out.unusable, QStringList{QStringLiteral("Code Editor URL Color")});
        // After the usual text, the message names each missing and each unreadable value.
        QVERIFY2(out.message.endsWith(QStringLiteral(" The backup holds Xojo Default's values where the IDE's were "
                                                     "missing (Code Font) or unreadable (Code Editor URL Color).")),
                 qPrintable(out.message));
        // In the backup those two values are the default's: the font System and the URL role's
        // default colour.
        Theme expected = unnamed(distinctTheme());
        expected.font = QStringLiteral("System");
        expected.setColor(Role::Urls, roleInfo(Role::Urls).defaultColor);
        QCOMPARE(backupTheme(out.backupPath), expected);
    }

    void emptySettingsAreBackedUpAsTheDefault()
    {
        QTemporaryDir dir;
        RecordingSettings ide;
        const IdeBackups::Outcome out = IdeBackups::apply(distinctTheme(), ide, dir.path(), morning);
        QVERIFY(out.ok);
        // With nothing stored every name is missing, listed in ideNames order.
        QCOMPARE(out.missing, ideNames);
        // When every value is missing, the message says so in one sentence instead of listing all
        // sixteen.
        QVERIFY(out.message.endsWith(
            QStringLiteral(" The IDE's settings held none of these values; the backup holds Xojo Default's.")));
        QCOMPARE(backupTheme(out.backupPath), unnamed(Theme::defaults()));
    }

    void keepsTheNewestTwenty()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("backups"));
        QDir().mkpath(folder);
        // Files that are not backups the program took, one of them a folder
        // with a backup's name.
        const QStringList foreign{
            QStringLiteral("IDE colours 2026-13-45 10.00.00.xojo_theme"),
            QStringLiteral("IDE colours 2026-12-14 10.00.00.xojo_theme.txt"),
            QStringLiteral("IDE colours.xojo_theme"),
            QStringLiteral("Night.xojo_theme"),
            QStringLiteral("notes.txt"),
        };
        for (const QString &name : foreign) {
            QFile f(QDir(folder).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
        }
        // A directory with a valid backup name must be neither listed nor removed.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("IDE colours 2000-01-01 00.00.00.xojo_theme")));

        RecordingSettings ide;
        // The IDE starts with size 0, so the first backup holds size 0 and apply n backs up size n
        // - 1.
        fill(ide, plain(QStringLiteral("0"), 0));
        QStringList taken;
        // Twenty-one applies a minute apart, one more than the folder keeps; prepend leaves taken
        // newest first, in the same order as list.
        for (int i = 1; i <= 21; ++i) {
            const IdeBackups::Outcome out =
                IdeBackups::apply(plain(QString::number(i), quint8(i)), ide, folder, morning.addSecs(60 * i));
            QVERIFY2(out.ok, qPrintable(out.message));
            taken.prepend(out.backupPath);
        }

        const QList<IdeBackups::Backup> backups = IdeBackups::list(folder);
        QCOMPARE(backups.size(), 20);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(backups[i].path, taken[i]);
            // The backup of apply n holds what apply n - 1 wrote.
            QCOMPARE(backupTheme(backups[i].path).size, 20 - i);
        }
        // The oldest backup, the one taken by the first apply, has been pruned.
        QVERIFY(!QFile::exists(taken[20]));
        // The oldest backup kept is from apply 2, two minutes after the start.
        QCOMPARE(backups[19].label(), QStringLiteral("2026-12-14 10:33:05"));
        for (const QString &name : foreign)
            QCOMPARE(QFile(QDir(folder).filePath(name)).size(), 4);
        QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("IDE colours 2000-01-01 00.00.00.xojo_theme"))).isDir());
    }

    // Never one file for two backups, and the later one is the newer.
    void backupsWithinOneSecond()
    {
        QTemporaryDir dir;
        RecordingSettings ide;
        QStringList paths;
        // The IDE starts empty and the times differ by 100 ms, so all three backups share one
        // second in their names.
        for (int i = 1; i <= 3; ++i) {
            const IdeBackups::Outcome out =
                IdeBackups::apply(plain(QString::number(i), quint8(i)), ide, dir.path(), morning.addMSecs(100 * i));
            QVERIFY(out.ok);
            paths << QFileInfo(out.backupPath).fileName();
        }
        // The first backup in a second has no suffix; later ones get (2) and (3).
        QCOMPARE(paths, (QStringList{QStringLiteral("IDE colours 2026-12-14 10.31.05.xojo_theme"),
                                     QStringLiteral("IDE colours 2026-12-14 10.31.05 (2).xojo_theme"),
                                     QStringLiteral("IDE colours 2026-12-14 10.31.05 (3).xojo_theme")}));
        // The first one gone, the next still comes after the others.
        QVERIFY(QFile::remove(dir.filePath(paths[0])));
        // The freed name without a suffix is not reused; the new backup gets (4), one above the
        // highest suffix present.
        const IdeBackups::Outcome fourth = IdeBackups::apply(distinctTheme(), ide, dir.path(), morning);
        QCOMPARE(QFileInfo(fourth.backupPath).fileName(),
                 QStringLiteral("IDE colours 2026-12-14 10.31.05 (4).xojo_theme"));

        const QList<IdeBackups::Backup> backups = IdeBackups::list(dir.path());
        QCOMPARE(backups.size(), 3);
        // list orders same-second backups by suffix, highest first, and shows the suffix in the
        // label.
        QCOMPARE(backups[0].label(), QStringLiteral("2026-12-14 10:31:05 (4)"));
        QCOMPARE(backups[1].label(), QStringLiteral("2026-12-14 10:31:05 (3)"));
        QCOMPARE(backups[2].label(), QStringLiteral("2026-12-14 10:31:05 (2)"));
        // The (4) backup holds what the third apply wrote, size 3.
        QCOMPARE(backupTheme(backups[0].path).size, 3);
    }

    // Whatever fails, the IDE's values are as they were (a value it lacked is
    // gone again, an unreadable one back as it was) and no backup is left.
    void failureChangesNothing_data()
    {
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<QString>("failReading");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("backupFails");
        QTest::addColumn<bool>("folderBlocked");
        QTest::addColumn<QString>("reason");
        const QString unreadable = QStringLiteral("the IDE's settings cannot be read: ");
        // failOpen: the settings cannot be opened at all.
        QTest::newRow("key") << true << "" << -1 << false << false << unreadable + "no key";
        QTest::newRow("a value") << false << "Code Font Size" << -1 << false << false
                                 << unreadable + "value unreadable";
        // The hook makes AtomicFile fail with "disk full" when the backup is written.
        QTest::newRow("backup") << false << "" << -1 << true << false
                                << "the backup of the IDE's colours cannot be saved in %1: disk full";
        // A plain file at the folder's path stops the folder from being created; %1 is later
        // filled with the native path.
        QTest::newRow("backups folder") << false << "" << -1 << false << true
                                        << "the folder for backups, %1, cannot be created";
        // failAt picks the value whose write is refused: index 0, 8 or 15 in ideNames order, so
        // the put-back starts at the beginning, the middle or the end.
        QTest::newRow("first value") << false << "" << 0 << false << false << "value refused";
        QTest::newRow("part-way") << false << "" << 8 << false << false << "value refused";
        QTest::newRow("font size") << false << "" << 15 << false << false << "value refused";
    }
    void failureChangesNothing()
    {
        QFETCH(bool, failOpen);
        QFETCH(QString, failReading);
        QFETCH(int, failAt);
        QFETCH(bool, backupFails);
        QFETCH(bool, folderBlocked);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("backups"));
        // A file created at the folder's path blocks the folder; it is closed when blocker leaves
        // scope.
        if (folderBlocked) {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        if (backupFails)
            AtomicFile::setFailureHookForTesting([](const QString &) { return QStringLiteral("disk full"); });
        RecordingSettings ide;
        fill(ide, distinctTheme());
        // Two values are removed and one made unreadable, so the put-back must remove keys it
        // wrote and restore the nonsense text exactly.
        ide.values.remove(QStringLiteral("Code Font"));
        ide.values.remove(QStringLiteral("Code Editor Cursor Color"));
        ide.values.insert(QStringLiteral("Code Editor Background"), QStringLiteral("&hnonsense"));
        const QMap<QString, QString> before = ide.values;
        ide.failOpen = failOpen;
        ide.failReading = failReading;
        ide.failAtValue = failAt;
        // failOnce limits the failure to one occurrence, so the put-back can succeed and only the
        // first failure is reported.
        ide.failOnce = true;

        const IdeBackups::Outcome out = IdeBackups::apply(plain(QStringLiteral("Night"), 0x20), ide, folder, morning);

        QVERIFY(!out.ok);
        if (reason.contains(QLatin1String("%1")))
            reason = reason.arg(QDir::toNativeSeparators(folder));
        // Every failure gives the same lead, the reason, and "Nothing was changed."
        QCOMPARE(out.message, IdeBridge::couldNotApply + reason + QStringLiteral(". Nothing was changed."));
        QCOMPARE(ide.values, before);
        QVERIFY(out.backupPath.isEmpty());
        QVERIFY(IdeBackups::list(folder).isEmpty());
        // Skipped when the folder is blocked, since the path is then the blocking file.
        if (!folderBlocked)
            QCOMPARE(entries(folder), QStringList());
    }

    // Should putting the values back fail too, the backup is all that holds
    // them: it stays, and the message says where.
    void failedTakingBackKeepsTheBackup()
    {
        QTemporaryDir dir;
        RecordingSettings ide;
        fill(ide, distinctTheme());
        ide.failAtValue = 5; // and every write after it

        const IdeBackups::Outcome out =
            IdeBackups::apply(plain(QStringLiteral("Night"), 0x20), ide, dir.path(), morning);

        QVERIFY(!out.ok);
        QCOMPARE(out.message, IdeBridge::couldNotApply
                                  + QStringLiteral("value refused. Putting the earlier values back failed too (value "
                                                   "refused); they are kept in the backup of 2026-12-14 10:31:05."));
        // The backup left behind holds the values the IDE had before the first write.
        QCOMPARE(backupTheme(out.backupPath), unnamed(distinctTheme()));
        QCOMPARE(IdeBackups::list(dir.path()).size(), 1);
    }

    // Settings that can be read but not opened again for writing: nothing was
    // written, so nothing is put back and nothing said to have failed twice.
    void nothingWrittenIsNothingToPutBack()
    {
        QTemporaryDir dir;
        RecordingSettings ide;
        fill(ide, distinctTheme());
        const QMap<QString, QString> before = ide.values;
        ide.failOpenAfter = 1; // the backup's read opens them

        const IdeBackups::Outcome out =
            IdeBackups::apply(plain(QStringLiteral("Night"), 0x20), ide, dir.path(), morning);

        QVERIFY(!out.ok);
        // The reason is the failed opening, with no mention of a failed put-back.
        QCOMPARE(out.message, IdeBridge::couldNotApply + QStringLiteral("no key. Nothing was changed."));
        QCOMPARE(ide.values, before);
        QVERIFY(IdeBackups::list(dir.path()).isEmpty());
    }

    // A "backups" that is a symbolic link is not followed: what it points at
    // is never pruned, and nothing is applied.
    void backupsFolderThatIsALinkIsRefused()
    {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // Twenty-five backup-named files, more than the twenty kept, so pruning through the link
        // would delete some of them.
        for (int i = 0; i < 25; ++i) {
            QFile f(elsewhere
                    + QStringLiteral("/IDE colours 2020-01-01 10.00.%1.xojo_theme").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(ThemeFormat::write(distinctTheme())) > 0);
        }
        const QString folder = dir.filePath(QStringLiteral("backups"));
        // QFile::link makes "backups" a symbolic link to elsewhere.
        QVERIFY(QFile::link(elsewhere, folder));
        RecordingSettings ide;
        fill(ide, distinctTheme());
        const QMap<QString, QString> before = ide.values;

        const IdeBackups::Outcome out = IdeBackups::apply(plain(QStringLiteral("Night"), 0x20), ide, folder, morning);

        QVERIFY(!out.ok);
        // The message must name the folder and say that it is a link.
        QVERIFY2(out.message.contains(QDir::toNativeSeparators(folder)) && out.message.contains(QLatin1String("link")),
                 qPrintable(out.message));
        QVERIFY2(out.message.endsWith(QLatin1String("Nothing was changed.")), qPrintable(out.message));
        QCOMPARE(ide.values, before);
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files).size(), 25);
    }

    // Three applies over the distinct theme give backups of it and of the first
    // two themes; restoring one writes exactly its values and backs up the
    // ones it replaces.
    void restoreWritesTheChosenBackup_data()
    {
        QTest::addColumn<int>("chosen"); // in the list, newest first
        QTest::addColumn<Theme>("expected");
        // Each apply backs up what was there before it. So the newest backup, from apply 3, holds
        // theme 2, the middle one holds theme 1, and the oldest holds the distinct theme.
        QTest::newRow("newest") << 0 << plain(QStringLiteral("2"), 2);
        QTest::newRow("middle") << 1 << plain(QStringLiteral("1"), 1);
        QTest::newRow("oldest") << 2 << distinctTheme();
    }
    void restoreWritesTheChosenBackup()
    {
        QFETCH(int, chosen);
        QFETCH(Theme, expected);
        QTemporaryDir dir;
        RecordingSettings ide;
        fill(ide, distinctTheme());
        // The applies are one second apart, so each backup gets its own name without a suffix.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(IdeBackups::apply(plain(QString::number(i), quint8(i)), ide, dir.path(), morning.addSecs(i)).ok);
        const QList<IdeBackups::Backup> backups = IdeBackups::list(dir.path());
        QCOMPARE(backups.size(), 3);

        // The restore runs a minute after the start, and its own backup carries that time in the
        // message.
        const IdeBackups::Outcome out = IdeBackups::restore(backups[chosen], ide, dir.path(), morning.addSecs(60));

        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("Restored the IDE's colours of %1; the colours they replaced are kept "
                                             "in the backup of 2026-12-14 10:32:05.")
                                  .arg(backups[chosen].label()));
        // The values written are compared as IDE texts, so the theme's name plays no part.
        const QStringList texts = IdeBridge::valueTexts(expected);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(ide.values.value(ideNames[i]), texts[i]);
        const QList<IdeBackups::Backup> after = IdeBackups::list(dir.path());
        QCOMPARE(after.size(), 4);
        QCOMPARE(after[0].path, out.backupPath);
        // The new backup, now first in the list, holds theme 3, which the third apply left.
        QCOMPARE(backupTheme(out.backupPath), unnamed(plain(QStringLiteral("3"), 3)));
    }

    void restoreOfAnUnreadableBackup_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: the file is gone
        QTest::addColumn<QString>("reason");   // empty: the system's words
        QTest::newRow("gone") << QByteArray() << "";
        QTest::newRow("not a theme") << QByteArray("hello\n") << "it is not a theme";
        QTest::newRow("broken") << QByteArray("<?xml?>\n<Theme>\n")
                                << "the line \"Code Editor Keywords Color\" is missing";
    }
    void restoreOfAnUnreadableBackup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        RecordingSettings ide;
        fill(ide, distinctTheme());
        const IdeBackups::Outcome first = IdeBackups::apply(plain(QStringLiteral("1"), 1), ide, dir.path(), morning);
        QVERIFY(first.ok);
        QFile file(first.backupPath);
        // After apply has made the backup, it is removed or overwritten; null bytes mean remove.
        if (bytes.isNull()) {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }
        const QMap<QString, QString> before = ide.values;
        // A Backup filled by hand with path, date and time.
        IdeBackups::Backup chosen;
        chosen.path = first.backupPath;
        chosen.date = morning.date();
        chosen.time = morning.time();

        const IdeBackups::Outcome out = IdeBackups::restore(chosen, ide, dir.path(), morning.addSecs(60));

        QVERIFY(!out.ok);
        const QString leadIn = IdeBackups::couldNotRestore
                               + QStringLiteral("the backup of 2026-12-14 10:31:05 cannot be "
                                                "read: ");
        if (reason.isEmpty()) {
            // The system's wording varies, so only its presence is checked. The tail must exceed
            // 25 characters, which the closing ". Nothing was changed." (22) cannot reach alone.
            QVERIFY2(out.message.startsWith(leadIn) && out.message.size() > leadIn.size() + 25,
                     qPrintable(out.message));
            QVERIFY(out.message.endsWith(QStringLiteral(". Nothing was changed.")));
        } else {
            QCOMPARE(out.message, leadIn + reason + QStringLiteral(". Nothing was changed."));
        }
        QCOMPARE(ide.values, before);
        // A failed restore takes no backup of its own: the folder holds only the overwritten file,
        // or nothing once that file was removed.
        QCOMPARE(IdeBackups::list(dir.path()).size(), bytes.isNull() ? 0 : 1);
    }

    // The stand-in file end to end: what it held is backed up and comes back
    // exactly; other values are left alone.
    void throughTheStandInFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Xojo/Xojo.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("Xojo")));
        {
            QSettings ini(path, QSettings::IniFormat);
            const QStringList texts = IdeBridge::valueTexts(distinctTheme());
            for (int i = 0; i < 16; ++i)
                ini.setValue(ideNames[i], texts[i]);
            // Replaces the font written in the loop with a value that holds a comma, which must
            // survive the INI format both ways.
            ini.setValue(QStringLiteral("Code Font"), QStringLiteral("Menlo, Monaco"));
            // A key outside the theme, which neither apply nor restore may touch.
            ini.setValue(QStringLiteral("Recent Projects"), QStringLiteral("a.xojo_project"));
        }
        const QString folder = dir.filePath(QStringLiteral("backups"));
        IniIdeSettings ide(path);

        const IdeBackups::Outcome applied =
            IdeBackups::apply(plain(QStringLiteral("Night"), 0x20), ide, folder, morning);
        QVERIFY2(applied.ok, qPrintable(applied.message));
        // plain with 0x20 gives (0x20, 0x20, 0xD0), which the IDE stores as &h002020D0.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Code Editor Background")).toString(),
                 QStringLiteral("&h002020D0"));
        Theme expected = unnamed(distinctTheme());
        expected.font = QStringLiteral("Menlo, Monaco");
        QCOMPARE(backupTheme(applied.backupPath), expected);

        const IdeBackups::Outcome restored =
            IdeBackups::restore(IdeBackups::list(folder).constFirst(), ide, folder, morning.addSecs(1));
        QVERIFY2(restored.ok, qPrintable(restored.message));
        QSettings after(path, QSettings::IniFormat);
        // Sixteen theme values plus the unrelated key: nothing extra was added.
        QCOMPARE(after.allKeys().size(), 17);
        const QStringList texts = IdeBridge::valueTexts(expected);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(after.value(ideNames[i]).toString(), texts[i]);
        QCOMPARE(after.value(QStringLiteral("Recent Projects")).toString(), QStringLiteral("a.xojo_project"));
    }

    // The stand-in tells a value that is there but empty from one that is not
    // there, and removes values.
    void standInReadsAndRemoves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Xojo.ini"));
        {
            QSettings ini(path, QSettings::IniFormat);
            // A key present with an empty value.
            ini.setValue(QStringLiteral("Code Font"), QLatin1String(""));
            ini.setValue(QStringLiteral("Code Font Size"), QStringLiteral("12"));
        }
        IniIdeSettings ide(path);
        QString error;
        QVERIFY(ide.open(&error));
        QString text;
        // An empty value reads as an empty, non-null string; an absent key below reads as null,
        // and both reads succeed.
        QVERIFY(ide.value(QStringLiteral("Code Font"), &text, &error));
        QVERIFY(!text.isNull());
        QCOMPARE(text, QString());
        QVERIFY(ide.value(QStringLiteral("Code Editor Background"), &text, &error));
        QVERIFY(text.isNull());
        QVERIFY(ide.removeValue(QStringLiteral("Code Font Size"), &error));
        // Removing an absent key succeeds too.
        QVERIFY(ide.removeValue(QStringLiteral("Code Editor Background"), &error));
        QVERIFY(ide.value(QStringLiteral("Code Font Size"), &text, &error));
        QVERIFY(text.isNull());
        // Only the empty font is left in the file.
        QCOMPARE(QSettings(path, QSettings::IniFormat).allKeys(), QStringList{QStringLiteral("Code Font")});
    }

    // Backups sit inside the library folder and never become its themes.
    void backupsAreNoThemesOfTheLibrary()
    {
        LibraryFixture fx;
        fx.put(QStringLiteral("Night.xojo_theme"), LibraryFixture::themeBytes());
        // folderIn puts backups in the library folder's "backups" subfolder.
        const QString folder = IdeBackups::folderIn(fx.folder());
        QCOMPARE(folder, fx.folder() + QStringLiteral("/backups"));
        RecordingSettings ide;
        QVERIFY(IdeBackups::apply(distinctTheme(), ide, folder, morning).ok);
        // Both applies use the same time, so the second backup gets a suffixed name in the same
        // subfolder.
        QVERIFY(IdeBackups::apply(distinctTheme(), ide, folder, morning).ok);

        // loadFolder reports no problems, and neither backup shows up among the library's themes.
        QVERIFY(fx.library.loadFolder().isEmpty());

        QCOMPARE(fx.library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Night")}));
        QCOMPARE(IdeBackups::list(folder).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestIdeBackups)
#include "tst_idebackups.moc"
