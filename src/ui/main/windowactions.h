#pragma once

#include <QList>

class QAction;
class QObject;
class Pictures;

// Every command of the main window, made once. The menu bar, the toolbar and
// the context menus show these same actions; the window connects each to its
// command. Each has an object name, by which tests find it.
struct WindowActions
{
    WindowActions(QObject *owner, Pictures &pictures);

    // Themes
    QAction *newTheme;
    QAction *duplicateTheme;
    QAction *renameTheme;
    QAction *deleteTheme;
    QAction *importTheme;
    QAction *exportTheme;
    // File > Export As: one command per format the program writes, in the
    // table's order; each holds its format's key as data.
    QList<QAction *> exportAs;
    // Only where the IDE's settings can be reached.
    QAction *applyToIde;
    QAction *restoreIdeColours;

    QAction *newFromColours;

    // Whole-theme changes: the selected theme made readable or adjusted, or
    // a light or dark version of it made beside it.
    QAction *makeReadable;
    QAction *adjustColours;
    QAction *makeLightVersion;
    QAction *makeDarkVersion;
    // Theme > Readability Target: one checkable command per kind of target,
    // each holding its key as data ("aa", "aaa", "ratio", "apca60",
    // "apca75"); the ratio asks for its number.
    QList<QAction *> readabilityTargets;

    // Comparing the selected theme with another, beside it.
    QAction *compareWith;
    QAction *stopComparing;

    // The window and the program
    QAction *closeWindow;
    QAction *quit;

    // Editing: Undo and Redo take back the typing of a focused text field
    // first, then changes to the library; the others act on whatever has the
    // keyboard focus (a text field, a swatch, the theme list).
    QAction *undo;
    QAction *redo;
    QAction *cut;
    QAction *copy;
    QAction *paste;
    QAction *clear;
    QAction *selectAll;
    QAction *find;

    // Help
    QAction *help;
    QAction *website;
    QAction *about;

    // The commands that act on the selected theme and need it changeable.
    QList<QAction *> changingCommands() const;
};
