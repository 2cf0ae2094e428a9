/*
 * Drives the main window end to end and checks what the user would see. Each test builds a
 * WindowFixture, which opens the window over a library of themes and their files: the default
 * theme on row 0, then Alpha, Beta and Gamma unless a list is given. Tests act through actions,
 * clicks, keys and events. Answers for dialogs are queued on env.dialogs before the step that
 * asks, and the questions, messages, filters and proposed names it recorded are checked
 * afterwards. The helpers in the anonymous namespace read the colour and font of preview
 * characters, find roles by label, give a theme distinct colours, and open and work the list's
 * context menu.
 */
#include "windowfixture.h"
#include "library/themenames.h"

#include "format/themeformat.h"
#include "format/themeformats.h"
#include "library/atomicfile.h"
#include "library/messages.h"
#include "ui/common/links.h"
#include "ui/common/qtcolor.h"
#include "ui/main/codepreview.h"
#include "ui/main/codesample.h"
#include "ui/main/maintoolbar.h"
#include "ui/main/windowactions.h"
#include "ui/swatches/swatchpanel.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The colour of the character at `position` (not meaningful for line breaks).
QColor colourAt(QTextEdit *text, int position)
{
    // QTextCursor::charFormat gives the format of the character just before the cursor, so the
    // cursor goes one place past `position`. Asking for 41 therefore reads the character at 41,
    // the first letter of "Const".
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

// Same one-past trick as colourAt, but this reads the character's font, so callers can check both
// family and point size.
QFont fontAt(QTextEdit *text, int position)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().font();
}

Role roleLabelled(const QString &label)
{
    // Linear search of the role table by its visible label, so data tables can name roles the way
    // the window shows them.
    for (const RoleInfo &info : roleTable) {
        if (info.label == label)
            return info.role;
    }
    // qFatal stops the whole run, so a mistyped label in a data table fails loudly instead of
    // matching nothing.
    qFatal("unknown role %s", qPrintable(label));
}

// Every colour of a theme different from every other.
void giveDistinctColours(ThemeLibrary &library, int index)
{
    // Works on a copy and stores it back with setValues, so the library, its file and the window
    // all see the change.
    Theme t = library.at(index);
    for (int r = 0; r < roleCount; ++r)
        t.setColor(Role(r), Color::rgb(quint8(10 + 15 * r), quint8(200 - 9 * r), quint8(7 * r + 1)));
    // A refused store would leave the preview tests comparing against colours that were never
    // applied, so the run is stopped outright.
    if (!library.setValues(index, t))
        qFatal("cannot store distinct colours");
}

// Right-clicks a row of the list; while its menu is open, `inMenu` gets it
// (nullptr when none opened) and may pick an item; otherwise it closes.
void rightClickRow(WindowFixture &env, int row, const std::function<void(QMenu *)> &inMenu)
{
    // Set by the timer callback, so the caller can wait for the menu check to have happened before
    // going on.
    bool looked = false;
    // The zero timer is armed before the event is sent. It runs at the first pass of an event loop
    // after that, while a menu is up if one blocks the send, and otherwise right after it. Either
    // way, `inMenu` sees the popup state the right-click produced.
    QTimer::singleShot(0, env.list(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        inMenu(menu);
        // `inMenu` may already have chosen an item, which closes the menu. Only a menu still on
        // screen is closed here, so the send can return.
        if (menu && menu->isVisible())
            menu->close();
        looked = true;
    });
    QWidget *viewport = env.list()->viewport();
    const QPoint at = env.rowCenter(row);
    // The position is given in viewport coordinates and also mapped to global, as a real
    // context-menu request carries both.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTRY_VERIFY(looked);
    // The offscreen platform makes the menu the active window; the window
    // comes back to the front as it does on a desktop.
    env.showWindow();
}

// Separators have no text of their own, so they are written as "-". Expected item lists can then
// show where the groups break.
QStringList itemTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *item : menu->actions())
        texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

