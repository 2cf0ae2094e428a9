#include "ui/main/codesample.h"
#include "ui/main/maintoolbar.h"
#include "ui/main/mainwindow.h"

#include "app/pictures.h"
#include "fakedialogs.h"
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/library.h"
#include "libraryfixture.h"
#include "model/globalmodule.h"
#include "model/links.h"
#include "model/messages.h"
#include "ui/swatches/swatchescontainer.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A library holding the default theme and the given themes, and the window
// opened on it. Theme i (1-based) has every colour set to (i, 2i, 3i).
struct Env
{
    explicit Env(const QStringList &themes = {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                               QStringLiteral("Gamma")})
    {
        for (int i = 0; i < themes.size(); ++i) {
            const quint8 n = quint8(i + 1);
            const QString path = lib.put(themes.at(i) + QStringLiteral(".xojo_theme"),
                                         LibraryFixture::themeBytes(Color::rgb(n, 2 * n, 3 * n)));
            if (!Themes::import(path))
                qFatal("cannot load test theme");
        }
        window = std::make_unique<MainWindow>();
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
    }

    LibraryFixture lib;
    FakeDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QTemporaryDir outside; // files that are not in the library

    MainWindow &w() { return *window; }
    QListWidget *list() { return window->lstThemes; }

    QPoint rowCenter(int row) { return list()->visualItemRect(list()->item(row)).center(); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(list()->viewport(), button, modifiers, rowCenter(row));
    }
    int selectedRow()
    {
        const auto selected = list()->selectedItems();
        return selected.size() == 1 ? list()->row(selected.first()) : -1;
    }
    QStringList rowTexts()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->item(i)->text());
        return texts;
    }
    QLineEdit *nameEditor(int row)
    {
        return qobject_cast<QLineEdit *>(list()->indexWidget(list()->model()->index(row, 0)));
    }
    // Double-clicks the row and types a new name into its editor.
    QLineEdit *typeName(int row, const QString &name)
    {
        clickRow(row);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
        QLineEdit *editor = nameEditor(row);
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, name);
        return editor;
    }
    void rename(int row, const QString &name)
    {
        QLineEdit *editor = typeName(row, name);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return commits once the editor has had its say, from the event loop.
        QTRY_VERIFY(!nameEditor(row));
    }
    QString outsideFile(const QString &fileName, const QByteArray &bytes)
    {
        return lib.put(outside.filePath(fileName), bytes);
    }
};

QColor opaque(Color c)
{
    return QColor(c.red, c.green, c.blue);
}

// The colour of the character at `position` (not meaningful for line breaks).
QColor colourAt(QTextEdit *text, int position)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

QFont fontAt(QTextEdit *text, int position)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().font();
}

QList<Color> *arrayOf(const QString &roleKey)
{
    for (const ColorRole &role : colorRoles) {
        if (role.roleKey == roleKey)
            return role.array;
    }
    qFatal("unknown role %s", qPrintable(roleKey));
}

