#pragma once

#include <QString>
#include <QStringList>

namespace Library {

// The theme library folder: one theme file per theme, plus the preferences.
QString dataFolder();
void setDataFolder(const QString &path);

// Where the files shipped beside the executable are (built-in themes, pictures).
QString resourcesFolder();
void setResourcesFolder(const QString &path);

// The built-in theme files, in the order they are restored.
const QStringList &builtinThemeFiles();

// Theme files are entries longer than 10 characters that end in ".xojo_theme".
bool isThemeFileName(const QString &fileName);

// The library file of a theme of this name.
QString themeFilePath(const QString &name);

// Why a name cannot be a file name inside the library folder (so that no write
// or delete can reach outside it), or an empty text when it can.
QString nameProblem(const QString &name);

// Loads every theme file of the folder, in file-name order, and sets what an
// interrupted write left behind aside into the hidden folder ".recovered".
void loadFolder();
bool isInterruptedWrite(const QString &fileName);
extern const QString recoveredFolder;

} // namespace Library

namespace Library {

// The first of name, name1, name2 ... whose library file does not exist yet.
// `ownPath` is a file that may be taken over (the theme's own file). Returns
// the path; *freeName gets the name that goes with it.
QString freeThemeFile(const QString &name, const QString &ownPath, QString *freeName);

// Whether something (a file, a folder, even a dangling link) is at the path.
bool entryExists(const QString &path);

} // namespace Library