// Makes the item active and presses Return, so the item fires through the menu's own keyboard path
// and not by a direct trigger.
void chooseItem(QMenu *menu, const QString &text)
{
    for (QAction *item : menu->actions()) {
        if (item->text() == text) {
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    // QFAIL records the failure and returns from this helper. The calling test is then marked
    // failed.
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row with a fresh fixture.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreOpenedOnce();

    void toolbarItems();
    void toolbarButtons_data();
    void toolbarButtons();
    void windowCanBeResized();
    void controlsAreNeverSquashed();
    void controlLayout_data();
    void controlLayout();
    void extraSpaceGoesToPreviewAndList();
    void panesAreRemembered();

    void startsOnDefaultTheme();
    void selectingRowsShowsTheTheme();
    void keysMoveSelection_data();
    void keysMoveSelection();
    void selectionCannotBeCleared();
    void defaultRowIsGrey();

    void newFromDefaultThenColourEdit();
    void newCopiesSelectedTheme();
    void deleteSelectsRowAbove_data();
    void deleteSelectsRowAbove();
    void deleteCancelledChangesNothing();
    void deleteButtonDisabledOnDefault();

    void renameMovesFile();
    void renameToTakenNameThenAgain();
    void renameRefused_data();
    void renameRefused();
    void renameEscapeChangesNothing();
    void renameCommittedByClickingAnotherRow();
    void commandWhileRenamingKeepsTypedName();
    void doubleClickOnDefaultDoesNothing();

    void importAddsCopy();
    void importRejectedChangesNothing();
    void importNameClashKeepsExistingFile();
    void importCancelled();
    void importCopyFailure();
    void exportWritesChosenFile_data();
    void exportWritesChosenFile();
    void exportAsWritesEachFormat_data();
    void exportAsWritesEachFormat();
    void exportAsksAboutTheNameItWrites_data();
    void exportAsksAboutTheNameItWrites();

    void contextMenuItems_data();
    void contextMenuItems();
    void contextMenuActions();
    void openedFileIsShownSelected();
    void droppedFilesAreImported();
    void menuHandlers();

    void previewSample();
    void previewRuns_data();
    void previewRuns();
    void previewColourChange_data();
    void previewColourChange();
    void previewFont_data();
    void previewFont();
    void previewBackground();
    void previewSelectionHiddenWithoutFocus();
};

// Pictures keeps each picture it has loaded, so asking again or building more actions must not
// open files again.
void TestMainWindow::picturesAreOpenedOnce()
{
    Pictures pictures(resourcesFolder());
    QCOMPARE(pictures.filesOpened(), 0);
    QVERIFY(!pictures.get(QStringLiteral("MainWindow_new")).isNull());
    const int afterFirst = pictures.filesOpened();
    // A second call for the same picture must leave this count at 2.
    QCOMPARE(afterFirst, 2); // normal and double resolution
    pictures.get(QStringLiteral("MainWindow_new"));
    QCOMPARE(pictures.filesOpened(), afterFirst);

    QObject owner;
    // Building the actions asks for the toolbar pictures. The one already cached is not reopened,
    // so only the other three are read, two files each.
    WindowActions first(&owner, pictures);
    const int afterToolbar = pictures.filesOpened();
    QCOMPARE(afterToolbar - afterFirst, 6); // the three pictures not asked for yet
    // A second set of actions over the same Pictures is served wholly from the cache, yet its
    // icons are still real.
    WindowActions second(&owner, pictures);
    QCOMPARE(pictures.filesOpened(), afterToolbar);
    QVERIFY(!second.exportTheme->icon().isNull());
}

// The toolbar holds the four commands first, then an expanding spacer at index 4, then four spaces
// at indexes 5 to 8. Each space has equal minimum and maximum width, so it never stretches.
void TestMainWindow::toolbarItems()
{
    Pictures pictures(resourcesFolder());
    QObject owner;
    WindowActions actions(&owner, pictures);
    MainToolbar bar(actions);
    const QList<QAction *> items = bar.actions();
    QCOMPARE(items.size(), 9);
    QCOMPARE(items.mid(0, 4),
             (QList<QAction *>{actions.newTheme, actions.deleteTheme, actions.importTheme, actions.exportTheme}));
    QVERIFY(!bar.isMovable());
    QVERIFY(!bar.isFloatable());
    QCOMPARE(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(bar.iconSize(), QSize(32, 32));
    QWidget *flexible = bar.widgetForAction(items.at(4));
    QVERIFY(flexible);
    QCOMPARE(flexible->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // Items 5 to 8 are widgets whose minimum and maximum width match, which keeps the gaps between
    // toolbar groups fixed.
    for (int i = 5; i < 9; ++i) {
        QWidget *space = bar.widgetForAction(items.at(i));
        QVERIFY(space);
        QCOMPARE(space->minimumWidth(), space->maximumWidth());
    }
}

// Each row names a toolbar position, from 0 to 3, with the caption and help tag the button must
// show.
void TestMainWindow::toolbarButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("helpTag");
    QTest::newRow("new") << 0 << "New" << "Create a new theme based on the selected one";
    QTest::newRow("delete") << 1 << "Delete" << "Delete the selected theme";
    QTest::newRow("import") << 2 << "Import" << "Import a .xojo_theme file";
    QTest::newRow("export") << 3 << "Export" << "Export a .xojo_theme file for use in the Xojo IDE or to share";
}

void TestMainWindow::toolbarButtons()
{
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(QString, helpTag);
    Pictures pictures(resourcesFolder());
    QObject owner;
    WindowActions actions(&owner, pictures);
    MainToolbar bar(actions);
    // Index `button` follows the toolbar order checked in toolbarItems: new, delete, import,
    // export.
    QAction *item = bar.actions().at(button);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->toolTip(), helpTag);
    QVERIFY(!item->icon().isNull());
    QVERIFY(!item->isIconVisibleInMenu()); // menus show the caption alone
    QVERIFY(item->isEnabled());
}

// Checks the title, the toolbar's place and the first size against the screen the suite runs on,
// then that the window can grow, shrink and be maximised.
void TestMainWindow::windowCanBeResized()
{
    WindowFixture env;
    MainWindow &w = env.w();
    QCOMPARE(w.windowTitle(), QStringLiteral("Diravizi"));
    // The content size asked for at start, before the screen's room is taken into account.
    QCOMPARE(MainWindow::firstContentSize, QSize(943, 491));
    QToolBar *toolbar = env.toolbar();
    QCOMPARE(w.toolBarArea(toolbar), Qt::TopToolBarArea);
    QVERIFY(w.centralWidget()->geometry().top() >= toolbar->geometry().bottom());
    // The status bar is there from the start, so a notice moves nothing.
    QVERIFY(env.statusBar()->isVisible());

    // At least the first size where the screen has room for it, more where
    // the whole sample then shows without scrolling, and the whole window on
    // the screen. (The suite runs this on a small, a large and a 200 % screen.)
    const QRect room = w.screen()->availableGeometry();
    // Measures the central area, without the toolbar, menus and status bar, since the first size
    // is stated for the content.
    const QSize first = w.centralWidget()->size();
    // Room is kept for the title bar and frame, which the window itself does not count.
    const QSize frame(24, 48);
    // The screen's room, less the frame and less what the window adds around its content. With a
    // 960 x 540 room and 90 pixels of bars, this gives 936 x 402. The content then has to be at
    // least 936 wide and 402 high, not 943 x 491.
    const QSize atMost = room.size() - frame - (w.size() - first);
    QVERIFY(first.width() >= std::min(943, atMost.width()));
    QVERIFY(first.height() >= std::min(491, atMost.height()));
    // Only on a roomy screen must the whole sample and the swatches show without scroll bars.
    if (room.width() >= 1600 && room.height() >= 1000) {
        QVERIFY(!env.preview()->horizontalScrollBar()->isVisible());
        QVERIFY(!env.preview()->verticalScrollBar()->isVisible());
        QVERIFY(!env.find<QScrollArea>("swatchScroller")->verticalScrollBar()->isVisible());
        // Not larger than that, though.
        QVERIFY(w.height() < room.height() - 100);
    }
    // The message prints the frame's position and size, so a window placed partly off the screen
    // can be seen in the log.
    QVERIFY2(room.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(w.frameGeometry().x())
                                                              .arg(w.frameGeometry().y())
                                                              .arg(w.width())
                                                              .arg(w.height())));
    // Small enough for a 1920 x 1080 screen at 200 % (960 x 540), title bar included.
    QVERIFY(w.minimumSizeHint().width() <= 960 - 24);
    // The 48 pixels match the frame allowance above, so the smallest window plus a title bar fits
    // the scaled screen.
    QVERIFY(w.minimumSizeHint().height() <= 540 - 48);

    // Equal minimum and maximum sizes would mean the window is fixed, so that is ruled out first.
    QVERIFY(w.minimumSize() != w.maximumSize());
    w.resize(w.size() + QSize(150, 90));
    // All 150 x 90 of the growth has to reach the central widget; nothing else around it may take
    // any.
    QTRY_COMPARE(w.centralWidget()->size(), first + QSize(150, 90));
    w.resize(w.minimumSizeHint());
    // Only a shrink is asserted, since the minimum hint may be larger than the first size on a
    // small screen.
    QTRY_VERIFY(w.centralWidget()->width() < first.width() + 150);
    w.showMaximized();
    QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
    // QTRY because maximising finishes through window-system events, after the call returns.
    QTRY_VERIFY(w.centralWidget()->width() >= first.width());
}

void TestMainWindow::controlsAreNeverSquashed()
{
    // An editable theme shows more controls than the default theme; where the
    // window is too small for them all, the swatches scroll rather than being
    // clipped or squashed.
    WindowFixture env;
    // Row 1 is an editable theme, so all its swatch controls are on show, unlike row 0.
    MainWindow &w = env.w();
    Theme faint = env.library.at(1);
    faint.setColor(Role::Background, Color::rgb(255, 255, 255));
    QVERIFY(env.library.setValues(1, faint)); // a long, wrapped summary
    env.clickRow(1);
    // The smallest window the layout allows, where any room the swatches lack has to come from
    // scrolling.
    w.resize(w.minimumSizeHint());
    auto *scroller = env.find<QScrollArea>("swatchScroller");
    QTRY_COMPARE(w.size(), w.minimumSizeHint());
    // The swatches keep at least their minimum height even when the window is as small as it gets.
    QTRY_VERIFY(env.swatches()->height() >= env.swatches()->minimumSizeHint().height());
    QVERIFY(env.list()->height() >= env.list()->minimumSizeHint().height());
    QVERIFY(env.preview()->width() >= env.preview()->minimumSizeHint().width());
    // Either the viewport holds all the swatches, or the scroll bar is there to reach the rest.
    QTRY_VERIFY(scroller->viewport()->height() >= env.swatches()->height()
                || scroller->verticalScrollBar()->isVisible());
    // The scroll bar takes no width from the rows and the palette.
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    // The panel exactly fills the viewport's width, so the vertical scroll bar sits beside it and
    // does not cover it.
    QCOMPARE(env.swatches()->width(), scroller->viewport()->width());
    QVERIFY2(
        env.swatches()->width() >= env.swatches()->sizeHint().width(),
        qPrintable(QStringLiteral("%1 < %2").arg(env.swatches()->width()).arg(env.swatches()->sizeHint().width())));
    // Every swatch can be reached.
    scroller->ensureWidgetVisible(env.swatches()->sizeBox());
    QTRY_VERIFY(env.swatches()->sizeBox()->visibleRegion().boundingRect().height() > 0);
}

void TestMainWindow::controlLayout_data()
{
    // The column picks a heading and its control from the two lists below, in left-to-right order.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("heading");
    QTest::newRow("themes") << 0 << "Themes";
    QTest::newRow("swatches") << 1 << "Preview";
    QTest::newRow("preview") << 2 << "Example";
}

void TestMainWindow::controlLayout()
{
    QFETCH(int, column);
    QFETCH(QString, heading);
    WindowFixture env;
    MainWindow &w = env.w();
    // Maps a widget's rectangle into window coordinates, so widgets under different parents can be
    // compared.
    const auto inWindow = [&w](QWidget *x) { return QRect(x->mapTo(&w, QPoint()), x->size()); };
    const QList<QLabel *> headings{env.find<QLabel>("themesHeading"), env.find<QLabel>("swatchesHeading"),
                                   env.find<QLabel>("previewHeading")};
    const QList<QWidget *> controls{env.list(), env.find<QScrollArea>("swatchScroller"), env.preview()};
    QLabel *label = headings.at(column);
    QWidget *control = controls.at(column);
    QCOMPARE(label->text(), heading);
    QVERIFY(label->font().bold());
    QVERIFY(control->isVisible());
    // The heading stands over its control, at its left edge.
    QCOMPARE(inWindow(label).left(), inWindow(control).left());
    // Strictly above: the heading's bottom edge lies above the control's top edge, so they never
    // overlap.
    QVERIFY(inWindow(label).bottom() < inWindow(control).top());
    // Side by side, left to right, inside the content, in panes the user can resize.
    QVERIFY(inWindow(w.centralWidget()).contains(inWindow(control)));
    // Each heading's parent is the splitter pane at the same index as its column, so the user can
    // resize the panes.
    QCOMPARE(env.find<QSplitter>("panes")->indexOf(label->parentWidget()), column);
    if (column > 0)
        QVERIFY(inWindow(controls.at(column - 1)).right() < inWindow(control).left());
    // The filter sits between the themes heading and the list.
    if (column == 0) {
        QVERIFY(inWindow(env.filterField()).top() > inWindow(label).bottom());
        QVERIFY(inWindow(env.filterField()).bottom() < inWindow(control).top());
    }
}

// After the window grows, the swatches keep their width, the extra width is shared between preview
// and list, and the list takes all the extra height.
void TestMainWindow::extraSpaceGoesToPreviewAndList()
{
    WindowFixture env;
    MainWindow &w = env.w();
    // Sizes are taken before the resize, so the gains can be measured after it.
    const QRect list = env.list()->geometry();
    const int swatchesWidth = env.find<QScrollArea>("swatchScroller")->width();
    const QRect preview = env.preview()->geometry();
    const QSize first = w.centralWidget()->size();
    w.resize(w.size() + QSize(200, 150));
    QTRY_COMPARE(w.centralWidget()->size(), first + QSize(200, 150));
    QTRY_COMPARE(env.find<QScrollArea>("swatchScroller")->width(), swatchesWidth);
    // The preview gets most of the width: more than 100 of the 200 pixels.
    QVERIFY(env.preview()->width() > preview.width() + 100);
    QVERIFY(env.list()->width() > list.width());
    // Between them, preview and list gain exactly the 200 pixels added, which leaves none for the
    // swatches.
    QCOMPARE(env.preview()->width() - preview.width() + env.list()->width() - list.width(), 200);
    QCOMPARE(env.list()->height(), list.height() + 150);
}

void TestMainWindow::panesAreRemembered()
{
    WindowFixture env;
    auto *panes = env.find<QSplitter>("panes");
    QList<int> sizes = panes->sizes();
    // Moves 60 pixels from the preview pane to the list pane, keeping the total the same.
    sizes[0] += 60; // a wider list, for long names
    sizes[2] -= 60;
    panes->setSizes(sizes);
    // Read back after setSizes, because the splitter may adjust the asked sizes to its own limits.
    const QList<int> chosen = panes->sizes();
    // The window is built again, so the sizes can only come back if they were stored.
    env.reopen();
    QCOMPARE(env.find<QSplitter>("panes")->sizes(), chosen);
}

// On opening, the rows match the library in order, the default theme is selected and shown, and
// delete is off.
void TestMainWindow::startsOnDefaultTheme()
{
    WindowFixture env;
    QCOMPARE(env.rowTexts(), env.library.names());
    QCOMPARE(env.selectedRow(), 0);
    QCOMPARE(env.shownId(), env.library.idAt(0));
    QCOMPARE(env.shownTheme().name, QStringLiteral("Xojo Default"));
    QVERIFY(!env.action("deleteTheme")->isEnabled());
    QVERIFY(env.action("newTheme")->isEnabled());
    QCOMPARE(colourAt(env.preview(), 41), QColor(0, 0, 255)); // "Const" in the default keywords colour
}

void TestMainWindow::selectingRowsShowsTheTheme()
{
    WindowFixture env;
    env.clickRow(2);
    QCOMPARE(env.selectedRow(), 2);
    QCOMPARE(env.shownId(), env.library.idAt(2));
    QCOMPARE(env.shownTheme().name, QStringLiteral("Beta"));
    QVERIFY(env.action("deleteTheme")->isEnabled());
    // After the switch, the preview shows Beta's own keywords colour at "Const".
    QCOMPARE(colourAt(env.preview(), 41), toQColor(env.library.at(2).color(Role::Keywords)));

    // Going back to the default row turns delete off again and brings the default colours back.
    env.clickRow(0);
    QCOMPARE(env.shownId(), env.library.idAt(0));
    QVERIFY(!env.action("deleteTheme")->isEnabled());
    QCOMPARE(colourAt(env.preview(), 41), QColor(0, 0, 255));
}

void TestMainWindow::keysMoveSelection_data()
{
    // Starting from row 1, Alpha: Down goes to 2, Up to 0, End and Page Down to the last row (3),
    // Home and Page Up to 0.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("down") << int(Qt::Key_Down) << 2;
    QTest::newRow("up") << int(Qt::Key_Up) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 3;
    QTest::newRow("home") << int(Qt::Key_Home) << 0;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 3;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0;
    // A letter must not jump to a matching name; the selection stays on row 1.
    QTest::newRow("letter") << int(Qt::Key_G) << 1; // does not jump to "Gamma"
}

void TestMainWindow::keysMoveSelection()
{
    QFETCH(int, key);
    QFETCH(int, row);
    WindowFixture env;
    // Starts on row 1 so that moves up and down are both possible.
    env.clickRow(1);
    env.list()->setFocus();
    QTest::keyClick(env.list(), Qt::Key(key));
    QCOMPARE(env.selectedRow(), row);
    QCOMPARE(env.shownId(), env.library.idAt(row));
}

// Clicks below the last row, and a Ctrl+click on the selected row, both leave exactly one row
// selected.
void TestMainWindow::selectionCannotBeCleared()
{
    WindowFixture env;
    env.clickRow(2);
    // Finds the last row's rectangle so the click can land 40 pixels below it, on empty viewport.
    const QRect last = env.list()->visualRect(env.list()->model()->index(env.list()->model()->rowCount() - 1, 0));
    QTest::mouseClick(env.list()->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    QCOMPARE(env.selectedRow(), 2);
    env.clickRow(2, Qt::ControlModifier);
    QCOMPARE(env.selectedRow(), 2);
    QCOMPARE(env.shownId(), env.library.idAt(2));
    // A right-click selects the row it is on, for the menu that follows.
    env.clickRow(1, {}, Qt::RightButton);
    QCOMPARE(env.selectedRow(), 1);
    QCOMPARE(env.list()->selectionModel()->selectedRows().size(), 1);
}

// The default row's background is the grey 230, 230, 230, unlike other rows.
void TestMainWindow::defaultRowIsGrey()
{
    WindowFixture env;
    // Row 1 is selected, so rows 0 and 2 are both unselected and differ only in being the default
    // row.
    env.clickRow(1);
    // The grab is in device pixels, so logical points are multiplied by the ratio before a pixel
    // is read.
    const QImage image = env.list()->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](int row) {
        const QRect rect = env.list()->visualRect(env.list()->viewIndexOf(env.library.idAt(row)));
        // Reads 3 pixels in from the row's right edge at its middle height, away from the name
        // text.
        return image.pixelColor(QPoint(rect.right() - 3, rect.center().y()) * ratio);
    };
    QCOMPARE(pixel(0), QColor(230, 230, 230));
    QVERIFY(pixel(2) != QColor(230, 230, 230));
}

// New Theme from the default row adds a copy at row 4, with its file, and selects it. A colour
// edit then changes only the copy.
void TestMainWindow::newFromDefaultThenColourEdit()
{
    WindowFixture env;
    const Theme defaultBefore = env.library.at(0);
    env.action("newTheme")->trigger();

    QCOMPARE(env.library.count(), 5);
    QCOMPARE(env.rowTexts().last(), QStringLiteral("New Theme"));
    QCOMPARE(env.selectedRow(), 4);
    QCOMPARE(env.shownId(), env.library.idAt(4));
    QVERIFY(env.action("deleteTheme")->isEnabled());
    QVERIFY(env.nameEditor(4));
    QVERIFY(env.has(QStringLiteral("New Theme.xojo_theme")));
    // Escape leaves the proposed name "New Theme" in place.
    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    QVERIFY(!env.nameEditor(4));

    const Color picked = Color::rgb(12, 34, 56);
    // The queued colour is what pickColor receives, as if the user had chosen it in the colour
    // dialog.
    env.dialogs.colorAnswers.enqueue(picked);
    env.swatches()->pickColor(Role::Keywords);
    QCOMPARE(env.library.at(4).color(Role::Keywords), picked);
    // The default theme compares equal to its earlier copy, so the edit reached only the new
    // theme.
    QCOMPARE(env.library.at(0), defaultBefore);
    QCOMPARE(colourAt(env.preview(), 41), toQColor(picked));
}

// New Theme copies the selected theme in everything but its name. A second copy gets a numbered
// name and file.
void TestMainWindow::newCopiesSelectedTheme()
{
    WindowFixture env;
    env.clickRow(2);
    const Theme beta = env.library.at(2);
    env.w().createTheme();
    Theme copy = env.library.at(4);
    QCOMPARE(copy.name, QStringLiteral("New Theme"));
    // Taking the original name onto the copy lets one comparison cover every other field.
    copy.name = beta.name;
    QCOMPARE(copy, beta);
    QCOMPARE(env.shownTheme().name, QStringLiteral("New Theme"));

    // A second copy cannot take the first one's file.
    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    env.w().createTheme();
    // "New Theme" is taken by the first copy, so the number 1 is added to the name.
    QCOMPARE(env.rowTexts().last(), QStringLiteral("New Theme1"));
    QVERIFY(env.has(QStringLiteral("New Theme1.xojo_theme")));
}

void TestMainWindow::deleteSelectsRowAbove_data()
{
    // Each row gives the theme names the fixture starts with, the row to delete, and whether
    // delete stays on afterwards.
    QTest::addColumn<QStringList>("themes");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleteEnabled");
    // The library is the default, Alpha and Beta. Deleting Alpha, on row 1, selects the default
    // row above, where delete is off.
    QTest::newRow("second row") << QStringList{"Alpha", "Beta"} << 1 << false;
    // Deleting Delta, on row 4 of six, selects Gamma on row 3, which can still be deleted.
    QTest::newRow("fifth of six") << QStringList{"Alpha", "Beta", "Gamma", "Delta", "Echo"} << 4 << true;
}

void TestMainWindow::deleteSelectsRowAbove()
{
    QFETCH(QStringList, themes);
    QFETCH(int, row);
    QFETCH(bool, deleteEnabled);
    // The fixture is built from the given names, so the row count differs between data rows.
    WindowFixture env(themes);
    env.clickRow(row);
    const QString name = env.library.at(row).name;
    // A yes is queued, so the confirmation accepts and the deletion goes ahead.
    env.dialogs.confirmAnswers.enqueue(true);
    env.action("deleteTheme")->trigger();

    QCOMPARE(env.dialogs.confirmations.size(), 1);
    const Dialogs::Confirmation &asked = env.dialogs.confirmations.first();
    QCOMPARE(asked.actionCaption, QStringLiteral("Delete Theme"));
    QCOMPARE(asked.cancelCaption, QStringLiteral("Cancel"));
    QCOMPARE(asked.message, QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("?"));
    QCOMPARE(asked.explanation, QStringLiteral("This theme will be deleted immediately. You can take it back with "
                                               "Undo while Diravizi is open."));

    QVERIFY(!env.library.names().contains(name));
    QVERIFY(!env.has(name + QStringLiteral(".xojo_theme")));
    QCOMPARE(env.rowTexts(), env.library.names());
    // The row above takes the selection, and its theme is shown.
    QCOMPARE(env.selectedRow(), row - 1);
    QCOMPARE(env.shownId(), env.library.idAt(row - 1));
    QCOMPARE(env.shownTheme().name, env.library.at(row - 1).name);
    QCOMPARE(env.action("deleteTheme")->isEnabled(), deleteEnabled);
}

// A refused confirmation leaves the library, its files, the selection and the undo history as they
// were. Selection still works afterwards.
void TestMainWindow::deleteCancelledChangesNothing()
{
    WindowFixture env;
    env.clickRow(2);
    const QStringList files = env.files();
    // A no is queued, so the confirmation refuses.
    env.dialogs.confirmAnswers.enqueue(false);
    env.w().deleteTheme();
    QCOMPARE(env.dialogs.confirmations.size(), 1);
    QCOMPARE(env.library.count(), 4);
    QCOMPARE(env.files(), files);
    QCOMPARE(env.selectedRow(), 2);
    // A cancelled deletion records nothing for undo.
    QVERIFY(!env.editor.canUndo());
    env.clickRow(3);
    QCOMPARE(env.shownId(), env.library.idAt(3));
}

// The delete button on the default theme is off: a click neither asks nor deletes, although a yes
// is queued.
void TestMainWindow::deleteButtonDisabledOnDefault()
{
    WindowFixture env;
    env.dialogs.confirmAnswers.enqueue(true);
    QWidget *button = env.toolbar()->widgetForAction(env.action("deleteTheme"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(env.dialogs.confirmations.isEmpty());
    QCOMPARE(env.library.count(), 4);
}

// A rename moves the theme's file to the new name without changing its bytes. It keeps the row
// selected and closes the editor.
void TestMainWindow::renameMovesFile()
{
    WindowFixture env;
    const QByteArray betaBytes = env.read(QStringLiteral("Beta.xojo_theme"));
    // The rename helper returns false when the name editor could not be used.
    QVERIFY(env.rename(2, QStringLiteral("Dusk")));

    QCOMPARE(env.library.at(2).name, QStringLiteral("Dusk"));
    QCOMPARE(env.rowTexts(), env.library.names());
    QVERIFY(!env.has(QStringLiteral("Beta.xojo_theme")));
    QCOMPARE(env.read(QStringLiteral("Dusk.xojo_theme")), betaBytes);
    QCOMPARE(env.selectedRow(), 2);
    QCOMPARE(env.shownTheme().name, QStringLiteral("Dusk"));
    QVERIFY(!env.nameEditor(2));
}

// A name already in use gets a number added, with a status-bar note and no box. A second rename
// straight after moves the numbered file.
void TestMainWindow::renameToTakenNameThenAgain()
{
    WindowFixture env;
    QVERIFY(env.rename(2, QStringLiteral("Alpha")));
    QCOMPARE(env.library.at(2).name, QStringLiteral("Alpha1"));
    QCOMPARE(env.rowTexts().at(2), QStringLiteral("Alpha1"));
    // Said without a box: the number was given because the name is taken.
    QCOMPARE(env.statusBar()->currentMessage(), QStringLiteral("Alpha is taken; saved as Alpha1"));
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(env.shownTheme().name, QStringLiteral("Alpha1"));
    QVERIFY(env.has(QStringLiteral("Alpha1.xojo_theme")));

    // Straight away, without selecting anything else.
    QVERIFY(env.rename(2, QStringLiteral("Ember")));
    QCOMPARE(env.library.at(2).name, QStringLiteral("Ember"));
    // Exactly three files remain: Alpha's own, the renamed Ember, and Gamma. Alpha1 is gone.
    QCOMPARE(env.files(), QStringList({"Alpha.xojo_theme", "Ember.xojo_theme", "Gamma.xojo_theme"}));
    // Alpha's file still holds the bytes themeBytes builds from that colour, so the clash did not
    // touch it.
    QCOMPARE(env.read(QStringLiteral("Alpha.xojo_theme")), themeBytes(Color::rgb(1, 2, 3)));
}

void TestMainWindow::renameRefused_data()
{
    // Each row is a name ThemeNames rejects: path separators, "..", a colon or a reserved device
    // name.
    QTest::addColumn<QString>("typed");
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "x\\y";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("colon") << "a:b";
    QTest::newRow("device name") << "CON";
}

void TestMainWindow::renameRefused()
{
    QFETCH(QString, typed);
    WindowFixture env;
    const QStringList files = env.files();
    // typeName opens the editor on row 2 and types the text, leaving the editor open.
    QLineEdit *field = env.typeName(2, typed);
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_Return);
    // What is wrong is said while the field is still open, the typed text
    // kept for mending; no box.
    QVERIFY(!ThemeNames::problem(typed).isEmpty());
    // With no row given, nameEditor returns whichever editor is open: here the same field, still
    // open.
    QCOMPARE(env.nameEditor(), field);
    QCOMPARE(field->text(), typed);
    QCOMPARE(env.statusBar()->currentMessage(), ThemeNames::problem(typed));
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(env.library.at(2).name, QStringLiteral("Beta"));
    QCOMPARE(env.files(), files);
    // Mended, it is taken.
    field->setText(QStringLiteral("Mended"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!env.nameEditor());
    QCOMPARE(env.library.at(2).name, QStringLiteral("Mended"));
    QCOMPARE(env.shownTheme().name, QStringLiteral("Mended"));
    // Only the accepted rename is on the undo stack, named after the final name.
    QCOMPARE(env.editor.undoText(), QStringLiteral("Rename to Mended"));
}

// Escape drops the typed name and closes the editor, and a later rename on the same row still
// works.
void TestMainWindow::renameEscapeChangesNothing()
{
    WindowFixture env;
    QLineEdit *editor = env.typeName(2, QStringLiteral("Nope"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(env.library.at(2).name, QStringLiteral("Beta"));
    QCOMPARE(env.rowTexts().at(2), QStringLiteral("Beta"));
    QVERIFY(env.has(QStringLiteral("Beta.xojo_theme")));
    // The editor closes through the event loop, so the check waits for it.
    QTRY_VERIFY(!env.nameEditor());
    // The list still works as before.
    QVERIFY(env.rename(2, QStringLiteral("Later")));
    QVERIFY(env.has(QStringLiteral("Later.xojo_theme")));
}

// Selecting another row while the editor is open commits the typed name before the selection
// moves.
void TestMainWindow::renameCommittedByClickingAnotherRow()
{
    WindowFixture env;
    QVERIFY(env.typeName(2, QStringLiteral("Dawn")));
    env.clickRow(3);
    QCOMPARE(env.library.at(2).name, QStringLiteral("Dawn"));
    QVERIFY(env.has(QStringLiteral("Dawn.xojo_theme")));
    QVERIFY(!env.has(QStringLiteral("Beta.xojo_theme")));
    QCOMPARE(env.rowTexts(), env.library.names());
    QCOMPARE(env.selectedRow(), 3);
    QCOMPARE(env.shownTheme().name, QStringLiteral("Gamma"));
}

// A command run while renaming commits the typed name first. New Theme then copies the renamed
// theme, so the copy's colours equal row 2's.
void TestMainWindow::commandWhileRenamingKeepsTypedName()
{
    WindowFixture env;
    QVERIFY(env.typeName(2, QStringLiteral("Zed")));
    env.action("newTheme")->trigger();
    QCOMPARE(env.library.at(2).name, QStringLiteral("Zed"));
    QVERIFY(env.has(QStringLiteral("Zed.xojo_theme")));
    QVERIFY(!env.has(QStringLiteral("Beta.xojo_theme")));
    QCOMPARE(env.library.names().last(), QStringLiteral("New Theme"));
    QCOMPARE(env.library.at(4).colors, env.library.at(2).colors);
}

// A double-click on the default row opens no editor, and its model index is not editable.
void TestMainWindow::doubleClickOnDefaultDoesNothing()
{
    WindowFixture env;
    QTest::mouseDClick(env.list()->viewport(), Qt::LeftButton, {}, env.rowCenter(0));
    QVERIFY(!env.nameEditor(0));
    QVERIFY(!(env.list()->model()->index(0, 0).flags() & Qt::ItemIsEditable));
}

// Importing copies the chosen file into the library under its own name and selects it with the
// name editor open. The copy then belongs to the theme.
void TestMainWindow::importAddsCopy()
{
    WindowFixture env;
    const QByteArray bytes = themeBytes(Color::rgb(9, 8, 7), QStringLiteral("Courier"), 14);
    // Each open answer is a list of paths; outsideFile writes one outside the library folder.
    env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("Harbour.xojo_theme"), bytes)});
    env.action("importTheme")->trigger();

    // All theme files first, then Xojo themes, then each other editor's.
    QCOMPARE(env.dialogs.openFilters.size(), 1);
    // The filter string holds one filter per ";;" section, in the order the dialog shows them.
    const QStringList filters = env.dialogs.openFilters.first().split(QStringLiteral(";;"));
    QCOMPARE(filters.value(0), QStringLiteral("All theme files (*.xojo_theme *.json *.tmTheme *.yaml *.yml *.theme "
                                              "*.icls *.xml *.sublime-color-scheme *.xccolortheme)"));
    QCOMPARE(filters.value(1), QStringLiteral("Xojo themes (*.xojo_theme)"));
    QVERIFY(filters.contains(QStringLiteral("VS Code themes (*.json)")));
    QCOMPARE(env.library.names().last(), QStringLiteral("Harbour"));
    QCOMPARE(env.library.at(4).color(Role::Keywords), Color::rgb(9, 8, 7));
    QCOMPARE(env.read(QStringLiteral("Harbour.xojo_theme")), bytes);
    QCOMPARE(env.statusBar()->currentMessage(), QStringLiteral("Imported Harbour"));
    // The theme has its own file in the library, unlike a file only opened.
    QVERIFY(env.library.hasLibraryFile(4));
    QCOMPARE(env.selectedRow(), 4);
    QCOMPARE(env.shownId(), env.library.idAt(4));
    QVERIFY(env.nameEditor(4));
    // The copy is the theme's own: a rename moves it.
    QVERIFY(env.rename(4, QStringLiteral("Port")));
    QVERIFY(!env.has(QStringLiteral("Harbour.xojo_theme")));
    // After a rename the file holds what ThemeFormat::write makes of the theme, which need not
    // match the imported bytes.
    QCOMPARE(env.read(QStringLiteral("Port.xojo_theme")), ThemeFormat::write(env.library.at(4)));
}

// A file the reader refuses leaves everything unchanged, with exactly one message.
void TestMainWindow::importRejectedChangesNothing()
{
    WindowFixture env;
    env.clickRow(2);
    const QStringList files = env.files();
    // Bytes that are not a theme, under a theme file's name.
    env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("Junk.xojo_theme"), "not a theme\n")});
    env.w().importTheme();
    QCOMPARE(env.dialogs.messages.size(), 1); // the reader's own message
    QCOMPARE(env.library.count(), 4);
    QCOMPARE(env.files(), files);
    QCOMPARE(env.selectedRow(), 2);
    QVERIFY(!env.nameEditor(2));
    QVERIFY(!env.editor.canUndo());
}

