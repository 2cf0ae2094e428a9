/*
 * Checks how the main window presents readability and colour-vision simulation, and how it handles
 * its own geometry and files handed to it. Readability tests put measuredTheme, whose colours sit
 * at known contrasts against white, into row 1. They then read each swatch badge's text, its
 * "level" property and tool tip, the summary label and the list's hard-to-read mark, including
 * after the Theme menu's readability target changes. Simulation tests switch vision through the
 * Simulate menu, shortcuts or the window. They check that drawn colours change while the library
 * and the file on disk stay the same. The remaining tests save and restore geometry through the
 * fixture's settings across reopens, and hand the window many, broken or already-held theme files
 * through openFiles.
 */
#include "windowfixture.h"

#include "editing/themelistmodel.h"

#include "format/themeformat.h"
#include "model/colourscience.h"
#include "model/readability.h"
#include "ui/common/qtcolor.h"
#include "ui/swatches/swatch.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// Registers Role so it can be a QTest data column.
Q_DECLARE_METATYPE(Role)

namespace {

// Grey text on white, each colour chosen for its contrast: Keywords just
// over 4.5:1, Strings and the caret about 3:1, Comments black.
Theme measuredTheme()
{
    // Starts from a default-constructed Theme, unlike the other test file's defaults, so every
    // role used below is set here.
    Theme t;
    t.font = QStringLiteral("Menlo");
    t.size = 12;
    // Captures the theme by reference. The casts narrow the 0–255 components to the quint8 that
    // Color::rgb takes.
    const auto set = [&t](Role role, int r, int g, int b) {
        t.setColor(role, Color::rgb(quint8(r), quint8(g), quint8(b)));
    };
    set(Role::Background, 255, 255, 255);
    set(Role::Keywords, 118, 118, 118);   // 4.54:1
    set(Role::Strings, 148, 148, 148);    // 3.03:1
    set(Role::Comments, 0, 0, 0);         // 21:1
    set(Role::Cursor, 148, 148, 148);     // 3.03:1, needs 3:1
    set(Role::Source, 60, 60, 60);
    set(Role::Integers, 0, 0, 160);
    set(Role::Floats, 0, 0, 160);
    set(Role::Urls, 0, 0, 238);
    set(Role::Autocomplete, 100, 100, 100);
    set(Role::Matched, 100, 100, 100);
    set(Role::Unmatched, 200, 0, 0);
    set(Role::Debugger, 235, 235, 235);
    set(Role::Blocks, 220, 235, 255);
    return t;
}

// Reads the colour of the character just after position, because QTextCursor::charFormat gives the
// format of the character before the cursor.
QColor colourAt(QTextEdit *text, int position)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

// Finds the Simulate menu item whose data string is the vision's key. Returns nullptr if none
// matches.
QAction *simulateItem(WindowFixture &env, ColourScience::Vision vision)
{
    for (QAction *item : env.find<QMenu>("simulateMenu")->actions()) {
        if (item->data().toString() == ColourScience::visionKey(vision))
            return item;
    }
    return nullptr;
}

} // namespace

// Whether the list marks a row as hard to read.
bool isMarked(const WindowFixture &env, int row)
{
    // Maps the library row to the view's index through the theme's id, so the check holds even if
    // the list's order differs from the library's. The mark is read from HardToReadRole.
    return env.list()->viewIndexOf(env.library.idAt(row)).data(ThemeListModel::HardToReadRole).toBool();
}

class TestView : public QObject
{
    Q_OBJECT
private slots:
    // ---- Readability -------------------------------------------------------

