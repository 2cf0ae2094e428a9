/*
 * Tests the swatch panel's colour editor through the whole window. Each test makes a Setup, which
 * stores readable light colours into Beta (library row 2, after the default theme and Alpha),
 * selects Beta, aims the editor at Keywords and records Beta's bytes and values. Gestures on the
 * channel tracks are fed as synthetic mouse events and auto-repeated key presses. shownProblem
 * checks that every place showing Keywords agrees on one colour, and untouched checks that nothing
 * was written or recorded. The tests cover live steps that write nothing, one history step per
 * finished gesture, Escape and round trips, another program's edits mid-drag, key steps,
 * out-of-gamut chroma, readability marks, selection and the read-only built-in theme.
 */
#include "windowfixture.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "model/readablefix.h"
#include "ui/common/qtcolor.h"
#include "ui/swatches/coloureditor.h"
#include "ui/swatches/colourtrack.h"
#include "ui/swatches/swatch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <cstdio>

// Role is registered so it can be a column of QTest data tables, as in lightnessMarks_data.
Q_DECLARE_METATYPE(Role)

using Channel = ColourEditor::Channel;
using ColourScience::OkLch;

namespace {

// Beta's file in the library folder, compared byte for byte to prove nothing was written.
const QString betaFile = QStringLiteral("Beta.xojo_theme");

// Dark text on white, each colour readable, Beta's.
Theme lightValues(Theme t)
{
    const auto set = [&t](Role role, quint32 rgb) { t.setColor(role, Color::fromPacked(rgb)); };
    set(Role::Background, 0xFFFFFF);
    set(Role::Keywords, 0x1F4FB0);
    set(Role::Strings, 0x8A2A00);
    set(Role::Integers, 0x006A4E);
    set(Role::Floats, 0x006A4E);
    set(Role::Source, 0x202020);
    set(Role::Comments, 0x5F6B5F);
    set(Role::Autocomplete, 0x808080);
    set(Role::Cursor, 0x000000);
    set(Role::Matched, 0x707070);
    set(Role::Unmatched, 0xC00000);
    set(Role::Debugger, 0xE8E8E8);
    set(Role::Urls, 0x0000EE);
    set(Role::Blocks, 0xD8E8FF);
    // Only the listed roles change; Beta's name, font and size stay as the fixture wrote them.
    return t;
}

// The window on Beta, with readable colours, Keywords in the editor.
struct Setup
{
    Setup()
    {
        // Row 2 is Beta: row 0 is the default theme, and the fixture's themes follow in order.
        if (!env.library.setValues(2, lightValues(env.library.at(2))))
            qFatal("cannot store the test theme");
        env.clickRow(2);
        env.swatches()->highlightRole(Role::Keywords);
        // The baseline is recorded after the readable colours are stored, so untouched compares
        // against them, not against the fixture's generated colours.
        startBytes = env.read(betaFile);
        start = env.library.at(2);
    }

    ColourEditor *editor() const { return env.find<ColourEditor>("colourEditor"); }
    ColourTrack *track(Channel c) const { return editor()->track(c); }
    // The point sits halfway down the track, at the x the track gives for the value.
    QPoint at(Channel c, double value) const { return QPoint(track(c)->xOf(value), track(c)->height() / 2); }

