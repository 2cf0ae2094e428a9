#include "mainmenubar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

enum class Edit { Cut, Copy, Paste, Clear, SelectAll };

QWidget *focusedText()
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(focused))
        focused = combo->lineEdit();
    return focused;
}

// The standard editing commands, applied to whatever text control has the
// keyboard focus; anything else ignores them.
void editFocused(Edit command)
{
    QWidget *focused = focusedText();
    if (!focused)
        return;

    if (auto *line = qobject_cast<QLineEdit *>(focused)) {
        const bool editable = !line->isReadOnly();
        switch (command) {
        case Edit::Cut: if (editable) line->cut(); break;
        case Edit::Copy: line->copy(); break;
        case Edit::Paste: if (editable) line->paste(); break;
        case Edit::Clear: if (editable && line->hasSelectedText()) line->del(); break;
        case Edit::SelectAll: line->selectAll(); break;
        }
        return;
    }

    // QTextEdit and QPlainTextEdit share these slots but no base class.
    const auto editText = [command](auto *text) {
        const bool editable = !text->isReadOnly();
        switch (command) {
        case Edit::Cut: if (editable) text->cut(); break;
        case Edit::Copy: text->copy(); break;
        case Edit::Paste: if (editable) text->paste(); break;
        case Edit::Clear:
            if (editable) {
                QTextCursor cursor = text->textCursor();
                cursor.removeSelectedText();
                text->setTextCursor(cursor);
            }
            break;
        case Edit::SelectAll: text->selectAll(); break;
        }
    };
    if (auto *text = qobject_cast<QTextEdit *>(focused))
        editText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        editText(plain);
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    fileMenu = addMenu(QStringLiteral("&File"));
    newTheme = addItem(fileMenu, QStringLiteral("New"), QKeySequence(QStringLiteral("Ctrl+N")));
    duplicateTheme = addItem(fileMenu, QStringLiteral("Duplicate"), QKeySequence(QStringLiteral("Ctrl+D")));
    fileMenu->addSeparator();
    importTheme = addItem(fileMenu, QStringLiteral("Import"), QKeySequence(QStringLiteral("Ctrl+O")));
    exportTheme = addItem(fileMenu, QStringLiteral("Export"), QKeySequence(QStringLiteral("Ctrl+E")));
    fileMenu->addSeparator();
    closeWindow = addItem(fileMenu, QStringLiteral("Close"), QKeySequence(QStringLiteral("Ctrl+W")));
    quit = addItem(fileMenu, QStringLiteral("E&xit"));
    quit->setMenuRole(QAction::QuitRole);
    // Queued, so the menu has closed before the event loop ends. Nothing needs
    // saving: every change is already on disk.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    editMenu = addMenu(QStringLiteral("&Edit"));
    undo = addItem(editMenu, QStringLiteral("&Undo"), QKeySequence::Undo);
    redo = addItem(editMenu, QStringLiteral("&Redo"));
    // The platform's Redo plus the other common one, so both work everywhere.
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    editMenu->addSeparator();
    cut = addItem(editMenu, QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")));
    copy = addItem(editMenu, QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    paste = addItem(editMenu, QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    clear = addItem(editMenu, QStringLiteral("&Delete"));
    editMenu->addSeparator();
    selectAll = addItem(editMenu, QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")));
    editMenu->addSeparator();
    find = addItem(editMenu, QStringLiteral("&Find Theme"), QKeySequence(QStringLiteral("Ctrl+F")));
    connect(cut, &QAction::triggered, this, [] { editFocused(Edit::Cut); });
    connect(copy, &QAction::triggered, this, [] { editFocused(Edit::Copy); });
    connect(paste, &QAction::triggered, this, [] { editFocused(Edit::Paste); });
    connect(clear, &QAction::triggered, this, [] { editFocused(Edit::Clear); });
    connect(selectAll, &QAction::triggered, this, [] { editFocused(Edit::SelectAll); });

    viewMenu = addMenu(QStringLiteral("&View"));
    simulateMenu = viewMenu->addMenu(QStringLiteral("&Simulate"));

    helpMenu = addMenu(QStringLiteral("Help"));
    website = addItem(helpMenu, QStringLiteral("Diravizi Website"));
    helpMenu->addSeparator();
    about = addItem(helpMenu, QStringLiteral("About Diravizi"));
    about->setMenuRole(QAction::AboutRole);
}

QAction *MainMenuBar::addItem(QMenu *menu, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

bool MainMenuBar::focusedTextCanUndo()
{
    auto *line = qobject_cast<QLineEdit *>(focusedText());
    return line && !line->isReadOnly() && line->isUndoAvailable();
}

bool MainMenuBar::focusedTextCanRedo()
{
    auto *line = qobject_cast<QLineEdit *>(focusedText());
    return line && !line->isReadOnly() && line->isRedoAvailable();
}

void MainMenuBar::undoFocusedText()
{
    if (auto *line = qobject_cast<QLineEdit *>(focusedText()))
        line->undo();
}

void MainMenuBar::redoFocusedText()
{
    if (auto *line = qobject_cast<QLineEdit *>(focusedText()))
        line->redo();
}
