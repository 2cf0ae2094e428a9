/*
 * Checks the colour maths under the readability tools: sRGB to linear light and back, relative
 * luminance, the WCAG 2 contrast ratio and APCA lightness contrast, OkLab and OkLCh conversion
 * with gamut mapping, alpha blending and colour-vision simulation. Data-driven slots pair each
 * X_data table with slot X, which fetches and checks one row at a time. Loop slots sweep whole
 * ranges of channel or linear values. Expected figures are compared as fixed-decimal text, so a
 * failure prints readable numbers rather than raw doubles. Colours are built from hex strings by a
 * local helper, and failures print them through hexText.
 */
#include "model/colourscience.h"

#include <QTest>

using namespace ColourScience;

namespace {

// RRGGBB or RRGGBBAA, as in theme files.
Color hex(const char *digits)
{
    const QByteArray text(digits);
    const uint value = text.toUInt(nullptr, 16);
    // Eight digits put alpha in the low byte, so FF000080 gives red FF, green 00, blue 00 and
    // alpha 80. Six digits use the three-argument Color::rgb, which leaves alpha at its default.
    return text.size() == 8 ? Color::rgb(quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value))
                            : Color::rgb(quint8(value >> 16), quint8(value >> 8), quint8(value));
}

QString twoDecimals(double v)
{
    return QString::number(v, 'f', 2);
}

// Rounded first so that a tiny negative reads 0.000, not -0.000.
QString threeDecimals(double v)
{
    return QString::number(qRound(v * 1000) / 1000.0 + 0.0, 'f', 3);
}

} // namespace

// Prints #RRGGBBAA, zero-padded to eight digits, so a colour with a small red byte still shows all
// four channels.
QString hexText(const Color &c)
{
    return QStringLiteral("#%1").arg(c.red << 24 | c.green << 16 | c.blue << 8 | c.alpha, 8, 16, QLatin1Char('0'));
}

// QTest frees what this returns only when a comparison fails; messages use hexText.
char *toString(const Color &c)
{
    return QTest::toString(hexText(c));
}

// Each private slot is a QTest test function. A slot named X_data fills a table, and slot X then
// runs once for each of its rows.
class TestColourScience : public QObject
{
    Q_OBJECT
private slots:
    // The WCAG 2 ratio is (lighter luminance + 0.05) / (darker + 0.05). Black on white is 1.05 /
    // 0.05 = 21.00, and two equal colours give 1.00.
    void contrastRatio_data()
    {
        QTest::addColumn<Color>("fg");
        QTest::addColumn<Color>("bg");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("black on white") << hex("000000") << hex("FFFFFF") << "21.00";
        QTest::newRow("white on white") << hex("FFFFFF") << hex("FFFFFF") << "1.00";
        // 4.5:1 is the AA line for body text, and these two greys sit on either side of it.
        QTest::newRow("#777777 just fails AA") << hex("777777") << hex("FFFFFF") << "4.48";
        QTest::newRow("#767676 just passes AA") << hex("767676") << hex("FFFFFF") << "4.54";
        QTest::newRow("blue") << hex("0000FF") << hex("FFFFFF") << "8.59";
        QTest::newRow("red") << hex("FF0000") << hex("FFFFFF") << "4.00";
        QTest::newRow("green") << hex("008000") << hex("FFFFFF") << "5.14";
        // Only red, green and blue count; translucency is blendOver's business.
        QTest::newRow("alpha ignored") << hex("000000FF") << hex("FFFFFF80") << "21.00";
    }
    void contrastRatio()
    {
        QFETCH(Color, fg);
        QFETCH(Color, bg);
        QFETCH(QString, ratio);
        QCOMPARE(twoDecimals(ColourScience::contrastRatio(fg, bg)), ratio);
        // The ratio must not depend on which colour is the foreground, so swapping the arguments
        // has to give the identical double.
        QCOMPARE(ColourScience::contrastRatio(bg, fg), ColourScience::contrastRatio(fg, bg));
    }

