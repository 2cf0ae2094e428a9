/*
 * Tests the Themes store, which holds names, fonts, sizes and one colour list per role, all
 * indexed by theme. Each test opens a LibraryFixture first, after which the default theme is the
 * only entry. The tests then check that the role table points at those lists in order, that
 * copying a theme yields independent values, and that removing a theme shifts every list together.
 */
#include "libraryfixture.h"
#include "model/themes.h"

#include <QTest>

class TestThemes : public QObject
{
    Q_OBJECT
private slots:
    void defaultThemeFollowsRoleTable()
    {
        LibraryFixture lib;
        QCOMPARE(Themes::count(), 1);
        QCOMPARE(Themes::names.at(0), QStringLiteral("Xojo Default"));
        QCOMPARE(Themes::keywords.at(0), Color::rgb(0, 0, 255));
        QCOMPARE(Themes::strings.at(0), Color::rgb(101, 0, 254));
        QCOMPARE(Themes::integers.at(0), Color::rgb(50, 101, 152));
        QCOMPARE(Themes::comments.at(0), Color::rgb(127, 0, 0));
        QCOMPARE(Themes::blocks.at(0), Color::rgb(0, 174, 254));
        QCOMPARE(Themes::fonts.at(0), QStringLiteral("System"));
        // The default theme stores a font size of 0 next to its System font.
        QCOMPARE(Themes::fontsizes.at(0), qint64(0));
        QVERIFY(!Themes::hasLibraryFile(0));
    }

    void roleTableIsInArrayOrder()
    {
        // One list pointer per role, in the order colorRoles must follow.
        const QList<Color> *expected[] = {&Themes::keywords, &Themes::strings, &Themes::integers,
                                          &Themes::floats, &Themes::source, &Themes::comments,
                                          &Themes::autocomplete, &Themes::background, &Themes::cursor,
                                          &Themes::matched, &Themes::unmatched, &Themes::debugger,
                                          &Themes::urls, &Themes::blocks};
        for (size_t r = 0; r < colorRoles.size(); ++r)
            QCOMPARE(colorRoles[r].array, expected[r]);
        // Index 2 is Integers and index 13 is Blocks, matching the array order above.
        QCOMPARE(colorRoles[2].swatchControl, "canInteger");
        QCOMPARE(colorRoles[13].roleKey, QLatin1String("Blocks"));
    }

    void addThemeBasedOnAppendsAnIndependentCopy()
    {
        LibraryFixture lib;
        ThemeValues other = Themes::defaultTheme();
        other.name = QStringLiteral("Other");
        other.colors[5] = Color::rgb(9, 9, 9);
        other.font = QStringLiteral("Menlo");
        other.size = 14;
        Themes::append(other);

        // Both calls copy index 1, the appended "Other", so entries 2 and 3 are its copies, each
        // named "New Theme".
        Themes::addThemeBasedOn(1);
        Themes::addThemeBasedOn(1);
        QCOMPARE(Themes::count(), 4);
        ThemeValues copy = Themes::at(2);
        QCOMPARE(copy.name, QStringLiteral("New Theme"));
        QCOMPARE(Themes::names.at(3), QStringLiteral("New Theme"));
        // Once the names match, every other field must equal the source.
        copy.name = other.name;
        QCOMPARE(copy, other);

        // Writing to the copy's slot must leave the source at index 1 untouched.
        Themes::comments[2] = Color::rgb(1, 1, 1);
        QCOMPARE(Themes::comments.at(1), Color::rgb(9, 9, 9));
        QCOMPARE(Themes::at(0), Themes::defaultTheme());
    }

    void removeAtClosesTheGapInEveryArray()
    {
        LibraryFixture lib;
        for (int i = 1; i <= 3; ++i) {
            ThemeValues t = Themes::defaultTheme();
            t.name = QString::number(i);
            t.colors.fill(Color::rgb(quint8(i), 0, 0));
            t.size = i;
            // Only the third append passes true, and hasLibraryFile later reports true for that
            // theme alone.
            Themes::append(t, i == 3);
        }
        // Removing index 1 leaves default, "2" and "3", so the theme that was at index 2 now sits
        // at index 1.
        Themes::removeAt(1);
        QCOMPARE(Themes::count(), 3);
        const ThemeValues moved = Themes::at(1);
        QCOMPARE(moved.name, QStringLiteral("2"));
        QCOMPARE(moved.size, qint64(2));
        for (const ColorRole &role : colorRoles) {
            QCOMPARE(role.array->size(), 3);
            QCOMPARE(role.array->at(1), Color::rgb(2, 0, 0));
        }
        // The library-file flag moves with its theme: "3" is now at index 2.
        QVERIFY(!Themes::hasLibraryFile(1));
        QVERIFY(Themes::hasLibraryFile(2));
    }
};

QTEST_APPLESS_MAIN(TestThemes)
#include "tst_themes.moc"