// Every colour of theme `theme` different from every other.
void giveDistinctColours(qint64 theme)
{
    for (size_t r = 0; r < colorRoles.size(); ++r)
        (*colorRoles[r].array)[theme] = Color::rgb(quint8(10 + 15 * r), quint8(200 - 9 * r), quint8(7 * r + 1));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // First, so that no window has asked for a picture yet.
    void picturesAreOpenedOnce();

    void toolbarItems();
    void toolbarButtons_data();
    void toolbarButtons();
    void windowIsFixed();
    void controlGeometry_data();
    void controlGeometry();

    void startsOnDefaultTheme();
    void selectingRowsRunsSelectionSteps();
    void keysDoNotMoveSelection_data();
    void keysDoNotMoveSelection();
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

    void contextMenuItems_data();
    void contextMenuItems();
    void contextMenuActions();
    void themeAddedIsShownSelected();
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

void TestMainWindow::picturesAreOpenedOnce()
{
    LibraryFixture lib;
    const int before = Pictures::filesOpened();
    QVERIFY(!Pictures::get(QStringLiteral("MainWindow_new")).isNull());
    const int afterFirst = Pictures::filesOpened();
    QCOMPARE(afterFirst - before, 2); // normal and double resolution
    Pictures::get(QStringLiteral("MainWindow_new"));
    QCOMPARE(Pictures::filesOpened(), afterFirst);

    MainToolbar first;
    const int afterToolbar = Pictures::filesOpened();
    QCOMPARE(afterToolbar - afterFirst, 6); // the three pictures not asked for yet
    MainToolbar second;
    QCOMPARE(Pictures::filesOpened(), afterToolbar);
    QVERIFY(!second.ExportButton->icon().isNull());
}

void TestMainWindow::toolbarItems()
{
    LibraryFixture lib;
    MainToolbar bar;
    QStringList names;
    for (QAction *item : bar.actions())
        names.append(item->objectName());
    QCOMPARE(names, QStringList({"NewButton", "DeleteButton", "ImportButton", "ExportButton", "ToolItem6",
                                 "ToolItem8", "ToolItem9", "ToolItem10", "ToolItem11"}));
    QVERIFY(!bar.isMovable());
    QVERIFY(!bar.isFloatable());
    QCOMPARE(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(bar.iconSize(), QSize(32, 32));
    QCOMPARE(bar.ToolItem6->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    for (QWidget *space : {bar.ToolItem8, bar.ToolItem9, bar.ToolItem10, bar.ToolItem11})
        QCOMPARE(space->minimumWidth(), space->maximumWidth());
    QCOMPARE(bar.ToolItem10->objectName(), QStringLiteral("ToolItem10"));
}

void TestMainWindow::toolbarButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("helpTag");
    QTest::newRow("new") << "NewButton" << "New" << "Create a new theme based on the selected one";
    QTest::newRow("delete") << "DeleteButton" << "Delete" << "Delete the selected theme";
    QTest::newRow("import") << "ImportButton" << "Import" << "Import a .xojo_theme file";
    QTest::newRow("export") << "ExportButton" << "Export"
                            << "Export a .xojo_theme file for use in the Xojo IDE or to share";
}

void TestMainWindow::toolbarButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, helpTag);
    LibraryFixture lib;
    MainToolbar bar;
    auto *button = bar.findChild<QAction *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), helpTag);
    QVERIFY(!button->icon().isNull());
    QVERIFY(button->isEnabled());
}

void TestMainWindow::windowIsFixed()
{
    Env env;
    MainWindow &w = env.w();
    QCOMPARE(w.windowTitle(), QStringLiteral("Diravizi"));
    QCOMPARE(w.centralWidget()->size(), QSize(943, 491));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(w.tolMain->objectName(), QStringLiteral("tolMain"));
    QCOMPARE(w.toolBarArea(w.tolMain), Qt::TopToolBarArea);
    QVERIFY(w.centralWidget()->geometry().top() >= w.tolMain->geometry().bottom());
}

void TestMainWindow::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("sblThemes") << "sblThemes" << QRect(20, 18, 100, 18);
    QTest::newRow("sblPreview") << "sblPreview" << QRect(199, 18, 212, 18);
    QTest::newRow("sblExample") << "sblExample" << QRect(441, 18, 100, 18);
    QTest::newRow("lstThemes") << "lstThemes" << QRect(20, 37, 167, 434);
    QTest::newRow("conSwatches") << "conSwatches" << QRect(199, 37, 230, 434);
    QTest::newRow("txtExample") << "txtExample" << QRect(441, 37, 482, 434);
}

void TestMainWindow::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    Env env;
    auto *control = env.w().centralWidget()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->font().pointSize(), 11);
}

void TestMainWindow::startsOnDefaultTheme()
{
    Env env;
    MainWindow &w = env.w();
    QCOMPARE(env.rowTexts(), Themes::names);
    QCOMPARE(env.selectedRow(), 0);
    QCOMPARE(GlobalModule::currentTheme, 0);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Xojo Default"));
    QVERIFY(!w.tolMain->DeleteButton->isEnabled());
    QVERIFY(w.tolMain->NewButton->isEnabled());
    QVERIFY(!GlobalModule::appIsUpdatingUI);
    QCOMPARE(colourAt(w.txtExample, 41), QColor(0, 0, 255)); // "Const" in the default keywords colour
}

void TestMainWindow::selectingRowsRunsSelectionSteps()
{
    Env env;
    MainWindow &w = env.w();
    env.clickRow(2);
    QCOMPARE(env.selectedRow(), 2);
    QCOMPARE(GlobalModule::currentTheme, 2);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Beta"));
    QVERIFY(w.tolMain->DeleteButton->isEnabled());
    QCOMPARE(colourAt(w.txtExample, 41), opaque(Themes::keywords.at(2)));

    env.clickRow(0);
    QCOMPARE(GlobalModule::currentTheme, 0);
    QVERIFY(!w.tolMain->DeleteButton->isEnabled());
    QCOMPARE(colourAt(w.txtExample, 41), QColor(0, 0, 255));
}

