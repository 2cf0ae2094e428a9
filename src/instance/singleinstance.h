#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class QLocalSocket;

// Every edit goes to the library folder at once, so two programs on one
// library would overwrite each other's work. One program runs per library:
// a later start hands its files to the running one and quits.
//
// The lock is a hidden file in the library folder itself, so every start on
// one library meets it, whatever its environment (ssh, su, cron, a symbolic
// link to the library or to the runtime folder). Beside it, a second hidden
// file names the socket the holder listens on; that socket lives in a folder
// only this user can write to, and each end checks that the other runs as
// the same user before trusting it.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary,    // we hold the library and take hand-overs from later starts
        HandedOver, // the running program has taken our files: quit with 0
        Failed,     // neither; the message says why
    };
    Q_ENUM(Role)

    // A hand-over larger than this is dropped as garbage.
    static constexpr qsizetype MaxMessageBytes = 16 * 1024 * 1024;

    // runtimeFolder is where this program listens for later starts, made
    // when missing; it must be this user's alone. Empty: the user's runtime
    // folder ($XDG_RUNTIME_DIR) when it is theirs and closed to others, else
    // "diravizi-<user id>" in the temporary folder, or where another user
    // made that first, a fresh "diravizi-<user id>-XXXXXX" there. Unix only:
    // on Windows the program listens on a named pipe.
    explicit SingleInstance(const QString &libraryFolder, const QString &runtimeFolder = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the library (creating its folder when missing) or hands files
    // (made absolute here, against this process's working folder) to the
    // program that holds it. Waits at most timeoutMs for a running program
    // that is still starting up, or busy; a program that does not answer in
    // time drops the files, so Failed is true. A program that cannot listen
    // safely for later starts fails too, with the reason in *message, and so
    // does a library folder others may write to (they could plant a lock). A
    // library folder this user cannot write to takes no lock: Primary, with
    // a warning in *message. A lock that is not a live Diravizi's of this
    // user is taken over, with a note in *message.
    Role start(const QStringList &files, QString *message = nullptr, int timeoutMs = 5000);

    // In the library folder: the lock, and the file naming where its holder listens.
    QString lockFilePath() const { return lockPath; }
    QString addressFilePath() const { return addressPath; }
    // Where this program listens (or would): a socket file; a pipe name on Windows.
    QString serverName() const { return name; }

    // The user id of the process at the other end of a connected local
    // socket, as the system tells it (Linux: SO_PEERCRED; other Unixes:
    // getpeereid). Nothing when it cannot tell: not a socket, or Windows,
    // where the pipe's access list alone keeps other users out.
    static std::optional<qint64> peerUser(qintptr descriptor);
    // This process's (effective) user id; -1 on Windows.
    static qint64 currentUser();

signals:
    // In the primary; an empty list still means "come to the front".
    void filesReceived(const QStringList &files);

private:
    struct Conversation;

    Role takeLibrary(const QByteArray &request, int timeoutMs, QString *message);
    Role unguarded(QString *message) const;
    Role becomePrimary(QString *message);
    Role handOver(QLocalSocket &socket, const QByteArray &request, int timeoutMs, QString *message);
    bool removeLeftOverLock(QString *message);
    bool prepareRuntimeFolder(QString *message);
    void acceptConnections();
    void serve(QLocalSocket *client, Conversation &conversation);

    QString libraryPath; // canonical
    QString lockPath;
    QString addressPath;
    QString runtimePath;
    bool runtimeIsOurs = false; // made by us in the temporary folder: never a link
    bool freshRuntime = false;  // made fresh by us, as the usual one was not ours: removed at the end
    QString name;
    QLockFile lock;
    QLocalServer server;
    bool listening = false;
};