// An import whose file name is taken is saved under a numbered name beside the existing file,
// without a message.
void TestMainWindow::importNameClashKeepsExistingFile()
{
    WindowFixture env;
    const QByteArray existing = env.read(QStringLiteral("Alpha.xojo_theme"));
    const QByteArray incoming = themeBytes(Color::rgb(200, 100, 50));
    env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("Alpha.xojo_theme"), incoming)});
    env.w().importTheme();
    QCOMPARE(env.read(QStringLiteral("Alpha.xojo_theme")), existing);
    // The incoming bytes are copied unchanged into Alpha1's file.
    QCOMPARE(env.read(QStringLiteral("Alpha1.xojo_theme")), incoming);
    QCOMPARE(env.library.names().last(), QStringLiteral("Alpha1"));
    QCOMPARE(env.rowTexts().at(4), QStringLiteral("Alpha1"));
    QCOMPARE(env.shownTheme().name, QStringLiteral("Alpha1"));
    QVERIFY(env.library.hasLibraryFile(4));
    QVERIFY(env.dialogs.messages.isEmpty());
}

// With no answer queued, the open dialog returns nothing. Only its filter is recorded, and nothing
// else changes.
void TestMainWindow::importCancelled()
{
    WindowFixture env;
    env.clickRow(1);
    const QStringList files = env.files();
    env.w().importTheme();
    QCOMPARE(env.dialogs.openFilters.size(), 1);
    QCOMPARE(env.library.count(), 4);
    QCOMPARE(env.files(), files);
    QCOMPARE(env.selectedRow(), 1);
    // Selecting another row afterwards still updates the shown theme and the preview.
    env.clickRow(3);
    QCOMPARE(env.shownId(), env.library.idAt(3));
    QCOMPARE(colourAt(env.preview(), 41), toQColor(env.library.at(3).color(Role::Keywords)));
}

