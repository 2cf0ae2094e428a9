/*
 * Drives the running application's main window through its menu bar. initTestCase starts the App
 * once with a temporary support folder, and item() and menu() look up actions and menus in that
 * window by object name, so every slot shares one window and its state. Data-driven slots check
 * each item's caption, shortcut and menu, and the order of every menu. Other slots build bare
 * windows to show that key sequences reach exactly their own action and that the Edit items act
 * only on the focused text control. main() has to redirect the user's folders before the App
 * exists, and exitQuits has to come last because it ends the event loop.
 */
#include "app/app.h"
#include "ui/about/aboutwindow.h"
#include "ui/main/mainmenubar.h"
#include "ui/main/mainwindow.h"
#include "ui/main/windowactions.h"
#include "ui/common/pictures.h"

#include <QClipboard>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Captions in order, "-" for a separator.
QStringList captions(const QList<QAction *> &actions, bool visibleOnly)
{
    QStringList result;
    for (QAction *a : actions) {
        // With visibleOnly false, hidden actions are listed too, as for the menu bar's own
        // entries.
        if (!visibleOnly || a->isVisible())
            result << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return result;
}

// Counts only visible top-level About windows; one that has been closed but not yet deleted is
// hidden and so not counted.
QList<AboutWindow *> aboutWindows()
{
    QList<AboutWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *about = qobject_cast<AboutWindow *>(w); about && about->isVisible())
            found << about;
    return found;
}

// A text control of the given kind holding `text`, and a way to read it back.
struct TextControl
{
    QWidget *widget = nullptr;
    // Reads back the control's current content, whatever the widget type, so the Edit test can
    // stay generic.
    std::function<QString()> text;
};

// Any kind other than line, plain or rich falls through to an editable combo box; that is how the
// "combo" row is served.
TextControl makeControl(const QString &kind, QWidget *parent, const QString &text)
{
    if (kind == QLatin1String("line")) {
        auto *w = new QLineEdit(text, parent);
        return {w, [w] { return w->text(); }};
    }
    if (kind == QLatin1String("plain")) {
        auto *w = new QPlainTextEdit(text, parent);
        return {w, [w] { return w->toPlainText(); }};
    }
    if (kind == QLatin1String("rich")) {
        auto *w = new QTextEdit(parent);
        // setPlainText stores the text literally, so toPlainText() later returns exactly what was
        // given.
        w->setPlainText(text);
        return {w, [w] { return w->toPlainText(); }};
    }
    auto *w = new QComboBox(parent);
    // A combo box must be editable for setEditText to have any effect and for the edit items to
    // have a line edit to work on.
    w->setEditable(true);
    w->setEditText(text);
    return {w, [w] { return w->currentText(); }};
}

App &app()
{
    // The application instance is the App built in main(); the static_cast does no check, so these
    // helpers work only while that App exists.
    return *static_cast<App *>(QCoreApplication::instance());
}

MainMenuBar &appBar()
{
    // Dereferenced without a null check; initTestCase has already verified that the menu bar
    // really is a MainMenuBar.
    return *qobject_cast<MainMenuBar *>(app().window()->menuBar());
}

// The running window's action of that name.
QAction *item(const QString &name)
{
    // One action can sit in several menus: "newTheme" is shown under both File and Theme, and
    // items() looks for the same object in each menu's list.
    return app().window()->findChild<QAction *>(name);
}

QMenu *menu(const QString &name)
{
    // Menus are named after their key plus "Menu", so "file" finds the object named "fileMenu".
    return app().window()->findChild<QMenu *>(name + QStringLiteral("Menu"));
}

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT
    QTemporaryDir appSupport;

