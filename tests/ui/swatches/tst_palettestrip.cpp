/*
 * Drives the main window through WindowFixture to test the palette strip, the row of chips that
 * stands for each distinct colour of the shown theme. Setup stores a test theme in which several
 * roles share colours, shows it, and keeps its file bytes and values so each test can check that
 * nothing was written or pushed on the undo stack. The tests click and key through the chips, drag
 * on or key the editor's tracks, drop chips on swatches and use swatch menus. They then compare
 * the strip, the editor, the swatches, the file on disk and the undo stack against what was
 * expected.
 */
#include "windowfixture.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "ui/common/qtcolor.h"
#include "ui/swatches/colourdrag.h"
#include "ui/swatches/coloureditor.h"
#include "ui/swatches/colourtrack.h"
#include "ui/swatches/palettestrip.h"
#include "ui/swatches/swatch.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

// Role must be a registered metatype so QTest::addColumn<Role> and QFETCH(Role, …) can carry it
// through the data tables.
Q_DECLARE_METATYPE(Role)

using Channel = ColourEditor::Channel;

namespace {

// File of the library's third theme (index 2), the one Setup rewrites; tests read it back to
// compare raw bytes or parse it.
const QString betaFile = QStringLiteral("Beta.xojo_theme");

// Beta's colours: ten distinct ones, four of them shared by two roles.
Theme groupedValues(Theme t)
{
    // Captures the by-value copy `t` by reference, so each call edits the copy that is returned;
    // the caller's theme is not changed.
    const auto set = [&t](Role role, quint32 rgb) { t.setColor(role, Color::fromPacked(rgb)); };
    set(Role::Keywords, 0x1F4FB0);
    set(Role::Urls, 0x1F4FB0);
    set(Role::Strings, 0x8A2A00);
    set(Role::Integers, 0x006A4E);
    set(Role::Floats, 0x006A4E);
    set(Role::Source, 0x202020);
    set(Role::Cursor, 0x202020);
    set(Role::Comments, 0x5F6B5F);
    set(Role::Autocomplete, 0x808080);
    set(Role::Matched, 0x808080);
    set(Role::Background, 0xFFFFFF);
    set(Role::Unmatched, 0xC00000);
    set(Role::Debugger, 0xE8E8E8);
    set(Role::Blocks, 0xD8E8FF);
    return t;
}

// The chips of Beta as stored, in the strip's order.
enum Chip {
    // The enum values are passed straight to chipRect, chip and clickChip as chip indexes, so
    // their order must stay the order paletteOf gives Beta's colours.
    KeywordsUrls,
    Strings,
    Numbers,
    SourceCursor,
    Comments,
    GreyMarks,
    Background,
    Unmatched,
    Debugger,
    Blocks
};

// The window on Beta, Keywords in the editor.
struct Setup
{
    // Stores the grouped colours over theme 2 before anything reads it, so every test starts from
    // the same ten-chip palette whatever theme 2 held before.
    Setup()
    {
        if (!env.library.setValues(2, groupedValues(env.library.at(2))))
            qFatal("cannot store the test theme");
        env.clickRow(2);
        env.swatches()->highlightRole(Role::Keywords);
        // Captured after the store and the row click, so untouched() measures changes made by the
        // test itself, not by Setup.
        startBytes = env.read(betaFile);
        start = env.library.at(2);
    }

    PaletteStrip *strip() const { return env.swatches()->paletteStrip(); }
    ColourEditor *editor() const { return env.find<ColourEditor>("colourEditor"); }
    ColourTrack *track(Channel c) const { return editor()->track(c); }
    // A point on the track where `value` lies along x, halfway down, so press and move events land
    // on that value.
    QPoint at(Channel c, double value) const { return QPoint(track(c)->xOf(value), track(c)->height() / 2); }

