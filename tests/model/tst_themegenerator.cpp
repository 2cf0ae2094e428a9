/*
 * Tests generateTheme, which builds a theme from a background and up to three accent colours. A
 * shared checker, brokenPromises, re-derives each promise from the finished theme: the background
 * is kept, checkReadability passes, there are no look-alikes for normal, protan or deutan vision,
 * accent hues are kept, and comments and autocomplete are quieter than source. The seeds test
 * compares that list with the generator's own promisesHold and unmet fields, then checks
 * determinism, the changedAccents notes and further style rules. Other tests pin which accents are
 * kept exactly, that extra accents and alpha are ignored, and how unmet promises are named.
 */
#include "model/themegenerator.h"
#include "themefixtures.h"

#include <QTest>

using namespace Fixtures;
using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

// The first, second and third given accents map to these roles in order.
constexpr std::array<Role, 3> accentRoles{Role::Keywords, Role::Strings, Role::Integers};

QList<Color> colours(const QStringList &hexes)
{
    QList<Color> out;
    for (const QString &h : hexes)
        out << hex(h);
    return out;
}

OkLch lch(Color c)
{
    return ColourScience::toOkLch(c);
}

// Returns 0 when the report has no contrast entry for the role against the background, so the
// quieter-than-source checks below treat a missing entry as the lowest ratio.
double ratioOf(const ReadabilityReport &report, Role role)
{
    for (const ContrastCheck &c : report.contrast) {
        if (c.role == role && c.against == Role::Background)
            return c.ratio;
    }
    return 0;
}

// Each promise checked on the result, the readability ones by checkReadability
// itself; the broken ones, one line each.
QStringList brokenPromises(const GeneratedTheme &g, Color background, const QList<Color> &accents)
{
    QStringList broken;
    const Theme &t = g.theme;
    if (t.color(Role::Background) != background)
        broken << "background";
    const ReadabilityReport report = checkReadability(t);
    if (!report.passes())
        broken << "contrast: " + failing(report).join(u", ");
    // Tritanopia is left out here; the generator reports it separately through
    // tritanopiaSeparated.
    for (Vision v : {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia}) {
        if (report.hasLookAlike(v))
            broken << "look-alike: " + lookAlikeTexts(report, v).join(u", ");
    }
    // Bounded by both lists, so a theme built from fewer than three accents checks only as many
    // roles as there are accents.
    for (size_t i = 0; i < accentRoles.size() && i < size_t(accents.size()); ++i) {
        const OkLch accent = lch(accents.at(qsizetype(i)));
        // A grey accent has no hue to keep, so its roles skip the hue check.
        if (!ColourScience::hasHue(accent))
            continue;
        // The third accent's hue must hold for both Integers and Floats; for the first two accents
        // the list repeats the same role, so that role is checked twice.
        for (Role role : {accentRoles[i], i == 2 ? Role::Floats : accentRoles[i]}) {
            if (ColourScience::hueDifference(lch(t.color(role)).h, accent.h) > generatorHueTolerance)
                broken << QStringLiteral("hue of %1").arg(roleInfo(role).label);
        }
    }
    // Comments must be lower than source text in both contrast and chroma.
    if (ratioOf(report, Role::Comments) >= ratioOf(report, Role::Source)
        || lch(t.color(Role::Comments)).C >= lch(t.color(Role::Source)).C)
        broken << "comments not quieter";
    if (ratioOf(report, Role::Autocomplete) >= ratioOf(report, Role::Source))
        broken << "autocomplete not quieter";
    return broken;
}

} // namespace

