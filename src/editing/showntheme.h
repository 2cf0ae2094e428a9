#pragma once

#include "model/readability.h"
#include "model/theme.h"

#include <QObject>

class ThemeEditor;
class ThemeLibrary;

// The theme a window shows: which one (by id), and what it holds now, live
// values of a gesture included. Whatever shows it follows this one object;
// it follows the library and the editor.
class ShownTheme : public QObject
{
    Q_OBJECT
public:
    explicit ShownTheme(ThemeEditor &editor, QObject *parent = nullptr);

    void show(quint64 id);
    quint64 id() const { return shownId; }
    // No theme is shown (none selected, or it has gone).
    bool isEmpty() const { return shownId == 0; }
    // Its values: the library's, or the live ones of a gesture.
    const Theme &theme() const { return values; }
    // The stored values, whatever a gesture shows.
    Theme stored() const;
    // Shown and copied, but not changed.
    bool isReadOnly() const;
    // Opened from outside the library and not copied into it yet.
    bool isOutside() const;

    // What a dialog showing a candidate in its place says; empty otherwise.
    QString liveNote() const;

    // The contrast everything that judges the shown theme asks for: badges,
    // summary, the lightness marks, Fix and the theme tools.
    const ReadabilityTarget &target() const { return readabilityTarget; }
    void setTarget(const ReadabilityTarget &target);

    ThemeEditor &editor() const { return themeEditor; }

signals:
    // Another theme is shown, the shown one's values changed, or the target did.
    void changed();

private:
    void refresh();
    void libraryChanged(int index);

    ThemeEditor &themeEditor;
    ThemeLibrary &library;
    quint64 shownId = 0;
    Theme values;
    ReadabilityTarget readabilityTarget;
};
