/*
 * Tests checkReadability, which turns a Theme into a ReadabilityReport of contrast checks,
 * look-alike pairs under each simulated vision, and highlight visibility. It also tests the
 * summary, level and target helpers built on that report. Most cases start from a theme that
 * passes everything and change a few roles by label, so each row isolates one effect. Contrast
 * figures are compared as two-decimal text. Targets pick the contrast model and thresholds, and a
 * last test reads each theme file in the resources folder and holds it to the same rules.
 */
#include "model/readability.h"
#include "themefixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using ColourScience::Vision;

namespace {

// Eight digits carry alpha in the low byte; six digits leave alpha at Color::rgb's default.
Color hex(QStringView digits)
{
    const uint value = digits.toUInt(nullptr, 16);
    return digits.size() == 8 ? Color::rgb(quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value))
                              : Color::rgb(quint8(value >> 16), quint8(value >> 8), quint8(value));
}

// Looks a role up by its display label. An unknown label stops the whole run through qFatal, so a
// typo in test data cannot pass silently.
Role roleNamed(QStringView label)
{
    for (const RoleInfo &info : roleTable) {
        if (info.label == label)
            return info.role;
    }
    qFatal("no role labelled %s", qPrintable(label.toString()));
}

// Dark text on white that passes every check, with no look-alikes under any
// vision; integers and floats share a colour on purpose.
Theme passingTheme()
{
    Theme t;
    t.name = QStringLiteral("Passing");
    // Indexed by each role's enum value, so the entries must follow the enumerators' order and
    // number exactly roleCount.
    const char *colours[roleCount] = {"0000C0", "A0301A", "206020", "206020", "000000", "5A5A5A", "8A8A8A",
                                      "FFFFFF", "000000", "3070C0", "E02000", "FFF0A0", "0050A0", "D8E8FF"};
    for (const RoleInfo &info : roleTable)
        t.setColor(info.role, hex(QString::fromLatin1(colours[size_t(info.role)])));
    return t;
}

// The passing theme with some colours changed: "Comments=B5B5B5, URLs=C0C0C0",
// by role label.
Theme passingThemeWith(const QString &changes)
{
    Theme t = passingTheme();
    // Empty changes, as in several rows, leave the passing theme as it is. Each change splits at
    // its last '=', and the label is trimmed, so a space after a comma is harmless.
    for (const QString &change : changes.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = change.lastIndexOf(u'=');
        t.setColor(roleNamed(QStringView(change).left(eq).trimmed()), hex(QStringView(change).mid(eq + 1)));
    }
    return t;
}

QString twoDecimals(double v)
{
    return QString::number(v, 'f', 2);
}

QStringList failing(const ReadabilityReport &report)
{
    QStringList out;
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes)
            out << QStringLiteral("%1/%2 %3").arg(roleInfo(c.role).label, roleInfo(c.against).label,
                                                   twoDecimals(c.ratio));
    }
    return out;
}

QStringList lookAlikeTexts(const ReadabilityReport &report)
{
    QStringList out;
    for (const LookAlike &l : report.lookAlikes)
        out << lookAlikeText(l);
    return out;
}

// The colours of a theme file in the writer's layout, one pref line each.
Theme readColours(const QString &path)
{
    // Anchored with MultilineOption, so each pref line must match whole; only upper-case
    // eight-digit colours count.
    static const QRegularExpression line(QStringLiteral("^<pref name=\"([^\"]+)\" color=\"([0-9A-F]{8})\" />$"),
                                         QRegularExpression::MultilineOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Theme t;
    t.name = path;
    int found = 0;
    // Each match whose name equals a role's preference name sets that role and adds one to the
    // count.
    for (auto it = line.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const RoleInfo &info : roleTable) {
            if (info.prefName == m.capturedView(1)) {
                t.setColor(info.role, hex(m.capturedView(2)));
                ++found;
            }
        }
    }
    // The name is cleared unless exactly roleCount matches were found, and builtInThemesPass
    // reports a cleared name as a bad file.
    if (found != roleCount)
        t.name.clear();
    return t;
}

} // namespace

