/*
 * Tests paletteOf and withPaletteColour. paletteOf groups a theme's roles into chips by exact
 * colour, alpha included. withPaletteColour recolours every role that holds one chip's colour.
 * Fixture themes come from themefixtures, and a local helper flattens a palette into one string
 * per chip, so a whole palette can be compared in a single QCOMPARE.
 */
#include "model/palette.h"
#include "themefixtures.h"

#include <QTest>

using namespace Fixtures;

namespace {

// "0000C0: Keywords | ..." for each chip.
QStringList chips(const QList<PaletteColour> &palette)
{
    // Each chip becomes its colour text, a colon, and its role labels joined by commas in the
    // order paletteOf lists them.
    QStringList out;
    for (const PaletteColour &p : palette) {
        QStringList roles;
        for (Role r : p.roles)
            roles << roleInfo(r).label;
        out << hexText(p.color) + QLatin1String(": ") + roles.join(u',');
    }
    return out;
}

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT
private slots:
    void equalColoursAreOneChip()
    {
        // Fourteen roles give twelve chips: both number roles share one colour, as do source code
        // and the cursor. A role whose colour already has a chip joins that chip instead of adding
        // a new one.
        const QStringList expected = {
            "0000C000: Keywords",
            "A0301A00: Strings",
            "20602000: Integer Numbers,Floating Point Numbers",
            "00000000: Source Code,Code Editor Cursor Color",
            "5A5A5A00: Comments",
            "8A8A8A00: Autocomplete",
            "FFFFFF00: Code Editor Background",
            "3070C000: Matched Block Braces",
            "E0200000: Unmatched Block Braces",
            "FFF0A000: Debugger Highlight",
            "0050A000: URLs",
            "D8E8FF00: Block Highlights",
        };
        QCOMPARE(chips(paletteOf(lightTheme())), expected);
    }

    void alphaMakesADifferentColour()
    {
        // The same red, green and blue drawn half transparent is another colour.
        const Theme t = with(lightTheme(), "Comments=0000C080, URLs=0000C080, Block Highlights=0000C0");
        const QStringList c = chips(paletteOf(t));
        // Block Highlights, set to the opaque keyword colour, joins the Keywords chip at the
        // front.
        QCOMPARE(c.first(), QStringLiteral("0000C000: Keywords,Block Highlights"));
        QVERIFY(c.contains(QStringLiteral("0000C080: Comments,URLs")));
        QCOMPARE(c.size(), 10); // twelve, less three chips gone, plus the translucent one
    }

    void oneColourTheme()
    {
        Theme t = lightTheme();
        // With every role the same colour, there is one chip holding all roleCount roles.
        t.colors.fill(Color::rgb(1, 2, 3));
        const QList<PaletteColour> palette = paletteOf(t);
        QCOMPARE(palette.size(), 1);
        QCOMPARE(palette.first().roles.size(), roleCount);
    }

    void replacingAChipChangesEveryRoleOfIt()
    {
        const Theme t = lightTheme();
        // Replacing the shared number colour changes both number roles and nothing else. It keeps
        // the theme name and leaves the chip count as it was.
        const Theme out = withPaletteColour(t, hex(u"206020"), hex(u"107010"));
        QCOMPARE(out.color(Role::Integers), hex(u"107010"));
        QCOMPARE(out.color(Role::Floats), hex(u"107010"));
        for (const RoleInfo &info : roleTable) {
            if (info.role != Role::Integers && info.role != Role::Floats)
                QCOMPARE(out.color(info.role), t.color(info.role));
        }
        QCOMPARE(out.name, t.name);
        QCOMPARE(paletteOf(out).size(), paletteOf(t).size());
        // Onto another chip's colour: the two chips become one.
        const Theme merged = withPaletteColour(t, hex(u"5A5A5A"), hex(u"8A8A8A"));
        // The comments colour becomes the autocomplete colour, so the fifth chip now holds both
        // roles.
        QCOMPARE(chips(paletteOf(merged)).value(4), QStringLiteral("8A8A8A00: Comments,Autocomplete"));
        // A colour no role holds changes nothing; alpha must match too.
        QCOMPARE(withPaletteColour(t, hex(u"123456"), hex(u"654321")), t);
        // 0000C001 differs from the keyword colour only in alpha, so it matches no role.
        QCOMPARE(withPaletteColour(t, hex(u"0000C001"), hex(u"654321")), t);
    }
};

QTEST_APPLESS_MAIN(TestPalette)
#include "tst_palette.moc"