void TestMainWindow::keysDoNotMoveSelection_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("down") << int(Qt::Key_Down);
    QTest::newRow("up") << int(Qt::Key_Up);
    QTest::newRow("end") << int(Qt::Key_End);
    QTest::newRow("home") << int(Qt::Key_Home);
    QTest::newRow("page down") << int(Qt::Key_PageDown);
    QTest::newRow("letter") << int(Qt::Key_G); // would jump to "Gamma"
}

void TestMainWindow::keysDoNotMoveSelection()
{
    QFETCH(int, key);
    Env env;
    env.clickRow(1);
    env.list()->setFocus();
    QTest::keyClick(env.list(), Qt::Key(key));
    QCOMPARE(env.selectedRow(), 1);
    QCOMPARE(GlobalModule::currentTheme, 1);
}

void TestMainWindow::selectionCannotBeCleared()
{
    Env env;
    env.clickRow(2);
    const QRect last = env.list()->visualItemRect(env.list()->item(env.list()->count() - 1));
    QTest::mouseClick(env.list()->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    QCOMPARE(env.selectedRow(), 2);
    env.clickRow(2, Qt::ControlModifier);
    QCOMPARE(env.selectedRow(), 2);
    env.clickRow(1, {}, Qt::RightButton);
    QCOMPARE(env.selectedRow(), 2);
    QCOMPARE(GlobalModule::currentTheme, 2);
}

void TestMainWindow::defaultRowIsGrey()
{
    Env env;
    env.clickRow(1);
    const QImage image = env.list()->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](int row) {
        const QRect rect = env.list()->visualItemRect(env.list()->item(row));
        return image.pixelColor(QPoint(rect.right() - 3, rect.center().y()) * ratio);
    };
    QCOMPARE(pixel(0), QColor(230, 230, 230));
    QVERIFY(pixel(2) != QColor(230, 230, 230));
}

void TestMainWindow::newFromDefaultThenColourEdit()
{
    Env env;
    MainWindow &w = env.w();
    const ThemeValues defaultBefore = Themes::at(0);
    w.tolMain->NewButton->trigger();

    QCOMPARE(Themes::count(), 5);
    QCOMPARE(env.rowTexts().last(), QStringLiteral("New Theme"));
    QCOMPARE(env.selectedRow(), 4);
    QCOMPARE(GlobalModule::currentTheme, 4);
    QVERIFY(w.tolMain->DeleteButton->isEnabled());
    QVERIFY(env.nameEditor(4));
    QVERIFY(env.lib.has(QStringLiteral("New Theme.xojo_theme")));
    QVERIFY(!GlobalModule::appIsUpdatingUI);
    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    QVERIFY(!env.nameEditor(4));

    const Color picked = Color::rgb(12, 34, 56);
    env.dialogs.colorAnswers.enqueue(picked);
    w.conSwatches->swatchClicked(colorRoles[0].roleKey);
    QCOMPARE(colorRoles[0].array->at(4), picked);
    QCOMPARE(Themes::at(0), defaultBefore);
    QCOMPARE(colourAt(w.txtExample, 41), opaque(picked));
}

void TestMainWindow::newCopiesSelectedTheme()
{
    Env env;
    env.clickRow(2);
    const ThemeValues beta = Themes::at(2);
    env.w().createTheme();
    ThemeValues copy = Themes::at(4);
    QCOMPARE(copy.name, QStringLiteral("New Theme"));
    copy.name = beta.name;
    QCOMPARE(copy, beta);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("New Theme"));

    // A second copy cannot take the first one's file.
    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    env.w().createTheme();
    QCOMPARE(env.rowTexts().last(), QStringLiteral("New Theme1"));
    QVERIFY(env.lib.has(QStringLiteral("New Theme1.xojo_theme")));
}

void TestMainWindow::deleteSelectsRowAbove_data()
{
    QTest::addColumn<QStringList>("themes");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::newRow("second row") << QStringList{"Alpha", "Beta"} << 1 << false;
    QTest::newRow("fifth of six") << QStringList{"Alpha", "Beta", "Gamma", "Delta", "Echo"} << 4 << true;
}

