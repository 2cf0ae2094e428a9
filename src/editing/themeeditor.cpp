/*
 * Makes every change to a theme through the library and records it on a QUndoStack as a Step
 * subclass: values, a rename, or a theme added or removed. Each operation performs the change
 * first, then pushes a step whose first redo is skipped. Later undos and redos call apply or
 * revert, which go back through the library and first check that the theme is still there and
 * unchanged by others. ThemeEditor::undo and redo read each step's outcome and, on a failure other
 * than a gone theme, move the stack back without running the step again. Live values and notes are
 * kept per id beside the history and are announced only through liveChanged.
 */
#include "themeeditor.h"

#include "library/themelibrary.h"

#include <QUndoStack>

namespace {

// An empty name gives the generic message; the ThemeGone reason lets undo and redo tell a vanished
// theme from other failures and step past it.
Result noLongerThere(const QString &name)
{
    return Result::failed(name.isEmpty() ? QStringLiteral("The theme is no longer in the library.")
                                         : QStringLiteral("\"%1\" is no longer in the library.").arg(name),
                          Result::Reason::ThemeGone);
}

// A step of the history. Its first doing happened before it was recorded;
// undo and redo go through the library and keep what went wrong, so that
// the history can step back over a step that failed. A step whose theme has
// gone meanwhile (another program removed its file) has nothing left to do:
// it says so and the history moves on past it.
class Step : public QUndoCommand
{
public:
    Step(ThemeLibrary &library, quint64 id, const QString &name, const QString &caption)
        : library(library)
        , id(id)
        , name(name)
    {
        setText(caption);
    }

    void undo() override { run(&Step::revert); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, so this first call is swallowed and only later
        // redos apply the step.
        if (recorded) {
            recorded = false; // done already, when it was recorded
            return;
        }
        run(&Step::apply);
    }

    quint64 themeId() const { return id; }
    // Resets the outcome to done as it is read, so a later undo or redo never sees an earlier
    // failure.
    Result takeOutcome() { return std::exchange(outcome, Result::done()); }
    // Makes the next undo or redo a no-op; used to move the stack's index back after a failed step
    // without running it.
    void skipNext() { skip = true; }

protected:
    virtual Result apply() = 0;
    virtual Result revert() = 0;
    int index() const { return library.indexOfId(id); }
    Result gone() const { return noLongerThere(name); }

    ThemeLibrary &library;
    quint64 id;
    QString name; // as last seen, for messages once it has gone

private:
    // The outcome stored here is what ThemeEditor reads right after it calls the stack.
    void run(Result (Step::*operation)())
    {
        if (skip) {
            skip = false;
            return;
        }
        outcome = (this->*operation)();
    }

    bool recorded = true;
    bool skip = false;
    Result outcome;
};

// Colours, font and size. Undoing changes only what the step changed, on top
// of what the theme holds now: a change another program made meanwhile to
// other values stays, and one it made to the same values is not overwritten.
class ValuesStep : public Step
{
public:
    ValuesStep(ThemeLibrary &library, quint64 id, const Theme &before, const Theme &after, const QString &caption,
               int mergeKey)
        : Step(library, id, after.name, caption)
        , before(before)
        , after(after)
        , key(mergeKey)
    {}

