/*
 * Tests how theme files are read. ThemeFormat::write produces a sample theme file, and small
 * helpers edit it line by line. Each variant then goes through ThemeLibrary::open and
 * ThemeFiles::read; rejected variants also go through importFile and openFiles. Accepted variants
 * must give the expected keyword and block colours, font and size. Rejected ones must give one
 * exact message through every entry point and leave the library, its signals and its folder
 * untouched. Further tests cover names taken from file names, opening and importing the same file
 * twice, the three line endings, and files in the Windows code page, which are decoded on reading
 * and rewritten as UTF-8 only once their theme changes.
 */
#include "format/themeformat.h"
#include "library/themefiles.h"
#include "libraryfixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

// Lets Color be stored in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Color)

namespace {

// A theme whose every colour differs from the default theme's, so that a value
// taken from the default theme is visible.
Theme sample()
{
    // Colour r gets (10 + r, 20 + r, 30 + r) with alpha 0, so colour 0 is (10, 20, 30) and colour
    // 13 is (23, 33, 43); no two colours are equal, so a row read into the wrong place shows.
    Theme t;
    for (size_t r = 0; r < t.colors.size(); ++r)
        t.colors[r] = Color{quint8(10 + r), quint8(20 + r), quint8(30 + r), 0};
    t.font = QStringLiteral("Menlo");
    t.size = 13;
    return t;
}

QByteArray sampleBytes()
{
    return ThemeFormat::write(sample());
}

// Lines are counted from 1, as in the reader's messages, and number must lie between 1 and the
// count of lines. Splitting on '\n' leaves any '\r' on its line, so joining gives the other lines
// back byte for byte. After the sample's final line break the last element is empty.
QByteArray replaceLine(QByteArray bytes, int number, const QByteArray &with)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[number - 1] = with;
    return lines.join('\n');
}

// Uses the same numbering as replaceLine; the line goes with its line break, so every later line
// moves up by one.
QByteArray removeLine(const QByteArray &bytes, int number)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAt(number - 1);
    return lines.join('\n');
}

// The default theme's keyword and block colours, expected wherever a row leaves a value to the
// default.
const Color keywords0 = Color::rgb(0, 0, 255);
const Color blocks0 = Color::rgb(0, 174, 254);

} // namespace

class TestThemeReader : public QObject
{
    Q_OBJECT
private slots:
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Color>("keywords");
        QTest::addColumn<Color>("blocks");
        QTest::addColumn<QString>("font");
        QTest::addColumn<qint64>("size");

