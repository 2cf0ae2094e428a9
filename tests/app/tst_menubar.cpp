#include "app/app.h"
#include "app/mainmenubar.h"
#include "ui/about/aboutwindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

QStringList names(const QList<QAction *> &actions, bool visibleOnly)
{
    QStringList result;
    for (QAction *a : actions)
        if (!visibleOnly || a->isVisible())
            result << a->objectName();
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
    QWidget *focus = nullptr;
    std::function<QString()> text;
};

TextControl makeControl(const QString &kind, QWidget *parent, const QString &text)
{
    TextControl c;
    if (kind == QLatin1String("line")) {
        auto *w = new QLineEdit(text, parent);
        c = {w, w, [w] { return w->text(); }};
    } else if (kind == QLatin1String("plain")) {
        auto *w = new QPlainTextEdit(text, parent);
        c = {w, w, [w] { return w->toPlainText(); }};
    } else if (kind == QLatin1String("rich")) {
        auto *w = new QTextEdit(parent);
        w->setPlainText(text);
        c = {w, w, [w] { return w->toPlainText(); }};
    } else {
        auto *w = new QComboBox(parent);
        w->setEditable(true);
        w->setEditText(text);
        c = {w, w, [w] { return w->currentText(); }};
    }
    return c;
}

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT
private slots:
    void items_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        const QKeySequence none;
        QTest::newRow("FileNew") << "FileMenu" << "FileNew" << "New" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("FileImport") << "FileMenu" << "FileImport" << "Import" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("FileExport") << "FileMenu" << "FileExport" << "Export" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("WindowClose") << "FileMenu" << "WindowClose" << "Close" << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("FileQuit") << "FileMenu" << "FileQuit" << "E&xit" << none;
        QTest::newRow("EditUndo") << "EditMenu" << "EditUndo" << "&Undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("EditCut") << "EditMenu" << "EditCut" << "Cu&t" << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("EditCopy") << "EditMenu" << "EditCopy" << "&Copy" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("EditPaste") << "EditMenu" << "EditPaste" << "&Paste" << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("EditClear") << "EditMenu" << "EditClear" << "&Delete" << none;
        QTest::newRow("EditSelectAll") << "EditMenu" << "EditSelectAll" << "Select &All"
                                       << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("HelpDiraviziWebsite") << "HelpMenu" << "HelpDiraviziWebsite" << "Diravizi Website" << none;
        QTest::newRow("AboutItem") << "HelpMenu" << "AboutItem" << "About Diravizi" << none;
    }
    void items()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        MainMenuBar bar;
        QAction *item = bar.item(name);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut(), shortcut);
        QVERIFY(item->isVisible());
        QVERIFY(item->isEnabled());
        QVERIFY(bar.menu(menu)->actions().contains(item));
    }

    void menusInOrder()
    {
        MainMenuBar bar;
        QCOMPARE(names(bar.actions(), false), (QStringList{"FileMenu", "EditMenu", "HelpMenu"}));
        QCOMPARE(bar.item(QStringLiteral("FileMenu"))->text(), QStringLiteral("&File"));
        QCOMPARE(bar.item(QStringLiteral("EditMenu"))->text(), QStringLiteral("&Edit"));
        QCOMPARE(bar.item(QStringLiteral("HelpMenu"))->text(), QStringLiteral("Help"));
        for (const QString &m : QStringList{"FileMenu", "EditMenu", "HelpMenu"})
            QVERIFY(bar.item(m)->shortcut().isEmpty());

        QCOMPARE(names(bar.menu(QStringLiteral("EditMenu"))->actions(), true),
                 (QStringList{"EditUndo", "EditSeparator1", "EditCut", "EditCopy", "EditPaste", "EditClear",
                              "EditSeparator2", "EditSelectAll"}));
        QCOMPARE(names(bar.menu(QStringLiteral("HelpMenu"))->actions(), true),
                 (QStringList{"HelpDiraviziWebsite", "UntitledSeparator0", "AboutItem"}));
        for (const QString &s : QStringList{"UntitledSeparator1", "UntitledSeparator", "EditSeparator1", "EditSeparator2",
                                 "UntitledSeparator0"})
            QVERIFY2(bar.item(s) && bar.item(s)->isSeparator(), qPrintable(s));

        QCOMPARE(bar.item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
        QCOMPARE(bar.item(QStringLiteral("AboutItem"))->menuRole(), QAction::AboutRole);
    }

    void closeItemHiddenByTheApplication()
    {
        MainMenuBar bar;
        dApp->attachMenuHandlers(&bar);
        QMenu *file = bar.menu(QStringLiteral("FileMenu"));
        QCOMPARE(names(file->actions(), true),
                 (QStringList{"FileNew", "UntitledSeparator1", "FileImport", "FileExport", "UntitledSeparator",
                              "FileQuit"}));
        // Still in place, just not offered.
        QCOMPARE(file->actions().at(5)->objectName(), QStringLiteral("WindowClose"));
    }

    void closeHandlerClosesTheFrontWindow()
    {
        MainMenuBar bar;
        dApp->attachMenuHandlers(&bar);
        QWidget back, front;
        back.show();
        front.show();
        front.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&front));
        bar.item(QStringLiteral("WindowClose"))->trigger();
        QVERIFY(!front.isVisible());
        QVERIFY(back.isVisible());
    }

    void shortcutsReachTheirItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("New") << "FileNew" << int(Qt::Key_N);
        QTest::newRow("Import") << "FileImport" << int(Qt::Key_O);
        QTest::newRow("Export") << "FileExport" << int(Qt::Key_E);
    }
    void shortcutsReachTheirItems()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        QMainWindow window;
        auto *bar = new MainMenuBar;
        window.setMenuBar(bar);
        window.setCentralWidget(new QWidget);
        QMap<QString, int> triggered;
        for (const QString &n : QStringList{"FileNew", "FileImport", "FileExport"})
            connect(bar->item(n), &QAction::triggered, this, [&triggered, n] { ++triggered[n]; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(triggered, (QMap<QString, int>{{name, 1}}));
    }

    // Select all, copy, delete, paste twice, select all, cut, undo: through the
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
        QVERIFY(QTest::qWaitForWindowActive(&window));
        control.focus->setFocus();
        QVERIFY(control.focus->hasFocus());
        const auto run = [bar](const char *item) { bar->item(QLatin1String(item))->trigger(); };

        QApplication::clipboard()->clear();
        run("EditSelectAll");
        run("EditCopy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        run("EditClear");
        QCOMPARE(control.text(), QString());
        run("EditPaste");
        run("EditPaste");
        QCOMPARE(control.text(), QStringLiteral("abcabc"));
        run("EditSelectAll");
        run("EditCut");
        QCOMPARE(control.text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abcabc"));
        run("EditUndo");
        QCOMPARE(control.text(), QStringLiteral("abcabc"));
        QCOMPARE(other->text(), QStringLiteral("untouched"));
    }

    void editItemsLeaveReadOnlyTextAlone()
    {
        MainMenuBar bar;
        QLineEdit line(QStringLiteral("fixed"));
        line.setReadOnly(true);
        line.show();
        QVERIFY(QTest::qWaitForWindowActive(&line));
        line.setFocus();
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        for (const char *item : {"EditSelectAll", "EditCut", "EditClear", "EditPaste"})
            bar.item(QLatin1String(item))->trigger();
        QCOMPARE(line.text(), QStringLiteral("fixed"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    }

    void aboutTwiceOpensTwoWindows()
    {
        MainMenuBar bar;
        dApp->attachMenuHandlers(&bar);
        QVERIFY(aboutWindows().isEmpty());
        bar.item(QStringLiteral("AboutItem"))->trigger();
        bar.item(QStringLiteral("AboutItem"))->trigger();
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
        MainMenuBar bar;
        QTimer::singleShot(0, &bar, [&bar] { bar.item(QStringLiteral("FileQuit"))->trigger(); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); }); // guard only
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    TestMenuBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menubar.moc"