    // QUndoStack merges only steps whose ids are equal and not -1, so NoMerge keeps a step alone
    // and only SizeTyping steps reach mergeWith, which is why the cast there holds.
    int id() const override { return key; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Digits typed into the size box one by one are one change.
        const auto *next = static_cast<const ValuesStep *>(other);
        // Same key but another theme: the two stay separate steps.
        if (next->themeId() != themeId())
            return false;
        // The merged step keeps the first before and takes the newest after: sizes 10, then 1,
        // then 12 become one step from 10 to 12, and typing back to 10 makes it obsolete, so
        // QUndoStack drops it.
        after = next->after;
        // Typed back to where it started: no change, so no step.
        setObsolete(after.colors == before.colors && after.font == before.font && after.size == before.size);
        return true;
    }

protected:
    Result apply() override { return move(before, after); }
    Result revert() override { return move(after, before); }

private:
    // Checks each value the step touches in three ways. If the theme now holds something other
    // than from, another program changed it, and the whole move is refused with those values
    // listed; values the step did not touch are taken from now. Example: the step set Keywords
    // from A to B, then another program wrote C; undoing compares C with B and fails, naming
    // Keywords.
    Result move(const Theme &from, const Theme &to)
    {
        const int i = index();
        if (i < 0)
            return gone();
        const Theme &now = library.at(i);
        // Refreshes the remembered name so gone() can still name the theme later.
        name = now.name;
        Theme target = now;
        QStringList changedMeanwhile;
        for (const RoleInfo &info : roleTable) {
            if (from.color(info.role) == to.color(info.role))
                continue;
            if (now.color(info.role) != from.color(info.role))
                changedMeanwhile << QString(info.label);
            target.setColor(info.role, to.color(info.role));
        }
        if (from.font != to.font) {
            if (now.font != from.font)
                changedMeanwhile << QStringLiteral("Font");
            target.font = to.font;
        }
        if (from.size != to.size) {
            if (now.size != from.size)
                changedMeanwhile << QStringLiteral("Size");
            target.size = to.size;
        }
        if (!changedMeanwhile.isEmpty())
            return Result::failed(QStringLiteral("\"%1\" was changed by another program since (%2), so this step "
                                                 "was left as it is.")
                                      .arg(now.name, changedMeanwhile.join(QStringLiteral(", "))));
        // Only here is anything written, with all values at once, at the theme's current row.
        return library.setValues(i, target);
    }

    Theme before;
    Theme after;
    int key;
};

class RenameStep : public Step
{
public:
    RenameStep(ThemeLibrary &library, quint64 id, const QString &before, const QString &after)
        : Step(library, id, after, QStringLiteral("Rename to %1").arg(after))
        , before(before)
        , after(after)
    {}

protected:
    // Each direction keeps the name it was stored under (a taken name gets
    // a number), so the next step starts from the file that exists.
    Result apply() override { return move(before, after); }
    Result revert() override { return move(after, before); }

private:
    // to is a reference to a member, so after a successful rename it holds the name the library
    // actually stored, and the opposite move checks against that name.
    Result move(const QString &from, QString &to)
    {
        const int i = index();
        if (i < 0)
            return gone();
        // The current name must equal from; otherwise another program renamed the theme, and
        // nothing is changed.
        if (library.at(i).name != from)
            return Result::failed(QStringLiteral("\"%1\" was renamed by another program since, so it keeps its name.")
                                      .arg(library.at(i).name));
        const Result r = library.rename(i, to);
        if (r)
            to = name = library.at(i).name;
        return r;
    }

    QString before;
    QString after;
};

// A theme added (New, Duplicate, Import, a variant) or deleted: undoing one
// is doing the other. The theme comes back where it was, under its id.
class PresenceStep : public Step
{
public:
    enum class Doing { Add, Remove };

    PresenceStep(ThemeLibrary &library, quint64 id, int row, const Theme &theme, Doing doing, const QString &caption)
        : Step(library, id, theme.name, caption)
        , row(row)
        , theme(theme)
        , doing(doing)
    {}

protected:
    // Add and Remove mirror each other: applying an Add brings the theme back and reverting it
    // takes it away, the other way round for Remove.
    Result apply() override { return doing == Doing::Add ? bringBack() : takeAway(); }
    Result revert() override { return doing == Doing::Add ? takeAway() : bringBack(); }

private:
    // Reinserts the last recorded values at the last recorded row under the step's id, so later
    // steps naming that id find it again.
    Result bringBack() { return library.insert(row, theme, id); }
    Result takeAway()
    {
        const int i = index();
        if (i < 0)
            return gone();
        // Row and values are captured just before removal, so bringBack restores any change made
        // since the step was recorded.
        row = i;
        theme = library.at(i);
        name = theme.name;
        return library.remove(i);
    }

    int row;
    Theme theme;
    Doing doing;
};

} // namespace