    void badgesShowContrast_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("needs");
        // Keywords at 4.54:1 shows as 4.5 and passes AA. The tool tip then gives the text
        // requirement.
        QTest::newRow("just AA") << Role::Keywords << "4.5" << "AA" << "needs 4.5:1 (AA); 7:1 is AAA.";
        // Strings at 3.03:1 shows as 3.0, fails, and the tool tip adds "Too faint.".
        QTest::newRow("too faint") << Role::Strings << "3.0" << "fails" << "needs 4.5:1 (AA); 7:1 is AAA. Too faint.";
        QTest::newRow("AAA") << Role::Comments << "21.0" << "AAA" << "needs 4.5:1 (AA); 7:1 is AAA.";
        // The caret is measured against 3:1 instead of 4.5:1, so 3.03:1 passes.
        QTest::newRow("caret") << Role::Cursor << "3.0" << "passes" << "needs 3:1.";
    }
    void badgesShowContrast()
    {
        QFETCH(Role, role);
        QFETCH(QString, ratio);
        QFETCH(QString, level);
        QFETCH(QString, needs);
        WindowFixture env;
        Theme measured = measuredTheme();
        QVERIFY(env.library.setValues(1, measured));
        env.clickRow(1);
        QLabel *badge = env.swatches()->badge(role);
        QCOMPARE(badge->text(), ratio);
        QCOMPARE(badge->property("level").toString(), level);
        // Against what, to two places, and what is needed.
        const auto tip = QRegularExpression(QStringLiteral("^(\\d+\\.\\d\\d):1 against Code Editor Background; "))
                             .match(badge->toolTip());
        QVERIFY2(tip.hasMatch(), qPrintable(badge->toolTip()));
        // Rounding the two-place figure to one place must give the badge text. For example, 4.54
        // gives 4.5.
        QCOMPARE(QString::number(tip.captured(1).toDouble(), 'f', 1), ratio);
        QVERIFY2(badge->toolTip().endsWith(needs), qPrintable(badge->toolTip()));
        QVERIFY(badge->isVisible());
        // Colours nothing is drawn on have no badge.
        QVERIFY(env.swatches()->badge(Role::Background)->text().isEmpty());
    }

    // A badge follows a picked colour at once, with no reselection.
    void badgesFollowTheColour()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, measuredTheme()));
        env.clickRow(1);
        QLabel *badge = env.swatches()->badge(Role::Strings);
        QCOMPARE(badge->property("level").toString(), QStringLiteral("fails"));
        // The queued answer is what the fixture's colour prompt returns when pickColor asks. Black
        // on white is 21:1, so the badge reads 21.0 and AAA.
        env.dialogs.colorAnswers.enqueue(Color::rgb(0, 0, 0));
        env.swatches()->pickColor(Role::Strings);
        QCOMPARE(badge->text(), QStringLiteral("21.0"));
        QCOMPARE(badge->property("level").toString(), QStringLiteral("AAA"));
    }

    void summaryAndListMark()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, measuredTheme()));
        env.clickRow(1);
        const QString summary = env.swatches()->summaryLabel()->text();
        // Only Strings falls below AA. The caret at 3.03:1 meets its own 3:1, so nothing is
        // reported below 3:1.
        QVERIFY2(summary.startsWith(QStringLiteral("1 colour below AA")), qPrintable(summary));
        QVERIFY2(!summary.contains(QStringLiteral("below 3:1")), qPrintable(summary));
        QVERIFY(isMarked(env, 1));
        // Selected, the row is highlighted to its end, so its mark shows.
        const QModelIndex selected = env.list()->viewIndexOf(env.library.idAt(1));
        const QRect row = env.list()->visualRect(selected);
        const QImage drawn = env.list()->viewport()->grab().toImage();
        const QColor highlight = env.list()->palette().color(QPalette::Active, QPalette::Highlight);
        // The pixel just inside the row's right end must be the active highlight colour, which
        // shows that the selection is painted to the end of the row.
        QCOMPARE(drawn.pixelColor(row.right() - 1, row.top() + 1).rgb(), highlight.rgb());
        // The fixture's other themes draw text in their background's colour.
        QVERIFY(isMarked(env, 2));
        QVERIFY(!isMarked(env, 0));

        // Readable once the strings are dark enough: no mark, nothing below AA.
        env.dialogs.colorAnswers.enqueue(Color::rgb(90, 40, 0));
        env.swatches()->pickColor(Role::Strings);
        QVERIFY(!isMarked(env, 1));
        QVERIFY2(!env.swatches()->summaryLabel()->text().contains(QStringLiteral("below AA")),
                 qPrintable(env.swatches()->summaryLabel()->text()));
        // A change to row 1 leaves row 2's mark as it was.
        QVERIFY(isMarked(env, 2));
    }

    void defaultThemeHasBadges()
    {
        WindowFixture env;
        // At start the built-in theme in row 0 is selected.
        QCOMPARE(env.selectedRow(), 0);
        for (Role role : {Role::Keywords, Role::Strings, Role::Comments, Role::Cursor}) {
            QLabel *badge = env.swatches()->badge(role);
            // The QVERIFY2 message names the role whose badge is empty.
            QVERIFY2(!badge->text().isEmpty(), roleInfo(role).label.data());
            QVERIFY(!badge->property("level").toString().isEmpty());
        }
        QCOMPARE(env.swatches()->badge(Role::Comments)->text(), QStringLiteral("11.0")); // #7F0000 on white
        QVERIFY(!env.swatches()->summaryLabel()->text().isEmpty());
    }

    // ---- The readability target ---------------------------------------------

    // Theme > Readability Target: the badges, the summary, the list's mark
    // and the lightness marks follow it, and it is remembered.
    void targetIsChosenAndRemembered()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, measuredTheme()));
        env.clickRow(1);
        QLabel *keywords = env.swatches()->badge(Role::Keywords);
        QCOMPARE(keywords->property("level").toString(), QStringLiteral("AA"));
        // AA is the target at start.
        QVERIFY(env.action("target-aa")->isChecked());

        env.action("target-aaa")->trigger();
        QVERIFY(env.action("target-aaa")->isChecked());
        // Under AAA, Keywords at 4.54:1 falls short of 7:1, so it fails and gets a Fix button.
        QCOMPARE(keywords->property("level").toString(), QStringLiteral("fails"));
        QVERIFY2(keywords->toolTip().contains(QLatin1String("needs 7:1 (WCAG AAA)")), qPrintable(keywords->toolTip()));
        // Two colours are below AAA: Keywords and Strings. Comments at 21:1 still passes.
        QVERIFY(env.swatches()->summaryLabel()->text().startsWith(QLatin1String("2 colours below AAA")));
        QVERIFY(env.swatches()->fixButton(Role::Keywords)->isVisibleTo(env.window.get()));

        // A ratio is asked for; cancelling keeps what was chosen.
        env.action("target-ratio")->trigger();
        QCOMPARE(env.dialogs.numberPrompts.size(), 1);
        QVERIFY(env.action("target-aaa")->isChecked());
        env.dialogs.numberAnswers.enqueue(4.0);
        env.action("target-ratio")->trigger();
        // With 4:1 chosen, the item's text shows the ratio and ends in an ellipsis.
        QVERIFY(env.action("target-ratio")->isChecked());
        QCOMPARE(env.action("target-ratio")->text(), QStringLiteral("WCAG &Ratio (4:1)\u2026"));
        // Keywords at 4.54:1 meets 4:1, so it reads AA again. Strings at 3.03:1 is the one colour
        // below.
        QCOMPARE(keywords->property("level").toString(), QStringLiteral("AA"));
        QVERIFY(env.swatches()->summaryLabel()->text().startsWith(QLatin1String("1 colour below 4:1")));

        // APCA: the badges give Lc.
        env.action("target-apca60")->trigger();
        // Under the APCA target, badges give Lc values instead of ratios.
        QVERIFY2(keywords->text().startsWith(QLatin1String("Lc ")), qPrintable(keywords->text()));
        env.reopen();
        env.clickRow(1);
        QVERIFY(env.action("target-apca60")->isChecked());
        QVERIFY(env.swatches()->badge(Role::Keywords)->text().startsWith(QLatin1String("Lc ")));
        // The target is kept in settings under readability/target as "apca60", and reopening
        // restores it.
        QCOMPARE(env.settings->value(QStringLiteral("readability/target")).toString(), QStringLiteral("apca60"));
    }

    // The highlights have badges of their own: how far they stand off the
    // background, with Fix where they cannot be seen.
    void highlightsHaveBadges()
    {
        WindowFixture env;
        Theme t = measuredTheme();
        // A debugger highlight equal to the white background cannot be seen.
        t.setColor(Role::Debugger, Color::rgb(255, 255, 255));
        QVERIFY(env.library.setValues(1, t));
        env.clickRow(1);
        QLabel *debugger = env.swatches()->badge(Role::Debugger);
        // The highlight badge shows the distance from the background as a delta. Here it is 0.00.
        QCOMPARE(debugger->text(), QStringLiteral("\u0394 0.00"));
        QCOMPARE(debugger->property("level").toString(), QStringLiteral("fails"));
        QVERIFY(
            env.swatches()->summaryLabel()->text().contains(QLatin1String("1 highlight too close to the background")));
        // An unseen highlight alone is enough to mark the row hard to read.
        QVERIFY(isMarked(env, 1));
        // The block highlight, a pale blue on white, passes.
        QCOMPARE(env.swatches()->badge(Role::Blocks)->property("level").toString(), QStringLiteral("passes"));
        QAbstractButton *fix = env.swatches()->fixButton(Role::Debugger);
        QVERIFY(fix->isVisibleTo(env.window.get()));
        fix->click();
        const Theme fixed = env.library.at(1);
        // After Fix, the highlight stands at least visibleHighlightDistance off the background,
        // and the Fix button hides.
        QVERIFY(highlightDistance(fixed, Role::Debugger) >= visibleHighlightDistance);
        QCOMPARE(debugger->property("level").toString(), QStringLiteral("passes"));
        QVERIFY(!fix->isVisibleTo(env.window.get()));
    }

    // ---- Colour-vision simulation ---------------------------------------------

    void simulationChangesWhatIsDrawnOnly()
    {
        WindowFixture env;
        // Row 2's Keywords are set to pure red, so the simulated colour differs from the stored
        // one.
        QVERIFY(setColor(env.library, 2, Role::Keywords, Color::rgb(255, 0, 0)));
        env.clickRow(2);
        const QByteArray bytes = env.read(QStringLiteral("Beta.xojo_theme"));
        const Theme stored = env.library.at(2);
        const Color red = Color::rgb(255, 0, 0);
        const Color seen = ColourScience::simulate(red, ColourScience::Vision::Deuteranopia);
        // Guards the test: if deuteranopia left red unchanged, nothing would show the simulation
        // at work.
        QVERIFY(seen != red);
        QVERIFY(!env.simulationNote()->isVisible());

        env.w().simulate(ColourScience::Vision::Deuteranopia);
        QCOMPARE(env.w().simulation(), ColourScience::Vision::Deuteranopia);
        // The preview and the swatch draw the simulated colour, while the value field keeps the
        // stored text #FF0000.
        QCOMPARE(colourAt(env.preview(), 41), toQColor(seen));
        QCOMPARE(env.swatches()->swatch(Role::Keywords)->color(), seen);
        QCOMPARE(env.swatches()->valueField(Role::Keywords)->text(), QStringLiteral("#FF0000"));
        QVERIFY(env.simulationNote()->isVisible());
        QVERIFY2(env.simulationNote()->text().contains(QStringLiteral("deuteranopia")),
                 qPrintable(env.simulationNote()->text()));
        // The simulation note sits above the preview.
        QVERIFY(env.simulationNote()->geometry().bottom() < env.preview()->geometry().top());
        // Simulation touches neither the library nor the file's bytes.
        QCOMPARE(env.library.at(2), stored);
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), bytes);

        // Another theme is seen the same way.
        env.clickRow(0);
        // Selecting another theme keeps the simulation, so row 0's blue is drawn as deuteranopia
        // sees it.
        QCOMPARE(colourAt(env.preview(), 41),
                 toQColor(ColourScience::simulate(Color::rgb(0, 0, 255), ColourScience::Vision::Deuteranopia)));

        env.w().simulate(ColourScience::Vision::Normal);
        QCOMPARE(colourAt(env.preview(), 41), QColor(0, 0, 255));
        QVERIFY(!env.simulationNote()->isVisible());
        // Switching simulation is not an edit, so there is nothing to undo.
        QVERIFY(!env.editor.canUndo());
    }

    void simulateMenu()
    {
        WindowFixture env;
        const QList<QAction *> items = env.find<QMenu>("simulateMenu")->actions();
        // There are five items, in the order of ColourScience::visions. Each is checkable, with
        // shortcut Ctrl+Alt plus its index digit.
        QCOMPARE(items.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const ColourScience::Vision vision = ColourScience::visions[size_t(i)];
            QCOMPARE(items.at(i)->text(), ColourScience::visionLabel(vision));
            QVERIFY(items.at(i)->isCheckable());
            QCOMPARE(items.at(i)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + i)));
        }
        QVERIFY(simulateItem(env, ColourScience::Vision::Normal)->isChecked());

        simulateItem(env, ColourScience::Vision::Protanopia)->trigger();
        QCOMPARE(env.w().simulation(), ColourScience::Vision::Protanopia);
        QVERIFY(env.simulationNote()->isVisible());
        // Only one vision is checked at a time.
        for (QAction *item : items)
            QCOMPARE(item->isChecked(), item == simulateItem(env, ColourScience::Vision::Protanopia));

        env.list()->setFocus();
        // Ctrl+Alt+0 picks index 0, Normal, and Ctrl+Alt+4 picks index 4, Achromatopsia. The list
        // has focus, so the shortcuts act from the window.
        QTest::keyClick(env.list(), Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(env.w().simulation(), ColourScience::Vision::Normal);
        QVERIFY(!env.simulationNote()->isVisible());
        QTest::keyClick(env.list(), Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(env.w().simulation(), ColourScience::Vision::Achromatopsia);
    }

    void simulationIsRemembered()
    {
        WindowFixture env;
        simulateItem(env, ColourScience::Vision::Tritanopia)->trigger();
        env.reopen();
        QCOMPARE(env.w().simulation(), ColourScience::Vision::Tritanopia);
        QVERIFY(simulateItem(env, ColourScience::Vision::Tritanopia)->isChecked());
        QVERIFY(env.simulationNote()->isVisible());
        QCOMPARE(colourAt(env.preview(), 41),
                 toQColor(ColourScience::simulate(Color::rgb(0, 0, 255), ColourScience::Vision::Tritanopia)));
        // The vision is kept in settings under view/simulate by its key, "tritanopia".
        QCOMPARE(env.settings->value(QStringLiteral("view/simulate")).toString(), QStringLiteral("tritanopia"));
    }

    // ---- The window ------------------------------------------------------------

    void geometryIsRemembered()
    {
        WindowFixture env;
        // Larger, as far as the screen goes: a remembered size stays within it.
        const QSize grown = (env.w().size() + QSize(120, 80)).boundedTo(env.w().screen()->availableGeometry().size());
        // Guards the test: if the window already fills the screen, there is no change to remember.
        QVERIFY(grown != env.w().size());
        env.w().resize(grown);
        env.w().move(30, 20);
        // QTRY_COMPARE keeps waiting while the window system applies the resize.
        QTRY_COMPARE(env.w().size(), grown);
        const QPoint at = env.w().pos();

        env.reopen();
        // After reopening, both size and position come back.
        QCOMPARE(env.w().size(), grown);
        QCOMPARE(env.w().pos(), at);
        // The smallest it goes is what its controls need.
        env.w().resize(200, 100);
        QTRY_COMPARE(env.w().centralWidget()->size(), env.w().centralWidget()->minimumSizeHint());
    }

    // A remembered place and size far beyond every screen (a settings file
    // edited by hand, or one from a machine with other screens) is brought
    // within the screen.
    void rememberedGeometryStaysOnTheScreen_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("maximized");
        // Rectangles 32767 pixels wide, far outside any screen, in both directions, and once with
        // the maximized flag set.
        QTest::newRow("huge, far off to the left") << QRect(-30000, -30000, 32767, 32767) << false;
        QTest::newRow("huge, far off to the right") << QRect(30000, 30000, 32767, 32767) << false;
        QTest::newRow("huge, maximized") << QRect(-30000, -30000, 32767, 32767) << true;
    }
    void rememberedGeometryStaysOnTheScreen()
    {
        QFETCH(QRect, saved);
        QFETCH(bool, maximized);
        WindowFixture env;
        // What QWidget::saveGeometry writes, version 3, on a screen as wide as this one.
        QByteArray geometry;
        // The stream is set to the Qt_4_0 data version before the fields are written.
        QDataStream stream(&geometry, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        // The saved rectangle fills each rectangle field, and the maximized flag comes from the
        // data row. The width written is this screen's own.
        stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << saved << saved << qint32(0) << quint8(maximized)
               << quint8(0) << qint32(env.w().screen()->geometry().width()) << saved;
        // Closed first: a closing window remembers its own geometry.
        env.window->close();
        env.window.reset();
        // Written only after the window is gone, so the reopened window reads these bytes instead
        // of its own.
        env.settings->setValue(QStringLiteral("mainWindow/geometry"), geometry);
        env.reopen();
        // Waits until the window is shown, so its geometry is final before the checks.
        QVERIFY(QTest::qWaitForWindowExposed(&env.w()));
        const QRect room = env.w().screen()->availableGeometry();
        // On failure, the message gives the window's position and size and the available room.
        QVERIFY2(room.contains(env.w().geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                                   .arg(env.w().x())
                                                                   .arg(env.w().y())
                                                                   .arg(env.w().width())
                                                                   .arg(env.w().height())
                                                                   .arg(room.width())
                                                                   .arg(room.height())));
        // A maximized window is restored first, so the remembered normal geometry is the one
        // checked against the screen.
        if (maximized)
            env.w().showNormal();
        QVERIFY(env.w().normalGeometry().width() <= room.width());
        QVERIFY(env.w().normalGeometry().height() <= room.height());
    }

    // Exit ends the program without closing the window first.
    void exitKeepsWhatWasTypedAndTheGeometry()
    {
        WindowFixture env;
        // Grows the window a little, within the screen, so that the size can be checked after
        // reopening.
        const QSize grown = (env.w().size() + QSize(60, 40)).boundedTo(env.w().screen()->availableGeometry().size());
        QVERIFY(grown != env.w().size());
        env.w().resize(grown);
        QTRY_COMPARE(env.w().size(), grown);
        env.clickRow(2);
        QLineEdit *value = env.swatches()->valueField(Role::Keywords);
        value->setFocus();
        QTRY_VERIFY(value->hasFocus());
        value->selectAll();
        // The value is typed without Return and without leaving the field.
        QTest::keyClicks(value, QStringLiteral("#112233"));

        // Destroying the window without closing it first still stores the typed colour and writes
        // it to Beta's file.
        env.window.reset();

        QCOMPARE(env.library.at(2).color(Role::Keywords), Color::rgb(0x11, 0x22, 0x33));
        // The file is parsed over the defaults, and its Keywords must equal the typed colour.
        QCOMPARE(ThemeFormat::parse(env.read(QStringLiteral("Beta.xojo_theme")), Theme::defaults())
                     .theme.color(Role::Keywords),
                 Color::rgb(0x11, 0x22, 0x33));
        env.reopen();
        // The grown size is kept too, and no message box was raised.
        QCOMPARE(env.w().size(), grown);
        QVERIFY(env.dialogs.messages.isEmpty());
    }

    // Files handed over in bulk (a command line, a drop on the icon): one
    // refill of the list, the last one shown.
    void manyFilesAtOnce()
    {
        WindowFixture env;
        QStringList paths;
        // All the files share one theme's bytes. Each gets its own name.
        const QByteArray bytes = themeBytes(Color::rgb(20, 40, 60));
        // Names are padded to five digits, T00001 to T10000, so they sort in the order they were
        // made.
        for (int i = 1; i <= 10000; ++i)
            paths << env.outsideFile(QStringLiteral("T%1.xojo_theme").arg(i, 5, 10, QLatin1Char('0')), bytes);
        // These spies count how the library and the list's model report the new themes.
        QSignalSpy resets(&env.library, &ThemeLibrary::themesReset);
        QSignalSpy inserted(&env.library, &ThemeLibrary::themesInserted);
        QSignalSpy refills(env.list()->model(), &QAbstractItemModel::modelReset);

        env.w().openFiles(paths);

        // One list change for the lot, and the list follows it row by row:
        // nothing is rebuilt.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(refills.count(), 0);
        // The list holds the fixture's four themes plus the ten thousand, and the last file's
        // theme, T10000, is selected and shown.
        QCOMPARE(env.list()->model()->rowCount(), 4 + 10000);
        QCOMPARE(env.selectedRow(), 4 + 10000 - 1);
        QCOMPARE(env.rowTexts().at(env.selectedRow()), QStringLiteral("T10000"));
        QCOMPARE(env.shownTheme().name, QStringLiteral("T10000"));
        QVERIFY(env.dialogs.messages.isEmpty());
        // The library folder still holds its three files.
        QCOMPARE(env.files().size(), 3); // shown, not copied
    }

    void brokenFilesGiveOneMessage()
    {
        WindowFixture env;
        // Junk text and an empty file both fail to parse. Missing is never written, so it cannot
        // be opened.
        const QString junk = env.outsideFile(QStringLiteral("Junk.xojo_theme"), "not a theme\n");
        const QString empty = env.outsideFile(QStringLiteral("Empty.xojo_theme"), QByteArray());
        const QString missing = env.root.filePath(QStringLiteral("outside/Missing.xojo_theme"));
        const QString good = env.outsideFile(QStringLiteral("Good.xojo_theme"), themeBytes());

        env.w().openFiles({junk, good, empty, missing});

        // The three failures are reported in one message that begins with their count and names
        // each path.
        QCOMPARE(env.dialogs.messages.size(), 1);
        const QString message = env.dialogs.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("3 theme files could not be read:")), qPrintable(message));
        for (const QString &path : {junk, empty, missing})
            QVERIFY2(message.contains(path), qPrintable(path));
        QVERIFY(!message.contains(good));
        // Only the good file is added, so the four themes become five, and it is the one shown.
        QCOMPARE(env.library.count(), 5);
        QCOMPARE(env.shownTheme().name, QStringLiteral("Good"));
    }

    // A file of the library handed over is its theme, not a second one.
    void libraryFileHandedOverSelectsItsTheme_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("its path") << "path";
        QTest::newRow("another spelling") << "dot";
        QTest::newRow("a link to it") << "link";
    }
    void libraryFileHandedOverSelectsItsTheme()
    {
        QFETCH(QString, spelling);
        WindowFixture env;
        QString path = env.path(QStringLiteral("Beta.xojo_theme"));
        // The same file reached through a "/./" path.
        if (spelling == QLatin1String("dot"))
            path = env.folder() + QStringLiteral("/./Beta.xojo_theme");
        if (spelling == QLatin1String("link")) {
            const QString link = env.root.filePath(QStringLiteral("outside/Link.xojo_theme"));
            // A link from outside the library to Beta's file.
            QVERIFY(QFile::link(path, link));
            path = link;
        }
        // Row 1 is selected first, so a selection of row 2 afterwards shows that the handed-over
        // file was matched to Beta.
        env.clickRow(1);
        env.w().openFiles({path});
        // No theme is added, and no message is shown.
        QCOMPARE(env.library.count(), 4);
        QCOMPARE(env.list()->model()->rowCount(), 4);
        QCOMPARE(env.selectedRow(), 2);
        QCOMPARE(env.shownTheme().name, QStringLiteral("Beta"));
        QVERIFY(env.dialogs.messages.isEmpty());
    }
};

// Builds the application and runs the private slots. The moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_MAIN(TestView)
#include "tst_view.moc"
