#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <optional>

class QLocalSocket;

// Every edit goes to the library folder at once, so two programs on one
// library would overwrite each other's work. One program runs per library:
// a later start hands its files to the running one and quits. Libraries are
// told apart by a short hash of their canonical path; nothing is written into
// the library itself.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        Primary,    // we hold the library and take hand-overs from later starts
        HandedOver, // the running program has received our files: quit with 0
        Failed,     // neither; the message says why
    };
    Q_ENUM(Role)

    // A hand-over larger than this is dropped as garbage.
    static constexpr qsizetype MaxMessageBytes = 16 * 1024 * 1024;

    // runtimeFolder holds the lock file (empty: the user's runtime folder, else
    // the temporary folder).
    explicit SingleInstance(const QString &libraryFolder, const QString &runtimeFolder = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the library or hands files (made absolute here, against this
    // process's working folder) to the program that holds it. Waits at most
    // timeoutMs for a running program that is still starting up. A Primary that
    // cannot listen for later starts sets the message too, as a warning.
    Role start(const QStringList &files, QString *message = nullptr, int timeoutMs = 5000);

    QString lockFilePath() const { return lockPath; }
    QString serverName() const { return name; }
    QString addressFilePath() const { return QString(); }
    static std::optional<qint64> peerUser(qintptr) { return std::nullopt; }
    static qint64 currentUser() { return -1; }

signals:
    // In the primary; an empty list still means "come to the front".
    void filesReceived(const QStringList &files);

private:
    Role becomePrimary(QString *message);
    bool handOver(QLocalSocket &socket, const QByteArray &request, int timeoutMs, QString *message);
    void acceptConnections();
    void readRequest(QLocalSocket *client, QByteArray &pending);

    QString lockPath;
    QString name;
    QLockFile lock;
    QLocalServer server;
};
