#include "app/app.h"
#include "ui/about/aboutwindow.h"
#include "ui/main/mainmenubar.h"
#include "ui/main/mainwindow.h"

#include <QClipboard>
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

// The bar's items by the names the tests use.
QAction *item(MainMenuBar &bar, const QString &name)
{
    const QHash<QString, QAction *> items{
        {"newTheme", bar.newTheme},       {"duplicateTheme", bar.duplicateTheme},
        {"importTheme", bar.importTheme}, {"exportTheme", bar.exportTheme},
        {"closeWindow", bar.closeWindow}, {"quit", bar.quit},
        {"undo", bar.undo},               {"redo", bar.redo},
        {"cut", bar.cut},                 {"copy", bar.copy},
        {"paste", bar.paste},             {"clear", bar.clear},
        {"selectAll", bar.selectAll},     {"find", bar.find},
        {"website", bar.website},         {"about", bar.about},
    };
    return items.value(name);
}

QMenu *menu(MainMenuBar &bar, const QString &name)
{
    const QHash<QString, QMenu *> menus{
        {"file", bar.fileMenu}, {"edit", bar.editMenu}, {"view", bar.viewMenu}, {"help", bar.helpMenu}};
    return menus.value(name);
}

// Captions in order, "-" for a separator.
QStringList captions(const QList<QAction *> &actions, bool visibleOnly)
{
    QStringList result;
    for (QAction *a : actions) {
        if (!visibleOnly || a->isVisible())
            result << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return result;
}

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
    std::function<QString()> text;
};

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
        w->setPlainText(text);
        return {w, [w] { return w->toPlainText(); }};
    }
    auto *w = new QComboBox(parent);
    w->setEditable(true);
    w->setEditText(text);
    return {w, [w] { return w->currentText(); }};
}

App &app()
{
    return *static_cast<App *>(QCoreApplication::instance());
}