    void mouse(Channel c, QEvent::Type type, QPoint where)
    {
        QWidget *w = track(c);
        // A press carries Left as both button and held buttons, a move carries no button but Left
        // held, and a release carries Left with nothing held. Moves therefore arrive as a drag.
        QMouseEvent event(type, where, w->mapToGlobal(where), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // A key held down: its first press, then presses the system repeats.
    void hold(Channel c, Qt::Key key, int repeats)
    {
        QTest::keyPress(track(c), key);
        for (int i = 0; i < repeats; ++i) {
            // The last argument marks each press as auto-repeated, with no release between
            // presses, as when a key is held down.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(track(c), &repeat);
        }
    }

    // The colour the editor gives at lightness L, from Keywords' chroma and hue.
    Color keywordsAt(double L) const
    {
        // Only lightness varies; chroma and hue stay Keywords' starting ones.
        const OkLch lch = ColourScience::toOkLch(start.color(Role::Keywords));
        return ColourScience::fromOkLch({L, lch.C, lch.h});
    }

    // Everything the window shows of Keywords is this colour.
    QString shownProblem(Color c)
    {
        QTextCursor cursor(env.preview()->document());
        // A cursor's char format is that of the character before it, so one past the token's start
        // reads the token's first character.
        cursor.setPosition(CodePreview::positionOf(Role::Keywords) + 1);
        // The expected badge text is the first contrast rule's ratio on the shown theme, to one
        // decimal.
        const ContrastRule rule = contrastRules[0];
        const QString ratio = QString::number(measureContrast(env.shownTheme(), rule), 'f', 1);
        // Checks run in order and return the name of the first place that disagrees; an empty
        // string means all agree, so a failing QCOMPARE names the place.
        if (env.shownTheme().color(Role::Keywords) != c)
            return QStringLiteral("shown theme");
        if (env.swatches()->swatch(Role::Keywords)->color() != c)
            return QStringLiteral("swatch");
        if (cursor.charFormat().foreground().color() != toQColor(c))
            return QStringLiteral("preview");
        if (env.swatches()->badge(Role::Keywords)->text() != ratio)
            return QStringLiteral("badge");
        if (editor()->valueField()->text() != UserColor::toText(c))
            return QStringLiteral("value field");
        return QString();
    }
    // Nothing written, nothing in the history.
    bool untouched() const
    {
        // All three must hold: Beta's bytes, its library values and an empty undo history.
        return env.read(betaFile) == startBytes && env.library.at(2) == start && !env.editor.canUndo();
    }

    // env comes first among the members, so it is built before the constructor body reads from it.
    WindowFixture env;
    QByteArray startBytes;
    Theme start;
};

} // namespace

// Every test builds its own Setup, so each starts from a fresh library, window and history.
class TestColourEditor : public QObject
{
    Q_OBJECT
private slots:
    // Every step shows the colour everywhere and writes nothing; letting go
    // writes it once, as one step of the history.
    void gestureWritesOnce_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("drag") << true;
        QTest::newRow("held arrow key") << false;
    }
    void gestureWritesOnce()
    {
        QFETCH(bool, byMouse);
        Setup s;
        QSignalSpy writes(&s.env.library, &ThemeLibrary::themeChanged);
        const double L0 = s.track(Channel::Lightness)->value();
        // The track opens at Keywords' own lightness.
        QCOMPARE(L0, ColourScience::toOkLch(s.start.color(Role::Keywords)).L);
        Color last;
        if (byMouse) {
            // The press lands at 0.2, then the drag moves to 0.35 and back to 0.3.
            for (double L : {0.2, 0.35, 0.3}) {
                const QPoint where = s.at(Channel::Lightness, L);
                s.mouse(Channel::Lightness, L == 0.2 ? QEvent::MouseButtonPress : QEvent::MouseMove, where);
                // The value is read back from the pixel, because x positions are whole pixels and
                // the track's value may differ slightly from the L asked for.
                last = s.keywordsAt(s.track(Channel::Lightness)->valueAt(where.x()));
                QVERIFY(last != s.start.color(Role::Keywords));
                QCOMPARE(s.shownProblem(last), QString());
                QVERIFY(s.untouched());
                QVERIFY(s.editor()->inGesture());
            }
        } else {
            s.track(Channel::Lightness)->setFocus();
            // One press plus 7 repeats are 8 arrow steps of 0.01 each, so lightness ends at L0 -
            // 0.08.
            s.hold(Channel::Lightness, Qt::Key_Down, 7);
            last = s.keywordsAt(L0 - 0.08);
            QCOMPARE(s.track(Channel::Lightness)->value(), L0 - 0.08);
            QCOMPARE(s.shownProblem(last), QString());
            QVERIFY(s.untouched());
        }
        // The library reported no change during the whole gesture.
        QCOMPARE(writes.size(), 0);

        if (byMouse)
            s.mouse(Channel::Lightness, QEvent::MouseButtonRelease, s.at(Channel::Lightness, 0.3));
        else
            QTest::keyRelease(s.track(Channel::Lightness), Qt::Key_Down);
        QVERIFY(!s.editor()->inGesture());
        QCOMPARE(writes.size(), 1);
        QCOMPARE(s.env.library.at(2).color(Role::Keywords), last);
        // Parsing the file back yields the library's colours, so the write reached the disk.
        QCOMPARE(ThemeFormat::parse(s.env.read(betaFile), Theme::defaults()).theme.colors,
                 s.env.library.at(2).colors);
        QCOMPARE(s.env.editor.stack()->count(), 1);
        QCOMPARE(s.env.action("undo")->text(), QStringLiteral("&Undo Keywords Colour"));
        QCOMPARE(s.shownProblem(last), QString());

        // Undo restores Beta's exact starting bytes and puts the track back at L0.
        QVERIFY(s.env.editor.undo());
        QCOMPARE(s.env.read(betaFile), s.startBytes);
        QCOMPARE(s.shownProblem(s.start.color(Role::Keywords)), QString());
        QCOMPARE(s.track(Channel::Lightness)->value(), L0);
    }