    // The published reference values, to two decimals.
    void apcaContrast_data()
    {
        QTest::addColumn<Color>("text");
        QTest::addColumn<Color>("background");
        QTest::addColumn<QString>("lc");
        // The sign gives the polarity: dark text on a light background is positive and light on
        // dark is negative. The magnitudes differ, 106.04 against -107.88, because the measure is
        // not symmetric.
        QTest::newRow("black on white") << hex("000000") << hex("FFFFFF") << "106.04";
        QTest::newRow("white on black") << hex("FFFFFF") << hex("000000") << "-107.88";
        QTest::newRow("#888888 on white") << hex("888888") << hex("FFFFFF") << "63.06";
        QTest::newRow("white on #888888") << hex("FFFFFF") << hex("888888") << "-68.54";
        QTest::newRow("#777777 on white") << hex("777777") << hex("FFFFFF") << "71.11";
        QTest::newRow("blue on white") << hex("0000FF") << hex("FFFFFF") << "85.82";
        QTest::newRow("Solarized Light text") << hex("586E75") << hex("FDF6E3") << "71.57";
        QTest::newRow("VS Code Dark+ text") << hex("D4D4D4") << hex("1E1E1E") << "-78.65";
        QTest::newRow("VS Code Dark+ comment") << hex("6A9955") << hex("1E1E1E") << "-39.21";
        // 8.2:1 by WCAG 2: APCA sees far less on a dark background.
        QTest::newRow("blue on near-black") << hex("82AAFF") << hex("0B1020") << "-56.41";
        QTest::newRow("too close to tell") << hex("123456") << hex("123457") << "0.00";
    }
    void apcaContrast()
    {
        QFETCH(Color, text);
        QFETCH(Color, background);
        QFETCH(QString, lc);
        const double value = ColourScience::apcaContrast(text, background);
        // Adding 0.0 turns a negative zero into positive zero, so a zero result prints as 0.00 and
        // not -0.00.
        QCOMPARE(twoDecimals(value + 0.0), lc);
        // The overload that takes two precomputed APCA luminances must agree exactly with the
        // overload that takes colours.
        QCOMPARE(ColourScience::apcaContrast(apcaLuminance(text), apcaLuminance(background)), value);
    }

