/*
 * Tests the theme file writer and parser. The default theme must serialize to a fixed 21-line
 * document with platform line endings, and font and size values must appear verbatim on their own
 * lines. Random themes must survive a write-then-parse round trip. The export tests drive a
 * library built by LibraryFixture: exportTheme must write exactly the chosen path and leave
 * nothing else in the fixture root. On failure it must return a message with a fixed prefix and
 * leave the existing file intact.
 */
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Expected bytes for Theme::defaults(), one entry per line without its ending. The fourteen color
// prefs come first, so the font and size prefs sit at indexes 17 and 18.
const char *const defaultLines[21] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<Theme>",
    "<Coding>",
    "<pref name=\"Code Editor Keywords Color\" color=\"0000FF00\" />",
    "<pref name=\"Code Editor Strings Color\" color=\"6500FE00\" />",
    "<pref name=\"Code Editor Numbers Color\" color=\"32659800\" />",
    "<pref name=\"Code Editor Floating Point Numbers Color\" color=\"32659800\" />",
    "<pref name=\"Code Editor Source Code Color\" color=\"00000000\" />",
    "<pref name=\"Code Editor Comments Color\" color=\"7F000000\" />",
    "<pref name=\"Code Editor Autocomplete Color\" color=\"7F7F7F00\" />",
    "<pref name=\"Code Editor Background\" color=\"FFFFFF00\" />",
    "<pref name=\"Code Editor Cursor Color\" color=\"00000000\" />",
    "<pref name=\"Matched Indent Brace Color\" color=\"C0C0C000\" />",
    "<pref name=\"Unmatched Indent Brace Color\" color=\"FF000000\" />",
    "<pref name=\"Debugger Highlight Color\" color=\"DFDFDF00\" />",
    "<pref name=\"Code Editor URL Color\" color=\"0000FF00\" />",
    "<pref name=\"Code Editor Source Matching Color\" color=\"00AEFE00\" />",
    "<pref name=\"Code Font\" font=\"System\" />",
    "<pref name=\"Code Font Size\" size=\"0\" />",
    "</Coding>",
    "</Theme>",
};

#ifdef Q_OS_WIN
// Line ending the writer must use on this platform. Every one of the 21 lines ends with it, the
// last one included.
const QByteArray eol = "\r\n";
#else
const QByteArray eol = "\n";
#endif
} // namespace

class TestThemeFormat : public QObject
{
    Q_OBJECT
private slots:
    void defaultThemeIsWrittenAsTheTwentyOneLines()
    {
        QByteArray expected;
        for (const char *line : defaultLines)
            expected += QByteArray(line) + eol;
        // Compares the whole output at once, so any change in order, spacing or line ending fails
        // here.
        QCOMPARE(ThemeFormat::write(Theme::defaults()), expected);
    }