// When writing the copy fails, the import is undone completely: one message, and no theme, file or
// undo entry.
void TestMainWindow::importCopyFailure()
{
    WindowFixture env;
    const QStringList files = env.files();
    const QStringList names = env.library.names();
    // Every atomic write reports "disk full", so the copy into the library fails.
    AtomicFile::setFailureHookForTesting([](const QString &) { return QStringLiteral("disk full"); });
    env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("Harbour.xojo_theme"), themeBytes())});
    env.w().importTheme();
    // The message is the shared could-not-save text followed by the hook's reason.
    QCOMPARE(env.dialogs.messages, QStringList{Messages::couldNotSave + QStringLiteral("disk full")});
    QCOMPARE(env.files(), files);
    // Nothing half done: no theme without its file.
    QCOMPARE(env.library.names(), names);
    QCOMPARE(env.rowTexts(), names);
    QVERIFY(!env.editor.canUndo());
}

void TestMainWindow::exportWritesChosenFile_data()
{
    // The row to export, the file name typed in the save dialog, and the name expected on disk.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("default theme") << 0 << "out.xojo_theme" << "out.xojo_theme";
    QTest::newRow("library theme") << 2 << "out.xojo_theme" << "out.xojo_theme";
    // A name typed without an extension gets ".xojo_theme".
    QTest::newRow("typed without an extension") << 2 << "out" << "out.xojo_theme";
    // A name with any extension is written under that name, unchanged.
    QTest::newRow("another extension is kept") << 2 << "out.txt" << "out.txt";
}

