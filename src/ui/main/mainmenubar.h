#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The program's one menu bar: File, Edit, View and Help. The window and the
// application connect the items to their commands; Quit and the text-editing
// items act by themselves on whatever has the focus.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit MainMenuBar(QWidget *parent = nullptr);

    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *helpMenu = nullptr;

    QAction *newTheme = nullptr;
    QAction *duplicateTheme = nullptr;
    QAction *importTheme = nullptr;
    QAction *exportTheme = nullptr;
    QAction *closeWindow = nullptr;
    QAction *quit = nullptr;

    // Undo and Redo take back the typing of a focused text field first, then
    // the changes to the library; whoever keeps the history connects them.
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *cut = nullptr;
    QAction *copy = nullptr;
    QAction *paste = nullptr;
    QAction *clear = nullptr;
    QAction *selectAll = nullptr;
    QAction *find = nullptr;

    QMenu *simulateMenu = nullptr;

    QAction *website = nullptr;
    QAction *about = nullptr;

    // Whether the focused control is a text field with typing to undo or redo.
    static bool focusedTextCanUndo();
    static bool focusedTextCanRedo();
    static void undoFocusedText();
    static void redoFocusedText();

private:
    QAction *addItem(QMenu *menu, const QString &caption, const QKeySequence &shortcut = {});
};