class TestThemeGenerator : public QObject
{
    Q_OBJECT
private slots:
    void seeds_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QStringList>("accents");
        QTest::addColumn<bool>("mustHold"); // else it may fail, but must say so
        QTest::newRow("dark, one blue") << "1E1E1E" << QStringList{"569CD6"} << true;
        QTest::newRow("white, pure blue") << "FFFFFF" << QStringList{"0000FF"} << true;
        QTest::newRow("white, pure yellow") << "FFFFFF" << QStringList{"FFFF00"} << true;
        QTest::newRow("black, pure blue") << "000000" << QStringList{"0000FF"} << true;
        QTest::newRow("navy, pale blue") << "0B1020" << QStringList{"82AAFF"} << true;
        // Red and green look alike without green or red cones.
        QTest::newRow("white, red and green") << "FFFFFF" << QStringList{"D73A49", "22863A"} << true;
        QTest::newRow("dark, pure red and green") << "1E1E1E" << QStringList{"FF0000", "00FF00"} << true;
        QTest::newRow("dark, red, green and brown") << "202020" << QStringList{"C0392B", "27AE60", "8E6E3A"} << true;
        QTest::newRow("dark, three accents") << "282C34" << QStringList{"C678DD", "98C379", "D19A66"} << true;
        QTest::newRow("cream, three accents") << "FDF6E3" << QStringList{"859900", "2AA198", "D33682"} << true;
        QTest::newRow("blue, two warm accents") << "003366" << QStringList{"FFCC00", "FF6666"} << true;
        QTest::newRow("black, saturated") << "000000" << QStringList{"FF00FF", "00FFFF", "FFFF00"} << true;
        QTest::newRow("white, saturated") << "FFFFFF" << QStringList{"00FFFF", "FF00FF", "FFFF00"} << true;
        QTest::newRow("white, pale accents") << "FFFFFF" << QStringList{"FFD0D0", "D0E0FF"} << true;
        QTest::newRow("dark, very pale accent") << "1E1E1E" << QStringList{"E8F0FF"} << true;
        QTest::newRow("dark, grey accent") << "1E1E1E" << QStringList{"808080"} << true;
        QTest::newRow("dark grey, grey accents") << "2B2B2B" << QStringList{"808080", "A0A0A0", "606060"} << true;
        QTest::newRow("white, no accent") << "FFFFFF" << QStringList{} << true;
        // The whole background, alpha included, must survive, since brokenPromises compares it as
        // given.
        QTest::newRow("translucent background") << "1E1E1E80" << QStringList{"569CD6"} << true;
        QTest::newRow("light grey, navy") << "A0A0A0" << QStringList{"0000A0"} << true;
        // Rows marked false may fail their promises, but promisesHold must still agree with the
        // recomputed list.
        QTest::newRow("mid grey, blue") << "808080" << QStringList{"0000FF"} << false;
        QTest::newRow("mid grey, red and green") << "808080" << QStringList{"FF0000", "00FF00"} << false;
        QTest::newRow("darker mid grey, orange and sky") << "6A6A6A" << QStringList{"FFAA00", "00AAFF"} << false;
        QTest::newRow("#777777, red and green") << "777777" << QStringList{"FF0000", "00AA00"} << false;
    }
    void seeds()
    {
        QFETCH(QString, background);
        QFETCH(QStringList, accents);
        QFETCH(bool, mustHold);
        const Color bg = hex(background);
        const QList<Color> given = colours(accents);
        const GeneratedTheme g = generateTheme(bg, given, QStringLiteral("Seed"));
        const QStringList broken = brokenPromises(g, bg, given);
        // The generator's verdict must match the independent recomputation, and unmet must be
        // empty exactly when the promises hold.
        QCOMPARE(g.promisesHold, broken.isEmpty());
        QCOMPARE(g.unmet.isEmpty(), g.promisesHold);
        if (mustHold)
            QVERIFY2(g.promisesHold, qPrintable(broken.join(u"; ")));
        // tritanopiaSeparated is not a promise; it only has to match what checkReadability finds.
        QCOMPARE(g.tritanopiaSeparated, !checkReadability(g.theme).hasLookAlike(Vision::Tritanopia));
        QCOMPARE(g.theme.name, QStringLiteral("Seed"));
        // Deterministic.
        QCOMPARE(generateTheme(bg, given, QStringLiteral("Seed")).theme, g.theme);
        // An accent is kept as given, or named with why it changed.
        for (size_t i = 0; i < accentRoles.size() && i < size_t(given.size()); ++i) {
            // Alpha is dropped from the given accent, because the generator ignores it (see
            // extraAccentsAndAlphaAreIgnored).
            const Color accent =
                Color::rgb(given.at(qsizetype(i)).red, given.at(qsizetype(i)).green, given.at(qsizetype(i)).blue);
            const Color made = g.theme.color(accentRoles[i]);
            // The note must begin with the role label and the old and new colours as six hex
            // digits without alpha, followed by ", " and the reason.
            const QString line =
                QStringLiteral("%1: #%2 \u2192 #%3, ")
                    .arg(roleInfo(accentRoles[i]).label, hexText(accent).left(6), hexText(made).left(6));
            const bool named = std::any_of(g.changedAccents.begin(), g.changedAccents.end(),
                                           [&](const QString &n) { return n.startsWith(line); });
            // A note is required exactly when the role's colour differs from the given accent.
            QVERIFY2(named == (made != accent), qPrintable(line + g.changedAccents.join(u"; ")));
        }
        for (const QString &n : g.changedAccents)
            QVERIFY2(n.contains(QLatin1String(", to ")), qPrintable(n));
        // The style checks below apply only when every promise held.
        if (!g.promisesHold)
            return;

        // A role without an accent has a hue of its own, not the first accent's.
        const OkLch first = lch(given.value(0));
        // With a single hued accent, Strings and Integers must get colours more than 30 degrees of
        // hue away from it.
        if (given.size() == 1 && ColourScience::hasHue(first)) {
            for (Role role : {Role::Strings, Role::Integers})
                QVERIFY(ColourScience::hueDifference(lch(g.theme.color(role)).h, first.h) > 30);
        }
        // A grey accent gives a grey role.
        for (qsizetype i = 0; i < given.size(); ++i) {
            if (!ColourScience::hasHue(lch(given.at(i))))
                QVERIFY(lch(g.theme.color(accentRoles[size_t(i)])).C < ColourScience::greyChroma);
        }
        // URLs in a hue of their own where there are hues at all.
        const OkLch urls = lch(g.theme.color(Role::Urls));
        for (const Color &accent : given) {
            // Only URLs with chroma above 0.04 are treated as coloured; URLs nearer grey skip the
            // hue comparison.
            if (ColourScience::hasHue(lch(accent)) && urls.C > 0.04)
                QVERIFY2(ColourScience::hueDifference(urls.h, lch(accent).h) >= 30, qPrintable(hexText(accent)));
        }
        // Highlights: tints of the background's own hue, seen on it.
        const OkLch backgroundLch = lch(Color::rgb(bg.red, bg.green, bg.blue));
        for (Role r : highlightRoles) {
            const OkLch h = lch(g.theme.color(r));
            QVERIFY(highlightDistance(g.theme, r) >= visibleHighlightDistance);
            QVERIFY2(h.C <= 0.06, qPrintable(roleInfo(r).label));
            // Highlights with chroma of 0.01 or less are treated as grey and skip the hue check.
            if (ColourScience::hasHue(backgroundLch) && h.C > 0.01)
                QVERIFY2(ColourScience::hueDifference(h.h, backgroundLch.h) < 20, qPrintable(roleInfo(r).label));
        }
        // Dark text on a light background, light on a dark one.
        const bool light =
            ColourScience::contrastRatio(Color::rgb(0, 0, 0), Color::rgb(bg.red, bg.green, bg.blue))
            >= ColourScience::contrastRatio(Color::rgb(255, 255, 255), Color::rgb(bg.red, bg.green, bg.blue));
        QCOMPARE(lch(g.theme.color(Role::Source)).L < lch(bg).L, light);
    }

    // Accents that pass their checks and stand apart are kept to the bit;
    // one that cannot be kept says why.
    void accentsAreKeptWhereTheyCanBe_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QStringList>("accents");
        QTest::addColumn<QStringList>("kept"); // roles given exactly
        QTest::addColumn<QString>("because");  // in the note of the first changed accent, if any
        QTest::newRow("dark, readable accents") << "1E1E2E" << QStringList{"C6A0F6", "A6DA95", "F5BDE6"}
                                                << QStringList{"Keywords", "Strings", "Integer Numbers"} << "";
        // Peach and green are one colour to a reader without green cones.
        QTest::newRow("dark, peach beside green")
            << "1E1E2E" << QStringList{"C6A0F6", "A6DA95", "F5A97F"} << QStringList{"Keywords", "Strings"}
            << "to stay apart from Strings (with deuteranopia)";
        QTest::newRow("white, readable blue") << "FFFFFF" << QStringList{"0000FF"} << QStringList{"Keywords"} << "";
        // Too faint for the background: moved until it reads.
        QTest::newRow("white, pale yellow")
            << "FFFFFF" << QStringList{"FFE066"} << QStringList{} << "to reach 4.5:1 on the background";
        // Two greens no one tells apart.
        QTest::newRow("dark, two greens") << "1E1E2E" << QStringList{"A6DA95", "A8DC97"} << QStringList{"Keywords"}
                                          << "to stay apart from Keywords and URLs (with tritanopia)";
    }
    void accentsAreKeptWhereTheyCanBe()
    {
        QFETCH(QString, background);
        QFETCH(QStringList, accents);
        QFETCH(QStringList, kept);
        QFETCH(QString, because);
        const QList<Color> given = colours(accents);
        const GeneratedTheme g = generateTheme(hex(background), given, QStringLiteral("K"));
        // unmet is printed on failure so the broken promise is named.
        QVERIFY2(g.promisesHold, qPrintable(g.unmet.join(u"; ")));
        for (qsizetype i = 0; i < given.size(); ++i) {
            const Role role = accentRoles[size_t(i)];
            // A role counts as kept only when its colour equals the given accent exactly.
            QCOMPARE(g.theme.color(role) == given.at(i), kept.contains(roleInfo(role).label));
        }
        // Each accent that is not kept must have exactly one note.
        QCOMPARE(g.changedAccents.size(), given.size() - kept.size());
        if (!because.isEmpty())
            QVERIFY2(g.changedAccents.first().endsWith(because), qPrintable(g.changedAccents.first()));
    }

    void extraAccentsAndAlphaAreIgnored()
    {
        const QList<Color> three = colours({"C678DD", "98C379", "D19A66"});
        const GeneratedTheme g = generateTheme(hex(u"282C34"), three, QStringLiteral("A"));
        // A fourth accent changes nothing.
        QCOMPARE(generateTheme(hex(u"282C34"), three + colours({"FF0000"}), QStringLiteral("A")).theme, g.theme);
        // Accent alpha, anywhere from 01 to FF, changes nothing either.
        QCOMPARE(
            generateTheme(hex(u"282C34"), colours({"C678DD80", "98C379FF", "D19A6601"}), QStringLiteral("A")).theme,
            g.theme);
    }

    void unmetPromisesAreNamed()
    {
        // Only near-black text reaches 4.5:1 on #777777: no room to keep red and
        // green apart for everyone.
        const GeneratedTheme g = generateTheme(hex(u"777777"), colours({"FF0000", "00AA00"}), QStringLiteral("M"));
        QVERIFY(!g.promisesHold);
        QVERIFY(!g.unmet.isEmpty());
        const ReadabilityReport report = checkReadability(g.theme);
        for (const LookAlike &l : report.lookAlikes) {
            // Tritanopia look-alikes are exempt; every other look-alike must appear in unmet as
            // its text followed by a full stop.
            if (l.vision != Vision::Tritanopia)
                QVERIFY2(g.unmet.contains(lookAlikeText(l) + QLatin1Char('.')), qPrintable(lookAlikeText(l)));
        }
        // The background is never given up, whatever else is.
        QCOMPARE(g.theme.color(Role::Background), hex(u"777777"));
    }
};

QTEST_APPLESS_MAIN(TestThemeGenerator)
#include "tst_themegenerator.moc"