class TestReadability : public QObject
{
    Q_OBJECT
private slots:
    void passingThemePassesEverything()
    {
        const ReadabilityReport report = checkReadability(passingTheme());
        QVERIFY(report.passes());
        QCOMPARE(report.failingContrast(), 0);
        QCOMPARE(report.failingColours(), 0);
        QVERIFY(report.lookAlikes.isEmpty());
        QCOMPARE(report.hiddenHighlights(), 0);
        QCOMPARE(readabilitySummary(report), QStringLiteral("All colours pass WCAG AA"));
    }

    void checksComeInAStableOrder()
    {
        // A batch check prints them and writes their preference names in this order.
        QStringList order;
        for (const ContrastCheck &c : checkReadability(passingTheme()).contrast)
            order << roleInfo(c.role).prefName + QLatin1String(" on ") + roleInfo(c.against).prefName;
        // Eleven foreground roles are checked on the background, then source code on each of the
        // two highlight colours, thirteen checks in all. The background and the highlights are
        // never the foreground of a check.
        const QStringList expected = {
            "Code Editor Keywords Color on Code Editor Background",
            "Code Editor Strings Color on Code Editor Background",
            "Code Editor Numbers Color on Code Editor Background",
            "Code Editor Floating Point Numbers Color on Code Editor Background",
            "Code Editor Source Code Color on Code Editor Background",
            "Code Editor Comments Color on Code Editor Background",
            "Code Editor Autocomplete Color on Code Editor Background",
            "Code Editor Cursor Color on Code Editor Background",
            "Matched Indent Brace Color on Code Editor Background",
            "Unmatched Indent Brace Color on Code Editor Background",
            "Code Editor URL Color on Code Editor Background",
            "Code Editor Source Code Color on Debugger Highlight Color",
            "Code Editor Source Code Color on Code Editor Source Matching Color",
        };
        QCOMPARE(order, expected);
    }

