#include "singleinstance.h"

#include "library/files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <climits>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// 2: the sender confirms the acknowledgement before anything is opened.
constexpr int ProtocolVersion = 2;
// Longer than any later start waits for us, so only a client that is stuck is dropped.
constexpr int ClientTimeoutMs = 30000;
constexpr qsizetype MaxReplyBytes = 4096;
constexpr qint64 MaxAddressBytes = 4096;
// A lock holder fills its file right after creating it, so a lock that names
// no process twice this far apart was left behind.
constexpr qint64 LeftOverLockMs = 200;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString shortHash(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// One library reached by different spellings (a symbolic link, "..", a
// trailing slash) is one library. A folder not made yet is its nearest
// existing parent, resolved, and the rest.
QString canonicalFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList rest;
    for (;;) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath((QStringList{canonical} + rest).join(QLatin1Char('/')));
        const QFileInfo info(path);
        if (info.isRoot() || info.path() == path)
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        rest.prepend(info.fileName());
        path = info.path();
    }
}

// Compact JSON escapes line breaks inside strings, so a line break can end a message.
QByteArray messageLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> parseRequest(const QByteArray &bytes)
{
    const QJsonObject request = QJsonDocument::fromJson(bytes).object();
    if (request.value(QLatin1String("version")).toInt() != ProtocolVersion)
        return std::nullopt;
    const QJsonValue list = request.value(QLatin1String("files"));
    if (!list.isArray())
        return std::nullopt;
    QStringList files;
    for (const QJsonValue &file : list.toArray()) {
        // The primary's working folder is not the sender's: a relative path would name another file.
        if (!file.isString() || !QDir::isAbsolutePath(file.toString()))
            return std::nullopt;
        files << file.toString();
    }
    return files;
}

bool isMessage(const QByteArray &line, QLatin1String key)
{
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    return object.value(QLatin1String("version")).toInt() == ProtocolVersion && object.value(key).toBool();
}

int remaining(const QDeadlineTimer &deadline)
{
    return int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
}

SingleInstance::Role fail(QString *message, const QString &why)
{
    if (message)
        *message = why;
    return SingleInstance::Role::Failed;
}

void drop(QLocalSocket *client)
{
    client->abort();
    client->deleteLater();
}

bool peerIsThisUser(const QLocalSocket &socket)
{
#ifdef Q_OS_WIN
    // The pipe is made with an access list of this user alone (UserAccessOption);
    // the name a squatter could take first is still an open point there.
    Q_UNUSED(socket);
    return true;
#else
    return SingleInstance::peerUser(socket.socketDescriptor()) == SingleInstance::currentUser();
#endif
}

// A regular file itself, not a link to one.
bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

#ifdef Q_OS_UNIX
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Whether a folder can hold our socket: a folder, not a link, this user's
// own and closed to everyone else. Otherwise *why says what it is.
bool isPrivateFolder(const QString &folder, QString *why)
{
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        *why = systemError(errno);
    else if (S_ISLNK(info.st_mode))
        *why = QStringLiteral("it is a symbolic link");
    else if (!S_ISDIR(info.st_mode))
        *why = QStringLiteral("it is not a folder");
    else if (info.st_uid != ::geteuid())
        *why = QStringLiteral("it belongs to another user");
    else if ((info.st_mode & 077) != 0)
        *why = QStringLiteral("others may enter it");
    else
        return true;
    return false;
}

bool isPrivateFolder(const QString &folder)
{
    QString why;
    return isPrivateFolder(folder, &why);
}

// Whether a group is one of a user's own: the group of their name that only
// they are in (Debian gives each user one, and a umask that lets it write).
bool isOwnGroup(gid_t group)
{
    if (group != ::getegid())
        return false;
    const struct passwd *user = ::getpwuid(::geteuid());
    const QByteArray userName = user ? QByteArray(user->pw_name) : QByteArray();
    const struct group *g = ::getgrgid(group);
    if (!g || userName.isEmpty() || userName != g->gr_name)
        return false;
    for (char **member = g->gr_mem; *member; ++member) {
        if (userName != *member)
            return false;
    }
    return true;
}