        const QByteArray s = sampleBytes();
        const Color k = sample().colors[0], b = sample().colors[13];
        QTest::newRow("writer's layout") << s << k << b << "Menlo" << qint64(13);
        QTest::newRow("no closing lines") << removeLine(removeLine(s, 21), 20) << k << b << "Menlo" << qint64(13);
        QTest::newRow("any first line") << replaceLine(s, 1, "hello") << k << b << "Menlo" << qint64(13);
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + s << k << b << "Menlo" << qint64(13);
        QTest::newRow("CRLF") << QByteArray(s).replace("\n", "\r\n") << k << b << "Menlo" << qint64(13);
        {
            QList<QByteArray> lines = s.split('\n');
            std::reverse(lines.begin() + 3, lines.begin() + 19);
            QTest::newRow("lines in any order") << lines.join('\n') << k << b << "Menlo" << qint64(13);
        }
        // A colour of Default takes the default theme's keyword colour, not the sample's.
        QTest::newRow("keywords Default")
            << replaceLine(s, 4, "<pref name=\"Code Editor Keywords Color\" color=\"Default\" />") << keywords0 << b
            << "Menlo" << qint64(13);
        // A font of Default reads as the default theme's font, System.
        QTest::newRow("font Default") << replaceLine(s, 18, "<pref name=\"Code Font\" font=\"Default\" />") << k
                                      << b << "System" << qint64(13);
        QTest::newRow("no source matching line") << removeLine(s, 17) << k << blocks0 << "Menlo" << qint64(13);
        // An empty font is kept as empty, unlike Default.
        QTest::newRow("empty font") << replaceLine(s, 18, "<pref name=\"Code Font\" font=\"\" />") << k << b << ""
                                    << qint64(13);
        // 12.9 is cut to 12, not rounded to 13.
        QTest::newRow("size 12.9") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"12.9\" />") << k
                                   << b << "Menlo" << qint64(12);
        // Sizes as the IDE converts them: the leading whole number, else 0.
        QTest::newRow("size 12pt") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"12pt\" />") << k << b
                                   << "Menlo" << qint64(12);
        // A size with no leading digits reads as 0 rather than being refused, here and for "big"
        // below.
        QTest::newRow("size empty") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"\" />") << k << b
                                    << "Menlo" << qint64(0);
        // A blank before the digits is skipped, so " 13" still reads 13.
        QTest::newRow("size after a blank") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\" 13\" />")
                                            << k << b << "Menlo" << qint64(13);
        QTest::newRow("size not a number") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"big\" />")
                                           << k << b << "Menlo" << qint64(0);
        // Older files hold Latin-1 font names, in the Windows code page.
        QTest::newRow("Windows-1252 text") << replaceLine(s, 18, "<pref name=\"Code Font\" font=\"Caf\xe9 \x80\" />")
                                           << k << b << QStringLiteral("Caf\u00E9 \u20AC") << qint64(13);
        // The minus sign belongs to the whole number and the fraction is cut off, so -3.5 gives
        // -3.
        QTest::newRow("size -3.5") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"-3.5\" />") << k
                                   << b << "Menlo" << qint64(-3);
        // The attribute is named value instead of color and has the same length; the line gives no
        // colour, and keywords take the default.
        QTest::newRow("other attribute of same length")
            << replaceLine(s, 4, "<pref name=\"Code Editor Keywords Color\" value=\"0000FF00\" />") << keywords0
            << b << "Menlo" << qint64(13);
        {
            QList<QByteArray> lines = s.split('\n');
            for (int i = 2; i < 21; ++i)
                lines[i] = "    " + lines[i];
            QTest::newRow("indented") << lines.join('\n') << k << b << "Menlo" << qint64(13);
        }
        QTest::newRow("repeated line: first counts")
            << replaceLine(s, 20, "<pref name=\"Code Editor Keywords Color\" color=\"0000FF00\" />") << k << b
            << "Menlo" << qint64(13);
        QTest::newRow("unknown preferences and blanks skipped")
            << replaceLine(s, 3, "<pref name=\"Something Else\" color=\"ZZZZZZZZ\" />\n\n") << k << b << "Menlo"
            << qint64(13);
    }
    // The library starts with one theme, the default, so the opened file lands at index 1.
    void accepted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Color, keywords);
        QFETCH(Color, blocks);
        QFETCH(QString, font);
        QFETCH(qint64, size);
        LibraryFixture lib;
        // The file lies in the fixture's root and not in the library folder, so opening it must
        // neither mark it as a library file nor copy it there.
        const QString file = lib.put(lib.root.filePath(QStringLiteral("Dark.xojo_theme")), bytes);
        int index = -1;
        const Result r = lib.library.open(file, &index);
        QCOMPARE(r.message, QString());
        QCOMPARE(lib.library.count(), 2);
        QCOMPARE(index, 1);
        const Theme &t = lib.library.at(1);
        // The theme's name is the file name without its extension.
        QCOMPARE(t.name, QStringLiteral("Dark"));
        QCOMPARE(t.color(Role::Keywords), keywords);
        QCOMPARE(t.color(Role::Blocks), blocks);
        QCOMPARE(t.font, font);
        QCOMPARE(t.size, size);
        // No row changes the strings line's value, so strings always show the sample's colour 1.
        QCOMPARE(t.color(Role::Strings), sample().colors[1]);
        QVERIFY(!lib.library.hasLibraryFile(1)); // not in the library folder
        QCOMPARE(lib.files(), QStringList());

        // Read alone, the same file gives the same theme and its very bytes.
        const ThemeFiles::Read read = ThemeFiles::read(file);
        QVERIFY(read.theme);
        QCOMPARE(*read.theme, t);
        // The byte-order mark and CRLF rows must come back unchanged too, so read returns the
        // bytes as stored and not a normalised copy.
        QCOMPARE(read.bytes, bytes);
    }

    // invalid covers files whose start is wrong. broken covers files that start right but have a
    // missing or bad preference; after "Error: " the message names the preference and, for a bad
    // value, its line number.
    void rejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const QByteArray s = sampleBytes();
        const QString invalid = QStringLiteral("This is not a valid Xojo theme!");
        const QString broken = QStringLiteral("Sorry, but there's something wrong with this theme! Error: ");
        QTest::newRow("empty file") << QByteArray() << invalid;
        QTest::newRow("one line") << QByteArray("<?xml?>\n") << invalid;
        QTest::newRow("no declaration") << removeLine(s, 1) << invalid;
        QTest::newRow("blank before <Theme>") << replaceLine(s, 2, " <Theme>") << invalid;
        QTest::newRow("two lines before <Theme>") << QByteArray("x\n") + s << invalid;
        // Unlike the block colour, the keyword colour and the font size have no fallback when
        // their lines are gone.
        QTest::newRow("missing keywords")
            << removeLine(s, 4) << broken + QStringLiteral("the line \"Code Editor Keywords Color\" is missing");
        QTest::newRow("missing font size")
            << removeLine(s, 19) << broken + QStringLiteral("the line \"Code Font Size\" is missing");
        QTest::newRow("bad colour")
            << replaceLine(s, 5, "<pref name=\"Code Editor Strings Color\" color=\"GG0000FF\" />")
            << broken + QStringLiteral("line 5 (\"Code Editor Strings Color\"): \"GG0000FF\" is not a colour");
        QTest::newRow("six-digit colour")
            << replaceLine(s, 4, "<pref name=\"Code Editor Keywords Color\" color=\"0000FF\" />")
            << broken + QStringLiteral("line 4 (\"Code Editor Keywords Color\"): \"0000FF\" \" is not a colour");
        // Only double-quoted attributes are read, so this line is not taken as the keyword
        // preference at all.
        QTest::newRow("single-quoted name is not a preference")
            << replaceLine(s, 4, "<pref name='Code Editor Keywords Color' color='0000FF00' />")
            << broken + QStringLiteral("the line \"Code Editor Keywords Color\" is missing");
        // The leading whole number exceeds the range of qint64, so the size is refused instead of
        // being cut or wrapped.
        QTest::newRow("size too large for 64 bits")
            << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"99999999999999999999pt\" />")
            << broken + QStringLiteral("line 19 (\"Code Font Size\"): \"99999999999999999999pt\" is not a font size");
        // "1e30" is refused as a font size instead of being read as its leading 1.
        QTest::newRow("size beyond 64 bits")
            << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"1e30\" />")
            << broken + QStringLiteral("line 19 (\"Code Font Size\"): \"1e30\" is not a font size");
        // The line ends inside the value.
        QTest::newRow("size without closing quote")
            << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"12")
            << broken + QStringLiteral("line 19 (\"Code Font Size\"): the value has no closing double quote");
    }
    // Every way a file comes in refuses it with the same message and adds
    // nothing, in memory or on disk.
    void rejected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        LibraryFixture lib;
        // The spies prove that while all four entry points fail, neither an insertion nor a reset
        // signal is emitted.
        QSignalSpy inserted(&lib.library, &ThemeLibrary::themesInserted);
        QSignalSpy reset(&lib.library, &ThemeLibrary::themesReset);
        const QString file = lib.put(lib.root.filePath(QStringLiteral("Bad.xojo_theme")), bytes);

        const ThemeFiles::Read read = ThemeFiles::read(file);
        QVERIFY(!read.theme);
        QCOMPARE(read.message, message);
        QCOMPARE(lib.library.open(file).message, message);
        QCOMPARE(lib.library.importFile(file).message, message);
        // openFiles gives one problem per file, and describeProblems of a single problem is that
        // problem's message alone.
        const QList<FileProblem> problems = lib.library.openFiles({file});
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).message, message);
        QCOMPARE(describeProblems(problems), message);

        // Only the default theme remains, unchanged.
        QCOMPARE(lib.library.count(), 1);
        QCOMPARE(lib.library.names(), QStringList{QStringLiteral("Xojo Default")});
        QCOMPARE(lib.library.at(0), Theme::defaults());
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(lib.files(), QStringList());
    }

    // A missing file gets the broken-theme lead followed by a reason. The reason's exact text is
    // not fixed; the test only checks that something follows the lead.
    void missingFileShowsTheReason()
    {
        LibraryFixture lib;
        const Result r = lib.library.open(lib.root.filePath(QStringLiteral("nothing.xojo_theme")));
        const QString lead = QStringLiteral("Sorry, but there's something wrong with this theme! Error: ");
        QVERIFY(r.message.startsWith(lead));
        QVERIFY(r.message.size() > lead.size());
        QCOMPARE(lib.library.importFile(lib.root.filePath(QStringLiteral("nothing.xojo_theme"))).message, r.message);
        QCOMPARE(lib.library.count(), 1);
    }

    void oversizedFileIsRejectedUnread()
    {
        LibraryFixture lib;
        QByteArray bytes = sampleBytes();
        // 2 << 20 appends 2,097,152 spaces to a valid sample, so only the size can cause the
        // refusal; the message must say "too large" and nothing is added.
        bytes.append(QByteArray(2 << 20, ' '));
        const QString file = lib.put(lib.root.filePath(QStringLiteral("x.xojo_theme")), bytes);
        const Result r = lib.library.open(file);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.contains(QLatin1String("too large")), qPrintable(r.message));
        QCOMPARE(lib.library.importFile(file).message, r.message);
        QCOMPARE(lib.library.count(), 1);
        QCOMPARE(lib.files(), QStringList());
    }

    // In these rows the name keeps everything but the last eleven characters (the length of
    // .xojo_theme), whatever they are. So "Night.theme_12345", 17 characters, keeps "Night.",
    // blanks stay, and ".xojo_theme" gives an empty name. The seven-character "a.theme" gives "a".
    void namesComeFromTheFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Dark.xojo_theme" << "Dark";
        QTest::newRow("only the extension") << ".xojo_theme" << "";
        QTest::newRow("blanks kept") << " Solar  .xojo_theme" << " Solar  ";
        QTest::newRow("other extension of 11 chars") << "Night.theme_12345" << "Night.";
        QTest::newRow("short name") << "a.theme" << "a";
    }
    void namesComeFromTheFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        LibraryFixture lib;
        QVERIFY(lib.library.open(lib.put(lib.root.filePath(fileName), sampleBytes())));
        QCOMPARE(lib.library.names().last(), name);
    }

    // A file from elsewhere opened twice is one theme, shown again; imported
    // twice, it becomes two library files.
    void importingTwiceGivesTwoThemesOfOneName()
    {
        LibraryFixture lib;
        const QString file = lib.put(lib.root.filePath(QStringLiteral("Twin.xojo_theme")), sampleBytes());
        int first = -1, second = -1;
        QVERIFY(lib.library.open(file, &first));
        QVERIFY(lib.library.open(file, &second));
        // Opening the same path again selects the existing row instead of adding one.
        QCOMPARE(second, first);
        QCOMPARE(lib.library.names(), (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Twin")}));
        // Each import copies the file into the library folder, and the second copy is named Twin1
        // because Twin.xojo_theme is taken there. The opened row is not a library file and does
        // not stop the first import from taking the name Twin.
        QVERIFY(lib.library.importFile(file));
        QVERIFY(lib.library.importFile(file));
        QCOMPARE(lib.library.names().mid(2), (QStringList{QStringLiteral("Twin"), QStringLiteral("Twin1")}));
        QCOMPARE(lib.files(), (QStringList{QStringLiteral("Twin.xojo_theme"), QStringLiteral("Twin1.xojo_theme")}));
    }

    // "Default" stands for the IDE's own default theme, which nothing can
    // change, so it reads the same whatever row 0 shows.
    void defaultValuesComeFromTheDefaultTheme()
    {
        LibraryFixture lib;
        // setColor on row 0 returns false and leaves the default theme as it was.
        QVERIFY(!setColor(lib.library, 0, Role::Keywords, Color::rgb(1, 2, 3)));
        QCOMPARE(lib.library.at(0), Theme::defaults());
        const QByteArray bytes =
            replaceLine(sampleBytes(), 4, "<pref name=\"Code Editor Keywords Color\" color=\"Default\" />");
        QVERIFY(lib.library.open(lib.put(lib.root.filePath(QStringLiteral("D.xojo_theme")), bytes)));
        // The marker reads as the built-in default even after the attempt on row 0, and that
        // default differs from the sample's colour, so the two can be told apart.
        QCOMPARE(lib.library.at(1).color(Role::Keywords), Theme::defaults().color(Role::Keywords));
        QVERIFY(lib.library.at(1).color(Role::Keywords) != sample().colors[0]);
    }

    // Files from classic Mac tools end their lines with a lone CR; they read
    // exactly like LF and CRLF files.
    void lineEndings_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CRLF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void lineEndings()
    {
        QFETCH(QByteArray, eol);
        // Any CRLF is first turned into LF, then every LF into the row's ending, so the CR variant
        // holds no LF at all.
        QByteArray bytes = QByteArray(sampleBytes()).replace("\r\n", "\n").replace('\n', eol);
        // A Default marker counts for its own line only, so it shows the lines were told apart.
        bytes = bytes.replace("<pref name=\"Code Font\" font=\"Menlo\" />",
                              "<pref name=\"Code Font\" font=\"Default\" />");
        // The sample has 21 line breaks; 0 here proves the CR variant gives the reader no LF to
        // lean on.
        QCOMPARE(bytes.count('\n'), eol.contains('\n') ? 21 : 0);
        Theme expected = sample();
        expected.font = Theme::defaults().font;

        // Parsing directly and opening through the library must agree; the default theme passed in
        // supplies the Default font.
        const ThemeFormat::ParseResult parsed = ThemeFormat::parse(bytes, Theme::defaults());
        QCOMPARE(parsed.message(), QString());
        QCOMPARE(parsed.theme, expected);

        LibraryFixture lib;
        int index = -1;
        const Result r = lib.library.open(lib.put(lib.root.filePath(QStringLiteral("Old Mac.xojo_theme")), bytes),
                                          &index);
        QCOMPARE(r.message, QString());
        // Only the library adds the file's name, so the expectation gains it just for the second
        // comparison.
        expected.name = QStringLiteral("Old Mac");
        QCOMPARE(lib.library.at(index), expected);
    }

    // An older file in the Windows code page is written as UTF-8 once its
    // theme changes, and left as it is before.
    void windowsCodePageFileIsWrittenAsUtf8WhenChanged()
    {
        LibraryFixture lib;
        // A lone \xe9 before a quote is not valid UTF-8, so the reader has to fall back to the
        // Windows code page, where it reads as é.
        const QByteArray old =
            QByteArray(sampleBytes()).replace("font=\"Menlo\"", "font=\"Caf\xe9\"");
        // A bare file name puts the file in the library folder, where loadFolder finds it as row
        // 1.
        lib.put(QStringLiteral("Old.xojo_theme"), old);
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        QCOMPARE(lib.library.at(1).font, QStringLiteral("Caf\u00E9"));
        // Changing a colour saves the theme, and the font is then stored as the UTF-8 bytes C3 A9.
        QVERIFY(setColor(lib.library, 1, Role::Comments, Color::rgb(1, 1, 1)));
        const QByteArray now = lib.read(QStringLiteral("Old.xojo_theme"));
        QVERIFY(now.contains("font=\"Caf\xc3\xa9\""));
    }

    void windowsCodePageFileIsNotRewrittenByReading()
    {
        LibraryFixture lib;
        const QByteArray old = QByteArray(sampleBytes()).replace("font=\"Menlo\"", "font=\"Caf\xe9\"");
        lib.put(QStringLiteral("Old.xojo_theme"), old);
        QCOMPARE(describeProblems(lib.library.loadFolder()), QString());
        // checkFolder rescans without any change to the theme, so the file's bytes must stay
        // exactly as they were put.
        lib.library.checkFolder();
        QCOMPARE(lib.read(QStringLiteral("Old.xojo_theme")), old);
    }
};

QTEST_GUILESS_MAIN(TestThemeReader)
#include "tst_themereader.moc"
