/*
 * Builds a throwaway library with a few generated themes and a main window over it, so window
 * tests can drive the program as a user would. The constructor makes an "outside" folder beside
 * the library, writes and opens each named theme, creates INI settings, then opens the window. The
 * editor, dialogs, pictures and settings belong to the fixture, so reopen can replace only the
 * window and keep them. Widgets are looked up by object name. Row helpers turn library rows into
 * view positions through theme ids, then click or double-click them with QTest.
 */
#include "windowfixture.h"

#include "format/themeformat.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>

QByteArray themeBytes(const Theme &theme)
{
    return ThemeFormat::write(theme);
}

WindowFixture::WindowFixture(const QStringList &themes, bool show, const QString &libraryFolder)
    : LibraryFixture(libraryFolder)
{
    // outsideFile writes into this folder, so a missing folder ends the whole run rather than
    // failing later tests.
    if (!QDir(root.path()).mkpath(QStringLiteral("outside")))
        qFatal("cannot make a folder beside the library");
    for (int i = 0; i < themes.size(); ++i) {
        // Numbering starts at 1, so the first theme gets every colour (1, 2, 3) and the third gets
        // (3, 6, 9).
        const quint8 n = quint8(i + 1);
        const QString file = put(themes.at(i) + ThemeFormat::extension, themeBytes(Color::rgb(n, 2 * n, 3 * n)));
        // A theme the library will not load makes every later expectation meaningless, so the run
        // stops.
        if (!library.open(file))
            qFatal("cannot load test theme %s", qPrintable(file));
    }
    // The settings must exist before openWindow, which hands the window a pointer to them while
    // the fixture keeps ownership.
    settings = std::make_unique<QSettings>(root.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    openWindow(show);
}

WindowFixture::~WindowFixture()
{
    // The window is destroyed first, while the editor, dialogs, pictures and settings it was built
    // over still exist.
    window.reset();
}

void WindowFixture::openWindow(bool show)
{
    window = std::make_unique<MainWindow>(editor, dialogs, pictures, settings.get());
    // A window that never becomes active only warns, and the test goes on.
    if (show && !showWindow())
        qWarning("window not active");
}

bool WindowFixture::showWindow()
{
    window->show();
    window->activateWindow();
    // This is false if the window is not active before QTest's default wait runs out.
    return QTest::qWaitForWindowActive(window.get());
}

void WindowFixture::reopen(bool show)
{
    // Closing first gives the window the close event a user's close would, before it is destroyed.
    if (window)
        window->close();
    window.reset();
    openWindow(show);
}

QMap<QString, QByteArray> WindowFixture::snapshot() const
{
    QMap<QString, QByteArray> contents;
    // Hidden files count too. Only file names are listed, so subfolders are left out.
    for (const QString &name : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
        contents.insert(name, read(name));
    return contents;
}

QString WindowFixture::outsideFile(const QString &fileName, const QByteArray &bytes) const
{
    return put(root.filePath(QStringLiteral("outside/") + fileName), bytes);
}

QLineEdit *WindowFixture::filterField() const
{
    return find<QLineEdit>("filterField");
}

QLabel *WindowFixture::simulationNote() const
{
    return find<QLabel>("simulationNote");
}

QToolBar *WindowFixture::toolbar() const
{
    return find<QToolBar>("mainToolbar");
}

QMenuBar *WindowFixture::menuBar() const
{
    return window->menuBar();
}

QStatusBar *WindowFixture::statusBar() const
{
    return window->statusBar();
}

QStringList WindowFixture::rowTexts() const
{
    QStringList texts;
    // This reads the view's own model, so rows hidden by the filter are absent and the order is
    // the order shown.
    const QAbstractItemModel *model = list()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        texts.append(model->index(i, 0).data().toString());
    return texts;
}

QPoint WindowFixture::rowCenter(int row)
{
    // The row is a library row, mapped to the view through its theme id. Scrolling first keeps the
    // returned point inside the viewport.
    const QModelIndex at = list()->viewIndexOf(library.idAt(row));
    list()->scrollTo(at);
    return list()->visualRect(at).center();
}

QPoint WindowFixture::previewPointAt(int position) const
{
    QTextCursor at(preview()->document());
    at.setPosition(position);
    const QRect left = preview()->cursorRect(at);
    at.setPosition(position + 1);
    const QRect right = preview()->cursorRect(at);
    // When both characters are on one line, x is the midpoint of their left edges: left edges at
    // 40 and 48 give 44. When the next character wraps to another line, x is 2 pixels right of the
    // character's left edge.
    const int x = right.top() == left.top() ? (left.left() + right.left()) / 2 : left.left() + 2;
    return QPoint(x, left.center().y());
}

void WindowFixture::clickRow(int row, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mouseClick(list()->viewport(), button, modifiers, rowCenter(row));
}

QLineEdit *WindowFixture::nameEditor(int)
{
    // A closed editor is hidden at once and deleted a little later.
    for (QLineEdit *field : list()->viewport()->findChildren<QLineEdit *>(QStringLiteral("nameEditor"))) {
        // Returns the first visible editor on the viewport, whichever row it is on.
        if (field->isVisible())
            return field;
    }
    return nullptr;
}

QLineEdit *WindowFixture::typeName(int row, const QString &name)
{
    clickRow(row);
    // The single click selects the row first, and the double-click then opens its name editor.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
    QLineEdit *field = nameEditor(row);
    if (!field)
        return nullptr;
    // Selecting everything makes the typed name replace the old one instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, name);
    return field;
}

bool WindowFixture::rename(int row, const QString &name)
{
    QLineEdit *field = typeName(row, name);
    // With no editor open, Return is never pressed and nothing is renamed.
    if (!field)
        return false;
    QTest::keyClick(field, Qt::Key_Return);
    // Return commits once the editor has had its say, from the event loop.
    return QTest::qWaitFor([&] { return !nameEditor(row); });
}