void TestMainWindow::exportWritesChosenFile()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    WindowFixture env;
    env.clickRow(row);
    env.dialogs.saveAnswers.enqueue(env.root.filePath(QStringLiteral("outside/") + typed));
    env.action("exportTheme")->trigger();
    // The dialog proposes the theme's name with the Xojo extension, including for the default
    // theme on row 0.
    QCOMPARE(env.dialogs.proposedSaveNames, QStringList{env.library.at(row).name + QStringLiteral(".xojo_theme")});
    // The theme file's own kind is offered first.
    QCOMPARE(env.dialogs.saveFilters.value(0).section(QStringLiteral(";;"), 0, 0),
             QStringLiteral("Xojo Theme (*.xojo_theme)"));
    const QString target = env.root.filePath(QStringLiteral("outside/") + written);
    // The file holds exactly ThemeFormat::write's output for that theme.
    QCOMPARE(env.read(target), ThemeFormat::write(env.library.at(row)));
    QCOMPARE(env.statusBar()->currentMessage(),
             QStringLiteral("Exported %1 to %2").arg(env.library.at(row).name, QDir::toNativeSeparators(target)));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestMainWindow::contextMenuItems_data()
{
    // `shown` says whether a menu opens, and `items` lists its texts, with "-" for each separator.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("items");
    // The default theme gets no menu at all.
    QTest::newRow("default theme") << 0 << false << QStringList();
    QTest::newRow("other theme") << 2 << true << QStringList{"Duplicate",
                                                             "Rename",
                                                             "-",
                                                             "Make Readable",
                                                             "Adjust Colours\u2026",
                                                             "Make Light Version",
                                                             "Make Dark Version",
                                                             "-",
                                                             "Export",
                                                             "-",
                                                             "Delete"};
}