    void clickChip(int chip) { QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->chipRect(chip).center()); }
    // Sends the event straight to the track: a move carries the held left button in its buttons
    // state, a press carries it as button and state, and a release names the button while no
    // button is held any more.
    void mouse(Channel c, QEvent::Type type, QPoint where)
    {
        QWidget *w = track(c);
        QMouseEvent event(type, where, w->mapToGlobal(where), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // One real key press followed by `repeats` auto-repeat presses and no release, which keeps the
    // keyboard gesture open; the caller must send the key release to end it.
    void hold(Channel c, Qt::Key key, int repeats)
    {
        QTest::keyPress(track(c), key);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(track(c), &repeat);
        }
    }

    // Every role listed holds the colour, in the shown theme and on its swatch.
    QString shownProblem(const QList<Role> &roles, Color c) const
    {
        // Returns an empty string when every role matches, else names the first mismatch, so a
        // QCOMPARE against QString() prints which role and which view disagreed.
        for (Role role : roles) {
            if (env.shownTheme().color(role) != c)
                return QStringLiteral("shown %1").arg(roleInfo(role).label);
            if (env.swatches()->swatch(role)->color() != c)
                return QStringLiteral("swatch of %1").arg(roleInfo(role).label);
        }
        return QString();
    }
    // Nothing written, nothing in the history.
    bool untouched() const
    {
        // All three must hold: the file's bytes, the stored theme values, and an undo stack with
        // nothing to undo.
        return env.read(betaFile) == startBytes && env.library.at(2) == start && !env.editor.canUndo();
    }
    QList<Role> highlighted() const
    {
        QList<Role> marked;
        // Walks roleTable in order, so the result lists roles in table order and can be compared
        // directly with editedRoles() or a hand-written list in that order.
        for (const RoleInfo &info : roleTable) {
            if (env.swatches()->swatch(info.role)->isHighlighted())
                marked << info.role;
        }
        return marked;
    }

    // Right-clicks a role's swatch; while its menu is open `inMenu` gets the
    // "Use Palette Colour" submenu (nullptr when there is none).
    void inPaletteMenu(Role role, const std::function<void(QMenu *)> &inMenu)
    {
        // Captured by reference in the timer lambda; this frame stays alive until QTRY_VERIFY sees
        // it set, so the reference stays valid for the lambda's run.
        bool looked = false;
        Swatch *swatch = env.swatches()->swatch(role);
        // The zero timer is armed before the context menu event is sent, so it runs from the event
        // loop while the menu opened by that event is up; closing the menu there lets the sending
        // call return.
        QTimer::singleShot(0, swatch, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QMenu *use = menu ? menu->findChild<QMenu *>(QStringLiteral("usePaletteColour")) : nullptr;
            // A QVERIFY failing inside the callback only returns from the callback, so `looked` is
            // still set and the test records the failure instead of hanging.
            inMenu(use);
            if (menu && menu->isVisible())
                menu->close();
            looked = true;
        });
        const QPoint center = swatch->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, center, swatch->mapToGlobal(center));
        QApplication::sendEvent(swatch, &event);
        QTRY_VERIFY(looked);
        // Brings the main window back up after the popup, so later events go to it as before.
        env.showWindow();
    }

    WindowFixture env;
    QByteArray startBytes;
    Theme start;
};

// Joins role labels with ", ", the same form the chip tooltips and the role box tooltip use after
// their prefix.
QString labels(const QList<Role> &roles)
{
    QStringList names;
    for (Role role : roles)
        names << QString(roleInfo(role).label);
    return names.join(QStringLiteral(", "));
}

} // namespace

