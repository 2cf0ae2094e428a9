/*
 * Gives the library a file-system layer for paths that may hold bytes that are not UTF-8.
 * encodePath and decodePath map each such byte to a lone surrogate U+DC80..U+DCFF and back, so a
 * name from listFiles passes unchanged to open, stat or rename; displayPath shows those bytes as
 * \xNN. On POSIX the calls go straight to open, stat, rename, link and renameat2; on Windows they
 * go through QFileInfo, QFile and Win32. readRegular reads a size-bounded regular file, replace
 * and placeNew move a finished file into place (placeNew never overwriting), and Stamp values let
 * callers notice later changes.
 */
#include "files.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDirIterator>
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Files {

namespace {
// The error text for a path that is not a regular file, e.g. "it is a folder, not a file".
QString notRegular(const QString &what)
{
    return QStringLiteral("it is %1, not a file").arg(what);
}

// The lone surrogates that stand for bytes that are not UTF-8.
bool isEscapedByte(QStringView text, qsizetype i)
{
    const char16_t u = text[i].unicode();
    // Bytes 0x80..0xFF map to U+DC80..U+DCFF; a low surrogate right after a high one is half of a
    // real pair, not an escape. ASCII is always valid UTF-8, so it is never escaped.
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

// The length of the well-formed UTF-8 sequence at p (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
qsizetype utf8Length(const uchar *p, qsizetype left)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    // Needs n bytes left, a second byte within the lead's own range and each later byte a
    // continuation byte 0x80..0xBF.
    auto tail = [&](qsizetype n, uchar lowest, uchar highest) -> qsizetype {
        if (left < n || p[1] < lowest || p[1] > highest)
            return 0;
        for (qsizetype i = 2; i < n; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        }
        return n;
    };
    // The narrowed second-byte ranges reject overlong forms (E0, F0), UTF-16 surrogates (ED) and
    // code points above U+10FFFF (F4); C0, C1 and F5..FF start nothing valid.
    if (c >= 0xC2 && c <= 0xDF)
        return tail(2, 0x80, 0xBF);
    if (c == 0xE0)
        return tail(3, 0xA0, 0xBF);
    if (c == 0xED)
        return tail(3, 0x80, 0x9F);
    if (c >= 0xE1 && c <= 0xEF)
        return tail(3, 0x80, 0xBF);
    if (c == 0xF0)
        return tail(4, 0x90, 0xBF);
    if (c >= 0xF1 && c <= 0xF3)
        return tail(4, 0x80, 0xBF);
    if (c == 0xF4)
        return tail(4, 0x80, 0x8F);
    return 0;
}
} // namespace

QByteArray encodePath(const QString &path)
{
    qsizetype first = 0;
    while (first < path.size() && !isEscapedByte(path, first))
        ++first;
    // With no escape anywhere the whole path goes through QFile::encodeName.
    if (first == path.size())
        return QFile::encodeName(path);
    QByteArray bytes;
    qsizetype run = 0;
    // i runs one past the end so the last run of ordinary text is flushed; each escape becomes its
    // byte again, e.g. U+DCE9 gives 0xE9.
    for (qsizetype i = first; i <= path.size(); ++i) {
        if (i < path.size() && !isEscapedByte(path, i))
            continue;
        bytes += QStringView(path).sliced(run, i - run).toUtf8();
        if (i < path.size())
            bytes += char(path[i].unicode() - 0xDC00);
        run = i + 1;
    }
    return bytes;
}

QString decodePath(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype n = utf8Length(p + i, size - i);
        if (n == 0)
            break;
        i += n;
    }
    // When every sequence is well formed the bytes go through QFile::decodeName.
    if (i == size)
        return QFile::decodeName(bytes);
    QString path;
    qsizetype run = 0;
    // Each invalid byte ends a run: the valid text before it is decoded, the byte becomes U+DC00
    // plus its value (0xFF gives U+DCFF) and the next run starts after it; reaching size flushes
    // the tail.
    while (i <= size) {
        const qsizetype n = i < size ? utf8Length(p + i, size - i) : 0;
        if (n > 0) {
            i += n;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + run, i - run);
        if (i < size)
            path += QChar(char16_t(0xDC00 + p[i]));
        run = ++i;
    }
    return path;
}

QString displayPath(const QString &path)
{
    qsizetype first = 0;
    while (first < path.size() && !isEscapedByte(path, first))
        ++first;
    if (first == path.size())
        return path;
    QString shown = path.left(first);
    for (qsizetype i = first; i < path.size(); ++i) {
        if (isEscapedByte(path, i))
            shown += QLatin1String("\\x") + QString::number(path[i].unicode() - 0xDC00, 16).toUpper();
        else
            shown += path[i];
    }
    return shown;
}