void TestMainWindow::contextMenuItems()
{
    QFETCH(int, row);
    QFETCH(bool, shown);
    QFETCH(QStringList, items);
    WindowFixture env;
    // Row 1 is selected first, so a right-click on another row has to change the selection.
    env.clickRow(1);
    // The menu is about the row it was opened on, which is selected first.
    bool opened = false;
    QStringList texts;
    int selectedWhileOpen = -1;
    rightClickRow(env, row, [&](QMenu *menu) {
        opened = menu != nullptr;
        if (menu)
            texts = itemTexts(menu);
        selectedWhileOpen = env.selectedRow();
    });
    QCOMPARE(opened, shown);
    QCOMPARE(texts, items);
    // Checked even for the default row, where no menu opens: the right-click still selects it.
    QCOMPARE(selectedWhileOpen, row);
}

// Duplicate, Export and Delete chosen from the menu act on the row it was opened on.
void TestMainWindow::contextMenuActions()
{
    WindowFixture env;
    rightClickRow(env, 2, [](QMenu *menu) {
        QVERIFY(menu);
        chooseItem(menu, QStringLiteral("Duplicate"));
    });
    QCOMPARE(env.library.count(), 5);
    // The duplicate goes to row 4 with Beta's colours.
    QCOMPARE(env.library.at(4).colors, env.library.at(2).colors);

    // Duplicating opened the name editor; committing now keeps "New Theme", so the export proposes
    // that name.
    env.list()->commitName(); // the copy keeps its name
    rightClickRow(env, 4, [](QMenu *menu) {
        QVERIFY(menu);
        chooseItem(menu, QStringLiteral("Export"));
    });
    QCOMPARE(env.dialogs.proposedSaveNames, QStringList{"New Theme.xojo_theme"});

    // A yes is queued for the delete confirmation, so choosing Delete removes row 4.
    env.dialogs.confirmAnswers.enqueue(true);
    rightClickRow(env, 4, [](QMenu *menu) {
        QVERIFY(menu);
        chooseItem(menu, QStringLiteral("Delete"));
    });
    QCOMPARE(env.library.count(), 4);
    // The row above the deleted one takes the selection.
    QCOMPARE(env.selectedRow(), 3);
}

// An opened file is added as a row and selected, without a library copy and without the name
// editor.
void TestMainWindow::openedFileIsShownSelected()
{
    WindowFixture env;
    env.clickRow(1);
    env.w().openFiles({env.outsideFile(QStringLiteral("Opened.xojo_theme"), themeBytes())});
    QCOMPARE(env.rowTexts(), env.library.names());
    QCOMPARE(env.rowTexts().last(), QStringLiteral("Opened"));
    QCOMPARE(env.selectedRow(), 4);
    QCOMPARE(env.shownId(), env.library.idAt(4));
    QCOMPARE(env.shownTheme().name, QStringLiteral("Opened"));
    QVERIFY(env.action("deleteTheme")->isEnabled());
    QVERIFY(!env.nameEditor(4));
    // Shown, not copied into the library.
    QVERIFY(!env.has(QStringLiteral("Opened.xojo_theme")));
    QVERIFY(!env.library.hasLibraryFile(4));
}

