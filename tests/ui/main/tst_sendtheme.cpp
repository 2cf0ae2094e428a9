/*
 * Tests that the window writes the selected theme into the IDE's settings, checked through a
 * recording settings object and through a real INI file. Setup opens one theme file and selects
 * it. Each test calls sendTheme and then checks three things: which keys were written and in what
 * order, what the values look like, and that at most one message reaches the user. Colours come
 * first in role order, then the font, then the size.
 */
#include "windowfixture.h"

#include "ide/idesettings.h"
#include "ide/settheme.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "idefakes.h"

namespace {

// The window on a library holding the distinct theme, selected.
struct Setup
{
    explicit Setup(const Theme &theme = distinctTheme())
        : env({}, false)
    {
        // open reports the row where the theme landed, so the row is not assumed.
        int index = -1;
        if (!env.library.open(env.put(QStringLiteral("Distinct.xojo_theme"), themeBytes(theme)), &index))
            qFatal("cannot open the test theme");
        env.selectRow(index);
    }
    WindowFixture env;
};

} // namespace

// The window sends the selected theme into the IDE's settings and tells the
// user, once, when it cannot.
class TestSendTheme : public QObject
{
    Q_OBJECT
private slots:
    void writesSelectedThemeInOrder()
    {
        Setup s;
        const Theme theme = s.env.library.at(1);
        RecordingSettings settings;

        s.env.w().sendTheme(settings);

        QCOMPARE(settings.opened, 1);
        // Sixteen writes: one per colour role, then the font and the font size.
        QCOMPARE(settings.written.size(), 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(settings.written[i].first, ideNames[i]);
        for (int i = 0; i < roleCount; ++i)
            QCOMPARE(settings.written[i].second, IdeBridge::colorText(distinctTheme().color(Role(i))));
        QCOMPARE(settings.written[14].second, QStringLiteral("Fira Code"));
        QCOMPARE(settings.written[15].second, QStringLiteral("13"));
        QVERIFY(s.env.dialogs.messages.isEmpty());
        // Sending only reads the theme, so the library entry is left as it was.
        QCOMPARE(s.env.library.at(1), theme);
    }

    void defaultThemeGivesSystemAndZero()
    {
        Setup s;
        s.env.selectRow(0);
        RecordingSettings settings;
        s.env.w().sendTheme(settings);
        QCOMPARE(settings.written.size(), 16);
        QCOMPARE(settings.written[0].second, QStringLiteral("&h000000FF")); // keywords: blue
        QCOMPARE(settings.written[10].second, QStringLiteral("&h00FF0000")); // unmatched: red
        // The default theme has no font of its own. It is sent as "System" with size "0", under
        // the IDE's own key names.
        QCOMPARE(settings.written[14], qMakePair(QStringLiteral("Code Font"), QStringLiteral("System")));
        QCOMPARE(settings.written[15], qMakePair(QStringLiteral("Code Font Size"), QStringLiteral("0")));
    }

    void failureStopsAndIsToldOnce_data()
    {
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("writtenBefore");
        QTest::addColumn<QString>("reason");
        QTest::newRow("key") << true << -1 << 0 << "no key";
        QTest::newRow("first value") << false << 0 << 0 << "value refused";
        // Failing at index 15 leaves the 15 earlier writes in place and stops before the size.
        // Failing to open the key writes nothing.
        QTest::newRow("font size") << false << 15 << 15 << "value refused";
    }
    void failureStopsAndIsToldOnce()
    {
        QFETCH(bool, failOpen);
        QFETCH(int, failAt);
        QFETCH(int, writtenBefore);
        QFETCH(QString, reason);
        Setup s;
        s.env.selectRow(0);
        RecordingSettings settings;
        settings.failOpen = failOpen;
        settings.failAtValue = failAt;

        s.env.w().sendTheme(settings);

        QCOMPARE(settings.written.size(), writtenBefore);
        // The reason text from the settings object is appended after a fixed prefix, and there is
        // exactly one message.
        QCOMPARE(s.env.dialogs.messages,
                 QStringList(QStringLiteral("Could not apply the theme to the Xojo IDE. Error: ") + reason));
    }

    // The stand-in file: values readable under the IDE's names, other values
    // left alone, a second sending the same.
    void standInFileOnDisk()
    {
        Theme theme = distinctTheme();
        theme.setColor(Role::Keywords, Color::rgb(255, 0, 0));
        theme.setColor(Role::Background, Color::rgb(1, 2, 3, 0x80));
        Setup s(theme);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Xojo/Xojo.ini"));
        {
            // The INI file is seeded with a key the window does not own and with an old font. This
            // shows that foreign keys survive and owned keys are overwritten in place.
            QDir().mkpath(dir.filePath(QStringLiteral("Xojo")));
            QSettings before(path, QSettings::IniFormat);
            before.setValue(QStringLiteral("Recent Projects"), QStringLiteral("a.xojo_project"));
            before.setValue(QStringLiteral("Code Font"), QStringLiteral("Courier"));
        }
        // The second round proves that sending twice leaves the same 17 keys, with no duplicates.
        for (int round = 0; round < 2; ++round) {
            IniIdeSettings ide(path);
            s.env.w().sendTheme(ide);
            QSettings after(path, QSettings::IniFormat);
            // Seventeen keys: the sixteen theme keys plus "Recent Projects". "Code Font" is
            // replaced rather than added.
            QCOMPARE(after.allKeys().size(), 17);
            QCOMPARE(after.value(QStringLiteral("Code Editor Keywords Color")).toString(),
                     QStringLiteral("&h00FF0000"));
            // Rgb(1, 2, 3) with alpha 0x80 is written as "&h80010203", so the alpha byte leads the
            // red, green and blue bytes.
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
        Setup s;
        s.env.selectRow(0);
        QTemporaryDir dir;
        // The folders above the file do not exist yet, so sending must create them.
        const QString path = dir.filePath(QStringLiteral("config/Xojo/Xojo.ini"));
        IniIdeSettings ide(path);
        s.env.w().sendTheme(ide);
        QVERIFY(QFile::exists(path));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Code Font")).toString(),
                 QStringLiteral("System"));
        QVERIFY(s.env.dialogs.messages.isEmpty());
    }

    void standInThatCannotBeWritten()
    {
        Setup s;
        s.env.selectRow(0);
        QTemporaryDir dir;
        // A plain file takes the name of the folder the INI file needs, so the folder cannot be
        // made and writing fails.
        const QString blocker = dir.filePath(QStringLiteral("Xojo"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniIdeSettings ide(blocker + QStringLiteral("/Xojo.ini"));

        s.env.w().sendTheme(ide);

        QCOMPARE(s.env.dialogs.messages.size(), 1);
        QVERIFY(s.env.dialogs.messages[0].startsWith(IdeBridge::couldNotApply));
        QVERIFY(s.env.dialogs.messages[0].size() > 52);
        // A failed write leaves the selected default theme unchanged in the library.
        QCOMPARE(s.env.library.at(0), Theme::defaults());
    }
};

QTEST_MAIN(TestSendTheme)
#include "tst_sendtheme.moc"
