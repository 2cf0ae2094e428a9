#pragma once

#include "library/result.h"
#include "library/themefiles.h"
#include "model/theme.h"

#include <QHash>
#include <QObject>
#include <optional>

class QUndoStack;
class ThemeLibrary;

// The one way the program changes themes. Every change goes through the
// library's own operations and is recorded as one step of the history, to be
// undone and redone; a step that fails leaves the history as it was. Themes
// are named by id, never by row: rows move while dialogs are open.
//
// Each operation returns its result and reports it too, so that one place
// (the window) tells the user.
class ThemeEditor : public QObject
{
    Q_OBJECT
public:
    // Steps with the same key in a row on one theme are one step.
    enum MergeKey { NoMerge = -1, SizeTyping = 1 };

    explicit ThemeEditor(ThemeLibrary &library, QObject *parent = nullptr);
    ~ThemeEditor() override;

    ThemeLibrary &library() const { return themes; }

    // The one change of a theme's values: colours, font and size (the name
    // stays), undone as "Undo <caption>".
    Result change(quint64 id, const Theme &values, const QString &caption, int mergeKey = NoMerge);
    // A change of one value, with its caption ("Keywords Colour", "Font",
    // "Font Size"; sizes typed digit by digit are one step).
    Result setColor(quint64 id, Role role, Color color);
    // A palette colour: every role given takes the colour, as one step
    // ("Palette Colour").
    Result setPaletteColour(quint64 id, const QList<Role> &roles, Color color);
    Result setFont(quint64 id, const QString &font);
    Result setSize(quint64 id, qint64 size);

    Result rename(quint64 id, const QString &name);
    Result remove(quint64 id);
    // New and Duplicate: a copy named "New Theme"; *added gets its id.
    Result duplicate(quint64 id, const QString &caption, quint64 *added = nullptr);
    // A theme made elsewhere (a variant, a generated theme), under its name
    // or a numbered one.
    Result add(const Theme &theme, const QString &caption, quint64 *added = nullptr);
    // Import: a theme file, or another editor's theme converted.
    Result importFile(const QString &path, quint64 *added = nullptr, QList<Role> *guessed = nullptr);
    // The same with the file already read (ThemeFiles::readAny).
    Result importRead(const ThemeFiles::Read &read, quint64 *added = nullptr, QList<Role> *guessed = nullptr);

    // Values shown while a gesture lasts (a slider being dragged), written
    // by nobody; the stored theme stays as it is until a change. A dialog
    // showing a candidate says so with `note` ("The new theme from New from
    // Colours is shown; Sunset is unchanged.").
    void showLive(quint64 id, const Theme &values, const QString &note = QString());
    void endLive(quint64 id);
    std::optional<Theme> liveValues(quint64 id) const;
    QString liveNote(quint64 id) const { return liveNotes.value(id); }

    Result undo();
    Result redo();
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    QUndoStack *stack() const { return undoStack; }

    // "Keywords Colour": how a colour's step is named.
    static QString colorCaption(Role role);
    static QString paletteCaption();

signals:
    // After an undo or a redo: the theme it changed, to be shown.
    void themeTouched(quint64 id);
    void historyChanged();
    // Live values of a theme were shown or ended.
    void liveChanged(quint64 id);
    // Every operation's outcome: a failure to show, or a note when done.
    void reported(const Result &result);

private:
    Result report(const Result &result);
    Result gone(quint64 id) const;

    ThemeLibrary &themes;
    QUndoStack *undoStack;
    QHash<quint64, Theme> live;
    QHash<quint64, QString> liveNotes;
};
