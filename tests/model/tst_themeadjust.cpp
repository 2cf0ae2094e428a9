#include "model/readablefix.h"
#include "model/themeadjust.h"
#include "themefixtures.h"

#include <QTest>

using namespace Fixtures;
using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

OkLch lch(Color c)
{
    return ColourScience::toOkLch(c);
}

bool drawnOnBackground(Role role)
{
    return std::any_of(contrastRules.begin(), contrastRules.end(),
                       [role](const ContrastRule &r) { return r.role == role && r.against == Role::Background; });
}

// Every built-in theme, and a hand-made one with translucent colours.
QList<Theme> samples()
{
    QList<Theme> themes = builtInThemes();
    themes << with(lightTheme(), "Keywords=0000C040, Debugger Highlight=FFF0A080, Comments=5A5A5A10");
    return themes;
}

double ratioOnBackground(const Theme &t, Role role)
{
    return measureContrast(t, ContrastRule{role, Role::Background, 0});
}

} // namespace

class TestThemeAdjust : public QObject
{
    Q_OBJECT
private slots:
    void identityIsIdentity()
    {
        for (const Theme &t : samples()) {
            QCOMPARE(adjustColours(t, {}), t);
            // A full turn of hue goes the whole way through OKLCH and back.
            ColourAdjustment turn;
            turn.hueRotation = 360;
            QVERIFY(!turn.isIdentity());
            QCOMPARE(adjustColours(t, turn).colors, t.colors);
        }
    }

    void adjustments_data()
    {
        QTest::addColumn<ColourAdjustment>("adjustment");
        ColourAdjustment a;
        a.lightness = 0.1;
        QTest::newRow("lighter") << a;
        a = {};
        a.lightness = -0.15;
        QTest::newRow("darker") << a;
        a = {};
        a.contrast = 0.5;
        QTest::newRow("more contrast") << a;
        a = {};
        a.contrast = -0.4;
        QTest::newRow("less contrast") << a;
        a = {};
        a.chroma = 0;
        QTest::newRow("no chroma") << a;
        a = {};
        a.chroma = 1.8;
        QTest::newRow("more chroma") << a;
        a = {};
        a.hueRotation = 120;
        QTest::newRow("hue +120") << a;
        a = {};
        a.hueRotation = -45;
        QTest::newRow("hue -45") << a;
    }
    void adjustments()
    {
        QFETCH(ColourAdjustment, adjustment);
        for (const Theme &t : samples()) {
            const Theme out = adjustColours(t, adjustment);
            QCOMPARE(out.name, t.name);
            QCOMPARE(out.font, t.font);
            QCOMPARE(out.size, t.size);
            QVERIFY(out.colors != t.colors);
            const double backgroundL = lch(out.color(Role::Background)).L;
            for (const RoleInfo &info : roleTable) {
                const Color was = t.color(info.role);
                const Color now = out.color(info.role);
                const OkLch a = lch(was);
                const OkLch b = lch(now);
                const QByteArray where = (t.name + QLatin1String(": ") + info.label).toUtf8();
                QVERIFY2(now.alpha == was.alpha, where.constData());
                // Chroma taken away where sRGB ends, never added.
                const double wantC = a.C * adjustment.chroma;
                QVERIFY2(b.C <= wantC + 0.01, where.constData());
                const bool text = drawnOnBackground(info.role);
                if (adjustment.lightness != 0)
                    QVERIFY2(qAbs(b.L - std::clamp(a.L + adjustment.lightness, 0.0, 1.0)) < 0.01, where.constData());
                if (adjustment.contrast != 0 && !text)
                    QCOMPARE(now, was);
                if (adjustment.contrast != 0 && text) {
                    const double before = ratioOnBackground(t, info.role);
                    const double after = ratioOnBackground(out, info.role);
                    if (adjustment.contrast > 0)
                        QVERIFY2(after >= before - 0.01, where.constData());
                    else
                        QVERIFY2(after <= before + 0.01 && qAbs(b.L - backgroundL) < qAbs(a.L - backgroundL) + 0.005,
                                 where.constData());
                }
                if (adjustment.chroma == 0)
                    QVERIFY2(b.C < 0.003, where.constData());
                if (adjustment.chroma > 1)
                    QVERIFY2(b.C >= std::min(wantC, ColourScience::maxChroma(b.L, a.h)) - 0.01, where.constData());
                if (adjustment.hueRotation != 0) {
                    QVERIFY2(qAbs(b.L - a.L) < 0.01, where.constData());
                    if (a.C > 0.05 && b.C > 0.05) {
                        const double turned = std::fmod(a.h + adjustment.hueRotation + 360, 360.0);
                        QVERIFY2(ColourScience::hueDifference(b.h, turned) < 2, where.constData());
                    }
                }
            }
        }
    }

    void contrastMovesTextToItsEnds()
    {
        const Theme t = lightTheme();
        ColourAdjustment most;
        most.contrast = 1;
        const Theme far = adjustColours(t, most);
        ColourAdjustment least;
        least.contrast = -1;
        const Theme near = adjustColours(t, least);
        for (const RoleInfo &info : roleTable) {
            if (!drawnOnBackground(info.role))
                continue;
            // On white all text is darker: full contrast is black, none is the background's lightness.
            QCOMPARE(far.color(info.role), Color::rgb(0, 0, 0));
            QVERIFY(qAbs(lch(near.color(info.role)).L - 1.0) < 0.01);
        }
    }

