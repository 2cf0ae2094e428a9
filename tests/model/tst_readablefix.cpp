/*
 * Unit tests for the readability fixer: nearestReadable, fixCheck, fixRole, readableLightness and
 * makeReadable are run on the light and dark fixture themes and on copies altered with
 * `with(theme, "Role=hex, ...")`. Each test follows the same order: check the theme beforehand
 * with checkReadability, run the fix, then check the result again. The fixed theme is compared
 * with the input role by role through roleTable, and the listed ColourChange records are checked
 * against that difference. OkLch lightness, chroma and hue from ColourScience are used to confirm
 * which way a colour moved and that its hue held.
 */
#include "model/readablefix.h"
#include "themefixtures.h"

#include <QTest>

using namespace Fixtures;
using ColourScience::OkLch;
using ColourScience::Vision;

namespace {

// OkLch lightness of a colour, in 0..1; the tests use it to tell whether a fix went darker or
// lighter.
double lightness(Color c)
{
    return ColourScience::toOkLch(c).L;
}

// Linear search of contrastRules for the rule measuring `role` against `against`; callers
// dereference the result, so each pair they pass must exist in that table.
std::optional<ContrastRule> ruleFor(Role role, Role against)
{
    for (const ContrastRule &r : contrastRules) {
        if (r.role == role && r.against == against)
            return r;
    }
    return std::nullopt;
}

// Joins role labels with commas and no spaces, so whole role lists can be compared with one
// QCOMPARE and read back in failure output.
QString labels(const QList<Role> &roles)
{
    QStringList out;
    for (Role r : roles)
        out << roleInfo(r).label;
    return out.join(u',');
}

// Keeps the order of the changes, so a comparison against `differing` also checks that changes are
// listed in roleTable order.
QList<Role> rolesOf(const QList<ColourChange> &changes)
{
    QList<Role> out;
    for (const ColourChange &c : changes)
        out << c.role;
    return out;
}

// Roles whose colours differ between the two themes, in roleTable order; an empty list means the
// themes agree on every role.
QList<Role> differing(const Theme &a, const Theme &b)
{
    QList<Role> out;
    for (const RoleInfo &info : roleTable) {
        if (a.color(info.role) != b.color(info.role))
            out << info.role;
    }
    return out;
}

// Each change names its colour before and after and the figure the badge now shows.
void verifyChanges(const Theme &before, const Theme &after, const QList<ColourChange> &changes,
                   const ReadabilityTarget &target = {})
{
    // Comparing joined labels requires the changes to be exactly the roles that differ, with no
    // extras or gaps, and in roleTable order.
    QCOMPARE(labels(rolesOf(changes)), labels(differing(before, after)));
    // The badge figures are read from the theme after the change, at the same target the fix used.
    const ReadabilityReport report = checkReadability(after, target);
    for (const ColourChange &c : changes) {
        QCOMPARE(c.from, before.color(c.role));
        QCOMPARE(c.to, after.color(c.role));
        // A changed colour has alpha 0, which these tests treat as opaque: translucent inputs are
        // blended and then made solid.
        QCOMPARE(c.to.alpha, quint8(0));
        // Every change must carry at least one reason flag.
        QVERIFY(c.reasons.any());
        double expected = 0;
        double worst = 0;
        for (const ContrastCheck &check : report.contrast) {
            // A check against the background is carried by its foreground role; any other check is
            // carried by the highlight it is measured on. That is the colour a fix moves.
            const Role mover = check.against == Role::Background ? check.role : check.against;
            // `expected == 0` marks that nothing has been found yet. After that, the check with
            // the lowest figure/needed ratio wins. Example: 5.0 against 4.5 (1.11) beats 3.6
            // against 3.0 (1.20), so 5.0 is expected.
            if (mover == c.role && (expected == 0 || check.figure / check.needed < worst)) {
                expected = check.figure;
                worst = check.figure / check.needed;
            }
        }
        QCOMPARE(c.figure, expected);
        // If no check involves the role, `expected` stays 0 and this fails, so each changed colour
        // must take part in some contrast check.
        QVERIFY(c.figure > 1);
    }
}

} // namespace

// QTest data-driven slots: each `_data` slot fills rows, and the slot of the same name reads them
// back with QFETCH.
class TestReadableFix : public QObject
{
    Q_OBJECT
private slots:
    void fixturesPass()
    {
        // Both fixtures must pass every check and have no look-alike pair under normal vision;
        // later tests rely on this as their clean baseline.
        for (const Theme &t : {lightTheme(), darkTheme()}) {
            const ReadabilityReport report = checkReadability(t);
            QVERIFY2(report.passes(), qPrintable(failing(report).join(u", ")));
            QVERIFY(!report.hasLookAlike(Vision::Normal));
        }
    }

