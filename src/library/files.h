#pragma once

#include <QByteArray>
#include <QDateTime>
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
};

// Reads a regular file (or a link to one) whole. A FIFO, socket, device or
// folder is refused without blocking, and so is a file larger than maxBytes.
// On failure returns nothing and puts the reason into *error. *stamp, when
// asked for, gets the file's stamp as the read found it.
std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, QString *error, Stamp *stamp = nullptr);

// Whether something (a file, a folder, even a dangling link) is at the path.
bool entryExists(const QString &path);

// Whether the path names a regular file, following links.
bool isRegularFile(const QString &path);

// Whether the two paths are the same file on disk (same device and inode, or
// the platform's equivalent). Two names that a case-insensitive file system
// folds together are the same file; a missing file is nobody's.
bool sameFile(const QString &a, const QString &b);

// Renames `from` to `to`, replacing whatever regular file is at `to` in one
// step (unlike QFile::rename, which refuses an existing target).
bool replace(const QString &from, const QString &to, QString *error);

} // namespace Files
