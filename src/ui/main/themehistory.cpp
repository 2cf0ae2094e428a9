/*
 * Makes each change to the library at once and then records it as an undo step, so that undo and
 * redo later go back through the same library operations. The public setters find the theme by id,
 * change it, and push a step only when the library reports success and the stored theme actually
 * differs. Every pushed command is a Step subclass held by a QUndoStack that the history owns.
 * Because QUndoStack::push calls redo at once, each step ignores its first redo. When undo or redo
 * fails, the step keeps the message, and the history steps the stack back the other way with that
 * run skipped, so the index returns to where it was.
 */
#include "themehistory.h"

#include "library/themelibrary.h"

#include <QUndoStack>

namespace {

// A step of the history. Its first doing happened before it was recorded;
// undo and redo go through the library and keep what went wrong, so that
// the history can step back over a step that failed.
class Step : public QUndoCommand
{
public:
    Step(ThemeLibrary &library, quint64 id, const QString &caption)
        : library(library)
        , id(id)
    {
        setText(caption);
    }

    void undo() override { run(&Step::revert); }
    void redo() override
    {
        // push calls redo immediately, but the change was already made before the push, so this
        // first call only clears the flag.
        if (recorded) {
            recorded = false; // done already, when it was recorded
            return;
        }
        run(&Step::apply);
    }

    quint64 themeId() const { return id; }
    QString takeFailure() { return std::exchange(failure, QString()); }
    void skipNext() { skip = true; }

protected:
    virtual Result apply() = 0;
    virtual Result revert() = 0;
    // Looked up by id on every run because rows may have shifted since the step was recorded.
    int index() const { return library.indexOfId(id); }

    ThemeLibrary &library;
    quint64 id;

private:
    // A pending skip uses up exactly one call without touching the library; undo() and redo() set
    // it to move the stack index back after a failure.
    void run(Result (Step::*operation)())
    {
        if (skip) {
            skip = false;
            return;
        }
        const Result r = (this->*operation)();
        if (!r)
            failure = r.message;
    }

    bool recorded = true;
    bool skip = false;
    QString failure;
};

class ValuesStep : public Step
{
public:
    ValuesStep(ThemeLibrary &library, quint64 id, const Theme &before, const Theme &after, const QString &caption,
               int mergeKey)
        : Step(library, id, caption)
        , before(before)
        , after(after)
        , key(mergeKey)
    {
    }

    // QUndoStack tries mergeWith only for steps with equal ids other than -1, so NoMerge leaves
    // these steps separate.
    int id() const override { return key; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Digits typed into the size box one by one are one change.
        const auto *next = static_cast<const ValuesStep *>(other);
        // Size 12 typed as "1" then "14" gives steps 12→1 and 1→14; merging leaves one step 12→14.
        if (next->themeId() != themeId())
            return false;
        after = next->after;
        // Typed back to where it started: no change, so no step.
        setObsolete(after == before);
        return true;
    }

protected:
    Result apply() override { return library.setValues(index(), after); }
    Result revert() override { return library.setValues(index(), before); }

private:
    Theme before;
    Theme after;
    int key;
};

class RenameStep : public Step
{
public:
    RenameStep(ThemeLibrary &library, quint64 id, const QString &before, const QString &after)
        : Step(library, id, QStringLiteral("Rename to %1").arg(after))
        , before(before)
        , after(after)
    {
    }

protected:
    // Each direction keeps the name it was stored under (a taken name gets
    // a number), so the next step starts from the file that exists.
    Result apply() override { return move(after); }
    Result revert() override { return move(before); }

private:
    Result move(QString &to)
    {
        // The row is read before the rename, and the stored name is then read back from that same
        // row.
        const int i = index();
        const Result r = library.rename(i, to);
        if (r)
            to = library.at(i).name;
        return r;
    }

    QString before;
    QString after;
};

class AddStep : public Step
{
public:
    AddStep(ThemeLibrary &library, quint64 id, const QString &caption)
        : Step(library, id, caption)
        , row(library.indexOfId(id))
        , theme(library.at(row))
    {
    }

protected:
    Result apply() override { return library.insert(row, theme, id); }
    // Captures the theme's current row and content just before removing it, so a later redo
    // reinserts it where and as it was at that moment.
    Result revert() override
    {
        row = index();
        theme = library.at(row);
        return library.remove(row);
    }

private:
    // Must stay declared before theme, whose initializer reads row.
    int row;
    Theme theme;
};

class RemoveStep : public Step
{
public:
    RemoveStep(ThemeLibrary &library, quint64 id, int row, const Theme &theme)
        : Step(library, id, QStringLiteral("Delete %1").arg(theme.name))
        , row(row)
        , theme(theme)
    {
    }

protected:
    // Re-reads the row and content at redo time, as AddStep::revert does, because the theme may
    // have moved or changed since it was first deleted.
    Result apply() override
    {
        row = index();
        theme = library.at(row);
        return library.remove(row);
    }
    // Reinserted under its old id, so steps recorded later still find it by id.
    Result revert() override { return library.insert(row, theme, id); }

private:
    int row;
    Theme theme;
};

// SizeTyping is the one key that lets steps merge.
enum MergeKey { NoMerge = -1, SizeTyping = 1 };

} // namespace

