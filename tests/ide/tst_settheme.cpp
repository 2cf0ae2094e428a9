/*
 * Checks how a theme becomes the IDE's settings: colorText renders a color as "&h" plus eight hex
 * digits, and applyTheme writes fourteen colors, then the font name and size, through a settings
 * object. It returns an empty string on success or a message on failure. RecordingSettings from
 * the fakes records each open and write, so the order and the point of failure can be checked.
 * IniIdeSettings writes a real INI file through QSettings. Each test builds its own settings
 * object, so no state carries between tests.
 */
#include "ide/idesettings.h"
#include "ide/settheme.h"
#include "model/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "idefakes.h"

// Registers Color as a meta-type, which QTest::addColumn<Color> and QFETCH need to store and fetch
// it in a data row.
Q_DECLARE_METATYPE(Color)


class TestSetTheme : public QObject
{
    Q_OBJECT
private slots:
    void colorNotation_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("opaque red") << Color::rgb(255, 0, 0) << "&h00FF0000";
        // The fourth argument is written first: 0x80, 0x12, 0xAB, 0x0C becomes 8012AB0C in
        // upper-case hex after "&h". The three-argument form puts 00 there, as the red row shows.
        QTest::newRow("half transparent") << Color::rgb(0x12, 0xAB, 0x0C, 0x80) << "&h8012AB0C";
        QTest::newRow("black") << Color::rgb(0, 0, 0) << "&h00000000";
        // By the row's name, FF in that leading byte means full transparency, so 00 is opaque.
        QTest::newRow("white, fully transparent") << Color::rgb(255, 255, 255, 255) << "&hFFFFFFFF";
    }
    void colorNotation()
    {
        QFETCH(Color, color);
        QFETCH(QString, text);
        QCOMPARE(IdeBridge::colorText(color), text);
    }

    void writesSixteenValuesInOrder()
    {
        const Theme theme = distinctTheme();
        // The copy lets the last comparison show that applyTheme leaves its input theme unchanged.
        const Theme before = theme;
        RecordingSettings settings;

        // An empty string is success; any text is the message for the user.
        QCOMPARE(IdeBridge::applyTheme(theme, settings), QString());

        // The settings are opened once for the whole theme, not once per value.
        QCOMPARE(settings.opened, 1);
        QCOMPARE(settings.written.size(), 16);
        // Keys must come in ideNames' order: colors at indices 0 to 13, the font name at 14 and
        // its size at 15.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(settings.written[i].first, ideNames[i]);
        for (int i = 0; i < 14; ++i)
            QCOMPARE(settings.written[i].second, IdeBridge::colorText(theme.colors[i]));
        QCOMPARE(settings.written[14].second, QStringLiteral("Fira Code"));
        // The size is written as decimal text, not in the color notation.
        QCOMPARE(settings.written[15].second, QStringLiteral("13"));
        QCOMPARE(theme, before);
    }

    void defaultThemeGivesSystemAndZero()
    {
        RecordingSettings settings;
        QCOMPARE(IdeBridge::applyTheme(Theme::defaults(), settings), QString());
        QCOMPARE(settings.written.size(), 16);
        QCOMPARE(settings.written[0].second, QStringLiteral("&h000000FF")); // keywords: blue
        QCOMPARE(settings.written[10].second, QStringLiteral("&h00FF0000")); // unmatched: red
        // A theme with no font of its own still writes both font keys, with the word System and a
        // size of 0, rather than leaving them out.
        QCOMPARE(settings.written[14], qMakePair(QStringLiteral("Code Font"), QStringLiteral("System")));
        QCOMPARE(settings.written[15], qMakePair(QStringLiteral("Code Font Size"), QStringLiteral("0")));
    }

    void failureStopsAndIsToldOnce_data()
    {
        QTest::addColumn<bool>("failOpen");
        // failOpen makes opening the key fail. failAt is the index of the refused value (-1 for
        // none). writtenBefore is how many values must be stored by then.
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("writtenBefore");
        QTest::addColumn<QString>("reason");
        QTest::newRow("key") << true << -1 << 0 << "no key";
        QTest::newRow("first value") << false << 0 << 0 << "value refused";
        // Refusing index 15 leaves the 15 values before it written: a failure stops the loop but
        // does not undo what was already stored.
        QTest::newRow("font size") << false << 15 << 15 << "value refused";
    }
    void failureStopsAndIsToldOnce()
    {
        QFETCH(bool, failOpen);
        QFETCH(int, failAt);
        QFETCH(int, writtenBefore);
        QFETCH(QString, reason);
        RecordingSettings settings;
        settings.failOpen = failOpen;
        settings.failAtValue = failAt;

        const QString message = IdeBridge::applyTheme(Theme::defaults(), settings);

        // Even when opening fails, exactly one open is attempted, with no retry.
        QCOMPARE(settings.opened, 1);
        QCOMPARE(settings.written.size(), writtenBefore);
        // The message is a fixed sentence followed by the settings object's own reason.
        QCOMPARE(message, QStringLiteral("Could not apply the theme to the Xojo IDE. Error: ") + reason);
    }

    // The stand-in file: created with its folder, values readable under the
    // IDE's names, other values left alone, a second application the same.
    void standInFileOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Xojo/Xojo.ini"));
        {
            // Earlier values go in first, inside a scope whose end destroys the QSettings, so they
            // are on disk before IniIdeSettings opens the file.
            QDir().mkpath(dir.filePath(QStringLiteral("Xojo")));
            QSettings before(path, QSettings::IniFormat);
            before.setValue(QStringLiteral("Recent Projects"), QStringLiteral("a.xojo_project"));
            before.setValue(QStringLiteral("Code Font"), QStringLiteral("Courier"));
        }
        Theme theme = distinctTheme();
        // Colors 0 and 7 get known values so their stored text can be checked literally below.
        theme.colors[0] = Color::rgb(255, 0, 0);
        theme.colors[7] = Color::rgb(1, 2, 3, 0x80);

        // The second round over the same file must give the same result: applying twice neither
        // duplicates keys nor loses the others.
        for (int round = 0; round < 2; ++round) {
            IniIdeSettings settings(path);
            QCOMPARE(IdeBridge::applyTheme(theme, settings), QString());
            QSettings after(path, QSettings::IniFormat);
            // There are 17 keys: the 16 theme keys plus Recent Projects. The earlier Code Font is
            // overwritten, not kept beside the new one.
            QCOMPARE(after.allKeys().size(), 17);
            QCOMPARE(after.value(QStringLiteral("Code Editor Keywords Color")).toString(),
                     QStringLiteral("&h00FF0000"));
            QCOMPARE(after.value(QStringLiteral("Code Editor Background")).toString(),
                     QStringLiteral("&h80010203"));
            QCOMPARE(after.value(QStringLiteral("Code Editor Source Matching Color")).toString(),
                     IdeBridge::colorText(theme.colors[13]));
            QCOMPARE(after.value(QStringLiteral("Code Font")).toString(), QStringLiteral("Fira Code"));
            QCOMPARE(after.value(QStringLiteral("Code Font Size")).toString(), QStringLiteral("13"));
            QCOMPARE(after.value(QStringLiteral("Recent Projects")).toString(), QStringLiteral("a.xojo_project"));
        }
    }

    void standInCreatesItsFolder()
    {
        QTemporaryDir dir;
        // Two levels of folders under the temporary folder do not exist yet, so success means the
        // whole path was created.
        const QString path = dir.filePath(QStringLiteral("config/Xojo/Xojo.ini"));
        IniIdeSettings settings(path);
        QCOMPARE(IdeBridge::applyTheme(Theme::defaults(), settings), QString());
        QVERIFY(QFile::exists(path));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Code Font")).toString(),
                 QStringLiteral("System"));
    }

    void standInThatCannotBeWritten()
    {
        QTemporaryDir dir;
        // A plain file at the folder's path makes creating that folder impossible.
        const QString blocker = dir.filePath(QStringLiteral("Xojo"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniIdeSettings settings(blocker + QStringLiteral("/Xojo.ini"));

        const QString message = IdeBridge::applyTheme(Theme::defaults(), settings);

        QVERIFY(message.startsWith(QStringLiteral("Could not apply the theme to the Xojo IDE. Error: ")));
        // The size check demands reason text after the fixed prefix, not the prefix alone.
        QVERIFY(message.size() > 52);
        // The failed apply must neither replace nor remove the file in its way.
        QVERIFY(QFileInfo(blocker).isFile());
    }

#ifndef Q_OS_WIN
    // What the program itself calls: the system's settings, here the stand-in
    // under the user's configuration folder.
    void systemSettingsAreTheStandIn()
    {
        QTemporaryDir config;
        // The previous value, null when unset, is kept so the environment can be put back exactly.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString standard = IniIdeSettings::standardPath();
        // The one-argument applyTheme uses the system's settings instead of a settings object
        // given by the caller.
        const QString message = IdeBridge::applyTheme(distinctTheme());
        // The environment is restored before any QCOMPARE, because a failing comparison returns
        // from the test and would skip a restore placed after it.
        if (saved.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved);

        QCOMPARE(standard, config.filePath(QStringLiteral("Xojo/Xojo.ini")));
        QCOMPARE(message, QString());
        QSettings after(standard, QSettings::IniFormat);
        // Sixteen keys: the folder started empty, so only the theme's values are there.
        QCOMPARE(after.allKeys().size(), 16);
        QCOMPARE(after.value(QStringLiteral("Code Font")).toString(), QStringLiteral("Fira Code"));
        QCOMPARE(after.value(QStringLiteral("Code Editor Keywords Color")).toString(),
                 IdeBridge::colorText(distinctTheme().colors[0]));
    }
#endif
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSetTheme)
#include "tst_settheme.moc"