MainMenuBar &appBar()
{
    return *qobject_cast<MainMenuBar *>(app().window()->menuBar());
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
        const QKeySequence none;
        QTest::newRow("New") << "file" << "newTheme" << "New" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Duplicate") << "file" << "duplicateTheme" << "Duplicate" << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("Import") << "file" << "importTheme" << "Import" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Export") << "file" << "exportTheme" << "Export" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("Close") << "file" << "closeWindow" << "Close" << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("Exit") << "file" << "quit" << "E&xit" << none;
        QTest::newRow("Undo") << "edit" << "undo" << "&Undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("Redo") << "edit" << "redo" << "&Redo" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("Cut") << "edit" << "cut" << "Cu&t" << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("Copy") << "edit" << "copy" << "&Copy" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Paste") << "edit" << "paste" << "&Paste" << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("Delete") << "edit" << "clear" << "&Delete" << none;
        QTest::newRow("Select All") << "edit" << "selectAll" << "Select &All" << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("Find Theme") << "edit" << "find" << "&Find Theme" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Website") << "help" << "website" << "Diravizi Website" << none;
        QTest::newRow("About") << "help" << "about" << "About Diravizi" << none;
    }
    void items()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        MainMenuBar bar;
        QAction *found = item(bar, name);
        QVERIFY(found);
        QCOMPARE(found->text(), caption);
        QCOMPARE(found->shortcut(), shortcut);
        QVERIFY(found->isVisible());
        QVERIFY(found->isEnabled());
        QVERIFY(::menu(bar, menu)->actions().contains(found));
    }

    void redoHasBothCommonShortcuts()
    {
        MainMenuBar bar;
        QCOMPARE(bar.redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    }

    void menusInOrder()
    {
        MainMenuBar bar;
        QCOMPARE(captions(bar.actions(), false), (QStringList{"&File", "&Edit", "&View", "Help"}));
        for (QAction *m : bar.actions())
            QVERIFY(m->shortcut().isEmpty());
        QCOMPARE(bar.actions().at(0)->menu(), bar.fileMenu);
        QCOMPARE(bar.actions().at(3)->menu(), bar.helpMenu);

        QCOMPARE(captions(bar.fileMenu->actions(), true),
                 (QStringList{"New", "Duplicate", "-", "Import", "Export", "-", "Close", "E&xit"}));
        QCOMPARE(captions(bar.editMenu->actions(), true),
                 (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All", "-",
                              "&Find Theme"}));
        QCOMPARE(captions(bar.viewMenu->actions(), true), (QStringList{"&Simulate"}));
        QCOMPARE(bar.viewMenu->actions().first()->menu(), bar.simulateMenu);
        QCOMPARE(captions(bar.helpMenu->actions(), true), (QStringList{"Diravizi Website", "-", "About Diravizi"}));

        QCOMPARE(bar.quit->menuRole(), QAction::QuitRole);
        QCOMPARE(bar.about->menuRole(), QAction::AboutRole);
    }

    void closeItemHiddenByTheApplication()
    {
        MainMenuBar &bar = appBar();
        QCOMPARE(captions(bar.fileMenu->actions(), true),
                 (QStringList{"New", "Duplicate", "-", "Import", "Export", "-", "E&xit"}));
        // Still in place, just not offered.
        QCOMPARE(bar.fileMenu->actions().at(6), bar.closeWindow);
        QVERIFY(!bar.closeWindow->isVisible());
    }

    void closeHandlerClosesTheFrontWindow()
    {
        MainMenuBar &bar = appBar();
        QWidget back, front;
        back.show();
        front.show();
        front.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&front));
        bar.closeWindow->trigger();
        QVERIFY(!front.isVisible());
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
        QTest::newRow("Find") << "find" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Undo") << "undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("Redo") << "redo" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("Redo, other") << "redo" << QKeySequence(Qt::CTRL | Qt::Key_Y);
    }
    void shortcutsReachTheirItems()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        QMainWindow window;
        auto *bar = new MainMenuBar;
        window.setMenuBar(bar);
        window.setCentralWidget(new QWidget);
        QMap<QString, int> triggered;
        for (const QString &n : QStringList{"newTheme", "duplicateTheme", "importTheme", "exportTheme", "find", "undo",
                                            "redo"})
            connect(item(*bar, n), &QAction::triggered, this, [&triggered, n] { ++triggered[n]; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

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
        auto *bar = new MainMenuBar;
        window.setMenuBar(bar);
        auto *central = new QWidget;
        window.setCentralWidget(central);
        auto *other = new QLineEdit(QStringLiteral("untouched"), central);
        other->move(0, 100);
        const TextControl control = makeControl(kind, central, QStringLiteral("abc"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        control.widget->setFocus();
        QVERIFY(control.widget->hasFocus());

        QApplication::clipboard()->clear();
        bar->selectAll->trigger();
        bar->copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        bar->clear->trigger();
        QCOMPARE(control.text(), QString());
        bar->paste->trigger();
        bar->paste->trigger();
        QCOMPARE(control.text(), QStringLiteral("abcabc"));
        bar->selectAll->trigger();
        bar->cut->trigger();
        QCOMPARE(control.text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abcabc"));
        QCOMPARE(other->text(), QStringLiteral("untouched"));
    }

    void editItemsLeaveReadOnlyTextAlone()
    {
        MainMenuBar bar;
        QLineEdit line(QStringLiteral("fixed"));
        line.setReadOnly(true);
        line.show();
        line.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&line));
        line.setFocus();
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        for (QAction *edit : {bar.selectAll, bar.cut, bar.clear, bar.paste})
            edit->trigger();
        QCOMPARE(line.text(), QStringLiteral("fixed"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    }

    void aboutTwiceOpensTwoWindows()
    {
        MainMenuBar &bar = appBar();
        QVERIFY(aboutWindows().isEmpty());
        bar.about->trigger();
        bar.about->trigger();
        const QList<AboutWindow *> open = aboutWindows();
        QCOMPARE(open.size(), 2);
        QVERIFY(!open[0]->isModal() && !open[1]->isModal());

        QPointer<AboutWindow> first = open[0];
        first->close();
        QTRY_VERIFY(first.isNull()); // deletes itself
        QCOMPARE(aboutWindows().size(), 1);
        delete aboutWindows().first();
    }

    // Last: ends the application's event loop.
    void exitQuits()
    {
        MainMenuBar &bar = appBar();
        QTimer::singleShot(0, &bar, [&bar] { bar.quit->trigger(); });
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
    App app(argc, argv);
    TestMenuBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menubar.moc"