ThemeEditor::ThemeEditor(ThemeLibrary &library, QObject *parent)
    : QObject(parent)
    , themes(library)
    , undoStack(new QUndoStack(this))
{
    // Changes to the index and to the clean state both surface as one historyChanged signal.
    connect(undoStack, &QUndoStack::indexChanged, this, &ThemeEditor::historyChanged);
    connect(undoStack, &QUndoStack::cleanChanged, this, &ThemeEditor::historyChanged);
}

ThemeEditor::~ThemeEditor() = default;

// A success without a note is returned quietly; failures and notes also go out through reported.
Result ThemeEditor::report(const Result &result)
{
    if (!result.ok() || !result.note.isEmpty())
        emit reported(result);
    return result;
}

// The id is unused: the message names no theme.
Result ThemeEditor::gone(quint64) const
{
    return noLongerThere(QString());
}

QString ThemeEditor::colorCaption(Role role)
{
    return QStringLiteral("%1 Colour").arg(roleInfo(role).label);
}

QString ThemeEditor::paletteCaption()
{
    return QStringLiteral("Palette Colour");
}

Result ThemeEditor::change(quint64 id, const Theme &values, const QString &caption, int mergeKey)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    const Theme before = themes.at(i);
    // If colours, font and size are all unchanged, this returns done with no step and no report;
    // the name is not part of the comparison.
    if (values.colors == before.colors && values.font == before.font && values.size == before.size)
        return Result::done();
    const Result r = themes.setValues(i, values);
    if (r) {
        // The row is looked up again after setValues rather than reusing i, and the step's after
        // is what the library holds then, not values as passed.
        const int now = themes.indexOfId(id);
        undoStack->push(new ValuesStep(themes, id, before, themes.at(now), caption, mergeKey));
    }
    return report(r);
}

Result ThemeEditor::setColor(quint64 id, Role role, Color color)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    // Each single-value setter copies the stored theme, changes one value and hands the copy to
    // change, so the step differs from the stored theme in that value only.
    Theme after = themes.at(i);
    after.setColor(role, color);
    return change(id, after, colorCaption(role));
}

Result ThemeEditor::setPaletteColour(quint64 id, const QList<Role> &roles, Color color)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    Theme after = themes.at(i);
    for (Role role : roles)
        after.setColor(role, color);
    return change(id, after, paletteCaption());
}

Result ThemeEditor::setFont(quint64 id, const QString &font)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    Theme after = themes.at(i);
    after.font = font;
    return change(id, after, QStringLiteral("Font"));
}

Result ThemeEditor::setSize(quint64 id, qint64 size)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    Theme after = themes.at(i);
    after.size = size;
    // SizeTyping lets consecutive size changes on this theme merge into one step.
    return change(id, after, QStringLiteral("Font Size"), SizeTyping);
}

Result ThemeEditor::rename(quint64 id, const QString &name)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    const QString before = themes.at(i).name;
    const Result r = themes.rename(i, name);
    // A rename that leaves the stored name as it was pushes no step; the step records the stored
    // name, which can differ from the name asked for.
    if (r && themes.at(i).name != before)
        undoStack->push(new RenameStep(themes, id, before, themes.at(i).name));
    return report(r);
}

Result ThemeEditor::remove(quint64 id)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    // The theme and its row are copied before removal, so undoing reinserts it at row i under the
    // same id.
    const Theme theme = themes.at(i);
    const Result r = themes.remove(i);
    if (r)
        undoStack->push(new PresenceStep(themes, id, i, theme, PresenceStep::Doing::Remove,
                                         QStringLiteral("Delete %1").arg(theme.name)));
    return report(r);
}

Result ThemeEditor::duplicate(quint64 id, const QString &caption, quint64 *added)
{
    const int i = themes.indexOfId(id);
    if (i < 0)
        return report(gone(id));
    int row = -1;
    // The library gives the new row through row; the step and *added both take the id at that row.
    const Result r = themes.duplicate(i, &row);
    if (r) {
        undoStack->push(
            new PresenceStep(themes, themes.idAt(row), row, themes.at(row), PresenceStep::Doing::Add, caption));
        if (added)
            *added = themes.idAt(row);
    }
    return report(r);
}

