#include "windowfixture.h"

#include "ide/idebackups.h"
#include "ide/idesettings.h"
#include "ide/settheme.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "idefakes.h"

namespace {

// The window gets a settings object of its own at each command; these reach
// the test's.
class ForwardingSettings : public IdeSettings
{
public:
    explicit ForwardingSettings(IdeSettings &to)
        : to(to)
    {
    }
    bool open(QString *error) override { return to.open(error); }
    bool setValue(const QString &name, const QString &text, QString *error) override
    {
        return to.setValue(name, text, error);
    }
    bool value(const QString &name, QString *text, QString *error) override { return to.value(name, text, error); }
    bool removeValue(const QString &name, QString *error) override { return to.removeValue(name, error); }

private:
    IdeSettings &to;
};

// The window on a library holding the distinct theme, selected, with the
// IDE's settings reachable through `settings`.
struct Setup
{
    explicit Setup(IdeSettings &settings, const Theme &theme = distinctTheme())
        : env({}, false)
    {
        int index = -1;
        if (!env.library.open(env.put(QStringLiteral("Distinct.xojo_theme"), themeBytes(theme)), &index))
            qFatal("cannot open the test theme");
        env.selectRow(index);
        env.w().setIdeSettings([&settings] { return std::make_unique<ForwardingSettings>(settings); });
    }
    QStringList backups() const
    {
        return QDir(IdeBackups::folderIn(env.folder())).entryList(QDir::Files);
    }
    WindowFixture env;
};

} // namespace

// Theme > Apply to Xojo IDE writes the selected theme into the IDE's
// settings after keeping what they held, and says what happened; Restore IDE
// Colours writes a kept one back.
class TestSendTheme : public QObject
{
    Q_OBJECT
private slots:
    void commandsOnlyWhereTheSettingsAre()
    {
        WindowFixture env({}, false);
        QVERIFY(!env.action("applyToIde")->isVisible());
        QVERIFY(!env.action("restoreIdeColours")->isVisible());
        RecordingSettings settings;
        env.w().setIdeSettings([&settings] { return std::make_unique<ForwardingSettings>(settings); });
        QVERIFY(env.action("applyToIde")->isVisible());
        QVERIFY(env.action("restoreIdeColours")->isVisible());
        QVERIFY(env.find<QMenu>("themeMenu")->actions().contains(env.action("applyToIde")));
    }