// Dropping files on the list imports each theme file in order and skips the rest. A drag carrying
// no theme file is refused.
void TestMainWindow::droppedFilesAreImported()
{
    WindowFixture env;
    const QByteArray first = themeBytes(Color::rgb(1, 1, 1));
    const QByteArray second = themeBytes(Color::rgb(2, 2, 2));
    QMimeData mime;
    // The text file sits between the two themes, so skipping it must not upset their order.
    mime.setUrls({QUrl::fromLocalFile(env.outsideFile(QStringLiteral("One.xojo_theme"), first)),
                  QUrl::fromLocalFile(env.outsideFile(QStringLiteral("notes.txt"), "hello")),
                  QUrl::fromLocalFile(env.outsideFile(QStringLiteral("Two.xojo_theme"), second))});
    QWidget *viewport = env.list()->viewport();
    const QPoint at = env.rowCenter(1);

    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(env.library.names().mid(4), QStringList({"One", "Two"}));
    QCOMPARE(env.read(QStringLiteral("One.xojo_theme")), first);
    QCOMPARE(env.read(QStringLiteral("Two.xojo_theme")), second);
    QVERIFY(!env.has(QStringLiteral("notes.txt")));
    // The last import, Two on row 5, ends up selected with its name editor open.
    QCOMPARE(env.selectedRow(), 5);
    QVERIFY(env.nameEditor(5));

    QMimeData textOnly;
    // notes.txt was written above by outsideFile, in the same outside folder.
    textOnly.setUrls({QUrl::fromLocalFile(env.root.filePath(QStringLiteral("outside/notes.txt")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &textOnly, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    QVERIFY(!refused.isAccepted());
}

// The menu bar has its five menus. Each command is one QAction shared by menus and toolbar, and
// each menu action reaches its handler.
void TestMainWindow::menuHandlers()
{
    WindowFixture env;
    QMenuBar *bar = env.menuBar();
    QStringList menus;
    for (QAction *menu : bar->actions())
        menus << menu->text();
    // Titles carry "&" before their mnemonic letters.
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Theme", "&Help"}));
    // One action per command: the File menu, the Theme menu and the toolbar
    // show the same one.
    QAction *newTheme = env.action("newTheme");
    QVERIFY(env.find<QMenu>("fileMenu")->actions().contains(newTheme));
    QVERIFY(env.find<QMenu>("themeMenu")->actions().contains(newTheme));
    QVERIFY(env.toolbar()->actions().contains(newTheme));

    newTheme->trigger();
    QCOMPARE(env.library.count(), 5);
    // Escape keeps the name "New Theme" before the next command.
    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    env.action("duplicateTheme")->trigger();
    QCOMPARE(env.library.count(), 6);
    // The undo text names the theme that was copied.
    QCOMPARE(env.editor.undoText(), QStringLiteral("Duplicate New Theme"));
    QTest::keyClick(env.nameEditor(5), Qt::Key_Escape);
    // No answer is queued, so the import only records its filter and adds nothing.
    env.action("importTheme")->trigger();
    QCOMPARE(env.dialogs.openFilters.size(), 1);
    env.action("exportTheme")->trigger();
    // The export proposes the selected duplicate's name, "New Theme1", which shows the duplicate
    // took the number.
    QCOMPARE(env.dialogs.proposedSaveNames, QStringList{"New Theme1.xojo_theme"});
    env.action("website")->trigger();
    // The website action asks for the link through the dialogs object instead of opening a browser
    // directly.
    QCOMPARE(env.dialogs.openedUrls, QList<QUrl>{QUrl(QString(Links::website))});
    env.action("findTheme")->trigger();
    QTRY_VERIFY(env.filterField()->hasFocus());
}

void TestMainWindow::exportAsWritesEachFormat_data()
{
    // `key` finds the format, `caption` is its menu text, `typed` is the name given to the save
    // dialog, and `written` is the file expected on disk.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("Xojo") << "xojo" << "Xojo Theme…" << "mine" << "mine.xojo_theme";
    QTest::newRow("VS Code") << "vscode" << "VS Code…" << "mine" << "mine.json";
    QTest::newRow("TextMate") << "textmate" << "TextMate…" << "mine.tmTheme" << "mine.tmTheme";
    QTest::newRow("base16") << "base16" << "base16…" << "mine" << "mine.yaml";
    QTest::newRow("KDE, another extension kept") << "kde" << "KDE…" << "mine.txt" << "mine.txt";
    QTest::newRow("JetBrains") << "jetbrains" << "JetBrains…" << "mine" << "mine.icls";
    QTest::newRow("Sublime Text") << "sublime" << "Sublime Text…" << "mine" << "mine.sublime-color-scheme";
    QTest::newRow("Xcode") << "xcode" << "Xcode…" << "mine" << "mine.xccolortheme";
}

// The menu, the proposed name and the dialog's filter come from the table of
// formats; what is written is that format's writer's output.
void TestMainWindow::exportAsWritesEachFormat()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The key comes from the data table, and the pointer is used without a check.
    const ThemeFormatInfo &format = *themeFormatByKey(key);
    WindowFixture env;
    const int row = 2;
    env.clickRow(row);
    const QString name = env.library.at(row).name;

    auto *menu = env.find<QMenu>("exportAsMenu");
    QVERIFY(env.find<QMenu>("fileMenu")->actions().contains(menu->menuAction()));
    // One menu item per writable format, in the table's order, so a format's index in that table
    // picks its item.
    QCOMPARE(menu->actions().size(), writableThemeFormats().size());
    QCOMPARE(menu->actions().value(writableThemeFormats().indexOf(&format))->text(), caption);

    env.dialogs.saveAnswers.enqueue(env.root.filePath(QStringLiteral("outside/") + typed));
    menu->actions().value(writableThemeFormats().indexOf(&format))->trigger();
    // The proposed name is the theme's name with the format's export extension.
    QCOMPARE(env.dialogs.proposedSaveNames,
             QStringList{name + QLatin1Char('.') + format.exportExtension});
    QCOMPARE(env.dialogs.saveFilters.value(0).section(QStringLiteral(";;"), 0, 0), exportFilter(format));
    const QString target = env.root.filePath(QStringLiteral("outside/") + written);
    // The file holds exactly the format writer's output for the theme.
    QCOMPARE(env.read(target), format.write(env.library.at(row)));
    QVERIFY(env.statusBar()->currentMessage().startsWith(QStringLiteral("Exported %1 ").arg(name)));
    QVERIFY(env.dialogs.messages.isEmpty());

    // Where it cannot be written, a message says why and nothing is told.
    env.statusBar()->clearMessage();
    // The chosen folder does not exist, so writing there fails.
    env.dialogs.saveAnswers.enqueue(env.root.filePath(QStringLiteral("no such folder/") + written));
    menu->actions().value(writableThemeFormats().indexOf(&format))->trigger();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.messages.first().startsWith(Messages::couldNotSave));
    QVERIFY(env.statusBar()->currentMessage().isEmpty());
}

void TestMainWindow::exportAsksAboutTheNameItWrites_data()
{
    QTest::addColumn<QString>("key");
    // One data row per writable format, named and keyed by the format's key.
    for (const ThemeFormatInfo *format : writableThemeFormats())
        QTest::newRow(format->key.data()) << QString(format->key);
}

// A name typed without an extension gets the format's: that name, the one
// written, is what is asked about before a file is replaced, and a file that
// turns up there after the look is never replaced.
void TestMainWindow::exportAsksAboutTheNameItWrites()
{
    QFETCH(QString, key);
    const ThemeFormatInfo &format = *themeFormatByKey(key);
    WindowFixture env;
    env.clickRow(2);
    const QString extension = QLatin1Char('.') + format.exportExtension;
    // A file of the user's own already sits at the name the export will write.
    const QString existing = env.outsideFile(QStringLiteral("Night") + extension, "my own file");
    QAction *item = env.find<QMenu>("exportAsMenu")->actions().value(writableThemeFormats().indexOf(&format));

    // The typed name has no extension. The question has to be about the name with the extension,
    // since that is the file that would be replaced.
    env.dialogs.saveAnswers.enqueue(env.root.filePath(QStringLiteral("outside/Night")));
    item->trigger();
    // With no answer queued, the replace question is refused and the file keeps its bytes.
    QCOMPARE(env.dialogs.confirmations.size(), 1);
    const Dialogs::Confirmation asked = env.dialogs.confirmations.first();
    QVERIFY2(asked.message.contains(QStringLiteral("Night") + extension), qPrintable(asked.message));
    QCOMPARE(asked.actionCaption, QStringLiteral("Replace"));
    QCOMPARE(env.read(existing), QByteArray("my own file"));
    QVERIFY(env.dialogs.messages.isEmpty());

    env.dialogs.saveAnswers.enqueue(env.root.filePath(QStringLiteral("outside/Night")));
    // This time a yes is queued, and the file is replaced with the writer's output.
    env.dialogs.confirmAnswers.enqueue(true);
    item->trigger();
    QCOMPARE(env.dialogs.confirmations.size(), 2);
    QCOMPARE(env.read(existing), format.write(env.library.at(2)));

    const QString dawn = env.root.filePath(QStringLiteral("outside/Dawn") + extension);
    // The hook runs when a write begins. It creates Dawn's file only if it is missing, then
    // returns an empty string, so no failure is injected: the file simply turns up after the
    // export looked.
    AtomicFile::setFailureHookForTesting([&](const QString &path) {
        if (path == dawn && !QFile::exists(path))
            env.put(path, "theirs");
        return QString();
    });
    env.dialogs.saveAnswers.enqueue(env.root.filePath(QStringLiteral("outside/Dawn")));
    item->trigger();
    // No new question is asked, since no file was there when the export looked. The file that
    // turned up is kept.
    QCOMPARE(env.dialogs.confirmations.size(), 2);
    QCOMPARE(env.read(dawn), QByteArray("theirs"));
    QCOMPARE(env.dialogs.messages.size(), 1);
    // The one message names the file with its extension, the name the export tried to write.
    QVERIFY2(env.dialogs.messages.first().contains(QStringLiteral("Dawn") + extension),
             qPrintable(env.dialogs.messages.first()));
}

// The preview shows the fixed sample and then the extra lines. It is read-only, never wraps, and
// Tab moves focus out of it.
void TestMainWindow::previewSample()
{
    WindowFixture env;
    const QString whole = env.preview()->toPlainText();
    QCOMPARE(whole, CodeSample::text.toString() + CodeSample::extraText.toString());
    // The sample's 16 lines are 501 characters plus 15 line breaks, which makes 516.
    const QString text = whole.left(516);
    QCOMPARE(text, CodeSample::text.toString());
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 16);
    QList<int> lengths;
    for (const QString &line : lines)
        lengths.append(int(line.size()));
    QCOMPARE(lengths, QList<int>({38, 20, 24, 2, 23, 28, 2, 75, 2, 47, 71, 61, 31, 6, 63, 8}));
    QCOMPARE(lines.at(11).at(0), QChar(0x23A1));
    for (int blank : {3, 6, 8})
        QCOMPARE(lines.at(blank), QStringLiteral("  "));
    // The extra lines start on a line of their own.
    QCOMPARE(whole.at(516), QLatin1Char('\n'));
    QVERIFY(env.preview()->isReadOnly());
    // Lines never wrap, as in the IDE: long ones scroll sideways.
    QCOMPARE(env.preview()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(env.preview()->lineWrapMode(), QTextEdit::NoWrap);
    // Each block lays out as a single line, which shows that nothing wraps.
    for (QTextBlock line = env.preview()->document()->begin(); line.isValid(); line = line.next())
        QCOMPARE(line.layout()->lineCount(), 1);
    QVERIFY(env.preview()->tabChangesFocus());
}

void TestMainWindow::previewRuns_data()
{
    // `start` is a character offset into the preview, `covered` the text of one coloured run
    // there, and `role` the label of the role whose colour it takes.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("covered");
    QTest::addColumn<QString>("role");
    const QString keywords = QStringLiteral("Keywords"), source = QStringLiteral("Source Code"),
                  integers = QStringLiteral("Integer Numbers"), comments = QStringLiteral("Comments"),
                  strings = QStringLiteral("Strings");
    QTest::newRow("1") << 0 << "  // So let's see what this looks like" << comments;
    QTest::newRow("2") << 41 << "Const" << keywords;
    QTest::newRow("3") << 47 << "kDay =" << source;
    QTest::newRow("4") << 54 << "86400" << integers;
    QTest::newRow("5") << 62 << "Const" << keywords;
    QTest::newRow("6") << 68 << "kPrice =" << source;
    QTest::newRow("7") << 77 << "1999.99" << "Floating Point Numbers";
    QTest::newRow("8") << 90 << "Dim" << keywords;
    QTest::newRow("9") << 94 << "today" << source;
    QTest::newRow("10") << 100 << "As New" << keywords;
    QTest::newRow("11") << 107 << "Date" << source;
    QTest::newRow("12") << 114 << "Dim" << keywords;
    QTest::newRow("13") << 118 << "chosenDate" << source;
    QTest::newRow("14") << 129 << "As New" << keywords;
    QTest::newRow("15") << 136 << "Date" << source;
    QTest::newRow("16") << 146 << "chosenDate.totalseconds = today.totalseconds + kDay * DatePopup.ListIndex"
                        << source;
    QTest::newRow("17") << 225 << "If" << keywords;
    QTest::newRow("18") << 228 << "chosenDate > ExampleWindow.TargetDate " << source;
    QTest::newRow("19") << 266 << "Then" << keywords;
    QTest::newRow("20") << 275 << "ResultField.Text =" << source;
    QTest::newRow("21") << 294 << "\"Conference rooms may be available on this date\"" << strings;
    QTest::newRow("22") << 343 << QString(QChar(0x23A1)) << "Unmatched Block Braces";
    QTest::newRow("23") << 347 << "For" << keywords;
    QTest::newRow("24") << 351 << "count" << source;
    QTest::newRow("25") << 357 << "As Integer" << keywords;
    QTest::newRow("26") << 368 << "=" << source;
    QTest::newRow("27") << 370 << "0" << integers;
    QTest::newRow("28") << 372 << "To" << keywords;
    QTest::newRow("29") << 375 << "1590" << integers;
    QTest::newRow("30") << 380 << "// Unmatched Block Brace" << comments;
    QTest::newRow("31") << 411 << "Employee(count).Room =" << source;
    QTest::newRow("32") << 434 << "10" << integers;
    QTest::newRow("33") << 439 << "Else" << keywords;
    QTest::newRow("34") << 448 << "ResultField.Text =" << source;
    QTest::newRow("35") << 467 << "\"Ineligible date. Please choose another\"" << strings;
    QTest::newRow("36") << 510 << "End If" << keywords;
}

// With Beta's roles all coloured apart, every run has its role's colour. The character before a
// run, unless it is a blank, has another colour.
void TestMainWindow::previewRuns()
{
    QFETCH(int, start);
    QFETCH(QString, covered);
    QFETCH(QString, role);
    WindowFixture env;
    // Distinct colours make a run's role readable from its colour alone.
    giveDistinctColours(env.library, 2);
    env.clickRow(2);
    QTextEdit *text = env.preview();
    // Guards the data table: the offset must actually point at the text it names.
    QCOMPARE(text->toPlainText().mid(start, covered.size()), covered);
    const QColor expected = toQColor(env.library.at(2).color(roleLabelled(role)));
    for (int p = start; p < start + covered.size(); ++p)
        QCOMPARE(colourAt(text, p), expected);
    // The characters just outside are some other run's (or a blank's).
    if (start > 0 && !text->toPlainText().at(start - 1).isSpace())
        QVERIFY(colourAt(text, start - 1) != expected);
}

void TestMainWindow::previewColourChange_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("changed"); // the recoloured characters of the sample, '|' between stretches
    // Both comments change colour; the '|' marks the gap between them.
    QTest::newRow("comments") << "Comments" << "  // So let's see what this looks like|// Unmatched Block Brace";
    QTest::newRow("integers") << "Integer Numbers" << "86400|0|1590|10";
    QTest::newRow("floats") << "Floating Point Numbers" << "1999.99";
    QTest::newRow("unmatched") << "Unmatched Block Braces" << QString(QChar(0x23A1));
    // These roles colour no character of the sample text, so a change to them recolours nothing.
    for (const char *unused : {"Autocomplete", "Code Editor Cursor Color", "Matched Block Braces",
                               "Debugger Highlight", "URLs", "Block Highlights", "Code Editor Background"})
        QTest::newRow(unused) << unused << "";
}

void TestMainWindow::previewColourChange()
{
    QFETCH(QString, role);
    QFETCH(QString, changed);
    WindowFixture env;
    giveDistinctColours(env.library, 2);
    env.clickRow(2);
    QTextEdit *text = env.preview();
    // The sixteen lines of the sample; the lines after them have tests of their own.
    const QString sample = text->toPlainText().left(CodeSample::extraStart);
    QList<QColor> before;
    for (int p = 0; p < sample.size(); ++p)
        before.append(colourAt(text, p));

    // setColor changes one role of row 2 to a colour the distinct set does not use for the test.
    QVERIFY(setColor(env.library, 2, roleLabelled(role), Color::rgb(1, 254, 99)));
    QString recoloured;
    // -2 means no recoloured character yet, so the first one never starts with '|'.
    int last = -2;
    for (int p = 0; p < sample.size(); ++p) {
        // Line breaks are skipped, along with characters whose colour did not change.
        if (sample.at(p) == QLatin1Char('\n') || colourAt(text, p) == before.at(p))
            continue;
        QCOMPARE(colourAt(text, p), QColor(1, 254, 99));
        // A '|' opens a new stretch when this character does not follow the last recoloured one.
        // For "86400|0|1590|10" the four numbers sit apart.
        if (last != p - 1 && !recoloured.isEmpty())
            recoloured += QLatin1Char('|');
        recoloured += sample.at(p);
        last = p;
    }
    QCOMPARE(recoloured, changed);
}

void TestMainWindow::previewFont_data()
{
    // The system fonts are read here so the expected family and size match the platform running
    // the test.
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // `font` and `size` are stored in the theme; `family` and `points` are what the preview must
    // draw.
    QTest::addColumn<QString>("font");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::newRow("named font") << "Menlo" << qint64(24) << "Menlo" << 24.0;
    QTest::newRow("system") << "System" << qint64(0) << general.family() << general.pointSizeF();
    // The system name is matched regardless of case; a non-zero size still applies to it.
    QTest::newRow("system, other case") << "sYSTEM" << qint64(9) << general.family() << 9.0;
    QTest::newRow("small system") << "SMALLSYSTEM" << qint64(0) << small.family() << small.pointSizeF();
    // A size of 0 means the general system font's point size, whichever family is named.
    QTest::newRow("named, default size") << "Menlo" << qint64(0) << "Menlo" << general.pointSizeF();
    // Drawn sizes are held between 1 and 72 points: 100 and 100000 give 72, and -5 gives 1.
    QTest::newRow("over 72") << "Menlo" << qint64(100) << "Menlo" << 72.0;
    QTest::newRow("huge") << "Menlo" << qint64(100000) << "Menlo" << 72.0;
    QTest::newRow("negative") << "Menlo" << qint64(-5) << "Menlo" << 1.0;
}

void TestMainWindow::previewFont()
{
    QFETCH(QString, font);
    QFETCH(qint64, size);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    WindowFixture env;
    Theme values = env.library.at(1);
    values.font = font;
    values.size = size;
    QVERIFY(env.library.setValues(1, values));
    env.clickRow(1);
    QTextEdit *text = env.preview();
    // Positions from the first character to the last one of the sample (515), so the font applies
    // throughout.
    for (int p : {0, 41, 300, 515}) {
        const QFont shown = fontAt(text, p);
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pointSizeF(), points);
    }
    QCOMPARE(env.library.at(1).size, size); // only the drawing is limited
}

