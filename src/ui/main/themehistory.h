#pragma once

#include "library/result.h"
#include "model/theme.h"

#include <QObject>

class QAction;
class QUndoStack;
class ThemeLibrary;

// Every change to the library made in this run, to be undone and redone. Each
// step goes through the library's own operations, so undoing writes files
// exactly as doing did. A step that fails leaves the history as it was.
class ThemeHistory : public QObject
{
    Q_OBJECT
public:
    explicit ThemeHistory(ThemeLibrary &library, QObject *parent = nullptr);
    ~ThemeHistory() override;

    // Each does the change and, when it is done and changes something,
    // records it. The result says what went wrong.
    Result setColor(quint64 id, Role role, Color color);
    Result setFont(quint64 id, const QString &font);
    Result setSize(quint64 id, qint64 size);
    Result rename(quint64 id, const QString &name);
    Result remove(quint64 id);
    // Records a theme that was just added (New, Duplicate, Import) under a caption.
    void added(quint64 id, const QString &caption);

    Result undo();
    Result redo();
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;

    QUndoStack *stack() const { return undoStack; }

signals:
    // After an undo or a redo: the theme it changed, to be shown.
    void themeTouched(quint64 id);
    void changed();

private:
    Result setValues(quint64 id, const Theme &after, const QString &caption, int mergeKey);

    ThemeLibrary &library;
    QUndoStack *undoStack;
};
