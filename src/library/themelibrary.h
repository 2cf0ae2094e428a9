#pragma once

#include "files.h"
#include "result.h"

#include "model/theme.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <optional>

class QFileSystemWatcher;
class QTimer;

// The theme library: the default theme and every theme the program holds,
// each with the library file it owns (or none, for a theme opened from
// elsewhere and not changed yet). It does every file operation; each writes
// atomically and returns a Result instead of asking anybody anything. Views
// follow it through its signals.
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
    // A number that stays with a theme while rows come and go.
    quint64 idAt(int index) const;
    int indexOfId(quint64 id) const;
    // The library file the theme owns, or an empty text.
    QString filePath(int index) const;
    bool hasLibraryFile(int index) const { return !filePath(index).isEmpty(); }

    enum class Scan { SetAsideLeftovers, ReadOnly };
    // Reads every theme file of the folder, in file-name order. What an
    // interrupted write left behind is set aside into ".recovered" unless
    // asked to touch nothing.
    QList<FileProblem> loadFolder(Scan scan = Scan::SetAsideLeftovers);
    // Appends a theme under its name (or the first free numbered one) and
    // writes its file.
    Result add(const Theme &theme, int *added = nullptr, quint64 id = 0);
    // A copy of a theme named "New Theme".
    Result duplicate(int index, int *added = nullptr);
    // Puts a theme back at a row, under its name or a free numbered one;
    // `id` gives it back the id it had (0: a new one).
    Result insert(int index, const Theme &theme, quint64 id = 0);
    Result rename(int index, const QString &name);
    Result remove(int index);
    Result setColor(int index, Role role, Color color);
    Result setFont(int index, const QString &font);
    Result setSize(int index, qint64 size);
    // Colours, font and size at once; the name stays.
    Result setValues(int index, const Theme &values);

    // Copies a theme file into the library under a free name, writing the
    // bytes that were checked; another editor's theme is converted first
    // (*guessed gets the roles that had to be made up).
    Result importFile(const QString &path, int *added = nullptr, QList<Role> *guessed = nullptr);
    // A theme file handed over by the system: a file of the library selects
    // its theme; any other is shown without being copied until it changes.
    Result open(const QString &path, int *index = nullptr);
    // Many at once, with one list change; *last gets the last theme opened.
    QList<FileProblem> openFiles(const QStringList &paths, int *last = nullptr);
    Result exportTheme(int index, const QString &path) const;

    // Follows changes others make in the folder (a sync tool, a text editor).
    void setWatching(bool on);
    // Compares the folder with what was last read or written: files added or
    // removed by others come and go, changed files are read again.
    void checkFolder();

signals:
    void themeChanged(int index);
    void themeInserted(int index);
    void themeRemoved(int index);
    void themesReset();
    // Something others did on disk that the user should know of.
    void changedOnDisk(const QString &message);

private:
    struct Entry
    {
        quint64 id = 0;
        Theme theme;
        QString file; // owned library file, or empty
        // What the file held when last read or written, to notice others' changes.
        size_t hash = 0;
        qint64 size = -1;
        QDateTime modified;
    };

    QString themeFilePath(const QString &name) const;
    QString freeThemeFile(const QString &name, const QString &ownPath, QString *freeName) const;
    Result store(int index, const Theme &values, bool newName);
    enum class Change { Save, Delete };
    Result checkUnchanged(int index, Change change);
    void watchOwnFiles();
    void remember(Entry &entry, const QByteArray &bytes, const Files::Stamp *seen = nullptr);
    // Puts an entry at a row (-1: at the end) and gives the row.
    int append(const Theme &theme, const QString &file, const QByteArray &bytes, quint64 id = 0, int row = -1,
               const Files::Stamp *seen = nullptr);
    Result addAt(int row, const Theme &theme, int *added, quint64 id);
    std::optional<int> ownerOf(const QString &path) const;
    Result loadLibraryFile(const QString &fileName, int *index);

    QString dir;
    QList<Entry> entries;
    quint64 nextId = 1;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *recheck = nullptr;
};