// The background colour becomes the preview's base colour, drawn opaque even when the stored
// colour has alpha 128.
void TestMainWindow::previewBackground()
{
    WindowFixture env;
    QTextEdit *text = env.preview();
    QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(setColor(env.library, 3, Role::Background, Color::rgb(20, 30, 40, 128)));
    env.clickRow(3);
    QCOMPARE(text->palette().color(QPalette::Base), QColor(20, 30, 40));
    const QImage image = text->viewport()->grab().toImage();
    // A point 4 pixels in from the bottom-right corner, away from any text, so only background
    // shows there.
    const QPoint corner(text->viewport()->width() - 4, text->viewport()->height() - 4);
    // The grab is in device pixels, so the point is scaled by the ratio before reading.
    QCOMPARE(image.pixelColor(corner * image.devicePixelRatio()), QColor(20, 30, 40));
}

// A selection in the preview is hidden while it lacks focus and comes back, the same text, when
// focus returns.
void TestMainWindow::previewSelectionHiddenWithoutFocus()
{
    WindowFixture env;
    QTextEdit *text = env.preview();
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QTextCursor c = text->textCursor();
    c.setPosition(41);
    // Selects offsets 41 to 46, the five letters of "Const".
    c.setPosition(46, QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Const"));

    env.list()->setFocus();
    QTRY_VERIFY(!text->hasFocus());
    // With focus on the list, the preview's own cursor has no selection.
    QVERIFY(!text->textCursor().hasSelection());
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Const"));
}

// Creates the application the window needs and runs every private slot, once per data row where a
// table exists.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