    void variantNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<VariantKind>("kind");
        QTest::addColumn<QString>("variant");
        QTest::newRow("plain, light") << "Midnight" << VariantKind::Light << "Midnight Light";
        QTest::newRow("plain, dark") << "Presentation" << VariantKind::Dark << "Presentation Dark";
        QTest::newRow("dark to light") << "Solarized Dark" << VariantKind::Light << "Solarized Light";
        QTest::newRow("light to dark") << "Paper Light" << VariantKind::Dark << "Paper Dark";
        QTest::newRow("light again") << "Paper Light" << VariantKind::Light << "Paper Light";
        QTest::newRow("word inside kept") << "Darkroom" << VariantKind::Light << "Darkroom Light";
        QTest::newRow("no name") << "" << VariantKind::Dark << "Dark";
    }
    void variantNames()
    {
        QFETCH(QString, name);
        QFETCH(VariantKind, kind);
        QFETCH(QString, variant);
        QCOMPARE(variantName(name, kind), variant);
    }

    void variants_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<VariantKind>("kind");
        for (const Theme &t : builtInThemes()) {
            QTest::newRow(qPrintable(t.name + QLatin1String(", light"))) << t << VariantKind::Light;
            QTest::newRow(qPrintable(t.name + QLatin1String(", dark"))) << t << VariantKind::Dark;
        }
        QTest::newRow("translucent, dark") << samples().last() << VariantKind::Dark;
    }
    void variants()
    {
        QFETCH(Theme, theme);
        QFETCH(VariantKind, kind);
        const Theme v = makeVariant(theme, kind);
        QCOMPARE(v.name, variantName(theme.name, kind));
        QCOMPARE(v.font, theme.font);
        QCOMPARE(v.size, theme.size);
        const ReadabilityReport report = checkReadability(v);
        QVERIFY2(report.passes(), qPrintable(failing(report).join(u", ")));
        QVERIFY2(!report.hasLookAlike(Vision::Normal), qPrintable(lookAlikeTexts(report, Vision::Normal).join(u", ")));
        QCOMPARE(isLightBackground(v.color(Role::Background)), kind == VariantKind::Light);

        const Color oldBackground = theme.color(Role::Background);
        if (isLightBackground(oldBackground) == (kind == VariantKind::Light)) {
            // Already of that kind: only what makeReadable changes.
            QCOMPARE(v.colors, makeReadable(theme).theme.colors);
            return;
        }
        // Mirrored in lightness, hue and chroma kept; a highlight only moves
        // on from there when source code fails on it.
        for (Role r : {Role::Background, Role::Debugger, Role::Blocks}) {
            const OkLch was = lch(ColourScience::blendOver(theme.color(r), oldBackground));
            const Color mirrored = ColourScience::fromOkLch({1 - was.L, was.C, was.h});
            Theme withMirrored = v;
            withMirrored.setColor(r, mirrored);
            if (r == Role::Background || measureContrast(withMirrored, {Role::Source, r, 4.5}) >= 4.5)
                QCOMPARE(v.color(r), mirrored);
        }
        // Text keeps its hue, and its place among the others: the more
        // contrast it had, the more it has.
        QList<std::pair<double, double>> ratios;
        for (const ContrastRule &rule : contrastRules) {
            if (rule.against != Role::Background)
                continue;
            const OkLch was = lch(ColourScience::blendOver(theme.color(rule.role), oldBackground));
            const OkLch now = lch(v.color(rule.role));
            QCOMPARE(v.color(rule.role).alpha, quint8(0));
            if (was.C > 0.04 && now.C > 0.04)
                QVERIFY2(ColourScience::hueDifference(was.h, now.h) < 4, qPrintable(roleInfo(rule.role).label));
            if (rule.needed == NeededContrast::text && rule.role != Role::Comments)
                ratios.append({measureContrast(theme, rule), measureContrast(v, rule)});
        }
        for (const auto &a : ratios) {
            for (const auto &b : ratios) {
                if (a.first > b.first * 1.1)
                    QVERIFY(a.second > b.second);
            }
        }
    }

    void midToneBackgroundsGoFarEnough_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<VariantKind>("kind");
        QTest::newRow("dark mid grey to light") << "6A6A6A" << VariantKind::Light;
        QTest::newRow("dim blue to light") << "505A70" << VariantKind::Light;
    }
    void midToneBackgroundsGoFarEnough()
    {
        QFETCH(QString, background);
        QFETCH(VariantKind, kind);
        Theme t = with(lightTheme(), QStringLiteral("Code Editor Background=%1").arg(background));
        t = makeReadable(t).theme;
        QVERIFY(isLightBackground(t.color(Role::Background)) != (kind == VariantKind::Light));
        const Theme v = makeVariant(t, kind);
        const Color end = kind == VariantKind::Light ? Color::rgb(0, 0, 0) : Color::rgb(255, 255, 255);
        QVERIFY(ColourScience::contrastRatio(end, v.color(Role::Background)) >= 7);
        // Only as far as needed: a little less and it would not be.
        const OkLch b = lch(v.color(Role::Background));
        const Color less = ColourScience::fromOkLch({b.L + (kind == VariantKind::Light ? -0.01 : 0.01), b.C, b.h});
        QVERIFY(ColourScience::contrastRatio(end, less) < 7);
        QVERIFY2(checkReadability(v).passes(), qPrintable(failing(checkReadability(v)).join(u", ")));
    }
};

QTEST_APPLESS_MAIN(TestThemeAdjust)
#include "tst_themeadjust.moc"
