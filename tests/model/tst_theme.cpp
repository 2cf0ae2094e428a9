/*
 * Checks the Theme value type: the colours, font and size the default theme holds, that the role
 * table lists roles in enum order and that roleInfo returns its entries, that setColor writes only
 * its own slot, that copies share no state, and that operator== notices a change to any colour,
 * the name, the font or the size.
 */
#include "model/theme.h"

#include <QTest>

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void defaultThemeFollowsRoleTable()
    {
        const Theme t = Theme::defaults();
        QCOMPARE(t.name, QStringLiteral("Xojo Default"));
        QCOMPARE(t.color(Role::Keywords), Color::rgb(0, 0, 255));
        QCOMPARE(t.color(Role::Strings), Color::rgb(101, 0, 254));
        QCOMPARE(t.color(Role::Integers), Color::rgb(50, 101, 152));
        QCOMPARE(t.color(Role::Comments), Color::rgb(127, 0, 0));
        QCOMPARE(t.color(Role::Blocks), Color::rgb(0, 174, 254));
        QCOMPARE(t.font, QStringLiteral("System"));
        // The default size is zero; a nonzero size is only ever set explicitly, as
        // copiesAreIndependent does with 14.
        QCOMPARE(t.size, qint64(0));
    }

    void roleTableIsInRoleOrder()
    {
        // The table must hold exactly one entry per role, and entry r must describe Role(r), so
        // roleInfo can index it directly; comparing addresses shows roleInfo returns the table
        // entry itself, not a copy.
        QCOMPARE(int(roleTable.size()), roleCount);
        for (int r = 0; r < roleCount; ++r) {
            QCOMPARE(int(roleTable[size_t(r)].role), r);
            QCOMPARE(&roleInfo(Role(r)), &roleTable[size_t(r)]);
        }
        QCOMPARE(roleInfo(Role::Integers).label, QLatin1String("Integer Numbers"));
        // Pins Blocks to index 13 together with its preference name, so shifting enum values would
        // fail here even if the table stayed in role order.
        QCOMPARE(roleTable[13].role, Role::Blocks);
        QCOMPARE(roleTable[13].prefName, QLatin1String("Code Editor Source Matching Color"));
        // A colour set by role lands in that role's slot and no other.
        for (int r = 0; r < roleCount; ++r) {
            // A default-constructed Theme is expected to hold Color{} in every slot, so any other
            // value seen in a slot marks a stray write.
            Theme t;
            t.setColor(Role(r), Color::rgb(9, 8, 7));
            for (int other = 0; other < roleCount; ++other)
                QCOMPARE(t.colors[size_t(other)], other == r ? Color::rgb(9, 8, 7) : Color{});
        }
    }

    void copiesAreIndependent()
    {
        Theme other = Theme::defaults();
        other.name = QStringLiteral("Other");
        other.setColor(Role::Comments, Color::rgb(9, 9, 9));
        other.font = QStringLiteral("Menlo");
        other.size = 14;

        // Changing the copy after it compares equal shows it owns its colours and strings; the
        // last check shows defaults() builds a fresh theme that earlier edits never reach.
        Theme copy = other;
        QCOMPARE(copy, other);
        copy.setColor(Role::Comments, Color::rgb(1, 1, 1));
        copy.font = QStringLiteral("Courier");
        QCOMPARE(other.color(Role::Comments), Color::rgb(9, 9, 9));
        QCOMPARE(other.font, QStringLiteral("Menlo"));
        QCOMPARE(Theme::defaults().color(Role::Comments), Color::rgb(127, 0, 0));
    }

    // Equality sees every part of a theme, so a test comparing whole themes
    // misses nothing.
    void equalityCoversEveryField_data()
    {
        // Role rows use the role's index as the field; 100, 101 and 102 lie above every role index
        // and select name, font and size instead.
        QTest::addColumn<int>("field");
        for (int r = 0; r < roleCount; ++r)
            QTest::newRow(roleTable[size_t(r)].label.data()) << r;
        QTest::newRow("name") << 100;
        QTest::newRow("font") << 101;
        QTest::newRow("size") << 102;
    }
    void equalityCoversEveryField()
    {
        QFETCH(int, field);
        const Theme base = Theme::defaults();
        Theme changed = base;
        switch (field) {
        case 100: changed.name += QLatin1Char('x'); break;
        case 101: changed.font += QLatin1Char('x'); break;
        case 102: ++changed.size; break;
        // Inverting every bit of the packed value always gives a different colour, whatever the
        // default was, so the role's slot is sure to change.
        default: changed.setColor(Role(field), Color::fromPacked(~base.color(Role(field)).packed()));
        }
        QVERIFY(!(changed == base));
    }
};

QTEST_APPLESS_MAIN(TestTheme)
#include "tst_theme.moc"
