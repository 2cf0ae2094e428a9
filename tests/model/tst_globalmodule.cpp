/*
 * Tests the text form of a colour. colorToText writes eight upper-case hex digits in red, green,
 * blue, alpha order, and hexToColor reads them back, returning an empty optional for text it
 * rejects. Table rows cover the edge cases of each direction, and a sweep round-trips every byte
 * value in every channel. A last check fixes the packed 32-bit layout.
 */
#include "model/globalmodule.h"

#include <QTest>

using GlobalModule::colorToText;
using GlobalModule::hexToColor;

// Lets Color travel in QTest data columns and through QFETCH.
Q_DECLARE_METATYPE(Color)

class TestGlobalModule : public QObject
{
    Q_OBJECT
private slots:
    void colorToText_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("blue") << Color::rgb(0, 0, 255) << "0000FF00";
        QTest::newRow("strings default") << Color::rgb(101, 0, 254) << "6500FE00";
        QTest::newRow("with alpha") << Color{18, 171, 5, 128} << "12AB0580";
        QTest::newRow("zero") << Color{0, 0, 0, 0} << "00000000";
        QTest::newRow("leading zero") << Color::rgb(10, 1, 15) << "0A010F00";
        QTest::newRow("all ones") << Color{255, 255, 255, 255} << "FFFFFFFF";
    }
    void colorToText()
    {
        QFETCH(Color, color);
        QFETCH(QString, text);
        QCOMPARE(GlobalModule::colorToText(color), text);
    }

    void hexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Color>("color");
        QTest::newRow("blue") << "0000FF00" << true << Color::rgb(0, 0, 255);
        QTest::newRow("white") << "FFFFFF00" << true << Color::rgb(255, 255, 255);
        QTest::newRow("comments") << "7F000000" << true << Color::rgb(127, 0, 0);
        QTest::newRow("alpha") << "12AB0580" << true << Color{18, 171, 5, 128};
        // Only the first eight characters are read, so text trailing after them is ignored.
        QTest::newRow("longer text uses first eight") << "0000FF00\" />" << true << Color::rgb(0, 0, 255);
        QTest::newRow("lower case") << "ff00aa00" << true << Color::rgb(255, 0, 170);
        // Seven characters still parse, with the lone last digit taken as alpha.
        QTest::newRow("seven chars: one-digit alpha") << "0102030" << true << Color{1, 2, 3, 0};
        QTest::newRow("third pair G0") << "0000G000" << false << Color{};
        QTest::newRow("blank in pair") << "00 0FF00" << false << Color{};
        // Each pair must be two hex digits, so a letter beyond F, a blank or a sign fails. Six
        // characters are too short.
        QTest::newRow("sign in pair") << "+1000000" << false << Color{};
        QTest::newRow("six chars") << "0000FF" << false << Color{};
        QTest::newRow("empty") << "" << false << Color{};
    }
    void hexToColor()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(Color, color);
        const auto result = GlobalModule::hexToColor(text);
        QCOMPARE(result.has_value(), ok);
        if (ok)
            QCOMPARE(*result, color);
    }

    void roundTripEveryByteValue()
    {
        for (int v = 0; v < 256; ++v) {
            const quint8 b = quint8(v);
            for (const Color c : {Color{b, 0, 0, 0}, Color{0, b, 0, 0}, Color{0, 0, b, 0}, Color{0, 0, 0, b},
                                  Color{b, quint8(255 - b), b, quint8(v * 7)}}) {
                const QString text = GlobalModule::colorToText(c);
                QCOMPARE(text.size(), 8);
                QCOMPARE(GlobalModule::hexToColor(text), std::optional<Color>(c));
            }
        }
    }

    void packedLayout()
    {
        const Color c{0x12, 0x34, 0x56, 0x78};
        // packed() puts alpha in the top byte, then red, green and blue, so 12 34 56 78 becomes
        // 0x78123456. fromPacked undoes this.
        QCOMPARE(c.packed(), 0x78123456u);
        QCOMPARE(Color::fromPacked(0x78123456u), c);
    }
};

QTEST_APPLESS_MAIN(TestGlobalModule)
#include "tst_globalmodule.moc"