// Whether others may write into a folder (and so plant files there that
// keep this user out): it belongs to another user, or another user or group
// may write to it. *why says who.
bool othersMayWrite(const QString &folder, QString *why)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    if (info.st_uid != ::geteuid())
        *why = QCoreApplication::translate("SingleInstance", "it belongs to another user");
    else if (info.st_mode & S_IWOTH)
        *why = QCoreApplication::translate("SingleInstance", "every user may write to it");
    else if ((info.st_mode & S_IWGRP) && !isOwnGroup(info.st_gid))
        *why = QCoreApplication::translate("SingleInstance", "its group may write to it");
    else
        return false;
    return true;
}

// Whether a lock file names a live Diravizi of this user: the file is this
// user's, the process it names runs as this user, and the file is held (Qt's
// holder keeps a lock on it from before it wrote its process into it).
// Otherwise *why says what it is.
bool isOurLiveLock(const QString &path, qint64 pid, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return true; // gone: the next try tells
    if (info.st_uid != ::geteuid()) {
        *why = QCoreApplication::translate("SingleInstance", "it belongs to another user");
        return false;
    }
    if (::kill(pid_t(pid), 0) != 0 && errno == EPERM) {
        *why =
            QCoreApplication::translate("SingleInstance", "the process it names, %1, belongs to another user").arg(pid);
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // cannot tell: taken as held
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (free) {
        *why = QCoreApplication::translate("SingleInstance", "the process it names, %1, does not hold it").arg(pid);
        return false;
    }
    return true;
}
#endif

// A file of the library folder this user made.
bool isOurs(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
#else
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace

struct SingleInstance::Conversation
{
    QByteArray pending;
    std::optional<QStringList> files; // read and acknowledged; opened once the sender confirms
};

SingleInstance::SingleInstance(const QString &libraryFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , libraryPath(canonicalFolder(libraryFolder))
    , lockPath(libraryPath + QStringLiteral("/.diravizi.lock"))
    , addressPath(libraryPath + QStringLiteral("/.diravizi.address"))
    , lock(lockPath)
{
    // Only the holder's death frees the library: a long editing session must never look stale.
    lock.setStaleLockTime(0);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
#ifdef Q_OS_UNIX
    runtimePath = runtimeFolder;
    if (runtimePath.isEmpty()) {
        // A runtime folder not the user's own (one kept through su, say) is not used.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString resolved = QFileInfo(runtime).canonicalFilePath();
        if (QDir::isAbsolutePath(runtime) && !resolved.isEmpty() && isPrivateFolder(resolved)) {
            runtimePath = runtime;
        } else {
            runtimePath = QDir(QDir::tempPath()).filePath(QStringLiteral("diravizi-%1").arg(currentUser()));
            runtimeIsOurs = true;
        }
    }
    runtimePath = QDir::cleanPath(QFileInfo(runtimePath).absoluteFilePath());
    name = runtimePath + QStringLiteral("/diravizi-") + shortHash(libraryPath);
#else
    Q_UNUSED(runtimeFolder);
    // Pipe names are shared by all users.
    name = QStringLiteral("diravizi-") + shortHash(qEnvironmentVariable("USERNAME") + QLatin1Char('\n') + libraryPath);
#endif
}

SingleInstance::~SingleInstance()
{
    // Taken down before unlocking, so that the next holder never meets our address or server.
    if (listening) {
        QFile::remove(addressPath);
        server.close();
    }
    if (freshRuntime)
        QDir().rmdir(runtimePath);
    lock.unlock();
}

std::optional<qint64> SingleInstance::peerUser(qintptr descriptor)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials;
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return qint64(credentials.uid);
#elif defined(Q_OS_UNIX)
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(int(descriptor), &user, &group) != 0)
        return std::nullopt;
    return qint64(user);
#else
    Q_UNUSED(descriptor);
    return std::nullopt;
#endif
}

qint64 SingleInstance::currentUser()
{
#ifdef Q_OS_UNIX
    return qint64(::geteuid());
#else
    return -1;
#endif
}

SingleInstance::Role SingleInstance::start(const QStringList &files, QString *message, int timeoutMs)
{
    if (message)
        message->clear();
    // The lock lives in the library folder, so a first start makes it here.
    const bool made = !Files::entryExists(libraryPath);
    if (!QDir().mkpath(libraryPath))
        return unguarded(message);
#ifdef Q_OS_UNIX
    // Whoever may write into the folder could plant a lock there that keeps
    // every start out; only a folder this user alone writes to is shared
    // between programs by a lock in it.
    QString why;
    if (::access(QFile::encodeName(libraryPath).constData(), W_OK) == 0 && othersMayWrite(libraryPath, &why))
        return fail(message, tr("Diravizi does not open the library folder %1, as other users may write "
                                "to it (%2): its lock there could be taken by anyone. Make the folder "
                                "yours alone (chmod go-w), and Diravizi can open it.")
                                 .arg(native(libraryPath), why));
#endif

    QJsonArray absolute;
    for (const QString &file : files)
        absolute.append(QFileInfo(file).absoluteFilePath());
    const QByteArray request =
        messageLine({{QLatin1String("version"), ProtocolVersion}, {QLatin1String("files"), absolute}});
    const Role role = takeLibrary(request, timeoutMs, message);
    // Left empty, the folder would make the next start look like a later one.
    if (made && role != Role::Primary)
        QDir().rmdir(libraryPath);
    return role;
}

// A library folder this user cannot write to: no program of theirs can
// overwrite another's work there, and start-up tells what it cannot do.
SingleInstance::Role SingleInstance::unguarded(QString *message) const
{
    if (message)
        *message = QStringLiteral("The library folder %1 cannot be written to, so there is no lock, and later starts "
                                  "do not come to this program.")
                       .arg(native(libraryPath));
    return Role::Primary;
}

SingleInstance::Role SingleInstance::takeLibrary(const QByteArray &request, int timeoutMs, QString *message)
{
    const QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer namesNobody;
    QString taken; // a note on a lock that was not ours
    const auto primary = [&] {
        const Role role = becomePrimary(message);
        if (role == Role::Primary && message && !taken.isEmpty())
            *message = message->isEmpty() ? taken : taken + QLatin1Char(' ') + *message;
        return role;
    };
    for (;;) {
        // Qt reads the lock: a FIFO there would block it, and a folder would never free it.
        if (Files::entryExists(lockPath) && !isPlainFile(lockPath))
            return fail(message, QStringLiteral("The lock file %1 is not a file. Remove it, and Diravizi can open "
                                                "this library.")
                                     .arg(native(lockPath)));
        if (lock.tryLock(0))
            return primary();
        if (lock.error() == QLockFile::PermissionError)
            return unguarded(message);
        if (lock.error() != QLockFile::LockFailedError)
            return fail(message, QStringLiteral("Cannot create the lock file %1.").arg(native(lockPath)));

        qint64 pid = 0;
        QString host;
        QString application;
        if (lock.getLockInfo(&pid, &host, &application) && pid > 0) {
            namesNobody.invalidate();
#ifdef Q_OS_UNIX
            // A lock that is not a live Diravizi's of this user (planted, or
            // left where a process of another kind now has the number) keeps
            // nobody out.
            QString why;
            if ((host.isEmpty() || host == QSysInfo::machineHostName()) && !isOurLiveLock(lockPath, pid, &why)) {
                if (!removeLeftOverLock(message))
                    return Role::Failed;
                if (!Files::entryExists(lockPath)) {
                    taken = tr("The lock file %1 was not a lock of a Diravizi of yours (%2), so it was "
                               "taken over.")
                                .arg(native(lockPath), why);
                    continue;
                }
            }
#endif
        } else if (!namesNobody.isValid()) {
            namesNobody.start();
        } else if (namesNobody.hasExpired(LeftOverLockMs)) {
            // Empty, unreadable or noise, and it stays so.
            if (!removeLeftOverLock(message))
                return Role::Failed;
            namesNobody.invalidate();
        }

        // Whatever its lock says, a holder that listens is alive. An address
        // another user wrote names nothing of ours.
        QString error;
        const std::optional<QByteArray> address =
            isOurs(addressPath) ? Files::readRegular(addressPath, MaxAddressBytes, &error) : std::nullopt;
        const qsizetype end = address ? address->indexOf('\n') : -1;
        if (end > 0) {
            QLocalSocket socket;
            socket.connectToServer(QString::fromUtf8(address->left(end)));
            if (socket.waitForConnected(remaining(deadline)))
                return handOver(socket, request, remaining(deadline), message);
        }
        if (deadline.hasExpired())
            break;
        // The holder is still starting up and will listen soon, or it is quitting and its lock goes away.
        QThread::msleep(50);
    }
    qint64 pid = 0;
    QString host;
    QString application;
    lock.getLockInfo(&pid, &host, &application);
    return fail(message, QStringLiteral("Another Diravizi (process %1) has this library open but does not answer. "
                                        "Its lock file is %2.")
                             .arg(pid)
                             .arg(native(lockPath)));
}

// A lock that names no process, or no live Diravizi of this user, unless
// its holder is alive after all: Qt's holder keeps a lock on the file itself
// for as long as it holds the library. Another user's lock is never ours.
bool SingleInstance::removeLeftOverLock(QString *message)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(lockPath);
    struct stat seen;
    if (::lstat(path.constData(), &seen) != 0)
        return true; // gone already
    if (seen.st_uid != ::geteuid()) {
        // Another user's: no Diravizi of ours holds it, and the folder is ours.
        if (::unlink(path.constData()) == 0 || errno == ENOENT)
            return true;
        fail(message, tr("Cannot remove the lock file %1, which another user left: %2.")
                          .arg(native(lockPath), systemError(errno)));
        return false;
    }
    int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && ::chmod(path.constData(), 0600) == 0)
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(message, QStringLiteral("Cannot read the lock file %1: %2.").arg(native(lockPath), systemError(errno)));
        return false;
    }
    bool ok = true;
    struct stat opened;
    struct stat now;
    // Held by a live holder, or already replaced by a new one: not ours to remove.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &now) == 0
        && opened.st_dev == now.st_dev && opened.st_ino == now.st_ino)
        ok = ::unlink(path.constData()) == 0 || errno == ENOENT;
    const int error = errno;
    ::close(fd);
    if (!ok)
        fail(message, QStringLiteral("Cannot remove the lock file %1, which names no running Diravizi: %2.")
                          .arg(native(lockPath), systemError(error)));
    return ok;