Result ThemeEditor::add(const Theme &theme, const QString &caption, quint64 *added)
{
    int row = -1;
    const Result r = themes.add(theme, &row);
    if (r) {
        undoStack->push(
            new PresenceStep(themes, themes.idAt(row), row, themes.at(row), PresenceStep::Doing::Add, caption));
        if (added)
            *added = themes.idAt(row);
    }
    return report(r);
}

Result ThemeEditor::importFile(const QString &path, quint64 *added, QList<Role> *guessed)
{
    return importRead(ThemeFiles::readAny(path), added, guessed);
}

// Unlike the other operations, this does not pass its result through report: reported is emitted
// only when the result carries a note, success or not.
Result ThemeEditor::importRead(const ThemeFiles::Read &read, quint64 *added, QList<Role> *guessed)
{
    int row = -1;
    const Result r = themes.importRead(read, &row, guessed);
    if (r) {
        const QString name = themes.at(row).name;
        undoStack->push(new PresenceStep(themes, themes.idAt(row), row, themes.at(row), PresenceStep::Doing::Add,
                                         QStringLiteral("Import %1").arg(name)));
        if (added)
            *added = themes.idAt(row);
    }
    // Reading problems are the caller's to gather: one message for many files.
    if (!r.note.isEmpty())
        emit reported(r);
    return r;
}

void ThemeEditor::showLive(quint64 id, const Theme &values, const QString &note)
{
    // Replaces any earlier live values for id; an empty note clears the earlier note.
    live.insert(id, values);
    if (note.isEmpty())
        liveNotes.remove(id);
    else
        liveNotes.insert(id, note);
    emit liveChanged(id);
}

void ThemeEditor::endLive(quint64 id)
{
    liveNotes.remove(id);
    // liveChanged fires only if live values existed; the note is dropped either way.
    if (live.remove(id))
        emit liveChanged(id);
}

std::optional<Theme> ThemeEditor::liveValues(quint64 id) const
{
    const auto found = live.constFind(id);
    if (found == live.constEnd())
        return std::nullopt;
    return *found;
}

Result ThemeEditor::undo()
{
    if (!undoStack->canUndo())
        return Result::done();
    // The step to be undone sits just below the index, and it is taken before undoing because its
    // outcome is read afterwards; the cast holds because every pushed command is a Step.
    auto *step = static_cast<Step *>(const_cast<QUndoCommand *>(undoStack->command(undoStack->index() - 1)));
    undoStack->undo();
    const Result outcome = step->takeOutcome();
    // A ThemeGone failure lets the index move past the step. Any other failure is reported, and a
    // skipped redo puts the index back, so the history stays where it was.
    if (!outcome && outcome.reason != Result::Reason::ThemeGone) {
        // Back to where it was, without doing the step again.
        step->skipNext();
        undoStack->redo();
        return report(outcome);
    }
    // themeTouched is emitted only on success, naming the theme the step changed.
    if (outcome)
        emit themeTouched(step->themeId());
    return report(outcome);
}

Result ThemeEditor::redo()
{
    if (!undoStack->canRedo())
        return Result::done();
    // For redo the step sits at the index itself; the rest mirrors undo.
    auto *step = static_cast<Step *>(const_cast<QUndoCommand *>(undoStack->command(undoStack->index())));
    undoStack->redo();
    const Result outcome = step->takeOutcome();
    if (!outcome && outcome.reason != Result::Reason::ThemeGone) {
        step->skipNext();
        undoStack->undo();
        return report(outcome);
    }
    if (outcome)
        emit themeTouched(step->themeId());
    return report(outcome);
}

bool ThemeEditor::canUndo() const
{
    return undoStack->canUndo();
}

bool ThemeEditor::canRedo() const
{
    return undoStack->canRedo();
}

QString ThemeEditor::undoText() const
{
    return undoStack->undoText();
}

QString ThemeEditor::redoText() const
{
    return undoStack->redoText();
}
