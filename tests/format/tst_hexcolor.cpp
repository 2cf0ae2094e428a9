/*
 * Checks the eight-digit hex text form of a colour in both directions. toText writes red, green,
 * blue and alpha as two uppercase hex digits each, and fromText reads such text back or returns no
 * value. The table-driven slots pair each input with its expected result. A loop checks that every
 * byte value in every channel survives a write followed by a read. A last slot pins how packed()
 * lays the four bytes into one number.
 */
#include "format/hexcolor.h"

#include <QTest>

// Lets the QTest data tables carry Color values in their columns.
Q_DECLARE_METATYPE(Color)

class TestHexColor : public QObject
{
    Q_OBJECT
private slots:
    void toText_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("text");
        // Color::rgb leaves alpha at zero, so the last pair is always 00 here; 255 becomes FF, 0
        // becomes 00.
        QTest::newRow("blue") << Color::rgb(0, 0, 255) << "0000FF00";
        QTest::newRow("strings default") << Color::rgb(101, 0, 254) << "6500FE00";
        QTest::newRow("with alpha") << Color{18, 171, 5, 128} << "12AB0580";
        QTest::newRow("zero") << Color{0, 0, 0, 0} << "00000000";
        QTest::newRow("leading zero") << Color::rgb(10, 1, 15) << "0A010F00";
        QTest::newRow("all ones") << Color{255, 255, 255, 255} << "FFFFFFFF";
    }
    void toText()
    {
        QFETCH(Color, color);
        QFETCH(QString, text);
        QCOMPARE(HexColor::toText(color), text);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Color>("color");
        QTest::newRow("blue") << "0000FF00" << true << Color::rgb(0, 0, 255);
        QTest::newRow("white") << "FFFFFF00" << true << Color::rgb(255, 255, 255);
        QTest::newRow("comments") << "7F000000" << true << Color::rgb(127, 0, 0);
        QTest::newRow("alpha") << "12AB0580" << true << Color{18, 171, 5, 128};
        QTest::newRow("longer text uses first eight") << "0000FF00\" />" << true << Color::rgb(0, 0, 255);
        QTest::newRow("lower case") << "ff00aa00" << true << Color::rgb(255, 0, 170);
        // Seven digits are still accepted: the lone seventh digit is read as the alpha, which is 0
        // in this row.
        QTest::newRow("seven chars: one-digit alpha") << "0102030" << true << Color{1, 2, 3, 0};
        QTest::newRow("third pair G0") << "0000G000" << false << Color{};
        QTest::newRow("blank in pair") << "00 0FF00" << false << Color{};
        QTest::newRow("sign in pair") << "+1000000" << false << Color{};
        QTest::newRow("six chars") << "0000FF" << false << Color{};
        QTest::newRow("empty") << "" << false << Color{};
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(Color, color);
        const auto result = HexColor::fromText(text);
        QCOMPARE(result.has_value(), ok);
        if (ok)
            QCOMPARE(*result, color);
    }

    void roundTripEveryByteValue()
    {
        for (int v = 0; v < 256; ++v) {
            const quint8 b = quint8(v);
            // The fifth colour varies every channel at once; quint8 wraps the products, so v = 40
            // gives green 215 and alpha 280 - 256 = 24.
            for (const Color c : {Color{b, 0, 0, 0}, Color{0, b, 0, 0}, Color{0, 0, b, 0}, Color{0, 0, 0, b},
                                  Color{b, quint8(255 - b), b, quint8(v * 7)}}) {
                const QString text = HexColor::toText(c);
                QCOMPARE(text.size(), 8);
                QCOMPARE(HexColor::fromText(text), std::optional<Color>(c));
            }
        }
    }

    void packedLayout()
    {
        const Color c{0x12, 0x34, 0x56, 0x78};
        // Alpha goes in the top byte, then red, green and blue: {0x12, 0x34, 0x56, 0x78} packs to
        // 0x78123456.
        QCOMPARE(c.packed(), 0x78123456u);
        QCOMPARE(Color::fromPacked(0x78123456u), c);
    }
};

QTEST_APPLESS_MAIN(TestHexColor)
#include "tst_hexcolor.moc"
