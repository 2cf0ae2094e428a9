#include "fakedialogs.h"
#include "format/themeformat.h"
#include "libraryfixture.h"

#include <QTest>

Q_DECLARE_METATYPE(Color)

namespace {

// A theme whose every colour differs from the default theme's, so that a value
// taken from the default theme is visible.
ThemeValues sample()
{
    ThemeValues t;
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

QByteArray replaceLine(QByteArray bytes, int number, const QByteArray &with)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[number - 1] = with;
    return lines.join('\n');
}

QByteArray removeLine(const QByteArray &bytes, int number)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAt(number - 1);
    return lines.join('\n');
}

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
        QTest::newRow("keywords Default")
            << replaceLine(s, 4, "<pref name=\"Code Editor Keywords Color\" color=\"Default\" />") << keywords0 << b
            << "Menlo" << qint64(13);
        QTest::newRow("font Default") << replaceLine(s, 18, "<pref name=\"Code Font\" font=\"Default\" />") << k
                                      << b << "System" << qint64(13);
        QTest::newRow("no source matching line") << removeLine(s, 17) << k << blocks0 << "Menlo" << qint64(13);
        QTest::newRow("empty font") << replaceLine(s, 18, "<pref name=\"Code Font\" font=\"\" />") << k << b << ""
                                    << qint64(13);
        QTest::newRow("size 12.9") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"12.9\" />") << k
                                   << b << "Menlo" << qint64(12);
        QTest::newRow("size -3.5") << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"-3.5\" />") << k
                                   << b << "Menlo" << qint64(-3);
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
    void accepted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Color, keywords);
        QFETCH(Color, blocks);
        QFETCH(QString, font);
        QFETCH(qint64, size);
        LibraryFixture lib;
        FakeDialogs dialogs;
        const QString file = lib.put(lib.root.filePath(QStringLiteral("Dark.xojo_theme")), bytes);
        QVERIFY(Themes::import(file));
        QCOMPARE(dialogs.messages, QStringList());
        QCOMPARE(Themes::count(), 2);
        QCOMPARE(Themes::names.at(1), QStringLiteral("Dark"));
        QCOMPARE(Themes::keywords.at(1), keywords);
        QCOMPARE(Themes::blocks.at(1), blocks);
        QCOMPARE(Themes::fonts.at(1), font);
        QCOMPARE(Themes::fontsizes.at(1), size);
        QCOMPARE(Themes::strings.at(1), sample().colors[1]);
        QVERIFY(!Themes::hasLibraryFile(1)); // not in the library folder
    }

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
        QTest::newRow("single-quoted name is not a preference")
            << replaceLine(s, 4, "<pref name='Code Editor Keywords Color' color='0000FF00' />")
            << broken + QStringLiteral("the line \"Code Editor Keywords Color\" is missing");
        QTest::newRow("size not a number")
            << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"big\" />")
            << broken + QStringLiteral("line 19 (\"Code Font Size\"): \"big\" is not a font size");
        QTest::newRow("size beyond 64 bits")
            << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"1e30\" />")
            << broken + QStringLiteral("line 19 (\"Code Font Size\"): \"1e30\" is not a font size");
        QTest::newRow("size without closing quote")
            << replaceLine(s, 19, "<pref name=\"Code Font Size\" size=\"12")
            << broken + QStringLiteral("line 19 (\"Code Font Size\"): the value has no closing double quote");
        QTest::newRow("not UTF-8") << replaceLine(s, 18, "<pref name=\"Code Font\" font=\"Caf\xe9\" />")
                                   << broken + QStringLiteral("the file is not UTF-8 text");
    }
    void rejected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        LibraryFixture lib;
        FakeDialogs dialogs;
        const QString file = lib.put(lib.root.filePath(QStringLiteral("Bad.xojo_theme")), bytes);
        QVERIFY(!Themes::import(file));
        QCOMPARE(dialogs.messages, QStringList{message});
        QCOMPARE(Themes::count(), 1);
        for (const ColorRole &role : colorRoles)
            QCOMPARE(role.array->size(), 1);
        QCOMPARE(Themes::fonts.size(), 1);
        QCOMPARE(Themes::fontsizes.size(), 1);
    }

    void missingFileShowsTheReason()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        QVERIFY(!Themes::import(lib.root.filePath(QStringLiteral("nothing.xojo_theme"))));
        QCOMPARE(dialogs.messages.size(), 1);
        const QString lead = QStringLiteral("Sorry, but there's something wrong with this theme! Error: ");
        QVERIFY(dialogs.messages.at(0).startsWith(lead));
        QVERIFY(dialogs.messages.at(0).size() > lead.size());
        QCOMPARE(Themes::count(), 1);
    }

    void oversizedFileIsRejectedUnread()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        QByteArray bytes = sampleBytes();
        bytes.append(QByteArray(2 << 20, ' '));
        QVERIFY(!Themes::import(lib.put(lib.root.filePath(QStringLiteral("x.xojo_theme")), bytes)));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.at(0).contains(QLatin1String("too large")));
        QCOMPARE(Themes::count(), 1);
    }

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
        FakeDialogs dialogs;
        QVERIFY(Themes::import(lib.put(lib.root.filePath(fileName), sampleBytes())));
        QCOMPARE(Themes::names.last(), name);
    }

    void importingTwiceGivesTwoThemesOfOneName()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        const QString file = lib.put(lib.root.filePath(QStringLiteral("Twin.xojo_theme")), sampleBytes());
        QVERIFY(Themes::import(file));
        QVERIFY(Themes::import(file));
        QCOMPARE(Themes::names, (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Twin"), QStringLiteral("Twin")}));
    }

    void defaultValuesFollowThemeZero()
    {
        LibraryFixture lib;
        FakeDialogs dialogs;
        Themes::keywords[0] = Color::rgb(1, 2, 3);
        const QByteArray bytes =
            replaceLine(sampleBytes(), 4, "<pref name=\"Code Editor Keywords Color\" color=\"Default\" />");
        QVERIFY(Themes::import(lib.put(lib.root.filePath(QStringLiteral("D.xojo_theme")), bytes)));
        QCOMPARE(Themes::keywords.at(1), Color::rgb(1, 2, 3));
    }
};

QTEST_APPLESS_MAIN(TestThemeReader)
#include "tst_themereader.moc"
