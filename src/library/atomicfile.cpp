#include "atomicfile.h"

#include "files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <utility>

#ifdef Q_OS_WIN
#include <QTemporaryFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/utsname.h>
#endif

namespace AtomicFile {

namespace {
std::function<QString(const QString &)> failureHook;

const QLatin1String leftoverMark(".diravizi-");

// When this program started: nothing it wrote is older.
const QDateTime started = QDateTime::currentDateTimeUtc();

// What resolveTarget found at the target, where one look told: whether a
// regular file is there, and its permissions.
struct Found
{
    bool known = false;
    bool exists = false;
    int mode = 0;
};

// What is actually replaced: the file a link names, or the path itself.
bool resolveTarget(const QString &path, QString *target, QString *error, Found *found = nullptr)
{
#ifndef Q_OS_WIN
    // Most targets are a plain file or nothing: one look tells.
    struct stat st;
    const bool there = ::lstat(Files::encodePath(path).constData(), &st) == 0;
    if ((there && S_ISREG(st.st_mode)) || (!there && errno == ENOENT)) {
        *target = path;
        if (found)
            *found = {true, there, there ? int(st.st_mode & 07777) : 0};
        return true;
    }
#endif
    QFileInfo info(path);
    *target = path;
    if (info.isSymLink()) {
        if (!info.exists()) {
            *error = QStringLiteral("it is a link to nothing");
            return false;
        }
        *target = info.symLinkTarget();
        info = QFileInfo(*target);
    }
    if (Files::entryExists(*target) && !Files::isRegularFile(*target)) {
        QString reason;
        Files::readRegular(*target, 0, &reason); // names the kind without opening it blocking
        *error = reason.isEmpty() ? QStringLiteral("it is not a regular file") : reason;
        return false;
    }
    return true;
}

// A file its owner made read-only is never replaced.
bool refusesReadOnly(const QString &target, const Found &found, QString *error)
{
    if (found.known && !found.exists)
        return false;
    if (!Files::isRegularFile(target) || Files::isWritable(target))
        return false;
    *error = QCoreApplication::translate("AtomicFile", "it is read-only");
    return true;
}

#ifndef Q_OS_WIN
// The permissions of what is at `path`, or -1 where nothing is: what
// resolveTarget found there, where it looked.
int permissionsAt(const QString &path, const Found &found = {})
{
    if (found.known)
        return found.exists ? found.mode : -1;
    struct stat st;
    return ::stat(Files::encodePath(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// `flush`: to disk before it returns, as a file must be before it replaces
// another (a batch flushes all of its files at once instead).
bool writeTemporary(const QString &temp, const QString &target, const QByteArray &bytes, QString *error,
                    const QString &permissionsOf, bool flush = true, const Found &found = {})
{
    // 0666 under the umask, as a new file made by any editor; a replaced file
    // keeps its own permissions.
    int kept = permissionsAt(target, found);
    if (kept < 0 && !permissionsOf.isEmpty())
        kept = permissionsAt(permissionsOf);
    const bool replacing = kept >= 0;
    const mode_t mode = replacing ? mode_t(kept) : 0666;
    const int fd = ::open(Files::encodePath(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (replacing)
        (void)::fchmod(fd, mode); // the umask narrowed it at creation
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        data += n;
        left -= n;
    }
    // A full disk may only show at the flush; a file that was not all written
    // must never replace the old one.
    if (!failure && flush && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (failure) {
        ::unlink(Files::encodePath(temp).constData());
        *error = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    return true;
}
#else
bool writeTemporary(const QString &temp, const QString &target, const QByteArray &bytes, QString *error,
                    const QString &permissionsOf, bool = true, const Found & = {})
{
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    if (QFile::exists(target))
        file.setPermissions(QFile::permissions(target));
    else if (!permissionsOf.isEmpty() && QFile::exists(permissionsOf))
        file.setPermissions(QFile::permissions(permissionsOf));
    return true;
}
#endif
} // namespace

// The temporary name carries a mark no user file has, so that start-up can
// tell our own leftovers from anything else in the folder.
QString temporaryPath(const QString &target)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, Qt::Uninitialized);
    for (QChar &c : suffix)
        c = QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
    return sidePath(target, leftoverMark + suffix);
}

QString sidePath(const QString &target, const QString &suffix)
{
    // File names are bytes on disk: 255 of them on the common file systems.
    constexpr qsizetype longestName = 255;
    const QFileInfo info(target);
    const qsizetype room = longestName - 1 - Files::encodePath(suffix).size();
    return info.path() + QLatin1String("/.") + Files::headWithin(info.fileName(), room) + suffix;
}

void setFailureHookForTesting(std::function<QString(const QString &)> hook)
{
    failureHook = std::move(hook);
}

bool write(const QString &path, const QByteArray &bytes, QString *error, const QString &permissionsOf)
{
    QString reason;
    if (failureHook) {
        reason = failureHook(path);
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return false;
        }
    }
    QString target;
    Found found;
    if (!resolveTarget(path, &target, &reason, &found) || refusesReadOnly(target, found, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const QString temp = temporaryPath(target);
    if (!writeTemporary(temp, target, bytes, &reason, permissionsOf, true, found)) {
        if (error)
            *error = reason;
        return false;
    }
    if (!Files::replace(temp, target, &reason)) {
        QFile::remove(temp);
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

bool writeNew(const QString &path, const QByteArray &bytes, QString *error, const QString &permissionsOf, bool *taken)
{
    if (taken)
        *taken = false;
    QString reason;
    if (failureHook) {
        reason = failureHook(path);
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return false;
        }
    }
    const auto takenNow = [&] {
        if (taken)
            *taken = true;
        if (error)
            *error = QStringLiteral("a file is there now");
        return false;
    };
    // Even a link to nothing holds the name.
    if (Files::entryExists(path))
        return takenNow();
    const QString temp = temporaryPath(path);
    if (!writeTemporary(temp, path, bytes, &reason, permissionsOf, true, Found{true, false, 0})) {
        if (error)
            *error = reason;
        return false;
    }
    if (!Files::placeNew(temp, path, &reason)) {
        QFile::remove(temp);
        if (Files::entryExists(path))
            return takenNow();
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

namespace {

// syncfs reports the errors of writing back a file system's data from Linux
// 5.8 on; before, it said nothing of them, and a batch flushes each file.
bool syncfsReportsErrors()
{
    // The kernel does not change while we run: asked once.
    static const bool reports = [] {
#ifdef Q_OS_LINUX
        utsname name{};
        if (::uname(&name) != 0)
            return false;
        int major = 0;
        int minor = 0;
        if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2)
            return false;
        return major > 5 || (major == 5 && minor >= 8);
#else
        return false;
#endif
    }();
    return reports;
}

void removeTemporary(const QString &temp)
{
#ifdef Q_OS_WIN
    QFile::remove(temp);
#else
    ::unlink(Files::encodePath(temp).constData());
#endif
}

#ifndef Q_OS_WIN
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
#endif

} // namespace

struct Batch::Entry
{
    QString target;
    QString temp;
    size_t folder; // in folders
    bool replace;
    QString error;
};

// A folder that entries go to, open while they wait: syncfs needs a file on
// the file system, an error in writing back is only told to files opened
// before it happened, and the folder itself is flushed after the renames.
struct Batch::Folder
{
    QString path;
    int fd = -1; // -1 where it cannot be opened (and on Windows): its files are flushed one by one
    quint64 device = 0;
    bool renamed = false;
};

Batch::Batch()
    : flushEach(!syncfsReportsErrors())
{}

Batch::~Batch()
{
    for (const Entry &e : entries)
        removeTemporary(e.temp);
#ifndef Q_OS_WIN
    for (const Folder &f : folders) {
        if (f.fd >= 0)
            ::close(f.fd);
    }
#endif
}

int Batch::pending() const
{
    return int(entries.size());
}

Prepared::Prepared(Prepared &&other) noexcept
    : folder(std::move(other.folder))
    , temp(std::exchange(other.temp, QString()))
    , error(std::move(other.error))
    , bytes(std::move(other.bytes))
    , flushed(other.flushed)
    , mode(other.mode)
{}

Prepared &Prepared::operator=(Prepared &&other) noexcept
{
    if (this != &other) {
        drop();
        folder = std::move(other.folder);
        temp = std::exchange(other.temp, QString());
        error = std::move(other.error);
        bytes = std::move(other.bytes);
        flushed = other.flushed;
        mode = other.mode;
    }
    return *this;
}

Prepared::~Prepared()
{
    drop();
}

void Prepared::drop()
{
    if (!temp.isEmpty())
        removeTemporary(std::exchange(temp, QString()));
}

Prepared prepare(const QString &beside, const QByteArray &bytes)
{
    Prepared ahead;
    ahead.folder = QFileInfo(beside).path();
    ahead.bytes = bytes;
#ifndef Q_OS_WIN
    const bool flushEach = !syncfsReportsErrors();
    // With the permissions of the file there, which it most likely replaces:
    // a private file's new bytes are never readable by others for a moment.
    ahead.mode = permissionsAt(beside);
    const QString temp = temporaryPath(beside);
    if (writeTemporary(temp, beside, bytes, &ahead.error, QString(), flushEach,
                       Found{true, ahead.mode >= 0, ahead.mode})) {
        ahead.temp = temp;
        ahead.flushed = flushEach;
    }
#endif
    return ahead;
}

int Batch::add(const QString &path, const QByteArray &bytes, bool replace, QString *error, QString *written)
{
    Prepared none;
    none.bytes = bytes;
    return add(path, std::move(none), replace, error, written);
}

int Batch::add(const QString &path, Prepared &&prepared, bool replace, QString *error, QString *written)
{
    // Its temporary file is removed on every way out but the one that takes it.
    Prepared ahead = std::move(prepared);
    QString reason;
    if (failureHook) {
        reason = failureHook(path);
        if (!reason.isEmpty()) {
            *error = reason;
            return -1;
        }
    }
    QString target;
    Found found;
    if (!resolveTarget(path, &target, &reason, &found) || (replace && refusesReadOnly(target, found, &reason))) {
        *error = reason;
        return -1;
    }
    const QString folderPath = QFileInfo(target).path();
    size_t folder = 0;
    while (folder < folders.size() && folders[folder].path != folderPath)
        ++folder;
    if (folder == folders.size()) {
        // A run killed midway left its temporary files here: gone before this
        // one adds its own.
        if (std::none_of(cleared.cbegin(), cleared.cend(), [&](const QString &done) { return done == folderPath; })) {
            removeOldLeftovers(folderPath);
            cleared.push_back(folderPath);
        }
        Folder f;
        f.path = folderPath;
#ifndef Q_OS_WIN
        f.fd = ::open(Files::encodePath(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (f.fd >= 0 && ::fstat(f.fd, &st) == 0)
            f.device = quint64(st.st_dev);
#endif
        folders.push_back(f);
    }
    const bool flush = flushEach || folders[folder].fd < 0;
    const bool sameFolder = ahead.folder == folderPath; // else a link led elsewhere: written again there
    QString temp;
    if (sameFolder && !ahead.error.isEmpty()) {
        *error = ahead.error;
        return -1;
    }
    bool usable = sameFolder && !ahead.temp.isEmpty() && (ahead.flushed || !flush);
#ifndef Q_OS_WIN
    if (usable) {
        // A replaced file keeps its permissions; a new one has those it was
        // made with only when nothing was where it was made.
        const int mode = permissionsAt(target, found);
        if (mode != ahead.mode)
            usable = mode >= 0 && ::chmod(Files::encodePath(ahead.temp).constData(), mode_t(mode)) == 0;
    }
#endif
    if (usable) {
        temp = std::exchange(ahead.temp, QString());
    } else {
        ahead.drop();
        temp = temporaryPath(target);
        if (!writeTemporary(temp, target, ahead.bytes, &reason, QString(), flush, found)) {
            *error = reason;
            return -1;
        }
    }
    entries.push_back({target, temp, folder, replace, QString()});
    if (written)
        *written = target;
    return int(entries.size()) - 1;
}

QStringList Batch::commit()
{
#ifdef Q_OS_LINUX
    // Every temporary file on disk: one syncfs per file system.
    std::vector<quint64> synced;
    for (const Folder &f : folders) {
        if (f.fd < 0 || std::find(synced.begin(), synced.end(), f.device) != synced.end())
            continue;
        synced.push_back(f.device);
        if (::syncfs(f.fd) != 0) {
            const QString reason = systemError(errno);
            for (Entry &e : entries) {
                if (folders[e.folder].fd >= 0 && folders[e.folder].device == f.device)
                    e.error = reason;
            }
        }
    }
#endif
    for (Entry &e : entries) {
        if (e.error.isEmpty()
            && (e.replace ? Files::replace(e.temp, e.target, &e.error) : Files::placeNew(e.temp, e.target, &e.error)))
            folders[e.folder].renamed = true;
        else
            removeTemporary(e.temp);
    }
#ifndef Q_OS_WIN
    // The renames on disk too.
    for (Folder &f : folders) {
        if (f.renamed && f.fd >= 0 && ::fsync(f.fd) != 0) {
            const QString reason =
                QStringLiteral("in place, but its folder could not be flushed to disk (%1)").arg(systemError(errno));
            for (Entry &e : entries) {
                if (e.error.isEmpty() && &folders[e.folder] == &f)
                    e.error = reason;
            }
        }
        if (f.fd >= 0)
            ::close(f.fd);
    }
#endif
    QStringList errors;
    for (const Entry &e : entries)
        errors << e.error;
    entries.clear();
    folders.clear();
    return errors;
}

bool isLeftover(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.diravizi-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

void removeOldLeftovers(const QString &folder)
{
    const QDateTime before = std::min(QDateTime::currentDateTimeUtc().addSecs(-60), started);
    for (const Files::Entry &entry : Files::listFiles(folder, true)) {
        if (!isLeftover(entry.name) || entry.name.endsWith(QLatin1String(".diravizi-rename")))
            continue;
        if (entry.stamp.modified.isValid() && entry.stamp.modified < before)
            removeTemporary(folder + QLatin1Char('/') + entry.name);
    }
}

} // namespace AtomicFile