void TestMainWindow::deleteSelectsRowAbove()
{
    QFETCH(QStringList, themes);
    QFETCH(int, row);
    QFETCH(bool, deleteEnabled);
    Env env(themes);
    MainWindow &w = env.w();
    env.clickRow(row);
    const QString name = Themes::names.at(row);
    env.dialogs.confirmAnswers.enqueue(true);
    w.tolMain->DeleteButton->trigger();

    QCOMPARE(env.dialogs.confirmations.size(), 1);
    const Dialogs::Confirmation &asked = env.dialogs.confirmations.first();
    QCOMPARE(asked.actionCaption, QStringLiteral("Delete Theme"));
    QCOMPARE(asked.cancelCaption, QStringLiteral("Cancel"));
    QCOMPARE(asked.message, QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("?"));
    QCOMPARE(asked.explanation, QStringLiteral("This theme will be deleted immediately. You can't undo this action."));

    QVERIFY(!Themes::names.contains(name));
    QVERIFY(!env.lib.has(name + QStringLiteral(".xojo_theme")));
    QCOMPARE(env.rowTexts(), Themes::names);
    QCOMPARE(env.selectedRow(), row - 1);
    QCOMPARE(GlobalModule::currentTheme, row - 1);
    QCOMPARE(Themes::oldThemeName, Themes::names.at(row - 1));
    QCOMPARE(w.tolMain->DeleteButton->isEnabled(), deleteEnabled);
    QVERIFY(!GlobalModule::appIsUpdatingUI);
}

void TestMainWindow::deleteCancelledChangesNothing()
{
    Env env;
    env.clickRow(2);
    const QStringList files = env.lib.files();
    env.dialogs.confirmAnswers.enqueue(false);
    env.w().deleteTheme();
    QCOMPARE(env.dialogs.confirmations.size(), 1);
    QCOMPARE(Themes::count(), 4);
    QCOMPARE(env.lib.files(), files);
    QCOMPARE(env.selectedRow(), 2);
    QVERIFY(!GlobalModule::appIsUpdatingUI);
    env.clickRow(3);
    QCOMPARE(GlobalModule::currentTheme, 3);
}

void TestMainWindow::deleteButtonDisabledOnDefault()
{
    Env env;
    env.dialogs.confirmAnswers.enqueue(true);
    QWidget *button = env.w().tolMain->widgetForAction(env.w().tolMain->DeleteButton);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(env.dialogs.confirmations.isEmpty());
    QCOMPARE(Themes::count(), 4);
}

void TestMainWindow::renameMovesFile()
{
    Env env;
    const QByteArray betaBytes = env.lib.read(QStringLiteral("Beta.xojo_theme"));
    env.rename(2, QStringLiteral("Dusk"));

    QCOMPARE(Themes::names.at(2), QStringLiteral("Dusk"));
    QCOMPARE(env.rowTexts(), Themes::names);
    QVERIFY(!env.lib.has(QStringLiteral("Beta.xojo_theme")));
    QCOMPARE(env.lib.read(QStringLiteral("Dusk.xojo_theme")), betaBytes);
    QCOMPARE(env.selectedRow(), 2);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Dusk"));
    QVERIFY(!env.nameEditor(2));
    QVERIFY(!(env.list()->item(2)->flags() & Qt::ItemIsEditable));
}

void TestMainWindow::renameToTakenNameThenAgain()
{
    Env env;
    env.rename(2, QStringLiteral("Alpha"));
    QCOMPARE(Themes::names.at(2), QStringLiteral("Alpha1"));
    QCOMPARE(env.list()->item(2)->text(), QStringLiteral("Alpha1"));
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Alpha1"));
    QVERIFY(env.lib.has(QStringLiteral("Alpha1.xojo_theme")));

    // Straight away, without selecting anything else.
    env.rename(2, QStringLiteral("Ember"));
    QCOMPARE(Themes::names.at(2), QStringLiteral("Ember"));
    QCOMPARE(env.lib.files(), QStringList({"Alpha.xojo_theme", "Ember.xojo_theme", "Gamma.xojo_theme"}));
    QCOMPARE(env.lib.read(QStringLiteral("Alpha.xojo_theme")), LibraryFixture::themeBytes(Color::rgb(1, 2, 3)));
}

void TestMainWindow::renameRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "x\\y";
    QTest::newRow("dot dot") << "..";
}

void TestMainWindow::renameRefused()
{
    QFETCH(QString, typed);
    Env env;
    const QStringList files = env.lib.files();
    env.rename(2, typed);
    QCOMPARE(env.dialogs.messages, QStringList{Library::nameProblem(typed)});
    QCOMPARE(Themes::names.at(2), QStringLiteral("Beta"));
    QCOMPARE(env.list()->item(2)->text(), QStringLiteral("Beta"));
    QCOMPARE(env.lib.files(), files);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Beta"));
}

