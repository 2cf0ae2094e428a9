#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// File-system primitives the library builds on. Everything that reads or
// replaces a file goes through here, so that odd entries (FIFOs, devices,
// sockets) are never opened blocking or replaced.
namespace Files {

// A file's size and time of last change, to notice when others change it.
struct Stamp
{
    qint64 size = -1; // -1: not known
    QDateTime modified;
    // The file's identity on disk, where the system gives one (0: not known):
    // two names of one file (hard links) have the same.
    quint64 device = 0;
    quint64 inode = 0;

    bool hasIdentity() const { return inode != 0; }
    bool sameIdentity(const Stamp &other) const
    {
        return hasIdentity() && device == other.device && inode == other.inode;
    }
};

// File names are the system's bytes. Those that are not UTF-8 (possible on
// Unix) are held in a QString with each odd byte as a lone surrogate,
// U+DC80 … U+DCFF, so that the name reaches the system again unchanged; every
// file operation here goes through these two. Qt's own would turn such bytes
// into U+FFFD and lose the file.
QByteArray encodePath(const QString &path);
QString decodePath(const QByteArray &bytes);
// A path as messages show it: the odd bytes as \xNN.
QString displayPath(const QString &path);
// The longest head of a name that takes at most maxBytes bytes as
// encodePath() writes it, cut between characters. Linear in the name.
QString headWithin(const QString &name, qsizetype maxBytes);

// Reads a regular file (or a link to one) whole. A FIFO, socket, device or
// folder is refused without blocking, and so is a file larger than maxBytes.
// On failure returns nothing and puts the reason into *error. *stamp, when
// asked for, gets the file's stamp as the read found it.
std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, QString *error, Stamp *stamp = nullptr);

// The stamp of whatever is at the path now (size -1 when nothing is).
Stamp stampOf(const QString &path);

// Whether something (a file, a folder, even a dangling link) is at the path.
bool entryExists(const QString &path);
// Both at once, with one look where the path is no link: none when nothing
// is at the path, else the stamp of what it names (size -1 for a link to
// nothing). *link, when given, says whether the path is a link.
std::optional<Stamp> entryStamp(const QString &path, bool *link = nullptr);

// A folder's entries that are not folders (files, links to them, special
// files, dangling links), hidden ones too, in no particular order; with their
// stamps when asked (it costs a look-up each).
struct Entry
{
    QString name;
    Stamp stamp;
};
QList<Entry> listFiles(const QString &folder, bool withStamps = false);

// Whether the path names a regular file, following links.
bool isRegularFile(const QString &path);
// Whether the path names a folder, following links.
bool isFolder(const QString &path);

// Whether the two paths are the same file on disk (same device and inode, or
// the platform's equivalent). Two names that a case-insensitive file system
// folds together are the same file; a missing file is nobody's.
bool sameFile(const QString &a, const QString &b);

// Whether a file may be written by this user (a read-only file is one the
// user protected: it is not replaced).
bool isWritable(const QString &path);

// Renames `from` to `to`, replacing whatever regular file is at `to` in one
// step (unlike QFile::rename, which refuses an existing target).
bool replace(const QString &from, const QString &to, QString *error);
// Renames `from` to `to` only where nothing is at `to`, in one step where the
// system allows (renameat2's RENAME_NOREPLACE, or a hard link), so that a
// file that turns up at `to` meanwhile is never replaced.
bool placeNew(const QString &from, const QString &to, QString *error);

} // namespace Files