    void writesSelectedThemeInOrder()
    {
        RecordingSettings settings;
        settings.values.insert(ideNames[0], QStringLiteral("&h00102030"));
        Setup s(settings);
        const Theme theme = s.env.library.at(1);

        s.env.action("applyToIde")->trigger();

        QCOMPARE(settings.written.size(), 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(settings.written[i].first, ideNames[i]);
        for (int i = 0; i < roleCount; ++i)
            QCOMPARE(settings.written[i].second, IdeBridge::colorText(distinctTheme().color(Role(i))));
        QCOMPARE(settings.written[14].second, QStringLiteral("Fira Code"));
        QCOMPARE(settings.written[15].second, QStringLiteral("13"));
        QVERIFY(s.env.dialogs.messages.isEmpty());
        QVERIFY2(s.env.statusBar()->currentMessage().startsWith(QLatin1String("Applied \"Distinct\" to the Xojo IDE")),
                 qPrintable(s.env.statusBar()->currentMessage()));
        QCOMPARE(s.env.library.at(1), theme);
        // What the IDE held before is kept.
        QCOMPARE(s.backups().size(), 1);
        QVERIFY(s.env.read(IdeBackups::folderIn(s.env.folder()) + QLatin1Char('/') + s.backups().first())
                    .contains("10203000"));
    }

    void defaultThemeGivesSystemAndZero()
    {
        RecordingSettings settings;
        Setup s(settings);
        s.env.selectRow(0);
        s.env.action("applyToIde")->trigger();
        QCOMPARE(settings.written.size(), 16);
        QCOMPARE(settings.written[0].second, QStringLiteral("&h000000FF")); // keywords: blue
        QCOMPARE(settings.written[10].second, QStringLiteral("&h00FF0000")); // unmatched: red
        QCOMPARE(settings.written[14], qMakePair(QStringLiteral("Code Font"), QStringLiteral("System")));
        QCOMPARE(settings.written[15], qMakePair(QStringLiteral("Code Font Size"), QStringLiteral("0")));
    }

    // A failure says why, once, and changes nothing: the IDE keeps its values
    // and no backup pretends to be one.
    void failureChangesNothingAndIsToldOnce_data()
    {
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("reason");
        QTest::newRow("key") << true << -1 << "the IDE's settings cannot be read: no key";
        QTest::newRow("first value") << false << 0 << "value refused";
        QTest::newRow("font size") << false << 15 << "value refused";
    }
    void failureChangesNothingAndIsToldOnce()
    {
        QFETCH(bool, failOpen);
        QFETCH(int, failAt);
        QFETCH(QString, reason);
        RecordingSettings settings;
        settings.values.insert(ideNames[0], QStringLiteral("&h00102030"));
        const QMap<QString, QString> before = settings.values;
        Setup s(settings);
        settings.failOpen = failOpen;
        settings.failAtValue = failAt;
        settings.failOnce = true; // putting the values back works

        s.env.action("applyToIde")->trigger();

        QCOMPARE(settings.values, before);
        QCOMPARE(s.env.dialogs.messages.size(), 1);
        QVERIFY2(s.env.dialogs.messages.first().startsWith(IdeBridge::couldNotApply + reason),
                 qPrintable(s.env.dialogs.messages.first()));
        QVERIFY(s.env.dialogs.messages.first().endsWith(QLatin1String("Nothing was changed.")));
        QCOMPARE(s.backups(), QStringList());
    }

    void restoreWritesTheChosenBackupBack()
    {
        RecordingSettings settings;
        settings.values.insert(ideNames[0], QStringLiteral("&h00102030"));
        Setup s(settings);
        s.env.action("applyToIde")->trigger();
        QTest::qWait(1100); // the next backup is a second later
        s.env.selectRow(0);
        s.env.action("applyToIde")->trigger();
        QCOMPARE(settings.values.value(ideNames[0]), QStringLiteral("&h000000FF"));

        // Newest first: the older backup holds the IDE's own first colours.
        s.env.dialogs.choiceAnswers.enqueue(1);
        s.env.action("restoreIdeColours")->trigger();
        QCOMPARE(s.env.dialogs.choices.size(), 1);
        QCOMPARE(s.env.dialogs.choices.first().size(), 2);
        QCOMPARE(settings.values.value(ideNames[0]), QStringLiteral("&h00102030"));
        QVERIFY2(s.env.statusBar()->currentMessage().startsWith(QLatin1String("Restored the IDE's colours")),
                 qPrintable(s.env.statusBar()->currentMessage()));
        QVERIFY(s.env.dialogs.messages.isEmpty());

        // Cancelled, nothing happens.
        const QMap<QString, QString> now = settings.values;
        s.env.action("restoreIdeColours")->trigger();
        QCOMPARE(settings.values, now);
    }

    void restoreWithoutBackupsSaysSo()
    {
        RecordingSettings settings;
        Setup s(settings);
        s.env.action("restoreIdeColours")->trigger();
        QCOMPARE(s.env.dialogs.messages.size(), 1);
        QVERIFY(s.env.dialogs.choices.isEmpty());
        QVERIFY(settings.written.isEmpty());
    }

    // The stand-in file: values readable under the IDE's names, other values
    // left alone, a second applying the same.
    void standInFileOnDisk()
    {
        Theme theme = distinctTheme();
        theme.setColor(Role::Keywords, Color::rgb(255, 0, 0));
        theme.setColor(Role::Background, Color::rgb(1, 2, 3, 0x80));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Xojo/Xojo.ini"));
        IniIdeSettings ide(path);
        Setup s(ide, theme);
        {
            QDir().mkpath(dir.filePath(QStringLiteral("Xojo")));
            QSettings before(path, QSettings::IniFormat);
            before.setValue(QStringLiteral("Recent Projects"), QStringLiteral("a.xojo_project"));
            before.setValue(QStringLiteral("Code Font"), QStringLiteral("Courier"));
        }
        for (int round = 0; round < 2; ++round) {
            s.env.action("applyToIde")->trigger();
            QSettings after(path, QSettings::IniFormat);
            QCOMPARE(after.allKeys().size(), 17);
            QCOMPARE(after.value(QStringLiteral("Code Editor Keywords Color")).toString(),
                     QStringLiteral("&h00FF0000"));
            QCOMPARE(after.value(QStringLiteral("Code Editor Background")).toString(), QStringLiteral("&h80010203"));
            QCOMPARE(after.value(QStringLiteral("Code Editor Source Matching Color")).toString(),
                     IdeBridge::colorText(theme.color(Role::Blocks)));
            QCOMPARE(after.value(QStringLiteral("Code Font")).toString(), QStringLiteral("Fira Code"));
            QCOMPARE(after.value(QStringLiteral("Code Font Size")).toString(), QStringLiteral("13"));
            QCOMPARE(after.value(QStringLiteral("Recent Projects")).toString(), QStringLiteral("a.xojo_project"));
        }
        QVERIFY(s.env.dialogs.messages.isEmpty());
    }

    void standInCreatesItsFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config/Xojo/Xojo.ini"));
        IniIdeSettings ide(path);
        Setup s(ide);
        s.env.selectRow(0);
        s.env.action("applyToIde")->trigger();
        QVERIFY(QFile::exists(path));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Code Font")).toString(),
                 QStringLiteral("System"));
        QVERIFY(s.env.dialogs.messages.isEmpty());
    }

    void standInThatCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("Xojo"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniIdeSettings ide(blocker + QStringLiteral("/Xojo.ini"));
        Setup s(ide);
        s.env.selectRow(0);

        s.env.action("applyToIde")->trigger();

        QCOMPARE(s.env.dialogs.messages.size(), 1);
        QVERIFY(s.env.dialogs.messages[0].startsWith(IdeBridge::couldNotApply));
        QVERIFY(s.env.dialogs.messages[0].size() > 52);
        QCOMPARE(s.env.library.at(0), Theme::defaults());
    }
};

QTEST_MAIN(TestSendTheme)
#include "tst_sendtheme.moc"