private slots:
    void initTestCase()
    {
        QVERIFY(appSupport.isValid());
        // Must run before every other slot, since every helper goes through app().window().
        app().start({}, appSupport.path());
        QVERIFY(app().window());
        QVERIFY(qobject_cast<MainMenuBar *>(app().window()->menuBar()));
    }

    void items_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        // An empty key sequence, for items that must have no shortcut at all.
        const QKeySequence none;
        QTest::newRow("New") << "file" << "newTheme" << "New" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Duplicate") << "file" << "duplicateTheme" << "Duplicate" << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("Import") << "file" << "importTheme" << "Import" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Export") << "file" << "exportTheme" << "Export" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("New from Colours") << "file" << "newFromColours" << "New from Colours\u2026" << none;
        // Captions are compared literally, mnemonic ampersand included, so "E&xit" and "Exit" are
        // different.
        QTest::newRow("Exit") << "file" << "quit" << "E&xit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Undo") << "edit" << "undo" << "&Undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        // shortcut() returns only the first of the action's shortcuts; the second shortcut for
        // Redo is checked in its own slot.
        QTest::newRow("Redo") << "edit" << "redo" << "&Redo" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("Cut") << "edit" << "cut" << "Cu&t" << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("Copy") << "edit" << "copy" << "&Copy" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Paste") << "edit" << "paste" << "&Paste" << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("Delete") << "edit" << "clear" << "&Delete" << none;
        QTest::newRow("Select All") << "edit" << "selectAll" << "Select &All" << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("Find Theme") << "edit" << "findTheme" << "&Find Theme" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Theme New") << "theme" << "newTheme" << "New" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Rename") << "theme" << "renameTheme" << "Rename" << QKeySequence(Qt::Key_F2);
        QTest::newRow("Theme Delete") << "theme" << "deleteTheme" << "Delete" << none;
        QTest::newRow("Make Readable") << "theme" << "makeReadable" << "Make Readable" << none;
        QTest::newRow("Adjust Colours") << "theme" << "adjustColours" << "Adjust Colours\u2026" << none;
        QTest::newRow("Make Light Version") << "theme" << "makeLightVersion" << "Make Light Version" << none;
        QTest::newRow("Make Dark Version") << "theme" << "makeDarkVersion" << "Make Dark Version" << none;
        QTest::newRow("Compare With") << "view" << "compareWith" << "Compare With\u2026" << none;
        QTest::newRow("Stop Comparing") << "view" << "stopComparing" << "Stop Comparing" << none;
        QTest::newRow("Help") << "help" << "help" << "Diravizi Help" << QKeySequence(Qt::Key_F1);
        QTest::newRow("Website") << "help" << "website" << "Diravizi Website" << none;
        QTest::newRow("About") << "help" << "about" << "About Diravizi" << none;
    }
    void items()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QAction *found = item(name);
        QVERIFY(found);
        QCOMPARE(found->text(), caption);
        QCOMPARE(found->shortcut(), shortcut);
        QVERIFY(found->isVisible());
        // The "::" is needed because the fetched string named menu hides the helper function of
        // the same name.
        QVERIFY(::menu(menu)->actions().contains(found));
    }

    void redoHasBothCommonShortcuts()
    {
        // Order matters: the first entry is the one that shortcut() reports and that items()
        // checks.
        QCOMPARE(item(QStringLiteral("redo"))->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    }

    void menusInOrder()
    {
        MainMenuBar &bar = appBar();
        QCOMPARE(captions(bar.actions(), false), (QStringList{"&File", "&Edit", "&View", "&Theme", "&Help"}));
        // No top-level menu entry has a shortcut of its own.
        for (QAction *m : bar.actions())
            QVERIFY(m->shortcut().isEmpty());
        // Positions 0 and 4 are File and Help, the two ends of the order checked just above.
        QCOMPARE(bar.actions().at(0)->menu(), bar.fileMenu);
        QCOMPARE(bar.actions().at(4)->menu(), bar.helpMenu);

        QCOMPARE(captions(bar.fileMenu->actions(), true),
                 (QStringList{"New", "New from Colours\u2026", "Duplicate", "-", "Import", "Export", "Export &As", "-",
                              "E&xit"}));
        QCOMPARE(captions(bar.fileMenu->actions().at(6)->menu()->actions(), true),
                 (QStringList{"Xojo Theme\u2026", "VS Code\u2026", "TextMate\u2026", "base16\u2026", "KDE\u2026",
                              "JetBrains\u2026", "Sublime Text\u2026", "Xcode\u2026"}));
        QCOMPARE(captions(bar.editMenu->actions(), true),
                 (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All", "-",
                              "&Find Theme"}));
        QCOMPARE(captions(bar.viewMenu->actions(), true),
                 (QStringList{"&Simulate", "-", "Compare With\u2026", "Stop Comparing"}));
        QCOMPARE(bar.viewMenu->actions().first()->menu(), bar.simulateMenu);
        QCOMPARE(captions(bar.themeMenu->actions(), true),
                 (QStringList{"New", "Duplicate", "Rename", "-", "Make Readable", "Adjust Colours\u2026",
                              "Make Light Version", "Make Dark Version", "Readability &Target", "-", "Import", "Export",
                              "Export &As", "-", "Delete"}));
        QCOMPARE(captions(bar.targetMenu->actions(), true),
                 (QStringList{"WCAG &AA", "WCAG AA&A", "WCAG &Ratio\u2026", "APCA Lc &60", "APCA Lc &75"}));
        // Compared as action pointers: both Export As submenus offer the same export actions.
        // Position 12 counts New, Duplicate, Rename, a separator, the four colour actions,
        // Readability Target, a separator, Import and Export.
        QCOMPARE(bar.themeMenu->actions().at(12)->menu()->actions(), bar.fileMenu->actions().at(6)->menu()->actions());
        QCOMPARE(captions(bar.helpMenu->actions(), true),
                 (QStringList{"Diravizi Help", "Diravizi Website", "-", "About Diravizi"}));

        // Menu roles let a platform move Exit and About into its own application menu while they
        // keep working.
        QCOMPARE(item(QStringLiteral("quit"))->menuRole(), QAction::QuitRole);
        QCOMPARE(item(QStringLiteral("about"))->menuRole(), QAction::AboutRole);
    }

    void closeItemHidden()
    {
        MainMenuBar &bar = appBar();
        // Still in place, just not offered.
        QCOMPARE(bar.fileMenu->actions().at(8), item(QStringLiteral("closeWindow")));
        QVERIFY(!item(QStringLiteral("closeWindow"))->isVisible());
    }

    // Its key works all the same, on whatever window is in front.
    void closeKeyClosesTheFrontWindow()
    {
        // Two plain top-level widgets, neither of them the application's window; only the one in
        // front should close.
        QWidget back, front;
        back.show();
        front.show();
        front.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&front));
        QTest::keySequence(&front, QKeySequence(Qt::CTRL | Qt::Key_W));
        // Closing may happen after the key event returns, so the check is retried until it holds
        // or times out.
        QTRY_VERIFY(!front.isVisible());
        QVERIFY(back.isVisible());
        QVERIFY(app().window()->isVisible());
    }

    void shortcutsReachTheirItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("New") << "newTheme" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Duplicate") << "duplicateTheme" << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("Import") << "importTheme" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Export") << "exportTheme" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("Find") << "findTheme" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Undo") << "undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("Redo") << "redo" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("Redo, other") << "redo" << QKeySequence(Qt::CTRL | Qt::Key_Y);
        QTest::newRow("Quit") << "quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Help") << "help" << QKeySequence(Qt::Key_F1);
    }
    void shortcutsReachTheirItems()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        // The window's own actions in a bare window, connected to nothing but a count.
        QMainWindow window;
        // A bare window with its own WindowActions and menu bar, apart from the running App's
        // window, so the keys below trigger nothing in the shared state.
        Pictures pictures(QString{});
        WindowActions actions(&window, pictures);
        window.setMenuBar(new MainMenuBar(actions));
        window.setCentralWidget(new QWidget);
        // Every named action counts its triggers, so the exact map comparison needs the expected
        // action once and no other named action at all; for example, Ctrl+Y must give {redo: 1}.
        QMap<QString, int> triggered;
        for (QAction *a : window.findChildren<QAction *>()) {
            if (!a->objectName().isEmpty())
                connect(a, &QAction::triggered, this, [&triggered, a] { ++triggered[a->objectName()]; });
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Sent to the window itself; the shortcut lookup then finds the action through the menu
        // bar.
        QTest::keySequence(&window, keys);

        QCOMPARE(triggered, (QMap<QString, int>{{name, 1}}));
    }

    // Select all, copy, delete, paste twice, select all, cut: through the
    // Edit items, on each kind of text control.
    void editItemsActOnFocusedText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << "line";
        QTest::newRow("plain text") << "plain";
        QTest::newRow("text edit") << "rich";
        QTest::newRow("combo box") << "combo";
    }
    void editItemsActOnFocusedText()
    {
        QFETCH(QString, kind);
        QMainWindow window;
        auto *central = new QWidget;
        window.setCentralWidget(central);
        // Placed below the tested control; its text must survive every edit, proving that the
        // items act only on the focused control.
        auto *other = new QLineEdit(QStringLiteral("untouched"), central);
        other->move(0, 100);
        const TextControl control = makeControl(kind, central, QStringLiteral("abc"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        control.widget->setFocus();
        QVERIFY(control.widget->hasFocus());

        // Cleared first, so an earlier clipboard holding "abc" cannot make the copy check pass.
        QApplication::clipboard()->clear();
        // Traced on "abc": select all and copy put abc on the clipboard, Delete empties the
        // control, two pastes give abcabc, and select all with cut empties it again while the
        // clipboard holds abcabc.
        item(QStringLiteral("selectAll"))->trigger();
        item(QStringLiteral("copy"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        // "clear" is the Delete item; it removes the selection that select all left in place.
        item(QStringLiteral("clear"))->trigger();
        QCOMPARE(control.text(), QString());
        item(QStringLiteral("paste"))->trigger();
        item(QStringLiteral("paste"))->trigger();
        QCOMPARE(control.text(), QStringLiteral("abcabc"));
        item(QStringLiteral("selectAll"))->trigger();
        item(QStringLiteral("cut"))->trigger();
        QCOMPARE(control.text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abcabc"));
        QCOMPARE(other->text(), QStringLiteral("untouched"));
    }

    void editItemsLeaveReadOnlyTextAlone()
    {
        // A read-only line edit as its own top-level window; the items of the App's window are
        // triggered while it has focus.
        QLineEdit line(QStringLiteral("fixed"));
        line.setReadOnly(true);
        line.show();
        line.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&line));
        line.setFocus();
        // A known clipboard value: a cut that wrongly copied "fixed" would replace it.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        for (const char *edit : {"selectAll", "cut", "clear", "paste"})
            item(QLatin1String(edit))->trigger();
        QCOMPARE(line.text(), QStringLiteral("fixed"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    }

    void aboutTwiceOpensTwoWindows()
    {
        // Precondition: earlier slots leave no About window open, or the counts below would be
        // off.
        QVERIFY(aboutWindows().isEmpty());
        item(QStringLiteral("about"))->trigger();
        item(QStringLiteral("about"))->trigger();
        const QList<AboutWindow *> open = aboutWindows();
        QCOMPARE(open.size(), 2);
        // Neither window is modal, so the second could open while the first was still showing.
        QVERIFY(!open[0]->isModal() && !open[1]->isModal());

        // A QPointer becomes null once its object is deleted, which lets the next line wait for
        // the window to delete itself.
        QPointer<AboutWindow> first = open[0];
        first->close();
        QTRY_VERIFY(first.isNull()); // deletes itself
        QCOMPARE(aboutWindows().size(), 1);
        // The remaining window is deleted directly, so no About window is left for later slots.
        delete aboutWindows().first();
    }

    // Last: ends the application's event loop.
    void exitQuits()
    {
        // Delay 0 makes the trigger run from inside the loop that exec() is about to start.
        QTimer::singleShot(0, qApp, [] { item(QStringLiteral("quit"))->trigger(); });
        // If the quit item fails to end the loop, this exits with 1 after ten seconds, so the
        // comparison fails instead of hanging.
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); }); // guard only
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

int main(int argc, char **argv)
{
    // The application opens its settings when it is created: point the
    // user's folders at temporary ones first.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    // The App is created before qExec, so the test runs inside this application object rather than
    // one made by QTest.
    App app(argc, argv);
    TestMenuBar test;
    // Slots run in declaration order, which is why exitQuits is declared last.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menubar.moc"
