/*
 * Tests how adjustColours and makeVariant reshape themes, running over the built-in themes plus a
 * hand-made one with translucent colours. adjustColours is checked for identity, for leaving name,
 * font and size alone, and for how each slider moves lightness, chroma, hue and contrast in OKLCH.
 * makeVariant is checked for its names, for passing the readability check at each target, for
 * background lightness bands, for hue and chroma kept, for contrast held in a band above each
 * need, and for highlight distance and side. Several designer dark/light pairs serve as a
 * reference that variants must come near.
 */
#include "model/readablefix.h"
#include "model/themeadjust.h"
#include "themefixtures.h"

#include <QTest>

using namespace Fixtures;
using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

// L runs from 0 to 1 and h is in degrees, as the clamps, bands and fmod by 360 below assume.
OkLch lch(Color c)
{
    return ColourScience::toOkLch(c);
}

// Text roles drawn on the background must keep 4.5 when contrast is lowered; other roles on the
// background only 3.0.
bool drawnAsText(Role role)
{
    return std::any_of(contrastRules.begin(), contrastRules.end(), [role](const ContrastRule &r) {
        return r.role == role && r.against == Role::Background && r.kind == NeedKind::Text;
    });
}

// Any rule against the background counts, text or not, so this covers more roles than drawnAsText.
bool drawnOnBackground(Role role)
{
    return std::any_of(contrastRules.begin(), contrastRules.end(),
                       [role](const ContrastRule &r) { return r.role == role && r.against == Role::Background; });
}

// Every built-in theme, and a hand-made one with translucent colours.
QList<Theme> samples()
{
    // The appended theme sets a nonzero alpha on three roles, which the tests treat as translucent
    // and skip in contrast checks, since such colours take their look from what lies beneath.
    QList<Theme> themes = builtInThemes();
    themes << with(lightTheme(), "Keywords=0000C040, Debugger Highlight=FFF0A080, Comments=5A5A5A10");
    return themes;
}

double ratioOnBackground(const Theme &t, Role role)
{
    // Measures with the text need kind, whatever kind the role's own rule has.
    return measureContrast(t, ContrastRule{role, Role::Background, NeedKind::Text});
}

// Designers' own dark and light versions of their themes, from their
// published palettes: keywords, strings, numbers (twice), source, comments,
// autocomplete, background, cursor, braces, debugger line, URLs, blocks.
struct DesignerPair
{
    Theme dark;
    Theme light;
};
// Each theme lists fourteen colours in the order the comment above names.
QList<DesignerPair> designerPairs()
{
    return {
        {themeOf(QStringLiteral("Solarized Dark"),
                 {"859900", "2AA198", "D33682", "D33682", "839496", "586E75", "586E75", "002B36", "839496", "268BD2",
                  "DC322F", "073642", "268BD2", "073642"}),
         themeOf(QStringLiteral("Solarized Light"),
                 {"859900", "2AA198", "D33682", "D33682", "657B83", "93A1A1", "93A1A1", "FDF6E3", "657B83", "268BD2",
                  "DC322F", "EEE8D5", "268BD2", "EEE8D5"})},
        {themeOf(QStringLiteral("Dark+"), {"569CD6", "CE9178", "B5CEA8", "B5CEA8", "D4D4D4", "6A9955", "808080",
                                           "1E1E1E", "AEAFAD", "888888", "F44747", "4B4B18", "3794FF", "264F78"}),
         themeOf(QStringLiteral("Light+"), {"0000FF", "A31515", "098658", "098658", "000000", "008000", "A0A1A7",
                                            "FFFFFF", "000000", "B9B9B9", "CD3131", "FFFFB9", "006AB1", "ADD6FF"})},
        {themeOf(QStringLiteral("Mocha"), {"CBA6F7", "A6E3A1", "FAB387", "FAB387", "CDD6F4", "9399B2", "6C7086",
                                           "1E1E2E", "F5E0DC", "7F849C", "F38BA8", "313244", "89B4FA", "45475A"}),
         themeOf(QStringLiteral("Latte"), {"8839EF", "40A02B", "FE640B", "FE640B", "4C4F69", "7C7F93", "9CA0B0",
                                           "EFF1F5", "DC8A78", "8C8FA1", "D20F39", "CCD0DA", "1E66F5", "BCC0CC"})},
    };
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // The list is taken by value, so sorting leaves the caller's list alone; called only with
    // seven values, index 3 is the true median.
    return values.at(values.size() / 2);
}