    // Each row gives a colour, the colour behind it, the ratio to reach, and the expected result.
    // The result is "darker" or "lighter" by OkLch lightness, "unchanged" if the input already
    // passes, or "none" if no colour can reach the ratio.
    void nearestReadable_data()
    {
        QTest::addColumn<Color>("colour");
        QTest::addColumn<Color>("against");
        QTest::addColumn<double>("needed");
        QTest::addColumn<QString>("side");
        // A pale grey on white has to darken to reach 4.5.
        QTest::newRow("pale grey on white") << hex(u"B5B5B5") << hex(u"FFFFFF") << 4.5 << "darker";
        QTest::newRow("blue-grey on white") << hex(u"7180AD") << hex(u"FFFFFF") << 4.5 << "darker";
        QTest::newRow("saturated red on white, AAA") << hex(u"FF0000") << hex(u"FFFFFF") << 7.0 << "darker";
        // Navy already sits above the near-black background in lightness, so it is expected to
        // rise further.
        QTest::newRow("navy on near-black") << hex(u"1D2B4D") << hex(u"0B1020") << 4.5 << "lighter";
        QTest::newRow("dim orange on near-black, 3:1") << hex(u"5A3010") << hex(u"101010") << 3.0 << "lighter";
        // This colour starts below its background, yet the expected side is lighter.
        QTest::newRow("darker than a dark background") << hex(u"050505") << hex(u"404040") << 3.0 << "lighter";
        // On #767676 both black and white pass 4.5 and the nearer end wins.
        QTest::newRow("mid grey, just below the middle") << hex(u"6E6E6E") << hex(u"767676") << 4.5 << "darker";
        // Mirrors the previous row: starting just above the mid grey puts the nearer passing end
        // on the lighter side.
        QTest::newRow("mid grey, just above the middle") << hex(u"8A8A8A") << hex(u"767676") << 4.5 << "lighter";
        // Half transparent, 0000C0 over white is a pale blue: blended, then made opaque.
        QTest::newRow("translucent blue on white") << hex(u"0000C080") << hex(u"FFFFFF") << 4.5 << "darker";
        // An input that already passes comes back exactly as given, alpha included.
        QTest::newRow("already passes") << hex(u"000000") << hex(u"FFFFFF") << 4.5 << "unchanged";
        // Even with alpha 0x40, this black over white still passes, so it comes back unchanged.
        QTest::newRow("translucent but passes") << hex(u"00000040") << hex(u"FFFFFF") << 4.5 << "unchanged";
        // Neither black (4.68) nor white (4.48) reaches 7 on #777777.
        QTest::newRow("impossible need") << hex(u"303030") << hex(u"777777") << 7.0 << "none";
        // Only the background's RGB is used; its alpha 0x80 is dropped, as in `under` below.
        QTest::newRow("translucent background taken as opaque")
            << hex(u"C0C0C0") << hex(u"FFFFFF80") << 4.5 << "darker";
    }
    // Besides the direction, this checks four things about the result: the hue is kept, chroma
    // stays within bounds, the result is as near as possible, and the other side is no nearer.
    void nearestReadable()
    {
        QFETCH(Color, colour);
        QFETCH(Color, against);
        QFETCH(double, needed);
        QFETCH(QString, side);
        // The leading `::` calls the free function rather than this test slot of the same name.
        const std::optional<Color> fixed = ::nearestReadable(colour, against, needed);
        if (side == QLatin1String("none")) {
            QVERIFY(!fixed);
            return;
        }
        // In every row except "none", a result must exist.
        QVERIFY(fixed);
        // The background is measured with its alpha stripped, matching the last data row.
        const Color under = Color::rgb(against.red, against.green, against.blue);
        if (side == QLatin1String("unchanged")) {
            QCOMPARE(*fixed, colour);
            return;
        }
        // A fixed colour comes back opaque even when the input was translucent.
        QCOMPARE(fixed->alpha, quint8(0));
        QVERIFY(ColourScience::contrastRatio(*fixed, under) >= needed);
        // The direction is judged from what was actually shown, that is the colour blended over
        // the background, not from its raw RGB.
        const Color shown = ColourScience::blendOver(colour, under);
        const OkLch from = ColourScience::toOkLch(shown);
        const OkLch to = ColourScience::toOkLch(*fixed);
        // Going down in lightness counts as "darker"; equal or up counts as "lighter".
        QCOMPARE(to.L < from.L ? QStringLiteral("darker") : QStringLiteral("lighter"), side);
        // Hue kept, where there is a hue to keep and chroma left to show it.
        if (ColourScience::hasHue(from) && to.C > 0.05)
            QVERIFY2(ColourScience::hueDifference(from.h, to.h) < 3, qPrintable(QString::number(to.h)));
        // Chroma never grows, and shrinks only as far as sRGB makes it.
        QVERIFY(to.C <= from.C + 0.01);
        // The chroma floor is whichever is smaller: the original chroma, or the most sRGB allows
        // at the new lightness and old hue. The 0.01 slack on either bound absorbs rounding.
        QVERIFY(to.C >= std::min(from.C, ColourScience::maxChroma(to.L, from.h)) - 0.01);
        // Nearest: a little less far fails, unless it rounds to the same colour.
        const double back = to.L < from.L ? 0.004 : -0.004;
        // The step-back colour is built with the original chroma, not the fixed one.
        const Color nearer = ColourScience::fromOkLch({to.L + back, from.C, from.h});
        // After 8-bit rounding, a step that small can land on the same colour; that case is
        // accepted.
        QVERIFY2(nearer == *fixed || ColourScience::contrastRatio(nearer, under) < needed, qPrintable(Fixtures::hexText(nearer)));
        // And the other side is no nearer.
        const std::optional<Color> other = nearestLightness(
            from, [&](Color c) { return ColourScience::contrastRatio(c, under) >= needed; },
            to.L < from.L ? LightnessSide::Lighter : LightnessSide::Darker);
        // If no passing colour exists on the other side, there is nothing to compare.
        if (other)
            QVERIFY(qAbs(lightness(*other) - from.L) >= qAbs(to.L - from.L));
    }

