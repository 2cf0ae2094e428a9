#pragma once

#include "files.h"
#include "result.h"
#include "themefiles.h"

#include "format/themeformats.h"
#include "model/theme.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <optional>

class FolderWatch;

// The theme library: the default theme and every theme the program holds,
// each with the library file it owns (or none, for a theme opened from
// elsewhere and not changed yet). It does every file operation; each writes
// atomically and returns a Result instead of asking anybody anything. Views
// follow it through its signals, which come in the pairs a list model needs.
class ThemeLibrary : public QObject
{
    Q_OBJECT
public:
    // folder: the library folder; empty for none (only the default theme).
    explicit ThemeLibrary(const QString &folder = QString(), QObject *parent = nullptr);
    ~ThemeLibrary() override;

    QString folder() const;
    void setFolder(const QString &folder);

    int count() const;
    bool isValidIndex(int index) const;
    const Theme &at(int index) const;
    QStringList names() const;
    // A number that stays with a theme while rows come and go; never reused.
    quint64 idAt(int index) const;
    int indexOfId(quint64 id) const;
    // The IDE's own theme, first in the list, which is shown and copied but
    // never changed.
    bool isBuiltIn(int index) const;
    // Whether the library is in the midst of following others' changes (in
    // checkFolder): no box may open from there.
    bool isChecking() const { return checking; }
    // Which round of checkFolder that is (or was last).
    quint64 checkNumber() const { return checks; }
    // The library file the theme owns, or an empty text.
    QString filePath(int index) const;
    bool hasLibraryFile(int index) const { return !filePath(index).isEmpty(); }
    // For a theme opened from outside the library and not copied into it yet:
    // the file it was read from; else an empty text.
    QString outsideFile(int index) const;

    enum class Scan { SetAsideLeftovers, ReadOnly };
    // Reads every theme file of the folder, in file-name order. What an
    // interrupted write left behind is set aside into ".recovered" unless
    // asked to touch nothing.
    QList<FileProblem> loadFolder(Scan scan = Scan::SetAsideLeftovers);

    // The same in two halves, so that the reading (which takes a while for
    // thousands of themes) can run on another thread while the window is
    // made: scanFolder touches no library, adopt takes what it read.
    struct ScannedTheme
    {
        Theme theme;
        QString file;
        size_t hash = 0;
        Files::Stamp stamp;
    };
    struct FolderScan
    {
        QList<ScannedTheme> themes;
        QList<FileProblem> problems;
    };
    static FolderScan scanFolder(const QString &folder, Scan scan = Scan::SetAsideLeftovers);
    QList<FileProblem> adopt(FolderScan scan);

    // Appends a theme under its name (or the first free numbered one) and
    // writes its file; *added gets its row.
    Result add(const Theme &theme, int *added = nullptr, quint64 id = 0);
    // A copy of a theme named "New Theme".
    Result duplicate(int index, int *added = nullptr);
    // Puts a theme back at a row, under its name or a free numbered one;
    // `id` gives it back the id it had (0: a new one).
    Result insert(int index, const Theme &theme, quint64 id = 0);
    Result rename(int index, const QString &name);
    Result remove(int index);
    // Colours, font and size at once; the name stays.
    Result setValues(int index, const Theme &values);

    // Copies a theme file into the library under a free name, writing the
    // bytes that were checked; another editor's theme is converted first
    // (*guessed gets the roles that had to be made up).
    Result importFile(const QString &path, int *added = nullptr, QList<Role> *guessed = nullptr);
    // The same with the file already read (ThemeFiles::readAny, which may run
    // on another thread: reading and converting large files takes long).
    Result importRead(const ThemeFiles::Read &read, int *added = nullptr, QList<Role> *guessed = nullptr);
    // A theme file handed over by the system: a file of the library, or one
    // already open, selects its theme; any other is shown without being
    // copied until it changes.
    Result open(const QString &path, int *index = nullptr);
    // Many at once, with one list change; *last gets the last theme opened.
    QList<FileProblem> openFiles(const QStringList &paths, int *last = nullptr);
    // Writes the theme to a file outside the library, in any writable format.
    // Without `replace`, only where no file is: one that came there since
    // the caller looked is left as it is.
    Result exportTheme(int index, const QString &path, FormatId format = FormatId::Xojo, bool replace = true) const;

    // Follows changes others make in the folder (a sync tool, a text editor).
    void setWatching(bool on);
    // Compares the folder with what was last read or written: files added or
    // removed by others come and go, changed files are read again.
    void checkFolder();

signals:
    // Rows first..last are about to come, and have come.
    void themesAboutToBeInserted(int first, int last);
    void themesInserted(int first, int last);
    void themeAboutToBeRemoved(int index);
    void themeRemoved(int index);
    void themeChanged(int index);
    void themesAboutToBeReset();
    void themesReset();
    // Something others did on disk that the user should know of.
    void changedOnDisk(const QString &message);

private:
    struct Entry
    {
        quint64 id = 0;
        Theme theme;
        QString file;    // owned library file, or empty
        QString outside; // the file outside the library it was read from
        // What the file held when last read or written, to notice others' changes.
        size_t hash = 0;
        Files::Stamp stamp;
    };

    QString themeFilePath(const QString &name) const;
    QString freeThemeFile(const QString &name, const QString &ownPath, QString *freeName) const;
    // Writes a theme's file under its name or the first free numbered one,
    // never over a file that turns up there meanwhile; `ownPath`, the file
    // the theme has, may be replaced.
    Result writeThemeFile(const QString &name, const QString &ownPath, const QByteArray &bytes, QString *path,
                          QString *freeName);
    // Removes a file of the library that held `hash` when last read or
    // written; one another program put there since stays (*kept).
    bool removeOwnFile(const QString &path, size_t hash, bool *kept, QString *error);
    Result store(int index, const Theme &values, bool newName);
    enum class Change { Save, Delete };
    Result checkUnchanged(int index, Change change);
    void watchOwnFiles();
    void lookAtFolder();
    void remember(Entry &entry, const QByteArray &bytes, const Files::Stamp *seen = nullptr);
    Entry makeEntry(const Theme &theme, const QString &file, const QByteArray &bytes, quint64 id = 0,
                    const Files::Stamp *seen = nullptr);
    // Puts entries at a row (-1: at the end), telling views; gives the first row.
    int insertEntries(QList<Entry> added, int row = -1);
    void removeEntry(int index);
    Result addAt(int row, const Theme &theme, int *added, quint64 id);
    std::optional<int> ownerOf(const QString &path) const;
    std::optional<int> openedFrom(const QString &path) const;
    static std::optional<ScannedTheme> readLibraryFile(const QString &folder, const QString &fileName,
                                                       QString *problem);
    bool holdsFileOf(const Files::Stamp &stamp) const;

    QString dir;
    QList<Entry> entries;
    quint64 nextId = 1;
    FolderWatch *watch = nullptr;
    bool checking = false;   // in checkFolder
    bool checkAgain = false; // asked for meanwhile
    quint64 checks = 0;
};