// Keeps the longest prefix whose encoded size fits maxBytes, never splitting a surrogate pair.
// E.g. "ab€" with maxBytes 4: a and b take 2 bytes, € needs 3 more, 5 > 4, so "ab" is returned.
QString headWithin(const QString &name, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < name.size()) {
        const char16_t u = name[i].unicode();
        qsizetype length = 1;
        qsizetype units = 1;
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            length = 4;
            units = 2;
        } else if (isEscapedByte(name, i)) {
            length = 1;
        } else if (u >= 0x800) {
            length = 3; // a lone surrogate too: it is written as U+FFFD
        } else if (u >= 0x80) {
            length = 2;
        }
        if (bytes + length > maxBytes)
            break;
        bytes += length;
        i += units;
    }
    return name.left(i);
}

#ifndef Q_OS_WIN

namespace {
QString systemError(int code)
{
    // strerror's text, decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(code));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return notRegular(QStringLiteral("a folder"));
    if (S_ISFIFO(mode))
        return notRegular(QStringLiteral("a pipe"));
    if (S_ISSOCK(mode))
        return notRegular(QStringLiteral("a socket"));
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return notRegular(QStringLiteral("a device"));
    return notRegular(QStringLiteral("a special file"));
}

Stamp stampFrom(const struct stat &st)
{
    // Milliseconds, as QFileInfo gives them.
#ifdef Q_OS_DARWIN
    const timespec &changed = st.st_mtimespec;
#else
    const timespec &changed = st.st_mtim;
#endif
    // Nanoseconds are cut to whole milliseconds: tv_sec 1 and tv_nsec 234500000 give 1234 ms.
    return {qint64(st.st_size),
            QDateTime::fromMSecsSinceEpoch(qint64(changed.tv_sec) * 1000 + changed.tv_nsec / 1000000, Qt::UTC),
            quint64(st.st_dev), quint64(st.st_ino)};
}
} // namespace

