#include "atomicfile.h"

#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <QTemporaryFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace AtomicFile {

namespace {
std::function<QString(const QString &)> failureHook;

const QLatin1String leftoverMark(".diravizi-");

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

// What is actually replaced: the file a link names, or the path itself.
bool resolveTarget(const QString &path, QString *target, QString *error)
{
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

#ifndef Q_OS_WIN
bool writeTemporary(const QString &temp, const QString &target, const QByteArray &bytes, QString *error,
                    const QString &permissionsOf)
{
    // 0666 under the umask, as a new file made by any editor; a replaced file
    // keeps its own permissions.
    mode_t mode = 0666;
    struct stat st;
    const bool replacing
        = ::stat(Files::encodePath(target).constData(), &st) == 0
          || (!permissionsOf.isEmpty() && ::stat(Files::encodePath(permissionsOf).constData(), &st) == 0);
    if (replacing)
        mode = st.st_mode & 07777;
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
    if (!failure && ::fsync(fd) != 0)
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
                    const QString &permissionsOf)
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

QString sidePath(const QString &target, const QString &suffix)
{
    // File names are bytes on disk: 255 of them on the common file systems.
    constexpr qsizetype longestName = 255;
    const QFileInfo info(target);
    QString name = info.fileName();
    const qsizetype room = longestName - 1 - Files::encodePath(suffix).size();
    while (!name.isEmpty() && Files::encodePath(name).size() > room) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return info.path() + QLatin1String("/.") + name + suffix;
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
    if (!resolveTarget(path, &target, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const QString temp = temporaryPath(target);
    if (!writeTemporary(temp, target, bytes, &reason, permissionsOf)) {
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

bool isLeftover(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.diravizi-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

} // namespace AtomicFile