#else
    // A held lock file is open without sharing its deletion, so only a left-over one goes.
    Q_UNUSED(message);
    QFile::remove(lockPath);
    return true;
#endif
}

bool SingleInstance::prepareRuntimeFolder(QString *message)
{
#ifdef Q_OS_UNIX
    if (!Files::entryExists(runtimePath)
        && (!QDir().mkpath(QFileInfo(runtimePath).path())
            || (::mkdir(QFile::encodeName(runtimePath).constData(), 0700) != 0 && errno != EEXIST))
        && !runtimeIsOurs) {
        fail(message, QStringLiteral("Cannot create the folder %1, where Diravizi listens for later starts: %2.")
                          .arg(native(runtimePath), systemError(errno)));
        return false;
    }
    // The folder we make in the shared temporary folder must be that very
    // folder; a runtime folder we are given may be reached through links.
    const QString folder = runtimeIsOurs ? runtimePath : QFileInfo(runtimePath).canonicalFilePath();
    QString why = QStringLiteral("it cannot be found");
    if (!folder.isEmpty() && isPrivateFolder(folder, &why))
        return true;
    if (runtimeIsOurs) {
        // Another local user may make that name first in the shared
        // temporary folder, and we could not take it from them: a fresh
        // folder of a name no one can have made before, gone when we quit.
        QByteArray fresh = QFile::encodeName(runtimePath + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(fresh.data())) {
            runtimePath = QFile::decodeName(fresh);
            freshRuntime = true;
            name = runtimePath + QStringLiteral("/diravizi-") + shortHash(libraryPath);
            return true;
        }
        why = systemError(errno);
    }
    fail(message, QStringLiteral("Diravizi cannot listen for later starts in the folder %1: %2. It must be a "
                                 "folder of your own that no one else may enter.")
                      .arg(native(runtimePath), why));
    return false;
#else
    Q_UNUSED(message);
    return true;
#endif
}