std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, QString *error, Stamp *stamp)
{
    // Non-blocking, so that opening a FIFO cannot wait for a writer; the type
    // is checked on the opened descriptor, so nothing can swap it in between.
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = systemError(errno);
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *error = systemError(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = kindOf(st.st_mode);
        ::close(fd);
        return std::nullopt;
    }
    // A file already too large at open is refused without being read; growth during the read is
    // caught below.
    if (st.st_size > maxBytes) {
        *error = QStringLiteral("the file is too large to be a theme (%1 bytes)").arg(qint64(st.st_size));
        ::close(fd);
        return std::nullopt;
    }
    // Taken before reading, so a change made while reading shows as a change later.
    if (stamp)
        *stamp = stampFrom(st);
    // A byte more than the size: the read that finds the end needs no larger
    // buffer, and the bytes kept are no larger than the file.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 4096); // the file grew since fstat
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = systemError(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        done += n;
        // Catches a file that grew past maxBytes while it was read.
        if (done > maxBytes) {
            *error = QStringLiteral("the file is too large to be a theme (over %1 bytes)").arg(maxBytes);
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    // Drops the spare byte and any growth room, so exactly the bytes read are returned.
    bytes.resize(done);
    return bytes;
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    // stat follows links, so a link counts as what it names and a dangling link counts as neither
    // a file nor a folder.
    return ::stat(encodePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const QString &path)
{
    struct stat st;
    return ::stat(encodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(encodePath(a).constData(), &sa) != 0 || ::stat(encodePath(b).constData(), &sb) != 0)
        return false;
    // Equal device and inode: two hard links, or a link and its target, match. A path stat cannot
    // reach matches nothing.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    // rename replaces an existing target in one step within a file system.
    if (std::rename(encodePath(from).constData(), encodePath(to).constData()) != 0) {
        *error = systemError(errno);
        return false;
    }
    return true;
}

bool placeNew(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = encodePath(from);
    const QByteArray target = encodePath(to);
    auto exists = [error] {
        *error = QStringLiteral("a file is there now");
        return false;
    };
#ifdef Q_OS_LINUX
    // RENAME_NOREPLACE makes the check and the move one step, so a file that appears at the target
    // meanwhile gives EEXIST instead of being overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return exists();
    // EINVAL: a file system that cannot do it; try the link below.
    if (errno != EINVAL && errno != ENOSYS) {
        *error = systemError(errno);
        return false;
    }
#endif
    // A link is never made over an existing name; then the old name goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EEXIST)
        return exists();
    // Other errors are reported; only those saying links are unsupported fall through.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) {
        *error = systemError(errno);
        return false;
    }
    // No links on this file system either: look, then rename.
    if (entryExists(to))
        return exists();
    return replace(from, to, error);
}

bool entryExists(const QString &path)
{
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as an entry.
    return ::lstat(encodePath(path).constData(), &st) == 0;
}

Stamp stampOf(const QString &path)
{
    struct stat st;
    // A missing or unreachable path gives an empty Stamp.
    if (::stat(encodePath(path).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

std::optional<Stamp> entryStamp(const QString &path, bool *link)
{
    struct stat st;
    if (::lstat(encodePath(path).constData(), &st) != 0)
        return std::nullopt;
    if (link)
        *link = S_ISLNK(st.st_mode);
    // A link is stamped by what it names, so a dangling one gives an empty Stamp; nullopt only
    // when nothing is at the path.
    return S_ISLNK(st.st_mode) ? stampOf(path) : stampFrom(st);
}

QList<Entry> listFiles(const QString &folder, bool withStamps)
{
    QList<Entry> entries;
    DIR *d = ::opendir(encodePath(folder).constData());
    if (!d)
        return entries;
    const int fd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        const char *name = e->d_name;
        // Folders are skipped when d_type says so; for links and DT_UNKNOWN, fstatat relative to
        // the open folder finds what the entry is.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || e->d_type == DT_DIR)
            continue;
        struct stat st;
        // A link counts as what it names; a dangling one as a file.
        const bool known = (withStamps || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
            && ::fstatat(fd, name, &st, 0) == 0;
        if (known && S_ISDIR(st.st_mode))
            continue;
        // decodePath keeps undecodable bytes so the name survives a trip back through encodePath;
        // without stamps, or when fstatat failed, the Stamp is empty.
        entries.append({decodePath(QByteArray(name)), known && withStamps ? stampFrom(st) : Stamp{}});
    }
    ::closedir(d);
    return entries;
}

#else

std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, QString *error, Stamp *stamp)
{
    const QFileInfo info(path);
    // A missing path passes this check and fails at open with Qt's error text.
    if (info.exists() && !info.isFile()) {
        *error = notRegular(info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a special file"));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        *error = QStringLiteral("the file is too large to be a theme (%1 bytes)").arg(file.size());
        return std::nullopt;
    }
    if (stamp) {
        stamp->size = file.size();
        // Only size and modification time are set; the other Stamp fields keep what the caller
        // had.
        stamp->modified = info.lastModified();
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

namespace {
bool fileId(const QString &path, BY_HANDLE_FILE_INFORMATION *info)
{
    // Access 0 with FILE_FLAG_BACKUP_SEMANTICS reads only metadata and opens folders too; the
    // share flags allow files others hold open.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = GetFileInformationByHandle(h, info);
    CloseHandle(h);
    return ok;
}
} // namespace

bool sameFile(const QString &a, const QString &b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!fileId(a, &ia) || !fileId(b, &ib))
        return false;
    // The volume serial number and the 64-bit file index together identify one file.
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh
           && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    // MOVEFILE_WRITE_THROUGH returns only after the move is flushed to disk.
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = QStringLiteral("the file cannot be replaced (error %1)").arg(GetLastError());
        return false;
    }
    return true;
}

bool placeNew(const QString &from, const QString &to, QString *error)
{
    // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name.
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                     MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        *error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                     ? QStringLiteral("a file is there now")
                     : QStringLiteral("the file cannot be put in place (error %1)").arg(code);
        return false;
    }
    return true;
}

Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

QList<Entry> listFiles(const QString &folder, bool withStamps)
{
    QList<Entry> entries;
    // Hidden and System include names a plain listing would skip; QDir::Files leaves folders out.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System); it.hasNext();) {
        const QFileInfo info = it.nextFileInfo();
        entries.append({info.fileName(), withStamps ? Stamp{info.size(), info.lastModified()} : Stamp{}});
    }
    return entries;
}


bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // isSymLink catches a link whose target is gone, which exists() reports as missing.
    return info.exists() || info.isSymLink();
}

std::optional<Stamp> entryStamp(const QString &path, bool *link)
{
    if (!entryExists(path))
        return std::nullopt;
    if (link)
        *link = QFileInfo(path).isSymLink();
    return stampOf(path);
}

#endif

bool isWritable(const QString &path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).isWritable();
#else
    // A file with no write permission for anyone was made read-only on
    // purpose; that holds for the administrator too, whom access() lets write.
    struct stat st;
    const QByteArray name = encodePath(path);
    // Mode 0444 fails the 0222 test even for root; 0644 owned by another user passes it but fails
    // access().
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(name.constData(), W_OK) == 0;
#endif
}

} // namespace Files
