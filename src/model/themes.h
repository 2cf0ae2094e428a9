#pragma once

#include "roles.h"

#include <QByteArrayView>
#include <QString>
#include <array>

// All the values of one theme, taken out of or put into the collection whole.
struct ThemeValues
{
    QString name;
    std::array<Color, 14> colors{}; // in role order
    QString font;
    qint64 size = 0;

    friend bool operator==(const ThemeValues &, const ThemeValues &) = default;
};

namespace Themes {

// The name under which the selected theme's file is stored (set by the main
// window at each selection, read by updateFile after a rename).
inline QString oldThemeName;

qint64 count();
ThemeValues at(qint64 index);
// Appends a whole theme, in every array. fileOfItsOwn: the library file named
// after the theme holds this theme (so rewriting it may replace that file).
void append(const ThemeValues &theme, bool fileOfItsOwn = false);
void removeAt(qint64 index);
bool isValidIndex(qint64 index);

// Whether the library file named after the theme is this theme's own. False
// for the default theme, for themes opened from elsewhere and never written,
// and for a copy not yet saved.
bool hasLibraryFile(qint64 index);
void setHasLibraryFile(qint64 index, bool own);

// The built-in default theme, "Xojo Default", from the role table.
ThemeValues defaultTheme();
void createDefault();
void addThemeBasedOn(qint64 index);

// Library folder operations; each reports its own failure to the user and
// returns whether it succeeded.
bool deleteTheme(qint64 index);
bool save(qint64 index);
bool updateFile(qint64 index, bool nameChanged);
void restoreBuiltin();

// Theme files outside the library.
bool exportTheme(qint64 index);                           // asks where, then writes
bool writeTheme(qint64 index, const QString &path);      // writes to a chosen path
bool import(const QString &path);
// A file of the library folder, by name, as the start-up scan reads it.
bool importLibraryFile(const QString &fileName);
// The reader itself, on a file's bytes; fileName gives the theme's name.
bool importBytes(QByteArrayView bytes, const QString &fileName, bool inLibraryFolder);

// Empties the collection; the program never does this, tests and tools do.
void clear();

} // namespace Themes