// The roles drawn as ordinary text, compared with each other and with the designers' themes.
const std::array<Role, 7> textRoles{Role::Keywords, Role::Strings,  Role::Integers, Role::Floats,
                                    Role::Source,   Role::Comments, Role::Urls};

} // namespace

class TestThemeAdjust : public QObject
{
    Q_OBJECT
private slots:
    void identityIsIdentity()
    {
        for (const Theme &t : samples()) {
            // An all-default ColourAdjustment must return the theme unchanged, name, font and size
            // included.
            QCOMPARE(adjustColours(t, {}), t);
            // A full turn of hue goes the whole way through OKLCH and back.
            ColourAdjustment turn;
            // A 360 degree turn is not identity, so it runs the full conversion; equal colours
            // afterwards show the round trip through OKLCH changes none of them.
            turn.hueRotation = 360;
            QVERIFY(!turn.isIdentity());
            QCOMPARE(adjustColours(t, turn).colors, t.colors);
        }
    }

    void adjustments_data()
    {
        // Each row changes exactly one field from the default, resetting with a = {} in between,
        // so each row tests one slider alone.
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
            // Every row must change at least one colour of every sample theme.
            QVERIFY(out.colors != t.colors);
            const OkLch oldBackground = lch(t.color(Role::Background));
            const OkLch background = lch(out.color(Role::Background));
            // Background lightness moves by exactly the slider value, clamped to 0..1, within
            // 0.01; e.g. L 0.95 with +0.1 must land near 1.0.
            QVERIFY(qAbs(background.L - std::clamp(oldBackground.L + adjustment.lightness, 0.0, 1.0)) < 0.01);
            for (const RoleInfo &info : roleTable) {
                const Color was = t.color(info.role);
                const Color now = out.color(info.role);
                const OkLch a = lch(was);
                const OkLch b = lch(now);
                const QByteArray where = (t.name + QLatin1String(": ") + info.label).toUtf8();
                // Alpha passes through untouched, for opaque and translucent roles alike.
                QVERIFY2(now.alpha == was.alpha, where.constData());
                // Chroma taken away where sRGB ends, never added.
                const double wantC = a.C * adjustment.chroma;
                // Allows 0.01 slack over the scaled chroma; e.g. a.C 0.1 with chroma 1.8 allows
                // b.C up to 0.19.
                QVERIFY2(b.C <= wantC + 0.01, where.constData());
                if (adjustment.chroma == 0)
                    QVERIFY2(b.C < 0.003, where.constData());
                // Hue is only checked where both colours have real chroma, as hue is unstable near
                // grey; adding 360 before fmod keeps negative turns positive, e.g. h 30 turned by
                // -45 gives 345.
                if (adjustment.hueRotation != 0 && a.C > 0.05 && b.C > 0.05) {
                    const double turned = std::fmod(a.h + adjustment.hueRotation + 360, 360.0);
                    QVERIFY2(ColourScience::hueDifference(b.h, turned) < 2, where.constData());
                }
                if (was.alpha != 0)
                    continue; // a translucent colour moves with the background
                if (drawnOnBackground(info.role)) {
                    const double before = ratioOnBackground(t, info.role);
                    const double after = ratioOnBackground(out, info.role);
                    // A colour at L near 0 or 1 cannot move further, so lightness, chroma or hue
                    // changes may lower its contrast there.
                    const bool atAnEnd = b.L < 0.01 || b.L > 0.99;
                    // Raising contrast never lowers a ratio and lowering never raises one; a role
                    // that met 4.5 still keeps 4.5 if it is text, 3.0 otherwise.
                    if (adjustment.contrast > 0) {
                        QVERIFY2(after >= before - 0.01, where.constData());
                    } else if (adjustment.contrast < 0) {
                        QVERIFY2(after <= before + 0.01, where.constData());
                        if (before >= 4.5)
                            QVERIFY2(after >= (drawnAsText(info.role) ? 4.5 : 3.0) - 0.05, where.constData());
                    } else {
                        // Lightness, chroma and hue leave contrast as it was,
                        // until black or white is reached.
                        QVERIFY2(
                            qAbs(after - before) / before < 0.03 || (atAnEnd && after < before),
                            qPrintable(where + " " + QByteArray::number(before) + " -> " + QByteArray::number(after)));
                    }
                } else if (isHighlight(info.role)) {
                    // Highlights keep their distance from the background, on their side.
                    const double before = ColourScience::seenDistance(was, t.color(Role::Background));
                    const double after = ColourScience::seenDistance(now, out.color(Role::Background));
                    // Distance is only required to hold when chroma is untouched, since draining
                    // chroma alone can bring a highlight nearer; even then no more than 0.2 is
                    // asked.
                    if (adjustment.chroma == 1)
                        QVERIFY2(after >= std::min(before, 0.2) - 0.005, where.constData());
                    // Highlights more than 0.02 apart from the background in L must stay on the
                    // same side of it.
                    if (qAbs(a.L - oldBackground.L) > 0.02)
                        QVERIFY2((b.L >= background.L) == (a.L >= oldBackground.L), where.constData());
                }
            }
        }
    }

    void contrastEndsStayUsable()
    {
        for (const Theme &t : samples()) {
            ColourAdjustment most;
            most.contrast = 1;
            // Runs contrast at +1, +0.8 and -1 on each sample, checking only opaque roles drawn on
            // the background.
            const Theme far = adjustColours(t, most);
            ColourAdjustment eighty;
            eighty.contrast = 0.8;
            const Theme high = adjustColours(t, eighty);
            ColourAdjustment least;
            least.contrast = -1;
            const Theme near = adjustColours(t, least);
            double closest = 100;
            for (const ContrastRule &rule : contrastRules) {
                if (rule.against != Role::Background || t.color(rule.role).alpha != 0)
                    continue;
                const QByteArray where = (t.name + QLatin1String(": ") + roleInfo(rule.role).label).toUtf8();
                const double before = measureContrast(t, rule);
                // neededFor with a default target gives the baseline need for the rule.
                const double need = neededFor(rule, {});
                QVERIFY2(measureContrast(far, rule) >= before - 0.01, where.constData());
                // At 80 % no text goes to black or white that was not there.
                const double L = lch(high.color(rule.role)).L;
                const double wasL = lch(t.color(rule.role)).L;
                // Only colours that started between L 0.1 and 0.9 are held off the ends, so those
                // already near black or white may stay there.
                if (wasL > 0.1 && wasL < 0.9)
                    QVERIFY2(L > 0.02 && L < 0.98, where.constData());
                // What was readable stays readable.
                if (before >= need) {
                    QVERIFY2(measureContrast(near, rule) >= need - 0.05, where.constData());
                    // closest keeps the smallest contrast-to-need ratio at -1 among readable
                    // rules; requiring one within 5 % of its need shows -1 pulls colours down to
                    // the need rather than stopping short.
                    closest = std::min(closest, measureContrast(near, rule) / need);
                }
            }
            // At -1 the faintest stand at their need.
            QVERIFY2(closest < 1.05, qPrintable(t.name));
            // Text colours that differed still differ, at both ends.
            for (Role a : textRoles) {
                for (Role b : textRoles) {
                    // Only opaque pairs that started different are checked, so any two text
                    // colours merging at the high end would fail.
                    if (t.color(a) != t.color(b) && t.color(a).alpha == 0 && t.color(b).alpha == 0) {
                        QVERIFY2(far.color(a) != far.color(b), qPrintable(t.name));
                        QVERIFY2(high.color(a) != high.color(b), qPrintable(t.name));
                    }
                }
            }
        }
    }

    void variantNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<VariantKind>("kind");
        QTest::addColumn<QString>("variant");
        // The rows pin the naming rule: a trailing Dark or Light is swapped, the same suffix is
        // not doubled, a word merely starting with Dark is kept, and an empty name becomes the
        // bare suffix.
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
        QTest::addColumn<QString>("target");
        // The default theme is added under its display name, and every theme runs for both kinds
        // at both the aa and aaa targets.
        Theme xojo = Theme::defaults();
        xojo.name = QStringLiteral("Xojo Default");
        QList<Theme> themes = builtInThemes();
        themes.prepend(xojo);
        for (const char *target : {"aa", "aaa"}) {
            for (const Theme &t : std::as_const(themes)) {
                QTest::newRow(qPrintable(t.name + QLatin1String(", light, ") + target))
                    << t << VariantKind::Light << QString(target);
                QTest::newRow(qPrintable(t.name + QLatin1String(", dark, ") + target))
                    << t << VariantKind::Dark << QString(target);
            }
        }
        // The last sample is the translucent one; the apca60 rows try a target measured in a
        // different contrast model.
        QTest::newRow("translucent, dark") << samples().last() << VariantKind::Dark << QStringLiteral("aa");
        QTest::newRow("APCA Lc 60, dark") << builtInThemes().first() << VariantKind::Dark << QStringLiteral("apca60");
        QTest::newRow("APCA Lc 60, light") << builtInThemes().first() << VariantKind::Light << QStringLiteral("apca60");
    }
    void variants()
    {
        QFETCH(Theme, theme);
        QFETCH(VariantKind, kind);
        QFETCH(QString, target);
        // fromKey is dereferenced unchecked, so every key in the data must be one it accepts.
        const ReadabilityTarget aim = *ReadabilityTarget::fromKey(target);
        const Theme v = makeVariant(theme, kind, aim);
        QCOMPARE(v.name, variantName(theme.name, kind));
        QCOMPARE(v.font, theme.font);
        QCOMPARE(v.size, theme.size);
        const ReadabilityReport report = checkReadability(v, aim);
        QVERIFY2(report.passes(),
                 qPrintable(readabilitySummary(report) + QLatin1String(": ") + failing(report).join(u", ")
                            + lookAlikeTexts(report, Vision::Normal).join(u", ")));
        // Light variants must get a light background and dark variants a dark one.
        QCOMPARE(isLightBackground(v.color(Role::Background)), kind == VariantKind::Light);

        // A near white or a deep grey, the old background's hue kept as a tint.
        const Color oldBackground =
            ColourScience::blendOver(theme.color(Role::Background), theme.color(Role::Background));
        const OkLch background = lch(v.color(Role::Background));
        // Light backgrounds must fall in L 0.95 to 0.99 and dark ones in 0.17 to 0.27, with 0.003
        // slack.
        if (kind == VariantKind::Light)
            QVERIFY2(background.L >= 0.95 - 0.003 && background.L <= 0.99 + 0.003,
                     qPrintable(QString::number(background.L)));
        else
            QVERIFY2(background.L >= 0.17 - 0.003 && background.L <= 0.27 + 0.003,
                     qPrintable(QString::number(background.L)));
        const OkLch oldLch = lch(oldBackground);
        // The new background may carry at most the old chroma, or 0.005 if the old was greyer,
        // plus 0.005; hue is compared only where both have chroma.
        QVERIFY(background.C <= std::max(oldLch.C, 0.005) + 0.005);
        if (oldLch.C > 0.02 && background.C > 0.01)
            QVERIFY(ColourScience::hueDifference(oldLch.h, background.h) < 10);

        // Every role drawn on the background between its need and 1.7 times
        // it, its hue and its colourfulness kept.
        for (const ContrastRule &rule : contrastRules) {
            if (rule.against != Role::Background)
                continue;
            const QByteArray where = roleInfo(rule.role).label.latin1();
            const double need = neededFor(rule, aim);
            // Measured in the target's own model, so APCA targets are judged in their own units;
            // every such role must also come out opaque.
            const double figure = measureContrast(v, rule, aim.model());
            QVERIFY2(figure >= need && figure <= need * variantCeiling,
                     qPrintable(where + " " + QByteArray::number(figure)));
            QCOMPARE(v.color(rule.role).alpha, quint8(0));
            // The old colour is blended over the old background first, so a translucent role is
            // judged by how it looked.
            const OkLch was = lch(ColourScience::blendOver(theme.color(rule.role), oldBackground));
            const OkLch now = lch(v.color(rule.role));
            if (was.C > 0.04 && now.C > 0.04)
                QVERIFY2(ColourScience::hueDifference(was.h, now.h) < 12, where.constData());
            // Chroma may drop only where sRGB cannot hold it at the new lightness and hue, with
            // 0.03 slack; e.g. was.C 0.15 with maxChroma 0.10 requires now.C of at least 0.07.
            QVERIFY2(now.C >= std::min(was.C, ColourScience::maxChroma(now.L, was.h)) - 0.03, where.constData());
        }
        // Comments stay quieter than source code where they were.
        const ContrastRule comments{Role::Comments, Role::Background, NeedKind::Text};
        const ContrastRule source{Role::Source, Role::Background, NeedKind::Text};
        // Only themes whose comments were clearly quieter, below 95 % of the source text's
        // contrast, are held to keeping that order.
        if (measureContrast(theme, comments, aim.model()) < measureContrast(theme, source, aim.model()) * 0.95)
            QVERIFY(measureContrast(v, comments, aim.model()) < measureContrast(v, source, aim.model()));
        // The highlights as far off as they were, at least visibly, on the same side of the text.
        const bool wasLight = isLightBackground(oldBackground);
        for (Role r : highlightRoles) {
            const Color was = ColourScience::blendOver(theme.color(r), oldBackground);
            const double before = ColourScience::seenDistance(was, oldBackground);
            const double after = highlightDistance(v, r);
            // The floor is the old distance raised to visibleHighlightDistance but never above
            // 0.12, less 0.01; e.g. an old distance of 0.3 asks for only 0.12.
            QVERIFY2(after >= std::min(std::max(before, visibleHighlightDistance), 0.12) - 0.01,
                     qPrintable(roleInfo(r).label + QString::number(after)));
            // towardsText is true when the highlight sat on the text side, darker than a light
            // background or lighter than a dark one; the variant must keep it on the text side of
            // its new background.
            const bool towardsText = (lch(was).L < oldLch.L) == wasLight;
            if (qAbs(lch(was).L - oldLch.L) > 0.02)
                QCOMPARE((lch(v.color(r)).L < background.L) == (kind == VariantKind::Light), towardsText);
        }
    }

    // Light versions made from designers' dark themes, and dark from light,
    // come out near the designers' own: the background's lightness, the
    // contrast of text, and colours as colourful.
    void nearWhatDesignersMake_data()
    {
        QTest::addColumn<Theme>("source");
        QTest::addColumn<Theme>("designers");
        QTest::addColumn<VariantKind>("kind");
        for (const DesignerPair &pair : designerPairs()) {
            QTest::newRow(qPrintable(pair.light.name)) << pair.dark << pair.light << VariantKind::Light;
            QTest::newRow(qPrintable(pair.dark.name)) << pair.light << pair.dark << VariantKind::Dark;
        }
    }
    void nearWhatDesignersMake()
    {
        QFETCH(Theme, source);
        QFETCH(Theme, designers);
        QFETCH(VariantKind, kind);
        // Made at the default target and checked with the default readability check.
        const Theme v = makeVariant(source, kind);
        QVERIFY(checkReadability(v).passes());
        const double ours = lch(v.color(Role::Background)).L;
        const double theirs = lch(designers.color(Role::Background)).L;
        // Background lightness must land within 0.05 of the designers'.
        QVERIFY2(qAbs(ours - theirs) <= 0.05, qPrintable(QStringLiteral("%1 against %2").arg(ours).arg(theirs)));
        QList<double> ourText;
        QList<double> theirText;
        double ourChroma = 0;
        double theirChroma = 0;
        // The designers' contrasts as far as the band a variant keeps to
        // allows: below AA counts as AA, above 1.7 times it as 1.7 times.
        for (Role r : textRoles) {
            ourText << ratioOnBackground(v, r);
            theirText << std::clamp(ratioOnBackground(designers, r), 4.5, 4.5 * variantCeiling);
        }
        for (Role r : {Role::Keywords, Role::Strings, Role::Integers, Role::Urls}) {
            ourChroma += lch(v.color(r)).C;
            theirChroma += lch(designers.color(r)).C;
            // Each accent keeps its hue, as the designers' do.
            QVERIFY2(ColourScience::hueDifference(lch(v.color(r)).h, lch(source.color(r)).h) < 12,
                     roleInfo(r).label.latin1());
        }
        // Medians over the seven text roles compared as a ratio; ours may differ by up to 1.6
        // times either way, e.g. 7.0 against 5.0 gives 1.4 and passes.
        const double contrast = median(ourText) / median(theirText);
        // Logged on every run, so how close each variant came can be read even when it passes.
        qInfo(
            "%s: background L %.3f (theirs %.3f), median text %.2f:1 (theirs %.2f:1), accent chroma %.3f (theirs %.3f)",
            qPrintable(designers.name), ours, theirs, median(ourText), median(theirText), ourChroma, theirChroma);
        QVERIFY2(contrast >= 1 / 1.6 && contrast <= 1.6, qPrintable(QString::number(contrast)));
        // Accent chroma summed over the four roles must reach at least half the designers' sum.
        QVERIFY2(ourChroma >= 0.5 * theirChroma,
                 qPrintable(QStringLiteral("%1 against %2").arg(ourChroma).arg(theirChroma)));
        // Never near-black text on a light theme, nor near-white on a dark one.
        for (Role r : textRoles) {
            const double L = lch(v.color(r)).L;
            QVERIFY2(kind == VariantKind::Light ? L > 0.3 : L < 0.9, roleInfo(r).label.latin1());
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
        // makeReadable runs first so the starting theme itself passes, and the check after
        // confirms the background sits on the opposite side, so the variant is a real flip.
        Theme t = with(lightTheme(), QStringLiteral("Code Editor Background=%1").arg(background));
        t = makeReadable(t).theme;
        QVERIFY(isLightBackground(t.color(Role::Background)) != (kind == VariantKind::Light));
        const Theme v = makeVariant(t, kind);
        // Not a grey "light" theme: a near white.
        const OkLch b = lch(v.color(Role::Background));
        QVERIFY2(b.L >= 0.95 - 0.003 && b.L <= 0.99 + 0.003, qPrintable(QString::number(b.L)));
        // Readability must still pass after so large a jump in background lightness.
        QVERIFY2(checkReadability(v).passes(), qPrintable(failing(checkReadability(v)).join(u", ")));
    }
};

QTEST_APPLESS_MAIN(TestThemeAdjust)
#include "tst_themeadjust.moc"
