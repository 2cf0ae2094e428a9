#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <climits>
#include <memory>
#include <optional>

namespace {

constexpr int ProtocolVersion = 1;
// Longer than any later start waits for us, so only a client that is stuck is dropped.
constexpr int ClientTimeoutMs = 30000;
constexpr qsizetype MaxReplyBytes = 4096;

QString shortHash(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// One library reached by different spellings (a symbolic link, "..") is still one library.
QString libraryKey(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return shortHash(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
}

QString defaultRuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

// The temporary folder that may hold the lock, and the server names, are shared by all users.
QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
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

} // namespace

SingleInstance::SingleInstance(const QString &libraryFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , lockPath(QDir(runtimeFolder.isEmpty() ? defaultRuntimeFolder() : runtimeFolder)
                   .absoluteFilePath(QStringLiteral("diravizi-%1.lock").arg(libraryKey(libraryFolder))))
    , name(QStringLiteral("diravizi-") + shortHash(userName() + QLatin1Char('\n') + lockPath))
    , lock(lockPath)
{
    // Only the holder's death frees the library: a long editing session must never look stale.
    lock.setStaleLockTime(0);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance()
{
    // Closed before unlocking, so that the next holder never meets our server.
    server.close();
    lock.unlock();
}

SingleInstance::Role SingleInstance::start(const QStringList &files, QString *message, int timeoutMs)
{
    if (message)
        message->clear();
    const QString lockFolder = QFileInfo(lockPath).path();
    if (!QDir().mkpath(lockFolder))
        return fail(message, QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(lockFolder)));

    QJsonArray absolute;
    for (const QString &file : files)
        absolute.append(QFileInfo(file).absoluteFilePath());
    const QByteArray request = messageLine({{QLatin1String("version"), ProtocolVersion},
                                            {QLatin1String("files"), absolute}});

    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock.tryLock(0))
            return becomePrimary(message);
        if (lock.error() != QLockFile::LockFailedError)
            return fail(message,
                        QStringLiteral("Cannot create the lock file %1.").arg(QDir::toNativeSeparators(lockPath)));
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(remaining(deadline)))
            return handOver(socket, request, remaining(deadline), message) ? Role::HandedOver : Role::Failed;
        if (deadline.hasExpired())
            break;
        // The holder is still starting up and will listen soon, or it is quitting and its lock goes away.
        QThread::msleep(50);
    }
    qint64 pid = 0;
    QString host;
    QString application;
    lock.getLockInfo(&pid, &host, &application);
    return fail(message,
                QStringLiteral("Another Diravizi (process %1) has this library open but does not answer.").arg(pid));
}

SingleInstance::Role SingleInstance::becomePrimary(QString *message)
{
    // A crashed holder leaves its socket file behind; with the lock ours, that holder is gone.
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(name) && message)
        *message = QStringLiteral("Later starts cannot hand their files to this one: %1").arg(server.errorString());
    return Role::Primary;
}

bool SingleInstance::handOver(QLocalSocket &socket, const QByteArray &request, int timeoutMs, QString *message)
{
    if (request.size() > MaxMessageBytes) {
        fail(message, QStringLiteral("Too many files to hand to the running Diravizi."));
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    const auto noAnswer = [&] {
        fail(message, QStringLiteral("The running Diravizi did not take the files: %1").arg(socket.errorString()));
        return false;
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
    const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
    if (reply.value(QLatin1String("version")).toInt() != ProtocolVersion || !reply.value(QLatin1String("ok")).toBool())
        return noAnswer();
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *client = server.nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QTimer::singleShot(ClientTimeoutMs, client, [client] { drop(client); });
        auto pending = std::make_shared<QByteArray>();
        connect(client, &QLocalSocket::readyRead, this, [this, client, pending] { readRequest(client, *pending); });
    }
}

// Runs on the event loop as bytes arrive, so a slow or silent client never holds up the program.
void SingleInstance::readRequest(QLocalSocket *client, QByteArray &pending)
{
    const QByteArray chunk = client->readAll();
    const qsizetype end = chunk.indexOf('\n');
    pending += end < 0 ? chunk : chunk.left(end);
    if (pending.size() > MaxMessageBytes) {
        drop(client);
        return;
    }
    if (end < 0)
        return;
    const std::optional<QStringList> files = parseRequest(pending);
    // One request per connection; whatever follows it is ignored.
    disconnect(client, &QLocalSocket::readyRead, this, nullptr);
    if (!files) {
        drop(client);
        return;
    }
    client->write(messageLine({{QLatin1String("version"), ProtocolVersion}, {QLatin1String("ok"), true}}));
    // Sent before anything the receivers do, which may take long (a dialog, say).
    client->flush();
    client->disconnectFromServer();
    emit filesReceived(*files);
}
