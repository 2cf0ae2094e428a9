/*
 * Tests compareThemes against the light fixture theme. Each data row gives a second theme and the
 * rows the diff should yield, and lines() renders those rows as text so colour, font and size rows
 * compare as plain strings. The test then runs the comparison the other way round and checks that
 * the same number of rows comes back with the colour values swapped. A last test flips one alpha
 * bit in every colour, so each role must appear exactly once, in role-table order.
 */
#include "model/themediff.h"
#include "themefixtures.h"

#include <QTest>

using namespace Fixtures;

namespace {

// What `diravizi-cli diff` prints: one line per row.
QStringList lines(const QList<ThemeDifference> &diffs)
{
    QStringList out;
    for (const ThemeDifference &d : diffs) {
        switch (d.kind) {
        case ThemeDifference::Kind::Colour:
            // The expected strings show hexText as eight hex digits with alpha last, as in
            // 5A5A5A01.
            out << QStringLiteral("%1 %2 %3").arg(d.prefName(), hexText(d.firstColour), hexText(d.secondColour));
            break;
        case ThemeDifference::Kind::Font:
            out << QStringLiteral("%1 %2 %3").arg(d.prefName(), d.firstFont, d.secondFont);
            break;
        case ThemeDifference::Kind::Size:
            // Sizes are numbers, so each goes through its own arg call rather than the string
            // overload.
            out << QStringLiteral("%1 %2 %3").arg(d.prefName()).arg(d.firstSize).arg(d.secondSize);
            break;
        }
    }
    return out;
}

} // namespace

class TestThemeDiff : public QObject
{
    Q_OBJECT
private slots:
    void differences_data()
    {
        QTest::addColumn<Theme>("b");
        QTest::addColumn<QStringList>("expected");
        const Theme a = lightTheme();
        QTest::newRow("same") << a << QStringList();
        Theme renamed = a;
        // Renaming alone must yield no rows, because the name is not among the compared fields.
        renamed.name = QStringLiteral("Other");
        QTest::newRow("only the name") << renamed << QStringList();
        // Listed in role-table order whatever order they were changed in.
        QTest::newRow("two colours") << with(a, "Block Highlights=D8E8FE, Keywords=0000C1")
                                     << QStringList{"Code Editor Keywords Color 0000C000 0000C100",
                                                    "Code Editor Source Matching Color D8E8FF00 D8E8FE00"};
        QTest::newRow("alpha only") << with(a, "Comments=5A5A5A01")
                                    << QStringList{"Code Editor Comments Color 5A5A5A00 5A5A5A01"};
        Theme fontAndSize = with(a, "URLs=0050A1");
        fontAndSize.font = QStringLiteral("Fira Code");
        fontAndSize.size = 15;
        QTest::newRow("colour, font and size")
            << fontAndSize
            << QStringList{"Code Editor URL Color 0050A000 0050A100", "Code Font Menlo Fira Code",
                           "Code Font Size 13 15"};
        Theme sizeOnly = a;
        // A size of zero still differs from the fixture's 13 and is printed as "13 0".
        sizeOnly.size = 0;
        QTest::newRow("size only") << sizeOnly << QStringList{"Code Font Size 13 0"};
    }
    void differences()
    {
        QFETCH(Theme, b);
        QFETCH(QStringList, expected);
        QCOMPARE(lines(compareThemes(lightTheme(), b)), expected);
        // The other way round: the same rows with the values swapped.
        const QList<ThemeDifference> back = compareThemes(b, lightTheme());
        QCOMPARE(back.size(), expected.size());
        for (const ThemeDifference &d : back) {
            if (d.kind == ThemeDifference::Kind::Colour) {
                QCOMPARE(d.firstColour, b.color(d.role));
                QCOMPARE(d.secondColour, lightTheme().color(d.role));
            }
        }
    }

    void everyRoleIsCompared()
    {
        Theme b = lightTheme();
        // XOR with 1 toggles the lowest alpha bit, so every colour differs from the fixture by one
        // unit and no role can be skipped.
        for (Color &c : b.colors)
            c.alpha ^= 1;
        const QList<ThemeDifference> diffs = compareThemes(lightTheme(), b);
        // There must be roleCount rows, one per role, and their order must match roleTable.
        QCOMPARE(diffs.size(), roleCount);
        for (int i = 0; i < roleCount; ++i)
            QCOMPARE(diffs.at(i).prefName(), roleTable[size_t(i)].prefName);
    }
};

QTEST_APPLESS_MAIN(TestThemeDiff)
#include "tst_themediff.moc"
