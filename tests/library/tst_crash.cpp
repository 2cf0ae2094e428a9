#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "libraryfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>

// Kills a program that edits a library at random moments (SIGKILL: no
// clean-up of any kind) and checks after each kill that every theme file is
// whole and that no theme that existed before is gone.
class TestCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedAtRandomMomentsLosesNothing()
    {
        LibraryFixture lib;
        constexpr int anchors = 5;
        for (int id = 0; id < anchors; ++id) {
            Theme t = Theme::defaults();
            t.setColor(Role::Urls, Color::rgb(0xA0, quint8(id), 0)); // the anchor's id
            lib.put(QStringLiteral("Anchor %1.xojo_theme").arg(id), ThemeFormat::write(t));
        }

        QRandomGenerator rng(4242);
        int leftovers = 0;
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        for (; kills < 200; ++kills) {
            QVERIFY2(clock.elapsed() < 120000, "the crash test ran out of time");
            QProcess driver;
            driver.start(QStringLiteral(CRASH_DRIVER), {lib.folder(), QString::number(kills)});
            QVERIFY(driver.waitForStarted());
            // Sometimes during start-up, mostly in the middle of the work.
            if (rng.bounded(4) != 0)
                QVERIFY(driver.waitForReadyRead(10000));
            QThread::usleep(rng.bounded(1000u, 40000u));
            driver.kill();
            QVERIFY(driver.waitForFinished(10000));

            QSet<int> found;
            const QDir dir(lib.folder());
            for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (AtomicFile::isLeftover(name)) {
                    ++leftovers; // ignored by the scan, cleared by the next start
                    continue;
                }
                QVERIFY2(name.endsWith(QLatin1String(".xojo_theme")),
                         qPrintable(QStringLiteral("after kill %1: stray entry %2").arg(kills).arg(name)));
                const auto parsed = ThemeFormat::parse(lib.read(name), Theme::defaults());
                QVERIFY2(parsed.outcome == ThemeFormat::ParseResult::Ok,
                         qPrintable(QStringLiteral("after kill %1: %2 is not whole").arg(kills).arg(name)));
                if (parsed.theme.color(Role::Urls).red == 0xA0)
                    found.insert(parsed.theme.color(Role::Urls).green);
            }
            QCOMPARE(found.size(), anchors);
        }
        qInfo("%d kills in %lld ms, %d leftovers of interrupted writes seen", kills, clock.elapsed(), leftovers);

        // A start sets aside whatever interrupted writes left.
        const QStringList before = QDir(lib.folder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QSet<int> loaded;
        for (int i = 1; i < lib.library.count(); ++i)
            if (lib.library.at(i).color(Role::Urls).red == 0xA0)
                loaded.insert(lib.library.at(i).color(Role::Urls).green);
        QCOMPARE(loaded.size(), anchors);
        for (const QString &name : QDir(lib.folder()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!AtomicFile::isLeftover(name), qPrintable(name));
        for (const QString &name : before)
            if (AtomicFile::isLeftover(name))
                QVERIFY(QFile::exists(lib.path(QStringLiteral(".recovered/") + name)));
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