    void sizesAndFonts_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("fontLine");
        QTest::addColumn<QByteArray>("sizeLine");
        QTest::newRow("zero") << "Menlo" << qint64(0) << QByteArray("<pref name=\"Code Font\" font=\"Menlo\" />")
                              << QByteArray("<pref name=\"Code Font Size\" size=\"0\" />");
        QTest::newRow("negative") << "A" << qint64(-3) << QByteArray("<pref name=\"Code Font\" font=\"A\" />")
                                  << QByteArray("<pref name=\"Code Font Size\" size=\"-3\" />");
        // The largest qint64 must print all 19 digits, with no rounding or overflow.
        QTest::newRow("largest") << "A" << std::numeric_limits<qint64>::max()
                                 << QByteArray("<pref name=\"Code Font\" font=\"A\" />")
                                 << QByteArray("<pref name=\"Code Font Size\" size=\"9223372036854775807\" />");
        QTest::newRow("thousand") << "A" << qint64(1000) << QByteArray("<pref name=\"Code Font\" font=\"A\" />")
                                  << QByteArray("<pref name=\"Code Font Size\" size=\"1000\" />");
        // The quote, ampersand and angle bracket are expected to be copied into the attribute
        // unescaped.
        QTest::newRow("unescaped") << "a\"b&<c" << qint64(12)
                                   << QByteArray("<pref name=\"Code Font\" font=\"a\"b&<c\" />")
                                   << QByteArray("<pref name=\"Code Font Size\" size=\"12\" />");
        // The non-ASCII character is expected in the file as its raw UTF-8 bytes.
        QTest::newRow("utf-8") << QString::fromUtf8("Fira Cod\xc3\xa9") << qint64(11)
                               << QByteArray("<pref name=\"Code Font\" font=\"Fira Cod\xc3\xa9\" />")
                               << QByteArray("<pref name=\"Code Font Size\" size=\"11\" />");
    }
    void sizesAndFonts()
    {
        QFETCH(QString, font);
        QFETCH(qint64, size);
        QFETCH(QByteArray, fontLine);
        QFETCH(QByteArray, sizeLine);
        Theme t = Theme::defaults();
        t.font = font;
        t.size = size;
        const QList<QByteArray> lines = ThemeFormat::write(t).split('\n');
        // Splitting on '\n' gives 22 pieces: the 21 lines plus the empty piece after the final
        // ending.
        QCOMPARE(lines.size(), 22); // 21 lines, each ended
        // trimmed() drops the '\r' that remains on Windows after splitting on '\n'.
        QCOMPARE(lines.at(17).trimmed(), fontLine);
        QCOMPARE(lines.at(18).trimmed(), sizeLine);
        const auto back = ThemeFormat::parse(ThemeFormat::write(t), Theme::defaults());
        // Only the size is checked after parsing, because a font containing a quote does not come
        // back whole (see fontWithQuoteComesBackCut).
        QCOMPARE(back.theme.size, size);
    }

    void nameIsNotInTheFile()
    {
        Theme a = Theme::defaults();
        Theme b = a;
        a.name = QStringLiteral("Alpha");
        b.name = QStringLiteral("Beta");
        // The name is not serialized, so two themes that differ only in name give identical bytes.
        QCOMPARE(ThemeFormat::write(a), ThemeFormat::write(b));
        QVERIFY(!ThemeFormat::write(a).contains("Alpha"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 1234u, 99999u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void roundTrip()
    {
        QFETCH(quint32, seed);
        Theme t;
        quint32 x = seed;
        // Linear congruential step that wraps modulo 2^32 in quint32. For example, seed 1 gives 1
        // * 1664525 + 1013904223 = 1015568748, so every row is reproducible.
        auto next = [&x] { return x = x * 1664525u + 1013904223u; };
        for (Color &c : t.colors)
            c = Color::fromPacked(next());
        // The font includes '&' and '<' to show that these survive the round trip. It has no
        // quote, which would cut it short.
        t.font = QStringLiteral("Font %1 & <x>").arg(next() % 100);
        // next() % 2000 spans 0..1999, so the size spans -1000..999 and covers negatives.
        t.size = qint64(next() % 2000) - 1000;
        const auto parsed = ThemeFormat::parse(ThemeFormat::write(t), Theme::defaults());
        QCOMPARE(parsed.outcome, ThemeFormat::ParseResult::Ok);
        QCOMPARE(parsed.theme, t);
    }

    void fontWithQuoteComesBackCut()
    {
        Theme t = Theme::defaults();
        t.font = QStringLiteral("My \"Quoted\" Font");
        const auto parsed = ThemeFormat::parse(ThemeFormat::write(t), Theme::defaults());
        QCOMPARE(parsed.outcome, ThemeFormat::ParseResult::Ok);
        // The parser reads the font up to the next quote, so only "My " comes back, and the
        // outcome is still Ok.
        QCOMPARE(parsed.theme.font, QStringLiteral("My "));
    }

    void exportWritesChosenPathAndKeepsTheName()
    {
        LibraryFixture lib;
        const QString target = lib.root.filePath(QStringLiteral("out.txt"));
        lib.put(target, "old content");
        const Result r = lib.library.exportTheme(0, target);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(lib.read(target), ThemeFormat::write(lib.library.at(0)));
        QCOMPARE(lib.library.at(0).name, QStringLiteral("Xojo Default"));
        QCOMPARE(lib.library.count(), 1);
        QCOMPARE(lib.files(), QStringList());
        // The root must hold only the fixture's Diravizi entry and out.txt, so the export left no
        // temporary or side file behind.
        QCOMPARE(QDir(lib.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Diravizi"), QStringLiteral("out.txt")}));
    }

    // The file dialog and its cancel button belong to the window; what reaches
    // the library without a path writes nothing anywhere.
    void exportWithoutPathWritesNothing()
    {
        LibraryFixture lib;
        const QString cwd = QDir::currentPath();
        // Switching to the fixture root means that anything written relative to the empty path
        // would show up in the listing below.
        QVERIFY(QDir::setCurrent(lib.root.path()));
        const Result r = lib.library.exportTheme(0, QString());
        // The old directory is restored before any check, because a failing QVERIFY returns at
        // once and would leave the working directory changed for later tests.
        QDir::setCurrent(cwd);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.startsWith(QLatin1String("Could not save Theme. Error: ")), qPrintable(r.message));
        QCOMPARE(QDir(lib.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Diravizi")});
        QCOMPARE(lib.files(), QStringList());
    }

    void exportThatFailsKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("viaHook");
        // This row fails because one path component is a regular file. The other row forces
        // AtomicFile to report an error through its test hook.
        QTest::newRow("parent is a file") << false;
        QTest::newRow("write fails") << true;
    }
    void exportThatFailsKeepsTheOldFile()
    {
        QFETCH(bool, viaHook);
        LibraryFixture lib;
        QString target;
        if (viaHook) {
            // Pre-existing content that a failed export must not replace.
            target = lib.put(lib.root.filePath(QStringLiteral("existing.xojo_theme")), "precious");
            AtomicFile::setFailureHookForTesting(
                [](const QString &) { return QStringLiteral("No space left on device"); });
        } else {
            lib.put(lib.root.filePath(QStringLiteral("afile")), "x");
            // "afile" is a file, so no directory can hold theme.xojo_theme under it.
            target = lib.root.filePath(QStringLiteral("afile/theme.xojo_theme"));
        }
        const Result r = lib.library.exportTheme(0, target);
        QVERIFY(!r.ok());
        QVERIFY(r.message.startsWith(QLatin1String("Could not save Theme. Error: ")));
        // Some error text must follow the prefix, not just the prefix alone.
        QVERIFY(r.message.size() > int(strlen("Could not save Theme. Error: ")));
        if (viaHook) {
            // The hook's string is appended verbatim after the prefix.
            QCOMPARE(r.message, QStringLiteral("Could not save Theme. Error: No space left on device"));
            QCOMPARE(lib.read(target), QByteArray("precious"));
        } else {
            QCOMPARE(lib.read(lib.root.filePath(QStringLiteral("afile"))), QByteArray("x"));
        }
    }
};

// Runs the slots under a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestThemeFormat)
#include "tst_themeformat.moc"
