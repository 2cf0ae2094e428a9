/*
 * Carries the Edit menu's Cut, Copy, Paste, Clear and Select All to whichever widget has focus. A
 * colour swatch gets copy and paste as request signals, while line edits and the two multi-line
 * editors are called directly. Undo and redo of typing are offered only for line edits; for
 * anything else the caller falls back to its own history.
 */
#include "focusedit.h"

#include "ui/swatches/swatch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace FocusedEdit {

namespace {

QWidget *focusedText()
{
    // An editable combo box holds the focus, but its text lives in its line edit. For a combo that
    // is not editable, lineEdit() is null, and run then does nothing.
    QWidget *focused = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(focused))
        focused = combo->lineEdit();
    return focused;
}

} // namespace

void run(Command command)
{
    QWidget *focused = focusedText();
    if (!focused)
        return;

    if (auto *swatch = qobject_cast<Swatch *>(focused)) {
        // A swatch copies its colour even when read-only but pastes only when editable; Cut, Clear
        // and Select All do nothing to it.
        if (command == Command::Copy)
            emit swatch->copyRequested();
        else if (command == Command::Paste && !swatch->isReadOnly())
            emit swatch->pasteRequested();
        return;
    }

    if (auto *line = qobject_cast<QLineEdit *>(focused)) {
        const bool editable = !line->isReadOnly();
        switch (command) {
        case Command::Cut:
            if (editable)
                line->cut();
            break;
        case Command::Copy:
            line->copy();
            break;
        case Command::Paste:
            if (editable)
                line->paste();
            break;
        case Command::Clear:
            // Without a selection, del() would remove the character after the cursor, so Clear
            // acts only on selected text.
            if (editable && line->hasSelectedText())
                line->del();
            break;
        case Command::SelectAll:
            line->selectAll();
            break;
        }
        return;
    }

    // QTextEdit and QPlainTextEdit share these slots but no base class.
    const auto editText = [command](auto *text) {
        const bool editable = !text->isReadOnly();
        switch (command) {
        case Command::Cut:
            if (editable)
                text->cut();
            break;
        case Command::Copy:
            text->copy();
            break;
        case Command::Paste:
            if (editable)
                text->paste();
            break;
        case Command::Clear:
            // The cursor is copied, changed and set back. With no selection, removeSelectedText
            // removes nothing.
            if (editable) {
                QTextCursor cursor = text->textCursor();
                cursor.removeSelectedText();
                text->setTextCursor(cursor);
            }
            break;
        case Command::SelectAll:
            text->selectAll();
            break;
        }
    };
    if (auto *text = qobject_cast<QTextEdit *>(focused))
        editText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        editText(plain);
}

bool textCanUndo()
{
    // A read-only field never offers undo, so the command goes on to the theme history instead.
    auto *line = qobject_cast<QLineEdit *>(focusedText());
    return line && !line->isReadOnly() && line->isUndoAvailable();
}

bool textCanRedo()
{
    auto *line = qobject_cast<QLineEdit *>(focusedText());
    return line && !line->isReadOnly() && line->isRedoAvailable();
}

void undoText()
{
    if (auto *line = qobject_cast<QLineEdit *>(focusedText()))
        line->undo();
}

void redoText()
{
    if (auto *line = qobject_cast<QLineEdit *>(focusedText()))
        line->redo();
}

} // namespace FocusedEdit
