/*
 * Holds which theme a window shows, by id, and a copy of its values, taking the editor's live
 * values over the library's stored ones while a gesture lasts. Library and editor signals lead to
 * refresh only when they concern the shown id, or on a reset. refresh rereads everything and emits
 * changed. An id of 0 means nothing is shown, and an id the library no longer has falls back to 0.
 */
#include "showntheme.h"

#include "themeeditor.h"

#include "library/themelibrary.h"

ShownTheme::ShownTheme(ThemeEditor &editor, QObject *parent)
    : QObject(parent)
    , themeEditor(editor)
    , library(editor.library())
{
    connect(&library, &ThemeLibrary::themeChanged, this, &ShownTheme::libraryChanged);
    connect(&library, &ThemeLibrary::themeRemoved, this, [this] {
        // A removal carries no id here, so the shown id is looked up again; show(0) then clears
        // the values.
        if (shownId != 0 && library.indexOfId(shownId) < 0)
            show(0);
    });
    connect(&library, &ThemeLibrary::themesReset, this, &ShownTheme::refresh);
    connect(&editor, &ThemeEditor::liveChanged, this, [this](quint64 id) {
        if (id == shownId)
            refresh();
    });
}

void ShownTheme::show(quint64 id)
{
    if (library.indexOfId(id) < 0)
        id = 0;
    if (id == shownId)
        return;
    shownId = id;
    refresh();
}

void ShownTheme::libraryChanged(int index)
{
    if (shownId != 0 && library.idAt(index) == shownId)
        refresh();
}

void ShownTheme::refresh()
{
    const int index = library.indexOfId(shownId);
    if (index < 0) {
        shownId = 0;
        values = Theme();
    } else if (const auto live = themeEditor.liveValues(shownId)) {
        values = *live;
        // Live values keep the library's name, so a gesture never shows a name other than the
        // stored one.
        values.name = library.at(index).name;
    } else {
        values = library.at(index);
    }
    emit changed();
}

Theme ShownTheme::stored() const
{
    const int index = library.indexOfId(shownId);
    return index < 0 ? Theme() : library.at(index);
}

bool ShownTheme::isReadOnly() const
{
    const int index = library.indexOfId(shownId);
    return index < 0 || library.isBuiltIn(index);
}

bool ShownTheme::isOutside() const
{
    return !library.outsideFile(library.indexOfId(shownId)).isEmpty();
}

QString ShownTheme::liveNote() const
{
    return shownId == 0 ? QString() : themeEditor.liveNote(shownId);
}

void ShownTheme::setTarget(const ReadabilityTarget &target)
{
    if (target == readabilityTarget)
        return;
    readabilityTarget = target;
    emit changed();
}
