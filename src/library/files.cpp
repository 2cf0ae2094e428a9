#include "files.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Files {

namespace {
QString notRegular(const QString &what)
{
    return QStringLiteral("it is %1, not a file").arg(what);
}
} // namespace

#ifndef Q_OS_WIN

namespace {
QString systemError(int code)
{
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
} // namespace

std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, QString *error, Stamp *stamp)
{
    // Non-blocking, so that opening a FIFO cannot wait for a writer; the type
    // is checked on the opened descriptor, so nothing can swap it in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
    if (st.st_size > maxBytes) {
        *error = QStringLiteral("the file is too large to be a theme (%1 bytes)").arg(qint64(st.st_size));
        ::close(fd);
        return std::nullopt;
    }
    if (stamp) {
        // Milliseconds, as QFileInfo gives them. Taken before reading, so a
        // change made while reading shows as a change later.
#ifdef Q_OS_DARWIN
        const timespec &changed = st.st_mtimespec;
#else
        const timespec &changed = st.st_mtim;
#endif
        stamp->size = qint64(st.st_size);
        stamp->modified =
            QDateTime::fromMSecsSinceEpoch(qint64(changed.tv_sec) * 1000 + changed.tv_nsec / 1000000, Qt::UTC);
        stamp->device = quint64(st.st_dev);
        stamp->inode = quint64(st.st_ino);
    }
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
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
        if (done > maxBytes) {
            *error = QStringLiteral("the file is too large to be a theme (over %1 bytes)").arg(maxBytes);
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = systemError(errno);
        return false;
    }
    return true;
}

#else

std::optional<QByteArray> readRegular(const QString &path, qint64 maxBytes, QString *error, Stamp *stamp)
{
    const QFileInfo info(path);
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

namespace {
bool fileId(const QString &path, BY_HANDLE_FILE_INFORMATION *info)
{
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
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh
           && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = QStringLiteral("the file cannot be replaced (error %1)").arg(GetLastError());
        return false;
    }
    return true;
}

#endif

Stamp stampOf(const QString &path)
{
    Stamp stamp;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.exists()) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
#else
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
#ifdef Q_OS_DARWIN
        const timespec &changed = st.st_mtimespec;
#else
        const timespec &changed = st.st_mtim;
#endif
        stamp.size = qint64(st.st_size);
        stamp.modified =
            QDateTime::fromMSecsSinceEpoch(qint64(changed.tv_sec) * 1000 + changed.tv_nsec / 1000000, Qt::UTC);
        stamp.device = quint64(st.st_dev);
        stamp.inode = quint64(st.st_ino);
    }
#endif
    return stamp;
}

bool isWritable(const QString &path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).isWritable();
#else
    // A file with no write permission for anyone was made read-only on
    // purpose; that holds for the administrator too, whom access() lets write.
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(name.constData(), W_OK) == 0;
#endif
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace Files