ThemeHistory::ThemeHistory(ThemeLibrary &library, QObject *parent)
    : QObject(parent)
    , library(library)
    , undoStack(new QUndoStack(this))
{
    // indexChanged fires on push, undo and redo, so one signal covers every change to the history.
    connect(undoStack, &QUndoStack::indexChanged, this, &ThemeHistory::changed);
}

ThemeHistory::~ThemeHistory() = default;

Result ThemeHistory::setValues(quint64 id, const Theme &after, const QString &caption, int mergeKey)
{
    const int i = library.indexOfId(id);
    if (i < 0)
        return Result::failed(QStringLiteral("The theme is no longer in the library."));
    // Copied before the change because at(i) will then return the new values.
    const Theme before = library.at(i);
    const Result r = library.setValues(i, after);
    // Compares with what the library stored rather than with the request, and records the stored
    // theme as the after state.
    if (r && library.at(i) != before)
        undoStack->push(new ValuesStep(library, id, before, library.at(i), caption, mergeKey));
    return r;
}

Result ThemeHistory::setColor(quint64 id, Role role, Color color)
{
    const int i = library.indexOfId(id);
    if (i < 0)
        return Result::failed(QStringLiteral("The theme is no longer in the library."));
    Theme after = library.at(i);
    // An unchanged colour returns success with no library write and no step; setFont and setSize
    // do the same.
    if (after.color(role) == color)
        return Result::done();
    after.setColor(role, color);
    return setValues(id, after, QStringLiteral("%1 Colour").arg(roleInfo(role).label), NoMerge);
}

Result ThemeHistory::setFont(quint64 id, const QString &font)
{
    const int i = library.indexOfId(id);
    if (i < 0)
        return Result::failed(QStringLiteral("The theme is no longer in the library."));
    Theme after = library.at(i);
    if (after.font == font)
        return Result::done();
    after.font = font;
    return setValues(id, after, QStringLiteral("Font"), NoMerge);
}

Result ThemeHistory::setSize(quint64 id, qint64 size)
{
    const int i = library.indexOfId(id);
    if (i < 0)
        return Result::failed(QStringLiteral("The theme is no longer in the library."));
    Theme after = library.at(i);
    if (after.size == size)
        return Result::done();
    after.size = size;
    return setValues(id, after, QStringLiteral("Font Size"), SizeTyping);
}

Result ThemeHistory::rename(quint64 id, const QString &name)
{
    const int i = library.indexOfId(id);
    if (i < 0)
        return Result::failed(QStringLiteral("The theme is no longer in the library."));
    const QString before = library.at(i).name;
    const Result r = library.rename(i, name);
    // Compares stored names because the library may number a taken name, which RenameStep then
    // records.
    if (r && library.at(i).name != before)
        undoStack->push(new RenameStep(library, id, before, library.at(i).name));
    return r;
}

Result ThemeHistory::remove(quint64 id)
{
    const int i = library.indexOfId(id);
    if (i < 0)
        return Result::failed(QStringLiteral("The theme is no longer in the library."));
    const Theme theme = library.at(i);
    // The old row i is kept so that undo reinserts the theme at its old place.
    const Result r = library.remove(i);
    if (r)
        undoStack->push(new RemoveStep(library, id, i, theme));
    return r;
}

void ThemeHistory::added(quint64 id, const QString &caption)
{
    // A theme that is already gone is not recorded, and nothing is reported.
    if (library.indexOfId(id) >= 0)
        undoStack->push(new AddStep(library, id, caption));
}

Result ThemeHistory::undo()
{
    if (!undoStack->canUndo())
        return Result::done();
    // The step to undo sits just below the index; it is taken before the undo moves the index.
    auto *step = static_cast<Step *>(const_cast<QUndoCommand *>(undoStack->command(undoStack->index() - 1)));
    undoStack->undo();
    const QString failure = step->takeFailure();
    if (!failure.isEmpty()) {
        // Back to where it was, without doing the step again.
        step->skipNext();
        undoStack->redo();
        return Result::failed(failure);
    }
    // Emitted only after success, naming the theme to show.
    emit themeTouched(step->themeId());
    return Result::done();
}

Result ThemeHistory::redo()
{
    if (!undoStack->canRedo())
        return Result::done();
    // The step to redo sits at the index itself.
    auto *step = static_cast<Step *>(const_cast<QUndoCommand *>(undoStack->command(undoStack->index())));
    undoStack->redo();
    const QString failure = step->takeFailure();
    if (!failure.isEmpty()) {
        step->skipNext();
        undoStack->undo();
        return Result::failed(failure);
    }
    emit themeTouched(step->themeId());
    return Result::done();
}

bool ThemeHistory::canUndo() const
{
    return undoStack->canUndo();
}

bool ThemeHistory::canRedo() const
{
    return undoStack->canRedo();
}

QString ThemeHistory::undoText() const
{
    return undoStack->undoText();
}

QString ThemeHistory::redoText() const
{
    return undoStack->redoText();
}