void TestMainWindow::renameEscapeChangesNothing()
{
    Env env;
    QLineEdit *editor = env.typeName(2, QStringLiteral("Nope"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(Themes::names.at(2), QStringLiteral("Beta"));
    QCOMPARE(env.list()->item(2)->text(), QStringLiteral("Beta"));
    QVERIFY(env.lib.has(QStringLiteral("Beta.xojo_theme")));
    QVERIFY(!(env.list()->item(2)->flags() & Qt::ItemIsEditable));
    // The list still works as before.
    env.rename(2, QStringLiteral("Later"));
    QVERIFY(env.lib.has(QStringLiteral("Later.xojo_theme")));
}

void TestMainWindow::renameCommittedByClickingAnotherRow()
{
    Env env;
    QVERIFY(env.typeName(2, QStringLiteral("Dawn")));
    env.clickRow(3);
    QCOMPARE(Themes::names.at(2), QStringLiteral("Dawn"));
    QVERIFY(env.lib.has(QStringLiteral("Dawn.xojo_theme")));
    QVERIFY(!env.lib.has(QStringLiteral("Beta.xojo_theme")));
    QCOMPARE(env.rowTexts(), Themes::names);
    QCOMPARE(env.selectedRow(), 3);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Gamma"));
}

void TestMainWindow::commandWhileRenamingKeepsTypedName()
{
    Env env;
    QVERIFY(env.typeName(2, QStringLiteral("Zed")));
    env.w().tolMain->NewButton->trigger();
    QCOMPARE(Themes::names.at(2), QStringLiteral("Zed"));
    QVERIFY(env.lib.has(QStringLiteral("Zed.xojo_theme")));
    QVERIFY(!env.lib.has(QStringLiteral("Beta.xojo_theme")));
    QCOMPARE(Themes::names.last(), QStringLiteral("New Theme"));
    QCOMPARE(Themes::at(4).colors, Themes::at(2).colors);
}

void TestMainWindow::doubleClickOnDefaultDoesNothing()
{
    Env env;
    QTest::mouseDClick(env.list()->viewport(), Qt::LeftButton, {}, env.rowCenter(0));
    QVERIFY(!env.nameEditor(0));
    QVERIFY(!(env.list()->item(0)->flags() & Qt::ItemIsEditable));
}

void TestMainWindow::importAddsCopy()
{
    Env env;
    const QByteArray bytes = LibraryFixture::themeBytes(Color::rgb(9, 8, 7), QStringLiteral("Courier"), 14);
    env.dialogs.openAnswers.enqueue(env.outsideFile(QStringLiteral("Harbour.xojo_theme"), bytes));
    env.w().tolMain->ImportButton->trigger();

    QCOMPARE(env.dialogs.openFilters, QStringList{"Xojo themes (*.xojo_theme)"});
    QCOMPARE(Themes::names.last(), QStringLiteral("Harbour"));
    QCOMPARE(Themes::keywords.last(), Color::rgb(9, 8, 7));
    QCOMPARE(env.lib.read(QStringLiteral("Harbour.xojo_theme")), bytes);
    QVERIFY(Themes::hasLibraryFile(4));
    QCOMPARE(env.selectedRow(), 4);
    QCOMPARE(GlobalModule::currentTheme, 4);
    QVERIFY(env.nameEditor(4));
    QVERIFY(!GlobalModule::appIsUpdatingUI);
    // The copy is the theme's own: a rename moves it.
    env.rename(4, QStringLiteral("Port"));
    QVERIFY(!env.lib.has(QStringLiteral("Harbour.xojo_theme")));
    QCOMPARE(env.lib.read(QStringLiteral("Port.xojo_theme")), ThemeFormat::write(Themes::at(4)));
}

void TestMainWindow::importRejectedChangesNothing()
{
    Env env;
    env.clickRow(2);
    const QStringList files = env.lib.files();
    env.dialogs.openAnswers.enqueue(env.outsideFile(QStringLiteral("Junk.xojo_theme"), "not a theme\n"));
    env.w().importTheme();
    QCOMPARE(env.dialogs.messages.size(), 1); // the reader's own message
    QCOMPARE(Themes::count(), 4);
    QCOMPARE(env.lib.files(), files);
    QCOMPARE(env.selectedRow(), 2);
    QVERIFY(!env.nameEditor(2));
    QVERIFY(!GlobalModule::appIsUpdatingUI);
}

void TestMainWindow::importNameClashKeepsExistingFile()
{
    Env env;
    const QByteArray existing = env.lib.read(QStringLiteral("Alpha.xojo_theme"));
    const QByteArray incoming = LibraryFixture::themeBytes(Color::rgb(200, 100, 50));
    env.dialogs.openAnswers.enqueue(env.outsideFile(QStringLiteral("Alpha.xojo_theme"), incoming));
    env.w().importTheme();
    QCOMPARE(env.lib.read(QStringLiteral("Alpha.xojo_theme")), existing);
    QCOMPARE(env.lib.read(QStringLiteral("Alpha1.xojo_theme")), incoming);
    QCOMPARE(Themes::names.last(), QStringLiteral("Alpha1"));
    QCOMPARE(env.list()->item(4)->text(), QStringLiteral("Alpha1"));
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Alpha1"));
    QVERIFY(Themes::hasLibraryFile(4));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestMainWindow::importCancelled()
{
    Env env;
    env.clickRow(1);
    const QStringList files = env.lib.files();
    env.w().importTheme();
    QCOMPARE(env.dialogs.openFilters.size(), 1);
    QCOMPARE(Themes::count(), 4);
    QCOMPARE(env.lib.files(), files);
    QCOMPARE(env.selectedRow(), 1);
    QVERIFY(!GlobalModule::appIsUpdatingUI);
    env.clickRow(3);
    QCOMPARE(GlobalModule::currentTheme, 3);
    QCOMPARE(colourAt(env.w().txtExample, 41), opaque(Themes::keywords.at(3)));
}

void TestMainWindow::importCopyFailure()
{
    Env env;
    const QStringList files = env.lib.files();
    AtomicFile::setFailureHookForTesting([](const QString &) { return QStringLiteral("disk full"); });
    env.dialogs.openAnswers.enqueue(env.outsideFile(QStringLiteral("Harbour.xojo_theme"), LibraryFixture::themeBytes()));
    env.w().importTheme();
    QCOMPARE(env.dialogs.messages, QStringList{Messages::couldNotSave + QStringLiteral("disk full")});
    QCOMPARE(env.lib.files(), files);
    QCOMPARE(Themes::names.last(), QStringLiteral("Harbour"));
    QVERIFY(!Themes::hasLibraryFile(4));
}

void TestMainWindow::exportWritesChosenFile_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("default theme") << 0;
    QTest::newRow("library theme") << 2;
}

void TestMainWindow::exportWritesChosenFile()
{
    QFETCH(int, row);
    Env env;
    env.clickRow(row);
    const QString target = env.outside.filePath(QStringLiteral("out.xojo_theme"));
    env.dialogs.saveAnswers.enqueue(target);
    env.w().tolMain->ExportButton->trigger();
    QCOMPARE(env.dialogs.proposedSaveNames, QStringList{Themes::names.at(row) + QStringLiteral(".xojo_theme")});
    QCOMPARE(env.lib.read(target), ThemeFormat::write(Themes::at(row)));
}

void TestMainWindow::contextMenuItems_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("default theme") << 0 << false << QStringList();
    QTest::newRow("other theme") << 2 << true << QStringList{"Delete", "Duplicate", "-", "Export"};
}

void TestMainWindow::contextMenuItems()
{
    QFETCH(int, row);
    QFETCH(bool, shown);
    QFETCH(QStringList, items);
    Env env;
    env.clickRow(row);
    QMenu menu;
    // The click position does not matter: the menu is about the selected row.
    const QPoint elsewhere = env.rowCenter(1);
    QCOMPARE(env.w().lstThemes_ConstructContextualMenu(&menu, elsewhere.x(), elsewhere.y()), shown);
    QStringList texts;
    for (QAction *item : menu.actions())
        texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(texts, items);
}

void TestMainWindow::contextMenuActions()
{
    Env env;
    MainWindow &w = env.w();
    env.clickRow(2);
    QAction duplicate(QStringLiteral("Duplicate"));
    QVERIFY(!w.lstThemes_ContextualMenuAction(&duplicate));
    QCOMPARE(Themes::count(), 5);
    QCOMPARE(Themes::at(4).colors, Themes::at(2).colors);

    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    QAction exportItem(QStringLiteral("Export"));
    w.lstThemes_ContextualMenuAction(&exportItem);
    QCOMPARE(env.dialogs.proposedSaveNames, QStringList{"New Theme.xojo_theme"});

    QAction deleteItem(QStringLiteral("Delete"));
    env.dialogs.confirmAnswers.enqueue(true);
    w.lstThemes_ContextualMenuAction(&deleteItem);
    QCOMPARE(Themes::count(), 4);
    QCOMPARE(env.selectedRow(), 3);
}

void TestMainWindow::themeAddedIsShownSelected()
{
    Env env;
    env.clickRow(1);
    QVERIFY(Themes::import(env.outsideFile(QStringLiteral("Opened.xojo_theme"), LibraryFixture::themeBytes())));
    env.w().themeAdded(Themes::count() - 1);
    QCOMPARE(env.rowTexts(), Themes::names);
    QCOMPARE(env.rowTexts().last(), QStringLiteral("Opened"));
    QCOMPARE(env.selectedRow(), 4);
    QCOMPARE(GlobalModule::currentTheme, 4);
    QCOMPARE(Themes::oldThemeName, QStringLiteral("Opened"));
    QVERIFY(env.w().tolMain->DeleteButton->isEnabled());
    QVERIFY(!env.nameEditor(4));
    QVERIFY(!GlobalModule::appIsUpdatingUI);
}

void TestMainWindow::droppedFilesAreImported()
{
    Env env;
    const QByteArray first = LibraryFixture::themeBytes(Color::rgb(1, 1, 1));
    const QByteArray second = LibraryFixture::themeBytes(Color::rgb(2, 2, 2));
    QMimeData mime;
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

    QCOMPARE(Themes::names.mid(4), QStringList({"One", "Two"}));
    QCOMPARE(env.lib.read(QStringLiteral("One.xojo_theme")), first);
    QCOMPARE(env.lib.read(QStringLiteral("Two.xojo_theme")), second);
    QVERIFY(!env.lib.has(QStringLiteral("notes.txt")));
    QCOMPARE(env.selectedRow(), 5);
    QVERIFY(env.nameEditor(5));

    QMimeData textOnly;
    textOnly.setUrls({QUrl::fromLocalFile(env.outside.filePath(QStringLiteral("notes.txt")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &textOnly, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestMainWindow::menuHandlers()
{
    Env env;
    MainWindow &w = env.w();
    QMenuBar bar;
    QMenu *file = bar.addMenu(QStringLiteral("File"));
    for (const char *name : {"FileNew", "FileImport", "FileExport"})
        file->addAction(QLatin1String(name))->setObjectName(QLatin1String(name));
    QMenu *help = bar.addMenu(QStringLiteral("Help"));
    // An item owned elsewhere is found through the menus all the same.
    QAction website(QStringLiteral("Website"));
    website.setObjectName(QStringLiteral("HelpDiraviziWebsite"));
    help->addAction(&website);
    w.AddMenuHandlers(&bar);
    w.AddMenuHandlers(&bar); // connecting twice must not run commands twice

    bar.findChild<QAction *>(QStringLiteral("FileNew"))->trigger();
    QCOMPARE(Themes::count(), 5);
    QTest::keyClick(env.nameEditor(4), Qt::Key_Escape);
    bar.findChild<QAction *>(QStringLiteral("FileImport"))->trigger();
    QCOMPARE(env.dialogs.openFilters.size(), 1);
    bar.findChild<QAction *>(QStringLiteral("FileExport"))->trigger();
    QCOMPARE(env.dialogs.proposedSaveNames, QStringList{"New Theme.xojo_theme"});
    website.trigger();
    QCOMPARE(env.dialogs.openedUrls, QList<QUrl>{QUrl(QString(Links::website))});

    QMenuBar empty;
    w.AddMenuHandlers(&empty); // nothing to connect, nothing breaks
}

void TestMainWindow::previewSample()
{
    Env env;
    const QString text = env.w().txtExample->toPlainText();
    QCOMPARE(text.size(), 516);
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
    QVERIFY(env.w().txtExample->isReadOnly());
    QCOMPARE(env.w().txtExample->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(env.w().txtExample->lineWrapMode(), QTextEdit::WidgetWidth);
    QVERIFY(env.w().txtExample->tabChangesFocus());
}

void TestMainWindow::previewRuns_data()
{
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

void TestMainWindow::previewRuns()
{
    QFETCH(int, start);
    QFETCH(QString, covered);
    QFETCH(QString, role);
    Env env;
    giveDistinctColours(2);
    env.clickRow(2);
    QTextEdit *text = env.w().txtExample;
    QCOMPARE(text->toPlainText().mid(start, covered.size()), covered);
    const QColor expected = opaque(arrayOf(role)->at(2));
    for (int p = start; p < start + covered.size(); ++p)
        QCOMPARE(colourAt(text, p), expected);
    // The characters just outside are some other run's (or a blank's).
    if (start > 0 && !text->toPlainText().at(start - 1).isSpace())
        QVERIFY(colourAt(text, start - 1) != expected);
}

void TestMainWindow::previewColourChange_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("changed"); // the recoloured characters, '|' between stretches
    QTest::newRow("comments") << "Comments" << "  // So let's see what this looks like|// Unmatched Block Brace";
    QTest::newRow("integers") << "Integer Numbers" << "86400|0|1590|10";
    QTest::newRow("floats") << "Floating Point Numbers" << "1999.99";
    QTest::newRow("unmatched") << "Unmatched Block Braces" << QString(QChar(0x23A1));
    for (const char *unused : {"Autocomplete", "Code Editor Cursor Color", "Matched Block Braces",
                               "Debugger Highlight", "URLs", "Blocks", "Code Editor Background"})
        QTest::newRow(unused) << unused << "";
}

void TestMainWindow::previewColourChange()
{
    QFETCH(QString, role);
    QFETCH(QString, changed);
    Env env;
    giveDistinctColours(2);
    env.clickRow(2);
    QTextEdit *text = env.w().txtExample;
    const QString sample = text->toPlainText();
    QList<QColor> before;
    for (int p = 0; p < sample.size(); ++p)
        before.append(colourAt(text, p));

    (*arrayOf(role))[2] = Color::rgb(1, 254, 99);
    env.w().updateExample();
    QString recoloured;
    int last = -2;
    for (int p = 0; p < sample.size(); ++p) {
        if (sample.at(p) == QLatin1Char('\n') || colourAt(text, p) == before.at(p))
            continue;
        QCOMPARE(colourAt(text, p), QColor(1, 254, 99));
        if (last != p - 1 && !recoloured.isEmpty())
            recoloured += QLatin1Char('|');
        recoloured += sample.at(p);
        last = p;
    }
    QCOMPARE(recoloured, changed);
}

void TestMainWindow::previewFont_data()
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    QTest::addColumn<QString>("font");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::newRow("named font") << "Menlo" << qint64(24) << "Menlo" << 24.0;
    QTest::newRow("system") << "System" << qint64(0) << general.family() << general.pointSizeF();
    QTest::newRow("system, other case") << "sYSTEM" << qint64(9) << general.family() << 9.0;
    QTest::newRow("small system") << "SMALLSYSTEM" << qint64(0) << small.family() << small.pointSizeF();
    QTest::newRow("named, default size") << "Menlo" << qint64(0) << "Menlo" << general.pointSizeF();
    QTest::newRow("huge") << "Menlo" << qint64(100000) << "Menlo" << 400.0;
    QTest::newRow("negative") << "Menlo" << qint64(-5) << "Menlo" << 1.0;
}

void TestMainWindow::previewFont()
{
    QFETCH(QString, font);
    QFETCH(qint64, size);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    Env env;
    Themes::fonts[1] = font;
    Themes::fontsizes[1] = size;
    env.clickRow(1);
    QTextEdit *text = env.w().txtExample;
    for (int p : {0, 41, 300, 515}) {
        const QFont shown = fontAt(text, p);
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pointSizeF(), points);
    }
    QCOMPARE(Themes::fontsizes.at(1), size); // only the drawing is limited
}

void TestMainWindow::previewBackground()
{
    Env env;
    QTextEdit *text = env.w().txtExample;
    QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::white));
    Themes::background[3] = Color::rgb(20, 30, 40, 128);
    env.clickRow(3);
    QCOMPARE(text->palette().color(QPalette::Base), QColor(20, 30, 40));
    const QImage image = text->viewport()->grab().toImage();
    const QPoint corner(text->viewport()->width() - 4, text->viewport()->height() - 4);
    QCOMPARE(image.pixelColor(corner * image.devicePixelRatio()), QColor(20, 30, 40));
}

void TestMainWindow::previewSelectionHiddenWithoutFocus()
{
    Env env;
    env.w().show();
    QVERIFY(QTest::qWaitForWindowActive(&env.w()));
    QTextEdit *text = env.w().txtExample;
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QTextCursor c = text->textCursor();
    c.setPosition(41);
    c.setPosition(46, QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Const"));

    env.w().lstThemes->setFocus();
    QTRY_VERIFY(!text->hasFocus());
    QVERIFY(!text->textCursor().hasSelection());
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Const"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