    void contrastFailure_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("textFails");
        // Each row breaks exactly one check. Text roles report below AA; the cursor is a hint and
        // reports below 3:1. A highlight failure is charged to source code drawn on the highlight,
        // not to the highlight itself.
        QTest::newRow("comment at 2:1") << "Comments=B5B5B5" << "Comments/Code Editor Background 2.05"
                                        << Role::Comments << "1 colour below AA" << true;
        // Opaque, 0000C0 has 11.92:1; half transparent it is a pale blue.
        QTest::newRow("translucent keyword") << "Keywords=0000C080" << "Keywords/Code Editor Background 3.45"
                                             << Role::Keywords << "1 colour below AA" << true;
        QTest::newRow("faint cursor") << "Code Editor Cursor Color=D0D0D0"
                                      << "Code Editor Cursor Color/Code Editor Background 1.54" << Role::Cursor
                                      << "1 colour below 3:1" << false;
        QTest::newRow("dark debugger line") << "Debugger Highlight=404040"
                                            << "Source Code/Debugger Highlight 2.03" << Role::Source
                                            << "1 colour below AA" << true;
        QTest::newRow("mid-grey block highlight") << "Block Highlights=707070"
                                                  << "Source Code/Block Highlights 4.24" << Role::Source
                                                  << "1 colour below AA" << true;
    }
    void contrastFailure()
    {
        QFETCH(QString, changes);
        QFETCH(QString, failure);
        QFETCH(Role, role);
        QFETCH(QString, summary);
        QFETCH(bool, textFails);
        const ReadabilityReport report = checkReadability(passingThemeWith(changes));
        QCOMPARE(failing(report), QStringList{failure});
        QVERIFY(!report.passes());
        QCOMPARE(report.failingContrast(), 1);
        QCOMPARE(readabilitySummary(report), summary);
        // worstCheckFor returns the role's weakest check, and its kind tells text from hint.
        QCOMPARE(worstCheckFor(report, role)->kind == NeedKind::Text, textFails);
        QVERIFY(report.fails(role));
        const std::optional<ContrastCheck> worst = worstCheckFor(report, role);
        QVERIFY(worst);
        QVERIFY(!worst->passes);
        QCOMPARE(contrastLevel(*worst, report.target), ContrastLevel::Fails);
    }

    void highlightsAndTranslucentColoursAreSeenOverTheBackground_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Role>("against");
        QTest::addColumn<QString>("ratio");
        // Dark grey at half transparency over white is mid grey; black on it is readable.
        QTest::newRow("translucent debugger") << "Debugger Highlight=40404080" << Role::Source << Role::Debugger
                                              << "8.03";
        // The editor paints its background opaque whatever its alpha byte says.
        QTest::newRow("translucent background") << "Code Editor Background=FFFFFF80" << Role::Source
                                                << Role::Background << "21.00";
        // Alpha 40 is a quarter transparent, so the strings fall from 7.16:1 when opaque to
        // 4.21:1.
        QTest::newRow("slightly translucent strings") << "Strings=A0301A40" << Role::Strings << Role::Background
                                                      << "4.21";
    }
    void highlightsAndTranslucentColoursAreSeenOverTheBackground()
    {
        QFETCH(QString, changes);
        QFETCH(Role, role);
        QFETCH(Role, against);
        QFETCH(QString, ratio);
        const ReadabilityReport report = checkReadability(passingThemeWith(changes));
        // Finds the check for this exact foreground and background pair.
        const auto check = std::find_if(report.contrast.begin(), report.contrast.end(),
                                        [&](const ContrastCheck &c) { return c.role == role && c.against == against; });
        QVERIFY(check != report.contrast.end());
        QCOMPARE(twoDecimals(check->ratio), ratio);
    }

    void levels_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<ContrastLevel>("level");
        QTest::addColumn<QString>("key");
        // Text reaches AAA at 7:1 and AA at 4.5:1, and hints pass at 3:1. The keys differ by kind:
        // text uses AAA and AA, hints use passes and enhanced.
        QTest::newRow("keywords 11.92") << Role::Keywords << ContrastLevel::Enhanced << "AAA";
        QTest::newRow("strings 7.16") << Role::Strings << ContrastLevel::Enhanced << "AAA";
        QTest::newRow("comments 6.90") << Role::Comments << ContrastLevel::Passes << "AA";
        QTest::newRow("autocomplete 3.45") << Role::Autocomplete << ContrastLevel::Passes << "passes";
        // Hints turn green at 4.5:1, as text at 7.
        QTest::newRow("unmatched 4.80") << Role::Unmatched << ContrastLevel::Enhanced << "enhanced";
    }
    void levels()
    {
        QFETCH(Role, role);
        QFETCH(ContrastLevel, level);
        QFETCH(QString, key);
        const ReadabilityReport report = checkReadability(passingTheme());
        const std::optional<ContrastCheck> check = worstCheckFor(report, role);
        QVERIFY(check);
        QCOMPARE(contrastLevel(*check, report.target), level);
        QCOMPARE(QString(contrastLevelKey(*check, report.target)), key);
    }

    void worstCheckOfSourceIsItsDarkestHighlight()
    {
        // Source passes on the background (21:1) and on the debugger line, not on the blocks.
        const ReadabilityReport report = checkReadability(passingThemeWith(QStringLiteral("Block Highlights=707070")));
        // worstCheckFor picks the lowest ratio among a role's checks, here source on the blocks at
        // 4.24.
        const std::optional<ContrastCheck> worst = worstCheckFor(report, Role::Source);
        QVERIFY(worst);
        QCOMPARE(worst->against, Role::Blocks);
        QCOMPARE(twoDecimals(worst->ratio), QStringLiteral("4.24"));
        // The background and the highlights are never a check's foreground, so they have no worst
        // check; each highlight has a highlight check instead.
        for (Role r : {Role::Background, Role::Debugger, Role::Blocks})
            QVERIFY(!worstCheckFor(report, r));
        // A highlight's own badge is its distance from the background.
        for (Role r : {Role::Debugger, Role::Blocks})
            QVERIFY(highlightCheckFor(report, r));
        QVERIFY(!highlightCheckFor(report, Role::Source));
    }

    void summary_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("failingChecks");
        QTest::addColumn<QString>("summary");
        // Two faint text colours, and too like each other: comments hold URLs.
        QTest::newRow("two text colours")
            << "Comments=B5B5B5, URLs=C0C0C0" << 2 << "2 colours below AA, 1 look-alike pair";
        // Grey source fails on the background and both highlights: one colour.
        QTest::newRow("one colour, three checks") << "Source Code=808080" << 3 << "1 colour below AA";
        // Nearly transparent braces vanish into the background and into each other.
        QTest::newRow("vanishing braces") << "Matched Block Braces=3070C0F0, Unmatched Block Braces=E02000F0" << 2
                                          << "2 colours below 3:1, 1 look-alike pair";
        // Comments fail as text and the cursor fails as a hint. Keywords take the strings colour,
        // which adds one pair without failing any contrast.
        QTest::newRow("both kinds") << "Comments=B5B5B5, Code Editor Cursor Color=D0D0D0, Keywords=A0301A" << 2
                                    << "1 colour below AA, 1 colour below 3:1, 1 look-alike pair";
        // Keywords, strings and source now share one colour, and three equal colours make three
        // pairs: keywords with strings, keywords with source, and strings with source.
        QTest::newRow("three pairs") << "Keywords=A0301A, Source Code=A0301A" << 0 << "3 look-alike pairs";
        // A hidden highlight fails no contrast check but is still counted in the summary.
        QTest::newRow("hidden debugger line")
            << "Debugger Highlight=FFFFFF" << 0 << "1 highlight too close to the background";
        // Contrast passes, and the deuteranopia pair is reported as a warning after the semicolon.
        QTest::newRow("alike only with deuteranopia")
            << "Keywords=086008, Strings=803018, Integer Numbers=7A2E9E, Floating Point Numbers=7A2E9E" << 0
            << "All colours pass WCAG AA; 1 pair alike with colour blindness";
    }
    void summary()
    {
        QFETCH(QString, changes);
        QFETCH(int, failingChecks);
        QFETCH(QString, summary);
        const ReadabilityReport report = checkReadability(passingThemeWith(changes));
        QCOMPARE(report.failingContrast(), failingChecks);
        QCOMPARE(readabilitySummary(report), summary);
    }

    void lookAlikes_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QStringList>("texts");
        // Identical colours look alike under normal vision and under each simulation, giving four
        // lines for one pair.
        QTest::newRow("keywords equal to strings")
            << "Keywords=A0301A"
            << QStringList{"Keywords and Strings look alike", "Keywords and Strings look alike with protanopia",
                           "Keywords and Strings look alike with deuteranopia",
                           "Keywords and Strings look alike with tritanopia"};
        // Dark green and brick red: far apart (0.20), but one brownish olive without green cones.
        // Numbers purple: the passing theme's green ones are like green keywords.
        QTest::newRow("alike only with deuteranopia")
            << "Keywords=086008, Strings=803018, Integer Numbers=7A2E9E, Floating Point Numbers=7A2E9E"
            << QStringList{"Keywords and Strings look alike with deuteranopia"};
        // The two number roles may share a colour without being reported as a pair.
        QTest::newRow("integers and floats are not a pair")
            << "Integer Numbers=7A2E9E, Floating Point Numbers=7A2E9E" << QStringList();
        QTest::newRow("numbers next to strings")
            << "Integer Numbers=A2331D"
            << QStringList{"Integer Numbers and Strings look alike",
                           "Integer Numbers and Strings look alike with protanopia",
                           "Integer Numbers and Strings look alike with deuteranopia",
                           "Integer Numbers and Strings look alike with tritanopia"};
        QTest::newRow("floats next to keywords")
            << "Floating Point Numbers=0404C4"
            << QStringList{"Floating Point Numbers and Keywords look alike",
                           "Floating Point Numbers and Keywords look alike with protanopia",
                           "Floating Point Numbers and Keywords look alike with deuteranopia",
                           "Floating Point Numbers and Keywords look alike with tritanopia"};
        QTest::newRow("URLs next to comments")
            << "URLs=5C5C5C"
            << QStringList{"URLs and Comments look alike",
                           "URLs and Comments look alike with protanopia",
                           "URLs and Comments look alike with deuteranopia",
                           "URLs and Comments look alike with tritanopia"};
        QTest::newRow("source and integers are")
            << "Integer Numbers=000000"
            << QStringList{"Integer Numbers and Source Code look alike",
                           "Integer Numbers and Source Code look alike with protanopia",
                           "Integer Numbers and Source Code look alike with deuteranopia",
                           "Integer Numbers and Source Code look alike with tritanopia"};
    }
    void lookAlikes()
    {
        QFETCH(QString, changes);
        QFETCH(QStringList, texts);
        const ReadabilityReport report = checkReadability(passingThemeWith(changes));
        QCOMPARE(lookAlikeTexts(report), texts);
        // However many visions flag it, one pair counts once, either as a look-alike pair or as a
        // warning pair.
        QCOMPARE(report.lookAlikePairs() + report.warningPairs(), texts.isEmpty() ? 0 : 1);
        for (const LookAlike &l : report.lookAlikes)
            QVERIFY(l.distance < lookAlikeDistance);
        // Two colours no one can tell apart are unreadable; under a simulation it is a warning.
        QCOMPARE(report.passes(), !report.hasLookAlike(Vision::Normal));
        QCOMPARE(report.lookAlikePairs(), report.hasLookAlike(Vision::Normal) ? 1 : 0);
    }

    void lookAlikeDistanceIsMeasuredAfterSimulation()
    {
        // Green keywords against red strings: the numbers are made purple so only this pair is
        // close.
        const ReadabilityReport report = checkReadability(passingThemeWith(
            QStringLiteral("Keywords=086008, Strings=803018, Integer Numbers=7A2E9E, Floating Point Numbers=7A2E9E")));
        QCOMPARE(report.lookAlikes.size(), 1);
        QCOMPARE(report.lookAlikes.at(0).vision, Vision::Deuteranopia);
        QVERIFY(report.hasLookAlike(Vision::Deuteranopia));
        QVERIFY(!report.hasLookAlike(Vision::Normal));
        const double seen = ColourScience::seenDistance(ColourScience::simulate(hex(u"086008"), Vision::Deuteranopia),
                                                        ColourScience::simulate(hex(u"803018"), Vision::Deuteranopia));
        // The recorded distance is seenDistance of the two simulated colours, not the distance
        // between the originals.
        QCOMPARE(report.lookAlikes.at(0).distance, seen);
        QVERIFY(ColourScience::okLabDistance(hex(u"086008"), hex(u"803018")) > 0.2);
    }

    void hiddenHighlights_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("both visible") << "" << QStringList();
        QTest::newRow("debugger equal to the background")
            << "Debugger Highlight=FFFFFF" << QStringList{"Debugger Highlight"};
        // #F8F8F8 is 0.023 off white: seen by few.
        QTest::newRow("block highlight a shade off") << "Block Highlights=F8F8F8" << QStringList{"Block Highlights"};
        // Alpha FF lets the background show through completely, so the highlight cannot be seen.
        QTest::newRow("fully transparent debugger")
            << "Debugger Highlight=000000FF" << QStringList{"Debugger Highlight"};
        // On a black background, 030303 is still too close, so both highlights are hidden; they
        // are listed in report order.
        QTest::newRow("both on a dark background") << "Code Editor Background=000000, Debugger Highlight=030303, "
                                                      "Block Highlights=000000"
                                                   << QStringList{"Debugger Highlight", "Block Highlights"};
    }
    void hiddenHighlights()
    {
        QFETCH(QString, changes);
        QFETCH(QStringList, hidden);
        const ReadabilityReport report = checkReadability(passingThemeWith(changes));
        QStringList found;
        for (const HighlightCheck &h : report.highlights) {
            // A highlight passes exactly when its distance reaches visibleHighlightDistance.
            QCOMPARE(h.passes, h.distance >= visibleHighlightDistance);
            if (!h.passes)
                found << roleInfo(h.role).label;
        }
        QCOMPARE(found, hidden);
        QCOMPARE(report.hiddenHighlights(), int(hidden.size()));
        // Every row either passes or has a hidden highlight that explains the failure.
        QCOMPARE(report.passes() || !hidden.isEmpty(), true);
        if (!hidden.isEmpty()) {
            // A hidden highlight is a failure, whatever the contrast says.
            QVERIFY(!report.passes());
            QVERIFY(readabilitySummary(report).contains(QLatin1String("too close to the background")));
            QVERIFY(report.fails(roleNamed(hidden.first())));
        }
    }

    // One theme measured at each target: the needs, the model's figures,
    // and the verdict. APCA is stricter than WCAG 2 on a dark background.
    void targets_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<double>("textNeed");
        QTest::addColumn<double>("hintNeed");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("summary");
        // Comments at 6.90:1, autocomplete 3.45:1, the braces 4.99:1 and 4.80:1.
        QTest::newRow("AA") << "aa" << false << "" << 4.5 << 3.0 << true << "All colours pass WCAG AA";
        // Under AAA, comments at 6.90 fall short of 7, and autocomplete at 3.45 falls short of the
        // 4.5 hint need.
        QTest::newRow("AAA") << "aaa" << false << "" << 7.0 << 4.5 << false
                             << "1 colour below AAA, 1 colour below 4.5:1";
        QTest::newRow("AAA, comments darker") << "aaa" << false << "Comments=4A4A4A, Autocomplete=707070" << 7.0 << 4.5
                                              << true << "All colours pass WCAG AAA";
        // A typed 6 needs 6 for text and 4 for hints, so comments at 6.90 pass and autocomplete at
        // 3.45 does not.
        QTest::newRow("a typed ratio") << "6" << false << "" << 6.0 << 4.0 << false << "1 colour below 4:1";
        // 3.5 sets the text need below AA, while the hint need stays at 3, so everything passes.
        QTest::newRow("a typed ratio, low")
            << "3.5" << false << "" << 3.5 << 3.0 << true << "All colours pass WCAG 3.5:1";
        QTest::newRow("APCA Lc 60, light")
            << "apca60" << false << "" << 60.0 << 45.0 << true << "All colours pass APCA Lc 60";
        // Keywords at 6.79:1 pass AA, but reach only Lc 51.
        QTest::newRow("AA, dark") << "aa" << true << "" << 4.5 << 3.0 << true
                                  << "All colours pass WCAG AA; 2 pairs alike with colour blindness";
        QTest::newRow("APCA Lc 60, dark") << "apca60" << true << "" << 60.0 << 45.0 << false
                                          << "2 colours below Lc 60, 3 colours below Lc 45; "
                                             "2 pairs alike with colour blindness";
        // The upper-case APCA75 is accepted as well.
        QTest::newRow("APCA Lc 75, dark") << "APCA75" << true << "" << 75.0 << 60.0 << false
                                          << "6 colours below Lc 75, 3 colours below Lc 60; "
                                             "2 pairs alike with colour blindness";
    }
    void targets()
    {
        QFETCH(QString, key);
        QFETCH(bool, dark);
        QFETCH(QString, changes);
        QFETCH(double, textNeed);
        QFETCH(double, hintNeed);
        QFETCH(bool, passes);
        QFETCH(QString, summary);
        const std::optional<ReadabilityTarget> target = ReadabilityTarget::fromKey(key);
        QVERIFY(target);
        QCOMPARE(target->need(NeedKind::Text), textNeed);
        QCOMPARE(target->need(NeedKind::Hint), hintNeed);
        // key() must produce a key that fromKey turns back into an equal target.
        QCOMPARE(ReadabilityTarget::fromKey(target->key()), target);
        const Theme theme = dark ? Fixtures::with(Fixtures::darkTheme(), changes) : passingThemeWith(changes);
        const ReadabilityReport report = checkReadability(theme, *target);
        QCOMPARE(report.target, *target);
        for (const ContrastCheck &c : report.contrast) {
            const ContrastRule rule{c.role, c.against, c.kind};
            // needed follows the check's kind. figure is measured in the target's model, while
            // ratio comes from measureContrast's default, whatever the target.
            QCOMPARE(c.needed, c.kind == NeedKind::Text ? textNeed : hintNeed);
            QCOMPARE(c.figure, measureContrast(theme, rule, target->model()));
            QCOMPARE(c.ratio, measureContrast(theme, rule));
            // A check passes exactly when its figure is at least what it needs.
            QCOMPARE(c.passes, c.figure >= c.needed);
        }
        QCOMPARE(report.passes(), passes);
        QCOMPARE(readabilitySummary(report), summary);
    }

    void targetKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("figure"); // 8.2:1, or Lc -56.41
        // Fixed keys are read without regard to case, and a number, with or without :1, sets a
        // WCAG ratio.
        QTest::newRow("aa") << "aa"
                            << "WCAG AA"
                            << "8.2";
        QTest::newRow("aaa") << "AAA"
                             << "WCAG AAA"
                             << "8.2";
        QTest::newRow("ratio") << "5.5"
                               << "WCAG 5.5:1"
                               << "8.2";
        QTest::newRow("ratio with :1") << "5:1"
                                       << "WCAG 5:1"
                                       << "8.2";
        QTest::newRow("apca60") << "apca60"
                                << "APCA Lc 60"
                                << "Lc 56";
        QTest::newRow("apca75") << "apca75"
                                << "APCA Lc 75"
                                << "Lc 56";
        // Typed ratios outside the accepted range, such as 2.5 and 22, give no target, and neither
        // does an unknown word.
        QTest::newRow("too low") << "2.5"
                                 << ""
                                 << "";
        QTest::newRow("too high") << "22"
                                  << ""
                                  << "";
        QTest::newRow("unknown") << "aaaa"
                                 << ""
                                 << "";
    }
    void targetKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, figure);
        const std::optional<ReadabilityTarget> target = ReadabilityTarget::fromKey(key);
        QCOMPARE(bool(target), !label.isEmpty());
        if (!target)
            return;
        QCOMPARE(target->label(), label);
        // Midnight's keywords: 8.2:1 by WCAG 2, Lc -56 by APCA.
        const ContrastCheck c = *worstCheckFor(
            checkReadability(passingThemeWith(QStringLiteral("Code Editor Background=0B1020, Keywords=82AAFF")),
                             *target),
            Role::Keywords);
        // figureText shows a WCAG figure to one decimal and an APCA figure as a whole Lc number,
        // here 8.2 and Lc 56.
        QCOMPARE(target->figureText(c.figure), figure);
    }

    void builtInThemesPass()
    {
        // The themes the program ships are held to its own rules, as tools/art/make_themes.py checks them.
        const QDir folder(QStringLiteral(DIRAVIZI_SOURCE_RESOURCES "/themes"));
        const QStringList files = folder.entryList({QStringLiteral("*.xojo_theme")}, QDir::Files);
        // Without this check, an empty folder would pass without testing anything.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const Theme theme = readColours(folder.filePath(file));
            // A cleared name means readColours did not find every role exactly once.
            QVERIFY2(!theme.name.isEmpty(), qPrintable(file + QLatin1String(": not fourteen colours")));
            const ReadabilityReport report = checkReadability(theme);
            // On failure, the message names the file and lists its failing checks.
            QVERIFY2(report.passes(), qPrintable(file + QLatin1String(": ") + failing(report).join(u", ")));
            // Look-alikes under normal vision are rejected, while warnings under simulated vision
            // are allowed.
            QVERIFY2(!report.hasLookAlike(Vision::Normal), qPrintable(file + QLatin1String(": ")
                                                                     + lookAlikeTexts(report).join(u", ")));
        }
    }
};

QTEST_APPLESS_MAIN(TestReadability)
#include "tst_readability.moc"