    // Escape puts back the colour the gesture started from and writes nothing;
    // the rest of a drag is ignored.
    void escapeWritesNothing_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("drag") << true;
        QTest::newRow("held arrow key") << false;
    }
    void escapeWritesNothing()
    {
        QFETCH(bool, byMouse);
        Setup s;
        const Color start = s.start.color(Role::Keywords);
        const double hue = s.track(Channel::Hue)->value();
        if (byMouse) {
            // The press at hue 20 and the move to 100 both change the colour before Escape.
            s.mouse(Channel::Hue, QEvent::MouseButtonPress, s.at(Channel::Hue, 20));
            s.mouse(Channel::Hue, QEvent::MouseMove, s.at(Channel::Hue, 100));
        } else {
            s.track(Channel::Hue)->setFocus();
            // One Page Up press plus 3 repeats move the hue by 4 × 10 degrees.
            s.hold(Channel::Hue, Qt::Key_PageUp, 3);
        }
        QVERIFY(s.env.shownTheme().color(Role::Keywords) != start);
        QTest::keyClick(s.track(Channel::Hue), Qt::Key_Escape);
        QVERIFY(!s.editor()->inGesture());
        // No live values remain for Beta once Escape cancels.
        QVERIFY(!s.env.editor.liveValues(s.env.library.idAt(2)));
        QCOMPARE(s.shownProblem(start), QString());
        QCOMPARE(s.track(Channel::Hue)->value(), hue);
        // These events belong to the cancelled gesture and must neither restart it nor write.
        if (byMouse) {
            s.mouse(Channel::Hue, QEvent::MouseMove, s.at(Channel::Hue, 200));
            s.mouse(Channel::Hue, QEvent::MouseButtonRelease, s.at(Channel::Hue, 200));
        } else {
            QTest::keyRelease(s.track(Channel::Hue), Qt::Key_PageUp);
        }
        QCOMPARE(s.shownProblem(start), QString());
        QVERIFY(s.untouched());
    }