SingleInstance::Role SingleInstance::becomePrimary(QString *message)
{
    const auto refuse = [&](const QString &why) {
        lock.unlock();
        return fail(message, why);
    };
    if (!prepareRuntimeFolder(message)) {
        lock.unlock();
        return Role::Failed;
    }
#ifdef Q_OS_UNIX
    // With the lock ours, a socket of ours that nobody listens on was left by
    // a holder that is gone. Anything else was put there by someone, and is
    // not ours to remove; one that listens may be a Diravizi whose lock file
    // was deleted, which must not get a second program beside it.
    struct stat info;
    if (::lstat(QFile::encodeName(name).constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
            return refuse(QStringLiteral("Something that is not Diravizi's is at %1, where Diravizi listens for "
                                         "later starts. Remove it, and Diravizi can start.")
                              .arg(native(name)));
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(1000))
            return refuse(QStringLiteral("Another program already listens at %1, where Diravizi listens for later "
                                         "starts. Quit it, and Diravizi can start.")
                              .arg(native(name)));
        QLocalServer::removeServer(name);
    }
#else
    QLocalServer::removeServer(name);
#endif
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(name))
        return refuse(QStringLiteral("Diravizi cannot listen for later starts at %1: %2.")
                          .arg(native(name), server.errorString()));

    // A fresh file: whatever a holder that is gone left there is replaced, never written through.
    QFile::remove(addressPath);
    QFile address(addressPath);
    if (!address.open(QIODevice::WriteOnly | QIODevice::NewOnly) || address.write(name.toUtf8() + '\n') < 0
        || !address.flush()) {
        const QString error = address.errorString();
        address.close();
        server.close();
        return refuse(QStringLiteral("Cannot write the file %1, which tells later starts where Diravizi listens: %2.")
                          .arg(native(addressPath), error));
    }
    address.close();
    listening = true;
    return Role::Primary;
}