    // Each row breaks one role in a fixture and names one failing rule by its role and its
    // `against`.
    void fixCheck_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Role>("against");
        QTest::addColumn<QString>("moved");     // labels of the roles that change, or "" when none can
        QTest::addColumn<QString>("direction"); // of the first of them
        // Fixtures are built once and copied into each row by `with`.
        const Theme light = lightTheme();
        const Theme dark = darkTheme();
        QTest::newRow("light: faint comments") << with(light, "Comments=B5B5B5") << Role::Comments
                                               << Role::Background << "Comments" << "darker";
        QTest::newRow("dark: dim comments") << with(dark, "Comments=303850") << Role::Comments << Role::Background
                                            << "Comments" << "lighter";
        // The autocomplete row is measured at 3:1, as its name says.
        QTest::newRow("light: pale autocomplete, 3:1") << with(light, "Autocomplete=E0E0E0") << Role::Autocomplete
                                                       << Role::Background << "Autocomplete" << "darker";
        QTest::newRow("dark: dark cursor") << with(dark, "Code Editor Cursor Color=202030") << Role::Cursor
                                           << Role::Background << "Code Editor Cursor Color" << "lighter";
        // A translucent colour is checked after blending over the background.
        QTest::newRow("light: translucent keywords") << with(light, "Keywords=0000C080") << Role::Keywords
                                                     << Role::Background << "Keywords" << "darker";
        QTest::newRow("dark: saturated strings") << with(dark, "Strings=0000FF") << Role::Strings
                                                 << Role::Background << "Strings" << "lighter";
        QTest::newRow("light: grey source") << with(light, "Source Code=9A9A9A") << Role::Source
                                            << Role::Background << "Source Code" << "darker";
        // The highlight moves, never the source code.
        QTest::newRow("light: dark debugger line") << with(light, "Debugger Highlight=404040") << Role::Source
                                                   << Role::Debugger << "Debugger Highlight" << "lighter";
        // On a dark theme, a pale block highlight under light source code has to darken.
        QTest::newRow("dark: pale block highlight") << with(dark, "Block Highlights=B0B0C0") << Role::Source
                                                    << Role::Blocks << "Block Highlights" << "darker";
        // A nearly transparent black debugger line over white: the fix lightens it.
        QTest::newRow("light: translucent debugger line")
            << with(light, "Debugger Highlight=00000040") << Role::Source << Role::Debugger << "Debugger Highlight"
            << "lighter";
        // Readable on the dark debugger line, not on white: once it is dark
        // the debugger line has to move as well.
        QTest::newRow("light: pale source on a dark debugger line")
            << with(light, "Source Code=F0F0F0, Debugger Highlight=303030") << Role::Source << Role::Background
            << "Source Code,Debugger Highlight" << "darker";
        // Half transparent grey source stays under 4.5 on any highlight.
        QTest::newRow("light: translucent grey source, no highlight helps")
            << with(light, "Source Code=80808080") << Role::Source << Role::Debugger << "" << "";
    }
    // If `moved` is empty, the fix must report failure and leave the theme as it was. Otherwise
    // the named roles move, the target check passes, and no other check gets worse.
    void fixCheck()
    {
        QFETCH(Theme, theme);
        QFETCH(Role, role);
        QFETCH(Role, against);
        QFETCH(QString, moved);
        QFETCH(QString, direction);
        // Every row's role and `against` must name an entry in contrastRules, or this dereference
        // has nothing to read.
        const ContrastRule rule = *ruleFor(role, against);
        const ReadabilityReport before = checkReadability(theme);
        // Precondition: the chosen check fails at the default target before the fix.
        QVERIFY(measureContrast(theme, rule) < neededFor(rule, {}));
        const FixOutcome outcome = ::fixCheck(theme, rule);
        // A message is expected whether or not the fix succeeds.
        QVERIFY(!outcome.message.isEmpty());
        if (moved.isEmpty()) {
            QVERIFY(!outcome.passes);
            QCOMPARE(outcome.theme, theme);
            QVERIFY(outcome.changes.isEmpty());
            return;
        }
        QVERIFY(outcome.passes);
        // The labels come out in roleTable order, so `moved` has to be written in that order.
        QCOMPARE(labels(differing(theme, outcome.theme)), moved);
        verifyChanges(theme, outcome.theme, outcome.changes);
        // The background is never a candidate to move.
        QCOMPARE(outcome.theme.color(Role::Background), theme.color(Role::Background));
        const ReadabilityReport after = checkReadability(outcome.theme);
        // Comparing by index `i` assumes both reports list their contrast checks in the same order
        // and in equal number.
        for (qsizetype i = 0; i < after.contrast.size(); ++i) {
            const ContrastCheck &c = after.contrast.at(i);
            if (c.role == role && c.against == against)
                QVERIFY(c.passes);
            // Nothing that passed fails now.
            if (before.contrast.at(i).passes)
                QVERIFY2(c.passes, qPrintable(failing(after).join(u", ")));
        }
        // The direction in the data refers to the first role that changed, in roleTable order.
        const Role first = differing(theme, outcome.theme).first();
        // Like nearestReadable, lightness is judged against the old colour blended over the
        // background. This holds even when the role is a highlight.
        const Color was = ColourScience::blendOver(theme.color(first), theme.color(Role::Background));
        QCOMPARE(lightness(outcome.theme.color(first)) < lightness(was) ? QStringLiteral("darker")
                                                                         : QStringLiteral("lighter"),
                 direction);
        // The message has to name the role that moved.
        QVERIFY(outcome.message.contains(roleInfo(first).label));
    }

    void passingCheckIsLeftAlone()
    {
        // The comments are given alpha 0x20 yet still measure at least 4.5. A translucent colour
        // that passes is not made opaque.
        const Theme theme = with(lightTheme(), "Comments=5A5A5A20");
        QVERIFY(measureContrast(theme, *ruleFor(Role::Comments, Role::Background)) >= 4.5);
        const FixOutcome outcome = ::fixCheck(theme, *ruleFor(Role::Comments, Role::Background));
        QVERIFY(outcome.passes);
        QCOMPARE(outcome.theme, theme);
        QVERIFY(outcome.changes.isEmpty());
    }

    // fixRole has to fix every failing check the role takes part in, moving other roles if needed,
    // not just one of its checks.
    void fixRoleFixesEveryCheckOfTheBadge()
    {
        // Grey source fails on the background and both highlights; dark
        // enough for white it is readable on the pale debugger line too, not
        // on the dark blocks.
        const Theme theme = with(lightTheme(), "Source Code=A0A0A0, Block Highlights=404060");
        // Three contrast checks fail before the fix, as the comment above explains.
        QCOMPARE(checkReadability(theme).failingContrast(), 3);
        const FixOutcome outcome = fixRole(theme, Role::Source);
        QVERIFY(outcome.passes);
        QVERIFY2(checkReadability(outcome.theme).passes(), qPrintable(failing(checkReadability(outcome.theme)).join(u", ")));
        // Block Highlights moves too, so that the moved source stays readable on it. The changes
        // are listed in roleTable order.
        QCOMPARE(labels(rolesOf(outcome.changes)), QStringLiteral("Source Code,Block Highlights"));
        verifyChanges(theme, outcome.theme, outcome.changes);

        // Asking to fix the background leaves the theme and the change list untouched.
        const FixOutcome background = fixRole(theme, Role::Background);
        QCOMPARE(background.theme, theme);
        QVERIFY(background.changes.isEmpty());
    }

    // Every built-in theme is assumed readable already; makeReadable must return it as given, with
    // empty lists and a "nothing to change" summary.
    void makeReadableLeavesTheBuiltInThemesAlone()
    {
        for (const Theme &theme : builtInThemes()) {
            const ReadableOutcome outcome = makeReadable(theme);
            QCOMPARE(outcome.theme, theme);
            QVERIFY(outcome.changed.isEmpty());
            QVERIFY(outcome.unfixed.isEmpty());
            QVERIFY(outcome.stillAlike.isEmpty());
            QVERIFY(outcome.summary.contains(QLatin1String("nothing to change")));
        }
    }

    // Rows pair a broken theme with the labels of roles that must be among the changes, in the
    // order `broken.split` reads them.
    void makeReadableMendsBrokenThemes_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("broken");
        // Each built-in theme broken the same way: comments in the background's
        // colour, keywords in the strings' colour, the debugger line in the
        // source code's, autocomplete nearly invisible.
        for (const Theme &t : builtInThemes()) {
            Theme b = t;
            b.setColor(Role::Comments, t.color(Role::Background));
            b.setColor(Role::Keywords, t.color(Role::Strings));
            b.setColor(Role::Debugger, t.color(Role::Source));
            Color faint = t.color(Role::Background);
            faint.alpha = 0x20;
            // XOR with 0x10 flips bit 4 of each channel, so each channel moves by exactly 16, up
            // or down: 0xFF becomes 0xEF, 0x1A becomes 0x0A. That leaves autocomplete close to the
            // background but not equal to it.
            b.setColor(Role::Autocomplete, Color::rgb(faint.red ^ 0x10, faint.green ^ 0x10, faint.blue ^ 0x10));
            // The built-in theme's name becomes the row name, so each built-in theme gets its own
            // row.
            QTest::newRow(qPrintable(t.name)) << b << "Comments,Autocomplete,Debugger Highlight";
        }
        // Comments, URLs and source are all made pale on white, so all three must change.
        QTest::newRow("light: three failures") << with(lightTheme(), "Comments=F0F0F0, URLs=A0C0FF, Source Code=C0C0C0")
                                               << "Source Code,Comments,URLs";
        // Keywords and Strings are made translucent with alpha 0xC0 and 0xD0 on the dark theme.
        QTest::newRow("dark: translucent text") << with(darkTheme(), "Keywords=7AA2F7C0, Strings=9ECE6AD0")
                                                << "Keywords,Strings";
        // Only makeReadable can mend this: Source Code moves first, then the highlights.
        QTest::newRow("light: translucent grey source") << with(lightTheme(), "Source Code=80808080")
                                                        << "Source Code";
        // Pale yellow source sits on dark block highlights, so both colours have to move.
        QTest::newRow("light: source like its highlights")
            << with(lightTheme(), "Source Code=FFF0A0, Block Highlights=303030") << "Source Code,Block Highlights";
    }
    // After makeReadable: the result passes, nothing is left unfixed, the background is kept, and
    // every change can be traced to a problem in the report from before.
    void makeReadableMendsBrokenThemes()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, broken);
        const ReadabilityReport before = checkReadability(theme);
        QVERIFY(!before.passes());
        const ReadableOutcome outcome = makeReadable(theme);
        const ReadabilityReport after = checkReadability(outcome.theme);
        QVERIFY2(after.passes(), qPrintable(failing(after).join(u", ")));
        QVERIFY(outcome.unfixed.isEmpty());
        // `stillAlike` has to agree with the report from after the fix about whether any
        // look-alike remains.
        QCOMPARE(outcome.stillAlike.isEmpty(), !after.hasLookAlike(Vision::Normal));
        QVERIFY2(!after.hasLookAlike(Vision::Normal), qPrintable(lookAlikeTexts(after, Vision::Normal).join(u", ")));
        QCOMPARE(outcome.theme.color(Role::Background), theme.color(Role::Background));
        verifyChanges(theme, outcome.theme, outcome.changed);
        // Every colour that changed failed a check or looked like another; the rest are as they were.
        for (const ColourChange &c : outcome.changed) {
            // `split` gives whole labels here; the lookAlikeRules test below uses `contains` on
            // the joined string, which matches substrings.
            bool reason = broken.split(u',').contains(roleInfo(c.role).label);
            for (const LookAlike &l : before.lookAlikes)
                reason = reason || (l.vision == Vision::Normal && (l.first == c.role || l.second == c.role));
            for (const ContrastCheck &check : before.contrast)
                reason = reason || (!check.passes && (check.role == c.role || check.against == c.role));
            for (const HighlightCheck &h : before.highlights)
                reason = reason || (!h.passes && h.role == c.role);
            // Moved to stay clear of a colour that moved.
            for (const RolePair &p : lookAlikeRules)
                reason = reason || (p.first == c.role && broken.contains(roleInfo(p.second).label))
                      || (p.second == c.role && broken.contains(roleInfo(p.first).label));
            QVERIFY2(reason, qPrintable(roleInfo(c.role).label));
        }
        for (const QString &label : broken.split(u','))
            QVERIFY2(rolesOf(outcome.changed).contains(roleNamed(label)), qPrintable(label));
        QVERIFY(outcome.summary.startsWith(QLatin1String("Changed ")));
        // Deterministic, and a readable theme needs nothing more.
        QCOMPARE(makeReadable(theme).theme, outcome.theme);
        QCOMPARE(makeReadable(outcome.theme).theme, outcome.theme);
    }

    // Each row has every contrast check passing but two roles alike. `moved` is the single role
    // expected to change, per the slot name.
    void lookAlikesAreSeparatedByTheLessCentralRole_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("moved");
        QTest::newRow("comments beside source") << with(lightTheme(), "Source Code=303030, Comments=383838")
                                                << "Comments";
        // Strings at 0000C8 come close to the light theme's keywords.
        QTest::newRow("strings like keywords") << with(lightTheme(), "Strings=0000C8") << "Strings";
        QTest::newRow("numbers like source") << with(darkTheme(), "Integer Numbers=E4E0E0") << "Integer Numbers";
        QTest::newRow("keywords like source") << with(darkTheme(), "Keywords=E0E4F0") << "Keywords";
        QTest::newRow("matched like unmatched") << with(lightTheme(), "Matched Block Braces=E82808")
                                                << "Matched Block Braces";
    }
    // Preconditions: no contrast failures, at least one normal-vision look-alike, and so an
    // overall fail.
    void lookAlikesAreSeparatedByTheLessCentralRole()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, moved);
        const ReadabilityReport before = checkReadability(theme);
        QCOMPARE(before.failingContrast(), 0);
        QVERIFY(before.hasLookAlike(Vision::Normal));
        QVERIFY(!before.passes());
        const ReadableOutcome outcome = makeReadable(theme);
        // Exactly the named role changes; the row label must match the change list in full.
        QCOMPARE(labels(rolesOf(outcome.changed)), moved);
        const ReadabilityReport after = checkReadability(outcome.theme);
        QVERIFY(after.passes());
        QVERIFY2(!after.hasLookAlike(Vision::Normal), qPrintable(lookAlikeTexts(after, Vision::Normal).join(u", ")));
        QVERIFY(outcome.stillAlike.isEmpty());
        // In lightness only: the hue stays where there is one.
        const Role role = roleNamed(moved);
        const OkLch from = ColourScience::toOkLch(theme.color(role));
        const OkLch to = ColourScience::toOkLch(outcome.theme.color(role));
        // The move has to be at least 0.01 in lightness; the hue check follows.
        QVERIFY(qAbs(to.L - from.L) >= 0.01);
        if (ColourScience::hasHue(from) && to.C > 0.05)
            QVERIFY(ColourScience::hueDifference(from.h, to.h) < 3);
    }

    // The lightness track's marks: inside a band every check of the role
    // passes, just outside one it fails; 7:1 only where the need is met.
    void readableLightness_data()
    {
        // `alpha` is passed through to readableLightness and fromOkLch, so translucent candidates
        // are measured as translucent.
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<Role>("role");
        QTest::addColumn<quint8>("alpha");
        QTest::addColumn<double>("needed");
        QTest::addColumn<bool>("anywhere");  // some lightness meets the need
        // The level above the need is 7:1 for most checks and 4.5:1 for hints, as read from
        // `target.enhanced(rule.kind)`.
        QTest::addColumn<bool>("sevenToOne"); // some lightness reaches the level above (7:1, 4.5:1 for hints)
        const Theme light = lightTheme();
        const Theme dark = darkTheme();
        QTest::newRow("light: comments") << light << Role::Comments << quint8(0) << 4.5 << true << true;
        QTest::newRow("dark: translucent keywords") << dark << Role::Keywords << quint8(0x60) << 4.5 << true << true;
        QTest::newRow("light: cursor, 3:1") << light << Role::Cursor << quint8(0) << 3.0 << true << true;
        // Source Code on the background and on both highlights at once.
        QTest::newRow("source with a grey debugger line")
            << with(light, "Debugger Highlight=A0A0A0") << Role::Source << quint8(0) << 4.5 << true << true;
        // Black or white source that is readable on white cannot also be readable on this dark
        // line, so neither band exists.
        QTest::newRow("source with a dark debugger line")
            << with(light, "Debugger Highlight=303030") << Role::Source << quint8(0) << 4.5 << false << false;
        // A highlight is measured by the source code on it.
        QTest::newRow("dark: block highlight") << dark << Role::Blocks << quint8(0) << 4.5 << true << true;
        // On a mid grey only the ends reach 4.5, and nothing reaches 7.
        QTest::newRow("mid grey background") << with(light, "Code Editor Background=777777") << Role::Strings
                                             << quint8(0) << 4.5 << true << false;
    }
    // The bands are checked against brute force: each sampled lightness is tried directly on a
    // copy of the theme.
    void readableLightness()
    {
        QFETCH(Theme, theme);
        QFETCH(Role, role);
        QFETCH(quint8, alpha);
        QFETCH(double, needed);
        QFETCH(bool, anywhere);
        QFETCH(bool, sevenToOne);
        const OkLch lch = ColourScience::toOkLch(theme.color(role));
        // The colour's chroma and hue stay fixed; only lightness varies along the track.
        const ReadableLightness range = ::readableLightness(theme, role, lch.C, lch.h, alpha);
        QCOMPARE(range.needed, needed);
        QCOMPARE(!range.meets.isEmpty(), anywhere);
        QCOMPARE(!range.enhanced.isEmpty(), sevenToOne);
        // Every check the badge is made of reaches its need (or the level
        // above) at lightness L, and a highlight shows.
        const ReadabilityTarget target;
        // A lightness counts only if every contrast rule that names the role, as either side,
        // meets the need or the enhanced level. A highlight must also stay at least
        // visibleHighlightDistance from what it shows.
        const auto reaches = [&](double L, bool enhanced) {
            Theme t = theme;
            // fromOkLch is given the row's alpha, so translucent candidates are blended as in the
            // real fix.
            t.setColor(role, ColourScience::fromOkLch({L, lch.C, lch.h}, alpha));
            bool all = !isHighlight(role) || highlightDistance(t, role) >= visibleHighlightDistance;
            for (const ContrastRule &rule : contrastRules) {
                if (rule.role == role || rule.against == role)
                    all = all
                          && measureContrast(t, rule)
                                 >= (enhanced ? target.enhanced(rule.kind) : neededFor(rule, target));
            }
            return all;
        };
        // Band ends are inclusive on both sides.
        const auto inside = [](const QList<LightnessBand> &bands, double L) {
            return std::any_of(bands.begin(), bands.end(),
                               [L](const LightnessBand &b) { return L >= b.from && L <= b.to; });
        };
        // 201 samples from 0 to 1 in steps of 0.005; each must fall inside a band exactly when the
        // direct check passes.
        for (int k = 0; k <= 200; ++k) {
            const double L = k / 200.0;
            QCOMPARE(inside(range.meets, L), reaches(L, false));
            QCOMPARE(inside(range.enhanced, L), reaches(L, true));
        }
        for (const LightnessBand &b : range.meets) {
            QVERIFY(b.from <= b.to);
            // Both ends of a band have to pass themselves.
            QVERIFY(reaches(b.from, false) && reaches(b.to, false));
            // Edges are tight: 0.002 outside a band must fail, except past lightness 0 or 1, where
            // there is nothing to test.
            if (b.from > 0)
                QVERIFY2(!reaches(b.from - 0.002, false), qPrintable(QString::number(b.from)));
            if (b.to < 1)
                QVERIFY2(!reaches(b.to + 0.002, false), qPrintable(QString::number(b.to)));
        }
    }

    void backgroundHasNoReadableLightness()
    {
        // Called for the background with chroma 0.1 and hue 200, and no alpha argument.
        const ReadableLightness range = ::readableLightness(lightTheme(), Role::Background, 0.1, 200);
        // A need of 0 and no bands is how the background is reported.
        QCOMPARE(range.needed, 0.0);
        QVERIFY(range.meets.isEmpty());
        QVERIFY(range.enhanced.isEmpty());
    }

    // Make Readable at a target: the verdict afterwards is clean, or the
    // summary names what remains and why; a second run changes nothing and
    // says readable only when it is.
    void makeReadableEndsCleanOrSaysWhatRemains_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("clean");
        // The summary fragment is checked only on rows with `clean` false.
        QTest::addColumn<QString>("says"); // in the summary when not clean
        const Theme light = lightTheme();
        const Theme dark = darkTheme();
        QTest::newRow("highlights equal to the background")
            << with(light, "Debugger Highlight=FFFFFF, Block Highlights=FFFFFF") << "aa" << true << "";
        QTest::newRow("debugger line a shade off black")
            << with(dark, "Code Editor Background=000000, Debugger Highlight=030303, Block Highlights=000000") << "aa"
            << true << "";
        QTest::newRow("numbers next to strings")
            << with(dark, "Integer Numbers=9ECE70, Floating Point Numbers=9ECE70") << "aa" << true << "";
        QTest::newRow("URLs like comments") << with(light, "URLs=5C5C5C") << "aa" << true << "";
        // No lightness of the strings stands apart from every grey beside
        // them: a little chroma does.
        QTest::newRow("apart only with chroma")
            << with(light, "Code Editor Background=F4F4F4, Keywords=69696B, Strings=6C6C6C, Integer Numbers=262626, "
                           "Floating Point Numbers=505050, Comments=1E1E1E, Debugger Highlight=DBDBDB, "
                           "Block Highlights=E0E0EA")
            << "aa" << true << "";
        QTest::newRow("AAA") << light << "aaa" << true << "";
        QTest::newRow("a typed ratio") << light << "6" << true << "";
        // The target keys cover a WCAG level, a bare ratio and two APCA Lc levels; each must be
        // accepted by fromKey.
        QTest::newRow("APCA Lc 60, dark") << dark << "apca60" << true << "";
        QTest::newRow("APCA Lc 75, dark") << dark << "apca75" << true << "";
        // Neither black (4.68) nor white (4.48) reaches 7 on #777777.
        QTest::newRow("AAA out of reach") << with(light, "Code Editor Background=777777, Debugger Highlight=999999, "
                                                         "Block Highlights=8A8A8A")
                                          << "aaa" << false << "reaches 7:1 on the background";
        // As in whatCannotBeSeparatedIsReported, but with pale grey highlights at A0A0A0.
        QTest::newRow("no room to tell apart")
            << with(light, "Code Editor Background=787878, Source Code=000000, Keywords=000000, Strings=000000, "
                           "Comments=000000, Integer Numbers=000000, Floating Point Numbers=000000, URLs=000000, "
                           "Debugger Highlight=A0A0A0, Block Highlights=A0A0A0, Code Editor Cursor Color=000000, "
                           "Autocomplete=000000, Matched Block Braces=000000, Unmatched Block Braces=FFFFFF")
            << "aa" << false << "still look alike";
    }
    // Whatever the target, the result is either clean or the summary says what is left, and a
    // second run changes nothing.
    void makeReadableEndsCleanOrSaysWhatRemains()
    {
        QFETCH(Theme, theme);
        QFETCH(QString, target);
        QFETCH(bool, clean);
        QFETCH(QString, says);
        // A key that fromKey rejects would be dereferenced here, so every row must hold a valid
        // key.
        const ReadabilityTarget aim = *ReadabilityTarget::fromKey(target);
        QVERIFY(!checkReadability(theme, aim).passes());
        const ReadableOutcome outcome = makeReadable(theme, aim);
        const ReadabilityReport after = checkReadability(outcome.theme, aim);
        // The outcome's own `readable` flag has to agree with a fresh check at the same target.
        QCOMPARE(outcome.readable, after.passes());
        QCOMPARE(after.passes(), clean);
        QCOMPARE(outcome.theme.color(Role::Background), theme.color(Role::Background));
        verifyChanges(theme, outcome.theme, outcome.changed, aim);
        // What remains is listed, each failure by its role.
        QCOMPARE(outcome.hidden.size(), qsizetype(after.hiddenHighlights()));
        QCOMPARE(outcome.stillAlike.size(), qsizetype(after.lookAlikePairs()));
        for (const ContrastCheck &c : after.contrast) {
            if (!c.passes)
                QVERIFY(outcome.unfixed.contains(c.against == Role::Background ? c.role : c.against));
        }
        if (clean) {
            QVERIFY2(!outcome.summary.contains(QLatin1String("Could not")), qPrintable(outcome.summary));
        } else {
            QVERIFY2(outcome.summary.contains(says), qPrintable(outcome.summary));
            QVERIFY(!outcome.summary.contains(QLatin1String("nothing to change")));
        }
        // Highlights moved to be seen stay on their side of the text and keep source code readable.
        for (const ColourChange &c : outcome.changed) {
            // A highlight moved so it can be seen must end at least visibleHighlightDistance away.
            if (c.movedFor(ChangeReason::Highlight))
                QVERIFY(highlightDistance(outcome.theme, c.role) >= visibleHighlightDistance);
            // Colours moved only to stand apart record which roles they were separated from. Their
            // hue may drift up to 10.5 degrees here, compared with 3 in the lightness-only tests.
            if (c.movedFor(ChangeReason::LookAlike) && !c.movedFor(ChangeReason::Contrast)) {
                const OkLch from = ColourScience::toOkLch(c.from);
                const OkLch to = ColourScience::toOkLch(c.to);
                QVERIFY(!c.apartFrom.isEmpty());
                if (ColourScience::hasHue(from) && to.C > 0.05)
                    QVERIFY2(ColourScience::hueDifference(from.h, to.h) <= 10.5, qPrintable(roleInfo(c.role).label));
            }
        }
        // Run again: nothing more to do, and it says readable only when it is.
        const ReadableOutcome again = makeReadable(outcome.theme, aim);
        QCOMPARE(again.theme, outcome.theme);
        QVERIFY(again.changed.isEmpty());
        QCOMPARE(again.summary.contains(QLatin1String("nothing to change")), clean);
    }

    // Same theme as the "apart only with chroma" row. Strings keeps its lightness and gains chroma
    // to stand apart from Keywords alone.
    void separatesWithChromaWhereLightnessCannot()
    {
        const Theme theme = with(lightTheme(), "Code Editor Background=F4F4F4, Keywords=69696B, Strings=6C6C6C, "
                                               "Integer Numbers=262626, Floating Point Numbers=505050, "
                                               "Comments=1E1E1E, Debugger Highlight=DBDBDB, Block Highlights=E0E0EA");
        const ReadableOutcome outcome = makeReadable(theme);
        QVERIFY(outcome.readable);
        const auto strings = std::find_if(outcome.changed.begin(), outcome.changed.end(),
                                          [](const ColourChange &c) { return c.role == Role::Strings; });
        // Strings must appear among the changes.
        QVERIFY(strings != outcome.changed.end());
        const OkLch from = ColourScience::toOkLch(theme.color(Role::Strings));
        const OkLch to = ColourScience::toOkLch(outcome.theme.color(Role::Strings));
        // Lightness stays within 0.01 of where it was, while chroma grows by more than 0.03.
        QVERIFY(qAbs(to.L - from.L) < 0.01);
        QVERIFY(to.C > from.C + 0.03);
        QVERIFY(strings->movedFor(ChangeReason::LookAlike));
        // `apartFrom` has to be exactly one role, Keywords.
        QCOMPARE(strings->apartFrom, QList<Role>{Role::Keywords});
    }

    // Fix at a target reaches that target's need, in its model.
    void fixAtATarget_data()
    {
        // Each row gives a target key, a theme and the role handed to fixRole.
        QTest::addColumn<QString>("target");
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<Role>("role");
        QTest::newRow("AAA") << "aaa" << lightTheme() << Role::Comments;
        QTest::newRow("a typed ratio") << "9" << lightTheme() << Role::Strings;
        QTest::newRow("APCA Lc 60") << "apca60" << darkTheme() << Role::Keywords;
        // With `role` Debugger, the failing check is the source code measured on that highlight,
        // not a check owned by the role.
        QTest::newRow("APCA Lc 75, a highlight's source")
            << "apca75" << with(darkTheme(), "Debugger Highlight=5A5A70") << Role::Debugger;
        // Block Highlights here is close to the dark background, so it fails as a hidden highlight
        // rather than on contrast.
        QTest::newRow("a hidden highlight") << "aa" << with(darkTheme(), "Block Highlights=1A1B26") << Role::Blocks;
    }
    void fixAtATarget()
    {
        QFETCH(QString, target);
        QFETCH(Theme, theme);
        QFETCH(Role, role);
        const ReadabilityTarget aim = *ReadabilityTarget::fromKey(target);
        // Precondition: either the role itself fails at this target, or the source's worst check
        // does, as in the highlight rows. worstCheckFor's result is dereferenced, so Source must
        // have at least one check.
        QVERIFY(checkReadability(theme, aim).fails(role)
                || !worstCheckFor(checkReadability(theme, aim), Role::Source)->passes);
        const FixOutcome outcome = fixRole(theme, role, aim);
        QVERIFY2(outcome.passes, qPrintable(outcome.message));
        const ReadabilityReport after = checkReadability(outcome.theme, aim);
        // The result at the target must no longer fail for the role; on failure the readable
        // summary is printed.
        QVERIFY2(!after.fails(role), qPrintable(readabilitySummary(after)));
        for (const ContrastCheck &c : after.contrast) {
            // Each contrast check that names the role, on either side, must reach its own need at
            // this target.
            if (c.role == role || c.against == role)
                QVERIFY(c.figure >= c.needed);
        }
        // Every row starts failing, so a fix that succeeds must have changed something.
        QVERIFY(!outcome.changes.isEmpty());
        verifyChanges(theme, outcome.theme, outcome.changes, aim);
    }

    void whatCannotBeSeparatedIsReported()
    {
        // On this mid grey only near-black text passes 4.5, with no room to
        // tell grey keywords from grey source code.
        const Theme theme = with(lightTheme(), "Code Editor Background=787878, Source Code=000000, Keywords=000000, "
                                               "Strings=000000, Comments=000000, Integer Numbers=000000, "
                                               "Floating Point Numbers=000000, URLs=000000, Debugger Highlight=787878, "
                                               "Block Highlights=787878, Code Editor Cursor Color=000000, "
                                               "Autocomplete=000000, Matched Block Braces=000000, "
                                               "Unmatched Block Braces=FFFFFF");
        // Every contrast check passes; the look-alikes make it unreadable.
        QCOMPARE(checkReadability(theme).failingContrast(), 0);
        // With no contrast failures, the fail can only come from the look-alikes.
        QVERIFY(!checkReadability(theme).passes());
        const ReadableOutcome outcome = makeReadable(theme);
        // Some pairs remain alike after the fix, and the outcome admits it is not readable.
        QVERIFY(!outcome.stillAlike.isEmpty());
        QVERIFY(!outcome.readable);
        // Whatever the fix tried, it did not break any contrast check.
        QCOMPARE(checkReadability(outcome.theme).failingContrast(), 0);
        QVERIFY(!checkReadability(outcome.theme).passes());
        // Each remaining pair is named in the summary, first role then second, in the "still look
        // alike" wording.
        for (const RolePair &p : outcome.stillAlike)
            QVERIFY(outcome.summary.contains(QStringLiteral("%1 and %2 still look alike")
                                                 .arg(roleInfo(p.first).label, roleInfo(p.second).label)));
        QVERIFY(!outcome.summary.contains(QLatin1String("nothing to change")));
        // Source Code is left at black here.
        QCOMPARE(outcome.theme.color(Role::Source), theme.color(Role::Source));
    }
};

// Runs the tests without creating a QApplication; the generated .moc is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestReadableFix)
#include "tst_readablefix.moc"