    // A gesture that ends where it began changes nothing, so nothing is
    // written and nothing is recorded.
    void gestureBackToItsStartWritesNothing()
    {
        Setup s;
        QSignalSpy writes(&s.env.library, &ThemeLibrary::themeChanged);
        ColourTrack *chroma = s.track(Channel::Chroma);
        chroma->setFocus();
        // One press plus 4 repeats are 5 chroma steps up.
        s.hold(Channel::Chroma, Qt::Key_Up, 4);
        QVERIFY(s.env.shownTheme().color(Role::Keywords) != s.start.color(Role::Keywords));
        // The other way, the key still held from the window's point of view.
        for (int i = 0; i < 5; ++i) {
            // The first Down press is not a repeat because it is a new key; 5 steps down return
            // chroma exactly to its start, and the gesture never ended in between.
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(chroma, &back);
        }
        QTest::keyRelease(chroma, Qt::Key_Down);
        QVERIFY(!s.editor()->inGesture());
        QCOMPARE(s.shownProblem(s.start.color(Role::Keywords)), QString());
        QCOMPARE(writes.size(), 0);
        QVERIFY(s.untouched());
    }

    // Another program changes a role while its colour is being dragged: the
    // role keeps the other program's value, the drag goes on with the roles
    // it did not change, and the status bar says so.
    void othersChangeDuringAGestureIsKept_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::newRow("a palette colour") << true;
        QTest::newRow("one swatch's colour") << false;
    }
    void othersChangeDuringAGestureIsKept()
    {
        QFETCH(bool, palette);
        Setup s;
        Theme shared = s.env.library.at(2);
        // With four roles sharing Keywords' colour, selecting that palette colour edits all four,
        // while highlighting Strings edits only Strings.
        const QList<Role> sharing{Role::Keywords, Role::Strings, Role::Integers, Role::Floats};
        for (Role role : sharing)
            shared.setColor(role, shared.color(Role::Keywords));
        QVERIFY(s.env.library.setValues(2, shared));
        if (palette)
            s.editor()->selectPaletteColour(Role::Keywords);
        else
            s.env.swatches()->highlightRole(Role::Strings);
        QCOMPARE(s.editor()->editedRoles().size(), palette ? 4 : 1);
        s.mouse(Channel::Lightness, QEvent::MouseButtonPress, s.at(Channel::Lightness, 0.2));
        s.mouse(Channel::Lightness, QEvent::MouseMove, s.at(Channel::Lightness, 0.35));
        // The drag has already moved Strings, so the later check can tell the other program's
        // value from the dragged one.
        Color dragged = s.env.shownTheme().color(Role::Strings);
        QVERIFY(dragged != shared.color(Role::Strings));

        Theme theirs = shared;
        const Color green = Color::rgb(0, 160, 0);
        theirs.setColor(Role::Strings, green);
        const QString path = s.env.path(betaFile);
        QFile replacement(path + QStringLiteral(".new"));
        QVERIFY(replacement.open(QIODevice::WriteOnly));
        replacement.write(ThemeFormat::write(theirs));
        replacement.close();
        // The new file is written beside Beta's file and renamed over it, so Beta's path holds the
        // other program's theme in one step; 0 means the rename succeeded.
        QCOMPARE(
            std::rename(QFile::encodeName(replacement.fileName()).constData(), QFile::encodeName(path).constData()), 0);
        // The library reads the folder now, so the test need not wait for it to notice the change.
        s.env.library.checkFolder();

        QCOMPARE(s.env.shownTheme().color(Role::Strings), green);
        QCOMPARE(s.env.swatches()->swatch(Role::Strings)->color(), green);
        QVERIFY2(s.env.statusBar()->currentMessage().contains(QLatin1String("Strings")),
                 qPrintable(s.env.statusBar()->currentMessage()));
        // With the palette colour, three roles are left to drag, so the gesture goes on; with
        // Strings alone nothing is left, so it ends.
        QCOMPARE(s.editor()->inGesture(), palette);
        if (palette)
            QCOMPARE(s.env.shownTheme().color(Role::Keywords), dragged);
        // The drag goes on with what is left of it, if anything.
        s.mouse(Channel::Lightness, QEvent::MouseMove, s.at(Channel::Lightness, 0.5));
        QCOMPARE(s.env.shownTheme().color(Role::Strings), green);
        if (palette) {
            dragged = s.env.shownTheme().color(Role::Keywords);
            QVERIFY(dragged != shared.color(Role::Keywords));
        }
        s.mouse(Channel::Lightness, QEvent::MouseButtonRelease, s.at(Channel::Lightness, 0.5));

        const Theme written = ThemeFormat::parse(s.env.read(betaFile), Theme::defaults()).theme;
        QCOMPARE(written.color(Role::Strings), green);
        QCOMPARE(s.env.library.at(2).color(Role::Strings), green);
        for (Role role : {Role::Keywords, Role::Integers, Role::Floats})
            QCOMPARE(written.color(role), palette ? dragged : shared.color(role));
        QCOMPARE(s.env.shownTheme().colors, s.env.library.at(2).colors);
    }

    // Moving on ends the gesture: it is written to the theme and the role it
    // began on, once.
    void movingOnWritesTheGesture_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("another role's swatch") << "swatch";
        QTest::newRow("a token of the preview") << "preview";
        QTest::newRow("another theme") << "theme";
    }
    void movingOnWritesTheGesture()
    {
        QFETCH(QString, move);
        Setup s;
        // Gamma's bytes are kept to prove that ending the gesture writes only Beta.
        const QByteArray gamma = s.env.read(QStringLiteral("Gamma.xojo_theme"));
        s.track(Channel::Lightness)->setFocus();
        // One press plus 2 repeats step lightness up 3 times, and the key stays down.
        s.hold(Channel::Lightness, Qt::Key_Up, 2);
        const Color dragged = s.env.shownTheme().color(Role::Keywords);
        QVERIFY(dragged != s.start.color(Role::Keywords));
        if (move == QLatin1String("swatch")) {
            QTest::mouseClick(s.env.swatches()->swatch(Role::Strings), Qt::LeftButton);
            QCOMPARE(s.editor()->role(), Role::Strings);
        } else if (move == QLatin1String("preview")) {
            // Five characters into the Comments token, far enough from its left edge to hit
            // Comments.
            const QPoint where = s.env.previewPointAt(CodePreview::positionOf(Role::Comments) + 5);
            QTest::mouseClick(s.env.preview()->viewport(), Qt::LeftButton, {}, where);
            QCOMPARE(s.editor()->role(), Role::Comments);
        } else {
            // Row 3 is Gamma, the theme after Beta.
            s.env.selectRow(3);
            QCOMPARE(s.env.shownTheme().name, QStringLiteral("Gamma"));
        }
        QVERIFY(!s.editor()->inGesture());
        QVERIFY(!s.env.editor.liveValues(s.env.library.idAt(2)));
        QCOMPARE(s.env.library.at(2).color(Role::Keywords), dragged);
        QCOMPARE(ThemeFormat::parse(s.env.read(betaFile), Theme::defaults()).theme.color(Role::Keywords), dragged);
        QCOMPARE(s.env.editor.stack()->count(), 1);
        QCOMPARE(s.env.editor.undoText(), QStringLiteral("Keywords Colour"));
        QCOMPARE(s.env.read(QStringLiteral("Gamma.xojo_theme")), gamma);
        // The key let go later ends nothing more.
        QTest::keyRelease(s.track(Channel::Lightness), Qt::Key_Up);
        QCOMPARE(s.env.editor.stack()->count(), 1);
    }

    // Arrows step, Page Up and Down ten steps, Home and End the ends; each
    // key let go is one change.
    void keys_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("change"); // from the value before; NaN: to `end`
        QTest::addColumn<double>("end");
        const double none = std::nan("");
        QTest::newRow("lightness right") << int(Channel::Lightness) << int(Qt::Key_Right) << 0.01 << none;
        QTest::newRow("lightness up") << int(Channel::Lightness) << int(Qt::Key_Up) << 0.01 << none;
        QTest::newRow("lightness left") << int(Channel::Lightness) << int(Qt::Key_Left) << -0.01 << none;
        QTest::newRow("lightness page down") << int(Channel::Lightness) << int(Qt::Key_PageDown) << -0.1 << none;
        QTest::newRow("lightness home") << int(Channel::Lightness) << int(Qt::Key_Home) << none << 0.0;
        QTest::newRow("lightness end") << int(Channel::Lightness) << int(Qt::Key_End) << none << 1.0;
        QTest::newRow("hue page up") << int(Channel::Hue) << int(Qt::Key_PageUp) << 10.0 << none;
        QTest::newRow("hue down") << int(Channel::Hue) << int(Qt::Key_Down) << -1.0 << none;
        QTest::newRow("opacity home") << int(Channel::Opacity) << int(Qt::Key_Home) << none << 0.0;
        QTest::newRow("opacity page down") << int(Channel::Opacity) << int(Qt::Key_PageDown) << -0.1 << none;
    }
    void keys()
    {
        QFETCH(int, channel);
        QFETCH(int, key);
        QFETCH(double, change);
        QFETCH(double, end);
        Setup s;
        ColourTrack *t = s.track(Channel(channel));
        t->setFocus();
        const OkLch lch = ColourScience::toOkLch(s.start.color(Role::Keywords));
        // Indexed by the channel's number in the order lightness, chroma, hue, opacity; opacity
        // starts at 1, fully opaque.
        double values[4] = {lch.L, lch.C, lch.h, 1.0};
        // For example, lightness Page Down expects L - 0.1, and opacity Home expects 0.
        const double expected = std::isnan(change) ? end : values[channel] + change;
        values[channel] = expected;
        QTest::keyClick(t, Qt::Key(key));
        QCOMPARE(t->value(), expected);
        // The colour's alpha counts transparency: opacity 1 gives 0 and opacity 0 gives 255.
        const auto alpha = quint8(std::lround((1 - values[3]) * 255));
        const Color c = ColourScience::fromOkLch({values[0], values[1], values[2]}, alpha);
        // A click is one press and one release, so one change is written and recorded.
        QCOMPARE(s.env.library.at(2).color(Role::Keywords), c);
        QCOMPARE(s.env.editor.stack()->count(), 1);
    }

    // Beyond sRGB the colour keeps its lightness and hue and has the most
    // chroma sRGB allows; its channels are not clipped.
    void beyondSrgbReducesChromaOnly()
    {
        Setup s;
        s.track(Channel::Chroma)->setFocus();
        // End asks for the track's maximum chroma.
        QTest::keyClick(s.track(Channel::Chroma), Qt::Key_End);
        const OkLch before = ColourScience::toOkLch(s.start.color(Role::Keywords));
        const Color stored = s.env.library.at(2).color(Role::Keywords);
        // The stored colour is what fromOkLch gives for the request, so reducing chroma into sRGB
        // happens in that conversion, not in the editor.
        QCOMPARE(stored, ColourScience::fromOkLch({before.L, s.track(Channel::Chroma)->maximum(), before.h}));
        // The maximum lies more than 0.05 beyond what sRGB allows at this lightness and hue, so
        // End is truly out of gamut.
        QVERIFY(s.track(Channel::Chroma)->maximum() > ColourScience::maxChroma(before.L, before.h) + 0.05);
        const OkLch after = ColourScience::toOkLch(stored);
        // The colour keeps lightness to within 0.01 and hue to within 2 degrees, and its chroma
        // lands within 0.01 of sRGB's maximum.
        QVERIFY2(qAbs(after.L - before.L) < 0.01, qPrintable(QString::number(after.L)));
        QVERIFY2(ColourScience::hueDifference(after.h, before.h) < 2, qPrintable(QString::number(after.h)));
        QVERIFY(qAbs(after.C - ColourScience::maxChroma(before.L, before.h)) < 0.01);
        // The slider keeps what was asked for.
        QCOMPARE(s.track(Channel::Chroma)->value(), s.track(Channel::Chroma)->maximum());
    }

    // The lightness track marks where the role's badge would pass and where
    // it would reach 7:1, for the role's chroma, hue and opacity.
    void lightnessMarks_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<bool>("marked");
        QTest::newRow("comments") << Role::Comments << true;
        QTest::newRow("cursor, 3:1") << Role::Cursor << true;
        QTest::newRow("block highlight, source on it") << Role::Blocks << true;
        // The background gets no readability marks.
        QTest::newRow("background") << Role::Background << false;
    }
    void lightnessMarks()
    {
        QFETCH(Role, role);
        QFETCH(bool, marked);
        Setup s;
        QTest::mouseClick(s.env.swatches()->swatch(role), Qt::LeftButton);
        QCOMPARE(s.editor()->role(), role);
        ColourTrack *lightness = s.track(Channel::Lightness);
        QCOMPARE(lightness->showsReadable(), marked);
        if (!marked)
            return;
        const Color c = s.start.color(role);
        const OkLch lch = ColourScience::toOkLch(c);
        // The expected marks come from the same function, with the starting theme and the role's
        // own chroma, hue and alpha.
        const ReadableLightness expected = readableLightness(s.start, role, lch.C, lch.h, c.alpha);
        const ReadableLightness &shown = s.editor()->readableRange();
        QCOMPARE(shown.needed, expected.needed);
        QCOMPARE(shown.meets.size(), expected.meets.size());
        for (qsizetype i = 0; i < shown.meets.size(); ++i) {
            QCOMPARE(shown.meets[i].from, expected.meets[i].from);
            QCOMPARE(shown.meets[i].to, expected.meets[i].to);
        }
        QCOMPARE(shown.enhanced.size(), expected.enhanced.size());
        // Drawn below the track: red where too faint, green where readable.
        const QImage image = lightness->grab().toImage();
        // The strip is sampled on the row 6 pixels above the track's bottom edge.
        const int stripY = lightness->height() - 6;
        const auto colourAtL = [&](double L) { return image.pixelColor(lightness->xOf(L), stripY); };
        const LightnessBand band = expected.meets.first();
        QCOMPARE(colourAtL((band.from + band.to) / 2).green() > colourAtL((band.from + band.to) / 2).red(), true);
        // The sample point is half of the band's start when the band starts above 0.05, and
        // halfway from the band's end to 1 otherwise: a band of 0.4 to 0.8 samples 0.2, and a band
        // of 0 to 0.6 samples 0.8.
        const double outside = band.from > 0.05 ? band.from / 2 : (band.to + 1) / 2;
        // The colour is compared only when that point really lies outside the band.
        if (outside < band.from || outside > band.to)
            QCOMPARE(colourAtL(outside), QColor(0xC6, 0x28, 0x28));
        // Dragging chroma moves the marks with it; dragging lightness does not.
        s.track(Channel::Chroma)->setFocus();
        // Home sets chroma to 0, so the marks must match a grey of the same hue, measured on the
        // shown theme.
        QTest::keyClick(s.track(Channel::Chroma), Qt::Key_Home);
        const ReadableLightness grey = readableLightness(s.env.shownTheme(), role, 0, lch.h, c.alpha);
        QCOMPARE(s.editor()->readableRange().meets.size(), grey.meets.size());
        QCOMPARE(s.editor()->readableRange().meets.first().from, grey.meets.first().from);
        QCOMPARE(s.editor()->readableRange().meets.first().to, grey.meets.first().to);
    }

    // A click on a swatch or a token selects the colour here, and the preview
    // marks where it paints; the picker is a double-click or "More…" away.
    void selectingAColour()
    {
        Setup s;
        ColourEditor *e = s.editor();
        QTest::mouseClick(s.env.swatches()->swatch(Role::Strings), Qt::LeftButton);
        QCOMPARE(e->role(), Role::Strings);
        QCOMPARE(e->roleBox()->currentText(), QStringLiteral("Strings"));
        QCOMPARE(e->valueField()->text(), UserColor::toText(s.start.color(Role::Strings)));
        QVERIFY(s.env.swatches()->swatch(Role::Strings)->isHighlighted());
        QCOMPARE(s.env.preview()->markedRole(), std::optional<Role>(Role::Strings));
        // A single click selects without opening the colour dialog.
        QVERIFY(s.env.dialogs.colorPrompts.isEmpty());

        // The role pop-up selects too, and marks the swatch.
        e->roleBox()->setFocus();
        // Down in the pop-up moves from Strings to the next role, Integers.
        QTest::keyClick(e->roleBox(), Qt::Key_Down);
        QCOMPARE(e->role(), Role::Integers);
        QVERIFY(s.env.swatches()->swatch(Role::Integers)->isHighlighted());
        QVERIFY(!s.env.swatches()->swatch(Role::Strings)->isHighlighted());

        // The fake dialog answers with the colour queued before the button is pressed.
        s.env.dialogs.colorAnswers.enqueue(Color::rgb(9, 99, 199));
        QTest::mouseClick(e->moreButton(), Qt::LeftButton);
        QCOMPARE(s.env.dialogs.colorPrompts, QStringList{QStringLiteral("Select a color for Integer Numbers")});
        QCOMPARE(s.env.library.at(2).color(Role::Integers), Color::rgb(9, 99, 199));
        // (9, 99, 199) is shown as upper-case hex.
        QCOMPARE(e->valueField()->text(), QStringLiteral("#0963C7"));
        // Before is what the colour was when it was selected.
        QCOMPARE(e->beforeColour(), s.start.color(Role::Integers));
    }

    // A typed value applies only on Return. Escape restores the field, and the committed value is
    // one history step that moves the tracks as well.
    void typedValueIsOneStep()
    {
        Setup s;
        QLineEdit *field = s.editor()->valueField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("#123"));
        QTest::keyClick(field, Qt::Key_Escape);
        // Escape put back the stored text, so "#123" was never applied.
        QCOMPARE(field->text(), UserColor::toText(s.start.color(Role::Keywords)));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("#123456"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(s.env.library.at(2).color(Role::Keywords), Color::rgb(0x12, 0x34, 0x56));
        QCOMPARE(s.env.editor.stack()->count(), 1);
        // The lightness track follows the typed colour.
        QCOMPARE(s.track(Channel::Lightness)->value(), ColourScience::toOkLch(Color::rgb(0x12, 0x34, 0x56)).L);
    }

    // The built-in theme is shown, not edited.
    void builtInThemeEditsNothing()
    {
        Setup s;
        // Row 0 is the built-in default theme.
        s.env.clickRow(0);
        ColourEditor *e = s.editor();
        QVERIFY(!e->track(Channel::Lightness)->isEnabled());
        QVERIFY(!e->moreButton()->isEnabled());
        QVERIFY(e->valueField()->isReadOnly());
        // The built-in Keywords colour is shown in the read-only field.
        QCOMPARE(e->valueField()->text(), QStringLiteral("#0000FF"));
        const QMap<QString, QByteArray> files = s.env.snapshot();
        // Keys and clicks on the disabled tracks must change nothing.
        QTest::keyClick(e->track(Channel::Lightness), Qt::Key_End);
        s.mouse(Channel::Hue, QEvent::MouseButtonPress, s.at(Channel::Hue, 100));
        s.mouse(Channel::Hue, QEvent::MouseButtonRelease, s.at(Channel::Hue, 100));
        QCOMPARE(s.env.library.at(0), Theme::defaults());
        // The library folder's files are exactly as they were, and the history is still empty.
        QCOMPARE(s.env.snapshot(), files);
        QVERIFY(!s.env.editor.canUndo());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestColourEditor)
#include "tst_coloureditor.moc"