SingleInstance::Role SingleInstance::handOver(QLocalSocket &socket, const QByteArray &request, int timeoutMs,
                                              QString *message)
{
    if (request.size() > MaxMessageBytes)
        return fail(message, QStringLiteral("Too many files to hand to the running Diravizi."));
    if (!peerIsThisUser(socket))
        return fail(message, QStringLiteral("The Diravizi that has this library open runs as another user, so the "
                                            "files were not handed to it, and no second one starts on the library. "
                                            "Its lock file is %1.")
                                 .arg(native(lockPath)));
    const QDeadlineTimer deadline(timeoutMs);
    const auto noAnswer = [&] {
        const bool late = socket.error() == QLocalSocket::SocketTimeoutError;
        // Gone without confirming: the running program drops the files.
        socket.abort();
        return fail(message,
                    late
                        ? QStringLiteral("The running Diravizi did not answer in time (it may be busy), so "
                                         "the files were not handed to it; it will not open them. Try "
                                         "again in a moment.")
                        : QStringLiteral("The running Diravizi did not take the files: %1.").arg(socket.errorString()));
    };
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return noAnswer();
    }
    // Quitting before the answer could lose the files: the primary may not have read them yet.
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > MaxReplyBytes || !socket.waitForReadyRead(remaining(deadline)))
            return noAnswer();
    }
    if (!isMessage(socket.readLine(), QLatin1String("ok")))
        return noAnswer();
    // Only this makes the primary act, so a sender that gave up earlier has its files dropped.
    socket.write(messageLine({{QLatin1String("version"), ProtocolVersion}, {QLatin1String("confirm"), true}}));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return noAnswer();
    }
    socket.disconnectFromServer();
    return Role::HandedOver;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *client = server.nextPendingConnection()) {
        if (!peerIsThisUser(*client)) {
            drop(client);
            continue;
        }
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QTimer::singleShot(ClientTimeoutMs, client, [client] { drop(client); });
        auto conversation = std::make_shared<Conversation>();
        connect(client, &QLocalSocket::readyRead, this, [this, client, conversation] { serve(client, *conversation); });
    }
}

// Runs on the event loop as bytes arrive, so a slow or silent client never holds up the program.
void SingleInstance::serve(QLocalSocket *client, Conversation &conversation)
{
    conversation.pending += client->readAll();
    for (;;) {
        const qsizetype end = conversation.pending.indexOf('\n');
        if (end < 0) {
            if (conversation.pending.size() > MaxMessageBytes)
                drop(client);
            return;
        }
        const QByteArray line = conversation.pending.left(end);
        conversation.pending.remove(0, end + 1);
        if (!conversation.files) {
            conversation.files = parseRequest(line);
            // A sender that has given up gets nothing: it cannot confirm.
            if (!conversation.files || client->state() != QLocalSocket::ConnectedState) {
                drop(client);
                return;
            }
            client->write(messageLine({{QLatin1String("version"), ProtocolVersion}, {QLatin1String("ok"), true}}));
            client->flush();
            continue;
        }
        // Whatever follows the confirmation is ignored.
        disconnect(client, &QLocalSocket::readyRead, this, nullptr);
        if (!isMessage(line, QLatin1String("confirm"))) {
            drop(client);
            return;
        }
        client->disconnectFromServer();
        // Last, as the receivers may take long (a dialog, say).
        emit filesReceived(*conversation.files);
        return;
    }
}
