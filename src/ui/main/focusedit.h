#pragma once

// The standard editing commands, applied to whatever has the keyboard focus:
// a text field, or a colour swatch (copy and paste of its colour). Anything
// else ignores them.
namespace FocusedEdit {

enum class Command { Cut, Copy, Paste, Clear, SelectAll };
void run(Command command);

// Whether the focused control is a text field with typing to undo or redo.
bool textCanUndo();
bool textCanRedo();
void undoText();
void redoText();

} // namespace FocusedEdit