class TestPaletteStrip : public QObject
{
    Q_OBJECT
private slots:
    // Equal colours are one chip, drawn in its colour; its tooltip gives the
    // value and the roles. The strip shows what the shown theme holds.
    void chipsFollowTheShownTheme_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("tip");
        // Ten chips as stored; chip 0 groups Keywords and URLs, listed in role table order after
        // the hex value.
        QTest::newRow("as stored") << "" << 10 << int(KeywordsUrls) << "#1F4FB0\nKeywords, URLs";
        QTest::newRow("source code and the caret")
            << "" << 10 << int(SourceCursor) << "#202020\nSource Code, Code Editor Cursor Color";
        // Strings takes Keywords' colour, so its own chip disappears: ten chips become nine and
        // chip 0 now lists Keywords, Strings, URLs.
        QTest::newRow("a colour changed") << "change" << 9 << int(KeywordsUrls) << "#1F4FB0\nKeywords, Strings, URLs";
        QTest::newRow("the change undone") << "undo" << 10 << int(Strings) << "#8A2A00\nStrings";
        // Comments shown at the grey of Autocomplete and Matched without being written; the two
        // chips merge, leaving nine, and index 4 now holds all three roles.
        QTest::newRow("live values of a gesture")
            << "live" << 9 << int(Comments) << "#808080\nComments, Autocomplete, Matched Block Braces";
        // Theme row 1 has one colour in every role, so the strip has a single chip whose tooltip
        // lists all fourteen roles.
        QTest::newRow("another theme") << "other" << 1 << 0
                                       << "#010203\n"
                                              + labels({Role::Keywords, Role::Strings, Role::Integers, Role::Floats,
                                                        Role::Source, Role::Comments, Role::Autocomplete,
                                                        Role::Background, Role::Cursor, Role::Matched, Role::Unmatched,
                                                        Role::Debugger, Role::Urls, Role::Blocks});
    }
    void chipsFollowTheShownTheme()
    {
        QFETCH(QString, change);
        QFETCH(int, count);
        QFETCH(int, chip);
        QFETCH(QString, tip);
        Setup s;
        // The editor addresses themes by id, not by row, so the id of row 2 is looked up once
        // here.
        const quint64 beta = s.env.library.idAt(2);
        if (change == QLatin1String("change") || change == QLatin1String("undo"))
            QVERIFY(s.env.editor.setColor(beta, Role::Strings, Color::fromPacked(0x1F4FB0)));
        if (change == QLatin1String("undo"))
            QVERIFY(s.env.editor.undo());
        if (change == QLatin1String("live")) {
            Theme live = s.start;
            live.setColor(Role::Comments, Color::fromPacked(0x808080));
            // Live values are only shown, not stored; the strip must still follow them because it
            // reads the shown theme.
            s.env.editor.showLive(beta, live);
        }
        if (change == QLatin1String("other"))
            s.env.clickRow(1);

        PaletteStrip *strip = s.strip();
        QCOMPARE(strip->count(), count);
        // paletteOf on the shown theme is the reference the strip must match chip for chip, in
        // colour, roles and order.
        const QList<PaletteColour> expected = paletteOf(s.env.shownTheme());
        QCOMPARE(expected.size(), count);
        const QImage image = strip->grab().toImage();
        for (int i = 0; i < count; ++i) {
            QCOMPARE(strip->chip(i).color, expected[i].color);
            QCOMPARE(strip->chip(i).roles, expected[i].roles);
            // Samples the rendered strip at each chip's centre, checking that the chip is painted
            // in its own colour and not only stored with it.
            QCOMPARE(image.pixelColor(strip->chipRect(i).center()), toQColor(expected[i].color));
            // Side by side, inside the strip.
            QVERIFY(strip->rect().contains(strip->chipRect(i)));
            if (i > 0)
                QVERIFY(strip->chipRect(i - 1).right() < strip->chipRect(i).left());
        }
        QCOMPARE(strip->chipToolTip(chip), tip);
        const QPoint where = strip->chipRect(chip).center();
        QHelpEvent help(QEvent::ToolTip, where, strip->mapToGlobal(where));
        QApplication::sendEvent(strip, &help);
        // The tooltip appears through the event loop, hence QTRY_COMPARE; hiding it afterwards
        // keeps the next data row from seeing the old text.
        QTRY_COMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
    }

    // The strip takes the focus; the arrows, Home and End select chips.
    void keysSelectChips_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<Role>("selected");
        // Nothing is selected at first, so the first Right selects chip 0, whose first role
        // Keywords becomes the palette role.
        QTest::newRow("right: the chip under the ring first") << QList<int>{Qt::Key_Right} << Role::Keywords;
        QTest::newRow("right, right") << QList<int>{Qt::Key_Right, Qt::Key_Right} << Role::Strings;
        // End selects the last chip (Blocks) and Left steps back one to Debugger's chip.
        QTest::newRow("end, left") << QList<int>{Qt::Key_End, Qt::Key_Left} << Role::Debugger;
        QTest::newRow("home, up: stays") << QList<int>{Qt::Key_Home, Qt::Key_Up} << Role::Keywords;
        // Down moves like Right: chips 0, 1 and 2 in turn, and chip 2's first role is Integers.
        QTest::newRow("down three times") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << Role::Integers;
    }
    void keysSelectChips()
    {
        QFETCH(QList<int>, keys);
        QFETCH(Role, selected);
        Setup s;
        PaletteStrip *strip = s.strip();
        QCOMPARE(strip->focusPolicy(), Qt::StrongFocus);
        strip->setFocus();
        for (int key : keys)
            QTest::keyClick(strip, Qt::Key(key));
        QCOMPARE(s.editor()->paletteRole(), std::optional<Role>(selected));
        const QList<Role> roles = s.editor()->editedRoles();
        QVERIFY(roles.contains(selected));
        // The marked chip's roles, the edited roles and the highlighted swatches must all be the
        // same list, in the same order.
        QCOMPARE(strip->chip(*strip->markedChip()).roles, roles);
        QCOMPARE(s.highlighted(), roles);
        // Selecting chips only changes what is edited, never the stored theme or the undo stack.
        QVERIFY(s.untouched());
    }

    // A palette colour's guides show the background when it holds the
    // background, else its first text role, else its first role: as that
    // role's own guides.
    void guidesFollowOneRole_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<Role>("guide");
        QTest::newRow("keywords and URLs") << int(KeywordsUrls) << Role::Keywords;
        QTest::newRow("source code and the caret") << int(SourceCursor) << Role::Source;
        // The grey chip holds Autocomplete and Matched, neither a text role nor the background, so
        // its first role, Autocomplete, gives the guides.
        QTest::newRow("no text role") << int(GreyMarks) << Role::Autocomplete;
        QTest::newRow("the background") << int(Background) << Role::Background;
    }
    void guidesFollowOneRole()
    {
        QFETCH(int, chip);
        QFETCH(Role, guide);
        Setup s;
        // Shows the expected guide role on its own first, to record its contrast text and readable
        // range for comparison after the chip click.
        s.env.swatches()->highlightRole(guide);
        const QString contrast = s.editor()->contrastText();
        const ReadableLightness readable = s.editor()->readableRange();
        s.clickChip(chip);
        QCOMPARE(s.editor()->paletteRole(), std::optional<Role>(s.strip()->chip(chip).roles.first()));
        QCOMPARE(s.editor()->role(), guide);
        QCOMPARE(s.editor()->contrastText(), contrast);
        QCOMPARE(s.editor()->readableRange().meets.size(), readable.meets.size());
        // No single role is current while a palette colour is edited, so the role box selects no
        // entry and names the group in its tooltip and placeholder.
        QCOMPARE(s.editor()->roleBox()->currentIndex(), -1);
        QCOMPARE(s.editor()->roleBox()->toolTip(),
                 QStringLiteral("Palette colour: ") + labels(s.strip()->chip(chip).roles));
        QVERIFY(s.editor()->roleBox()->placeholderText().startsWith(QStringLiteral("Palette colour: ")));
    }

    // Every role of the palette colour follows the gesture; letting go writes
    // them once, as one step that undo and redo take back and forth.
    void paletteGestureIsOneStep_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("drag") << true;
        QTest::newRow("held arrow key") << false;
    }
    void paletteGestureIsOneStep()
    {
        QFETCH(bool, byMouse);
        Setup s;
        const QList<Role> group{Role::Integers, Role::Floats};
        const Color was = s.start.color(Role::Integers);
        QSignalSpy writes(&s.env.library, &ThemeLibrary::themeChanged);
        s.clickChip(Numbers);
        QCOMPARE(s.editor()->editedRoles(), group);
        QCOMPARE(s.highlighted(), group);
        QCOMPARE(s.strip()->markedChip(), std::optional<int>(Numbers));

        if (byMouse) {
            // Press at 0.2, then moves to 0.35 and back to 0.3; after each event both roles must
            // show the new value while nothing is yet written.
            for (double L : {0.2, 0.35, 0.3}) {
                s.mouse(Channel::Lightness, L == 0.2 ? QEvent::MouseButtonPress : QEvent::MouseMove,
                        s.at(Channel::Lightness, L));
                QVERIFY(s.env.shownTheme().color(Role::Integers) != was);
                QCOMPARE(s.shownProblem(group, s.env.shownTheme().color(Role::Integers)), QString());
                QCOMPARE(s.strip()->markedChip(), std::optional<int>(Numbers));
                QVERIFY(s.untouched());
            }
            s.mouse(Channel::Lightness, QEvent::MouseButtonRelease, s.at(Channel::Lightness, 0.3));
        } else {
            s.track(Channel::Lightness)->setFocus();
            // Seven auto-repeats after the first press keep one keyboard gesture going; the
            // release below ends it.
            s.hold(Channel::Lightness, Qt::Key_Down, 7);
            QVERIFY(s.env.shownTheme().color(Role::Integers) != was);
            QCOMPARE(s.shownProblem(group, s.env.shownTheme().color(Role::Integers)), QString());
            QVERIFY(s.untouched());
            QTest::keyRelease(s.track(Channel::Lightness), Qt::Key_Down);
        }
        const Color now = s.env.shownTheme().color(Role::Integers);
        QVERIFY(now != was);
        // The whole gesture must produce exactly one themeChanged, however many intermediate
        // values were shown.
        QCOMPARE(writes.size(), 1);
        // Parsed against defaults so the comparison covers colours only; both Integers and Floats
        // must hold the final value.
        const Theme written = ThemeFormat::parse(s.env.read(betaFile), Theme::defaults()).theme;
        Theme expected = s.start;
        expected.setColor(Role::Integers, now);
        expected.setColor(Role::Floats, now);
        QCOMPARE(written.colors, expected.colors);
        QCOMPARE(s.env.editor.stack()->count(), 1);
        QCOMPARE(s.env.action("undo")->text(), QStringLiteral("&Undo Palette Colour"));
        QCOMPARE(s.strip()->chip(Numbers).color, now);
        QCOMPARE(s.strip()->markedChip(), std::optional<int>(Numbers));

        QVERIFY(s.env.editor.undo());
        // Undo must restore the file byte for byte, not only its colour values.
        QCOMPARE(s.env.read(betaFile), s.startBytes);
        QCOMPARE(s.shownProblem(group, was), QString());
        QCOMPARE(s.strip()->chip(Numbers).color, was);
        QVERIFY(s.env.editor.redo());
        QCOMPARE(ThemeFormat::parse(s.env.read(betaFile), Theme::defaults()).theme.colors, expected.colors);
        QCOMPARE(s.shownProblem(group, now), QString());

        // A swatch selected afterwards is one role again.
        QTest::mouseClick(s.env.swatches()->swatch(Role::Floats), Qt::LeftButton);
        QCOMPARE(s.editor()->paletteRole(), std::nullopt);
        QCOMPARE(s.editor()->editedRoles(), QList<Role>{Role::Floats});
        QCOMPARE(s.editor()->roleBox()->currentText(), QStringLiteral("Floating Point Numbers"));
        QCOMPARE(s.strip()->markedChip(), std::nullopt);
        QCOMPARE(s.highlighted(), QList<Role>{Role::Floats});
        s.track(Channel::Lightness)->setFocus();
        QTest::keyClick(s.track(Channel::Lightness), Qt::Key_Up);
        QCOMPARE(s.env.library.at(2).color(Role::Integers), now);
        QVERIFY(s.env.library.at(2).color(Role::Floats) != now);
        QCOMPARE(s.env.action("undo")->text(), QStringLiteral("&Undo Floating Point Numbers Colour"));
    }

    // Escape puts back every role of the palette colour and writes nothing.
    void paletteEscapeWritesNothing_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("drag") << true;
        QTest::newRow("held arrow key") << false;
    }
    void paletteEscapeWritesNothing()
    {
        QFETCH(bool, byMouse);
        Setup s;
        const QList<Role> group{Role::Source, Role::Cursor};
        const Color was = s.start.color(Role::Source);
        QSignalSpy writes(&s.env.library, &ThemeLibrary::themeChanged);
        s.clickChip(SourceCursor);
        QCOMPARE(s.editor()->editedRoles(), group);
        if (byMouse) {
            s.mouse(Channel::Lightness, QEvent::MouseButtonPress, s.at(Channel::Lightness, 0.5));
            s.mouse(Channel::Lightness, QEvent::MouseMove, s.at(Channel::Lightness, 0.6));
        } else {
            s.track(Channel::Lightness)->setFocus();
            // Three PageUp auto-repeats after the first press, with no release, so the gesture is
            // still open when Escape arrives.
            s.hold(Channel::Lightness, Qt::Key_PageUp, 3);
        }
        QVERIFY(s.env.shownTheme().color(Role::Source) != was);
        QCOMPARE(s.shownProblem(group, s.env.shownTheme().color(Role::Source)), QString());
        QTest::keyClick(s.track(Channel::Lightness), Qt::Key_Escape);
        QVERIFY(!s.editor()->inGesture());
        // After Escape the editor holds no live values for Beta, so the shown theme falls back to
        // the stored one.
        QVERIFY(!s.env.editor.liveValues(s.env.library.idAt(2)));
        QCOMPARE(s.shownProblem(group, was), QString());
        if (byMouse)
            s.mouse(Channel::Lightness, QEvent::MouseButtonRelease, s.at(Channel::Lightness, 0.7));
        else
            QTest::keyRelease(s.track(Channel::Lightness), Qt::Key_PageUp);
        QCOMPARE(s.shownProblem(group, was), QString());
        QCOMPARE(writes.size(), 0);
        QVERIFY(s.untouched());
    }

    // A chip dropped on a swatch, or chosen from the swatch's menu, gives the
    // role its colour as one step; a theme that cannot change refuses both.
    void paletteColourOnASwatch_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("drop") << false << false;
        QTest::newRow("context menu") << true << false;
        QTest::newRow("drop on the built-in theme") << false << true;
        QTest::newRow("menu on the built-in theme") << true << true;
    }
    void paletteColourOnASwatch()
    {
        QFETCH(bool, byMenu);
        QFETCH(bool, builtIn);
        Setup s;
        if (builtIn)
            s.env.clickRow(0);
        const QMap<QString, QByteArray> files = s.env.snapshot();
        const Theme before = s.env.shownTheme();
        QSignalSpy writes(&s.env.library, &ThemeLibrary::themeChanged);
        const Role target = Role::Strings;
        const int chip = 0; // Keywords' colour, in either theme
        const Color colour = s.strip()->chip(chip).color;
        // The chosen colour must differ from Strings' colour, or a write would not be observable.
        QVERIFY(colour != before.color(target));
        const int chips = s.strip()->count();

        if (byMenu) {
            bool enabled = false;
            QStringList items;
            QStringList ticked;
            s.inPaletteMenu(target, [&](QMenu *use) {
                QVERIFY(use);
                enabled = use->isEnabled();
                for (QAction *item : use->actions()) {
                    items << item->text();
                    if (item->isChecked())
                        ticked << item->text();
                }
                // The chip's action is triggered only when the submenu is enabled; on the theme
                // that cannot change the menu is still listed so its items and tick can be
                // checked.
                if (enabled)
                    use->actions().at(chip)->trigger();
            });
            QCOMPARE(enabled, !builtIn);
            QStringList expected;
            for (const PaletteColour &c : paletteOf(before))
                expected << UserColor::toText(c.color);
            // The submenu lists every palette colour's text in strip order, with only the target
            // role's current colour ticked.
            QCOMPARE(items, expected);
            QCOMPARE(ticked, QStringList{UserColor::toText(before.color(target))});
        } else {
            // The strip hands over the mime data it creates; unique_ptr owns it for both drag
            // events.
            std::unique_ptr<QMimeData> data(s.strip()->mimeData(chip));
            QCOMPARE(data->text(), UserColor::toText(colour));
            QCOMPARE(ColourDrag::colour(data.get()), std::optional<Color>(colour));
            Swatch *swatch = s.env.swatches()->swatch(target);
            QVERIFY(swatch->acceptDrops());
            const QPoint center = swatch->rect().center();
            QDragEnterEvent enter(center, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(swatch, &enter);
            // Only an editable theme accepts the drag; the drop is sent either way so the theme
            // that cannot change must also ignore the drop itself.
            QCOMPARE(enter.isAccepted(), !builtIn);
            QDropEvent drop(center, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(swatch, &drop);
        }

        if (builtIn) {
            QCOMPARE(s.env.snapshot(), files);
            QCOMPARE(s.env.shownTheme(), before);
            QVERIFY(!s.env.editor.canUndo());
            return;
        }
        QCOMPARE(writes.size(), 1);
        Theme expected = s.start;
        expected.setColor(target, colour);
        QCOMPARE(ThemeFormat::parse(s.env.read(betaFile), Theme::defaults()).theme.colors, expected.colors);
        QCOMPARE(s.env.editor.stack()->count(), 1);
        QCOMPARE(s.env.action("undo")->text(), QStringLiteral("&Undo Strings Colour"));
        // Strings had a chip of its own, so joining chip 0 removes that chip and the count drops
        // by one; undo brings it back.
        QCOMPARE(s.strip()->count(), chips - 1);
        QVERIFY(s.strip()->chip(chip).roles.contains(target));
        QVERIFY(s.env.editor.undo());
        QCOMPARE(s.env.read(betaFile), s.startBytes);
        QCOMPARE(s.strip()->count(), chips);
    }
};

// Q_OBJECT in this .cpp needs the moc include that follows; QTEST_MAIN builds the application and
// runs every private slot.
QTEST_MAIN(TestPaletteStrip)
#include "tst_palettestrip.moc"