    // Relative luminance is the weighted sum of the linear channels, so a primary keeps only its
    // own weight and white sums the weights to 1. Mid grey 808080 has equal channels, so its
    // luminance is just toLinear(128), about 0.2158605.
    void luminanceOfPrimariesIsTheirWeight_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<double>("luminance");
        QTest::newRow("black") << hex("000000") << 0.0;
        QTest::newRow("red") << hex("FF0000") << 0.2126;
        QTest::newRow("green") << hex("00FF00") << 0.7152;
        QTest::newRow("blue") << hex("0000FF") << 0.0722;
        QTest::newRow("white") << hex("FFFFFF") << 1.0;
        QTest::newRow("mid grey") << hex("808080") << 0.2158605;
    }
    void luminanceOfPrimariesIsTheirWeight()
    {
        QFETCH(Color, color);
        QFETCH(double, luminance);
        QVERIFY(qAbs(relativeLuminance(color) - luminance) < 1e-6);
    }

    // All 256 channel values must survive toLinear followed by fromLinear unchanged, so maths done
    // in linear light loses nothing for 8-bit colours.
    void linearLightRoundTripsEveryChannelValue()
    {
        for (int i = 0; i < 256; ++i)
            QCOMPARE(int(fromLinear(toLinear(quint8(i)))), i);
        // Both branches of the curve: 10 is on the straight part, 200 on the power part.
        QVERIFY(qAbs(toLinear(10) - 10 / 255.0 / 12.92) < 1e-12);
        // 200/255 lies on the power part, so it is ((200/255 + 0.055) / 1.055)^2.4, about
        // 0.5775804.
        QVERIFY(qAbs(toLinear(200) - 0.5775804) < 1e-6);
    }

    // Samples 200001 evenly spaced linear values from 0 to 1 and encodes each with the standard
    // sRGB curve. This demands that fromLinear land on the nearest of the 256 steps, which is
    // stricter than only round-tripping the steps.
    void fromLinearRoundsToTheNearestStep()
    {
        // Every linear value, finely, against encoding and rounding it directly.
        for (int i = 0; i <= 200000; ++i) {
            const double v = i / 200000.0;
            const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            const double steps = encoded * 255;
            // Near a half step, floating-point error can tip the rounding either way, so any value
            // within 1e-6 of one is not judged.
            if (qAbs(steps - std::floor(steps) - 0.5) < 1e-6)
                continue; // a tie: either way is right
            // The failing linear value is printed to ten significant digits so the case can be
            // rerun exactly.
            if (fromLinear(v) != quint8(std::lround(steps)))
                QFAIL(qPrintable(QString::number(v, 'g', 10)));
        }
    }

    void fromLinearRoundsAndClamps_data()
    {
        QTest::addColumn<double>("linear");
        QTest::addColumn<int>("channel");
        // Input outside 0 to 1 clamps to the ends. 0.0025 lies on the straight part: 12.92 ×
        // 0.0025 × 255 ≈ 8.24, which rounds to 8. 0.5 encodes to about 0.7354, and × 255 that is ≈
        // 187.52, which rounds to 188.
        QTest::newRow("below black") << -0.5 << 0;
        QTest::newRow("straight part") << 0.0025 << 8;
        QTest::newRow("half light") << 0.5 << 188;
        QTest::newRow("above white") << 1.5 << 255;
    }
    void fromLinearRoundsAndClamps()
    {
        QFETCH(double, linear);
        QFETCH(int, channel);
        QCOMPARE(int(fromLinear(linear)), channel);
    }

    // The alpha byte counts transparency: 00 is opaque and FF is fully clear. The rows fit a blend
    // of the encoded channels with the foreground weighted (255 − alpha)/255. So FF000080 over
    // 0000FF gives red 255 × 127/255 = 127 (7F) and blue 255 × 128/255 = 128 (80).
    void blendOver_data()
    {
        QTest::addColumn<Color>("fg");
        QTest::addColumn<Color>("bg");
        QTest::addColumn<Color>("blended");
        QTest::newRow("opaque fg hides bg") << hex("FF000000") << hex("0000FF") << hex("FF0000");
        QTest::newRow("transparent fg shows bg") << hex("FF0000FF") << hex("0000FF") << hex("0000FF");
        QTest::newRow("half") << hex("FF000080") << hex("0000FF") << hex("7F0080");
        QTest::newRow("three quarters") << hex("C8643240") << hex("0A141E") << hex("98502D");
        QTest::newRow("one quarter") << hex("C86432BF") << hex("0A141E") << hex("3A2823");
        // The background's own alpha plays no part; the result matches the one with an opaque
        // 0000FF.
        QTest::newRow("bg alpha ignored") << hex("FF000080") << hex("0000FFC0") << hex("7F0080");
    }
    void blendOver()
    {
        QFETCH(Color, fg);
        QFETCH(Color, bg);
        QFETCH(Color, blended);
        QCOMPARE(ColourScience::blendOver(fg, bg), blended);
    }

    // Reference OkLab coordinates for white, black and the primaries, to three decimals. For white
    // and black, a and b must come out as zero.
    void okLab_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("lab");
        QTest::newRow("white") << hex("FFFFFF") << "1.000 0.000 0.000";
        QTest::newRow("black") << hex("000000") << "0.000 0.000 0.000";
        QTest::newRow("red") << hex("FF0000") << "0.628 0.225 0.126";
        QTest::newRow("green") << hex("00FF00") << "0.866 -0.234 0.179";
        QTest::newRow("blue") << hex("0000FF") << "0.452 -0.032 -0.312";
    }
    void okLab()
    {
        QFETCH(Color, color);
        QFETCH(QString, lab);
        const OkLab v = toOkLab(color);
        QCOMPARE(QStringList({threeDecimals(v.L), threeDecimals(v.a), threeDecimals(v.b)}).join(u' '), lab);
    }

    void okLabDistance()
    {
        // White against black is exactly 1 because only L differs, from 1 to 0. A colour's
        // distance to itself is exactly zero, and the order of the pair does not matter.
        QVERIFY(qAbs(ColourScience::okLabDistance(hex("FFFFFF"), hex("000000")) - 1.0) < 1e-6);
        QCOMPARE(ColourScience::okLabDistance(hex("A0301A"), hex("A0301A")), 0.0);
        const double redBlue = ColourScience::okLabDistance(hex("FF0000"), hex("0000FF"));
        QCOMPARE(ColourScience::okLabDistance(hex("0000FF"), hex("FF0000")), redBlue);
        // From the reference coordinates: sqrt(0.176² + 0.257² + 0.438²).
        QVERIFY(qAbs(redBlue - 0.5374) < 1e-3);
    }

    // OkLCh is OkLab in polar form: C is the length of (a, b) and h is its angle in degrees. Red's
    // a of 0.225 and b of 0.126 give C ≈ 0.258 and h ≈ 29.2.
    void okLch_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("lch");
        QTest::newRow("red") << hex("FF0000") << "0.6280 0.2577 29.2";
        QTest::newRow("green") << hex("00FF00") << "0.8664 0.2948 142.5";
        QTest::newRow("blue") << hex("0000FF") << "0.4520 0.3132 264.1";
        QTest::newRow("pale blue") << hex("82AAFF") << "0.7441 0.1311 264.3";
    }
    void okLch()
    {
        QFETCH(Color, color);
        QFETCH(QString, lch);
        const OkLch v = toOkLch(color);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(v.L, 0, 'f', 4).arg(v.C, 0, 'f', 4).arg(v.h, 0, 'f', 1), lch);
        // In sRGB already, so back without any chroma taken away.
        QVERIFY(isInSrgb(toOkLab(v)));
        // For these in-gamut points, fromOkLch must return the exact original 8-bit colour.
        QCOMPARE(fromOkLch(v), color);
    }

    // Every point starts outside sRGB. maxChroma gives the largest chroma that fits at that
    // lightness and hue, and inGamut keeps L and h while cutting C down to that limit.
    void gamutMapping_data()
    {
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("C");
        QTest::addColumn<double>("h");
        QTest::addColumn<QString>("mappedChroma");
        QTest::addColumn<Color>("mapped");
        QTest::newRow("green") << 0.7 << 0.3 << 145.0 << "0.2202" << hex("00BF34");
        QTest::newRow("red") << 0.5 << 0.3 << 29.0 << "0.2050" << hex("BC0002");
        QTest::newRow("light blue") << 0.9 << 0.2 << 264.0 << "0.0482" << hex("CEDEFF");
        QTest::newRow("dark yellow") << 0.3 << 0.2 << 90.0 << "0.0613" << hex("3A2C00");
    }
    void gamutMapping()
    {
        QFETCH(double, L);
        QFETCH(double, C);
        QFETCH(double, h);
        QFETCH(QString, mappedChroma);
        QFETCH(Color, mapped);
        QVERIFY(!isInSrgb(toOkLab(OkLch{L, C, h})));
        QCOMPARE(QString::number(maxChroma(L, h), 'f', 4), mappedChroma);
        const OkLch inside = inGamut({L, C, h});
        QCOMPARE(inside.L, L);
        QCOMPARE(inside.h, h);
        QCOMPARE(QString::number(inside.C, 'f', 4), mappedChroma);
        QVERIFY(isInSrgb(toOkLab(inside)));
        // Only just inside: a little more chroma is outside.
        QVERIFY(!isInSrgb(toOkLab(OkLch{L, inside.C + 1e-4, h})));
        // Rounding to 8 bits may move a channel by one step.
        const Color got = fromOkLch({L, C, h}, 0x40);
        QVERIFY2(qAbs(got.red - mapped.red) <= 1 && qAbs(got.green - mapped.green) <= 1
                     && qAbs(got.blue - mapped.blue) <= 1,
                 qPrintable(hexText(got)));
        // The requested alpha passes through untouched.
        QCOMPARE(got.alpha, quint8(0x40));
        // fromOkLab, given the same out-of-gamut point in Cartesian form, must give the identical
        // colour.
        QCOMPARE(fromOkLab(toOkLab(OkLch{L, C, h}), 0x40), got);
    }

    void chromaWithinGamutIsKept()
    {
        // A chroma already under the limit comes back exactly as it was.
        const OkLch pale{0.7441, 0.05, 264.3};
        QVERIFY(pale.C < maxChroma(pale.L, pale.h));
        QCOMPARE(inGamut(pale).C, 0.05);
        // Beyond black and white no chroma fits; lightness is clamped.
        QCOMPARE(maxChroma(0.0, 30.0), 0.0);
        QCOMPARE(maxChroma(1.0, 30.0), 0.0);
        QCOMPARE(fromOkLch({1.2, 0.1, 30.0}), hex("FFFFFF"));
        QCOMPARE(fromOkLch({-0.1, 0.1, 30.0}), hex("000000"));
    }

    void everyColourRoundTripsThroughOkLch()
    {
        // Every eighth step of each channel plus the top: 33^3 colours.
        for (int r = 0; r <= 256; r += 8) {
            for (int g = 0; g <= 256; g += 8) {
                for (int b = 0; b <= 256; b += 8) {
                    const Color c = Color::rgb(quint8(qMin(r, 255)), quint8(qMin(g, 255)), quint8(qMin(b, 255)));
                    const OkLch lch = toOkLch(c);
                    // Hue is kept in [0, 360) for every colour, greys included.
                    QVERIFY(lch.h >= 0 && lch.h < 360);
                    if (fromOkLch(lch) != c)
                        QFAIL(qPrintable(hexText(c)));
                }
            }
        }
    }

    void greysHaveNoHue()
    {
        // Grey has no hue, and white's chroma is only required to be below 1e-6, not exactly zero.
        QVERIFY(!hasHue(toOkLch(hex("808080"))));
        QVERIFY(toOkLch(hex("FFFFFF")).C < 1e-6);
        QVERIFY(hasHue(toOkLch(hex("82AAFF"))));
        // hueDifference goes the shorter way round the circle: 350 and 10 are 20 apart, not 340,
        // and 180 is the largest result.
        QCOMPARE(hueDifference(350, 10), 20.0);
        QCOMPARE(hueDifference(10, 350), 20.0);
        QCOMPARE(hueDifference(90, 270), 180.0);
    }

    void simulate_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<Vision>("vision");
        QTest::addColumn<Color>("seen");
        // A primary picks one column of the matrix; negative entries clamp to
        // 0, then each channel is encoded back to sRGB.
        QTest::newRow("red, protanopia") << hex("FF0000") << Vision::Protanopia << hex("6D5F00");
        QTest::newRow("green, protanopia") << hex("00FF00") << Vision::Protanopia << hex("FFE500");
        QTest::newRow("blue, protanopia") << hex("0000FF") << Vision::Protanopia << hex("0059FF");
        QTest::newRow("red, deuteranopia") << hex("FF0000") << Vision::Deuteranopia << hex("A39000");
        QTest::newRow("green, deuteranopia") << hex("00FF00") << Vision::Deuteranopia << hex("EFD63A");
        QTest::newRow("blue, deuteranopia") << hex("0000FF") << Vision::Deuteranopia << hex("003DFB");
        QTest::newRow("red, tritanopia") << hex("FF0000") << Vision::Tritanopia << hex("FF000F");
        QTest::newRow("green, tritanopia") << hex("00FF00") << Vision::Tritanopia << hex("00F7D9");
        QTest::newRow("blue, tritanopia") << hex("0000FF") << Vision::Tritanopia << hex("006B96");
        // Greys: the luminance of each primary, encoded.
        QTest::newRow("red, achromatopsia") << hex("FF0000") << Vision::Achromatopsia << hex("7F7F7F");
        // As with red, whose luminance of 0.2126 encodes to about 127 (7F): green's 0.7152 encodes
        // to about 219.9, which rounds to DC.
        QTest::newRow("green, achromatopsia") << hex("00FF00") << Vision::Achromatopsia << hex("DCDCDC");
        QTest::newRow("blue, achromatopsia") << hex("0000FF") << Vision::Achromatopsia << hex("4C4C4C");
        QTest::newRow("mixed, achromatopsia") << hex("3366CC") << Vision::Achromatopsia << hex("6B6B6B");
        // Normal vision returns the colour untouched. The next rows show alpha carried over while
        // red, green and blue are simulated.
        QTest::newRow("normal is unchanged") << hex("3366CC40") << Vision::Normal << hex("3366CC40");
        QTest::newRow("alpha kept") << hex("FF000080") << Vision::Deuteranopia << hex("A3900080");
        QTest::newRow("alpha kept in grey") << hex("FF000080") << Vision::Achromatopsia << hex("7F7F7F80");
    }
    void simulate()
    {
        QFETCH(Color, color);
        QFETCH(Vision, vision);
        QFETCH(Color, seen);
        QCOMPARE(ColourScience::simulate(color, vision), seen);
    }

    void neutralsStayNeutral()
    {
        // Every row of the matrices sums to one: white, black and grey look the same.
        for (Vision v : visions) {
            QCOMPARE(ColourScience::simulate(hex("FFFFFF"), v), hex("FFFFFF"));
            QCOMPARE(ColourScience::simulate(hex("000000"), v), hex("000000"));
            QCOMPARE(ColourScience::simulate(hex("808080"), v), hex("808080"));
        }
    }

    // Each vision has a lower-case key and a display label, and the key must map back to the same
    // vision.
    void visionNames_data()
    {
        QTest::addColumn<Vision>("vision");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("normal") << Vision::Normal << "normal" << "Normal vision";
        QTest::newRow("protanopia") << Vision::Protanopia << "protanopia" << "Protanopia";
        QTest::newRow("deuteranopia") << Vision::Deuteranopia << "deuteranopia" << "Deuteranopia";
        QTest::newRow("tritanopia") << Vision::Tritanopia << "tritanopia" << "Tritanopia";
        QTest::newRow("achromatopsia") << Vision::Achromatopsia << "achromatopsia" << "Achromatopsia";
    }
    void visionNames()
    {
        QFETCH(Vision, vision);
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(QString(visionKey(vision)), key);
        QCOMPARE(visionLabel(vision), label);
        QCOMPARE(visionFromKey(key), std::optional<Vision>(vision));
    }

    void unknownVisionKey()
    {
        // Keys are matched case-sensitively, so the label spelling is rejected, and so is the
        // empty string.
        QVERIFY(!visionFromKey(u"Deuteranopia"));
        QVERIFY(!visionFromKey(u""));
    }
};

// Runs the slots without creating an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestColourScience)
#include "tst_colourscience.moc"
