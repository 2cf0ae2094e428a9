// A second program for tst_singleinstance, so that hand-overs cross a real
// process boundary and a lock holder can be killed.
//
// An empty runtime folder stands for the default one.
//
//   instancehelper <library> <runtime folder> hand-over [file...]
//       start(files): exits 0 when handed over, 1 when failed, 2 when primary;
//       the message goes to standard error.
//   instancehelper <library> <runtime folder> primary [busy ms]
//       Becomes the primary, prints "primary", is busy (serves nobody) for
//       that long, then prints one JSON line per hand-over it receives; runs
//       until killed.
//   instancehelper <library> <runtime folder> hold-lock
//       Holds the lock without listening, prints "locked", and lets go of it
//       when its standard input closes.
//   instancehelper <library> <runtime folder> listen <socket path>
//       Listens at the path with no lock, as a squatter would; prints
//       "listening", then "got " and every line a client sends it.
#include "instance/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("usage: instancehelper <library> <runtime folder> hand-over|primary|hold-lock|listen [arg]...\n",
                   stderr);
        return 3;
    }
    SingleInstance instance(args.at(1), args.at(2));
    const QString mode = args.at(3);

    if (mode == QLatin1String("hand-over")) {
        QString message;
        const SingleInstance::Role role = instance.start(args.mid(4), &message, 10000);
        if (!message.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return role == SingleInstance::Role::HandedOver ? 0 : role == SingleInstance::Role::Failed ? 1 : 2;
    }
    if (mode == QLatin1String("primary")) {
        if (instance.start({}) != SingleInstance::Role::Primary)
            return 1;
        QObject::connect(&instance, &SingleInstance::filesReceived, [](const QStringList &files) {
            say(QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact));
        });
        say("primary");
        if (args.size() > 4)
            QThread::msleep(args.at(4).toULong());
        return app.exec();
    }
    if (mode == QLatin1String("hold-lock")) {
        QLockFile lock(instance.lockFilePath());
        if (!QDir().mkpath(QFileInfo(instance.lockFilePath()).path()) || !lock.tryLock(0))
            return 1;
        say("locked");
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (mode == QLatin1String("listen") && args.size() > 4) {
        QLocalServer server;
        if (!server.listen(args.at(4)))
            return 1;
        QObject::connect(&server, &QLocalServer::newConnection, [&server] {
            while (QLocalSocket *client = server.nextPendingConnection()) {
                QObject::connect(client, &QLocalSocket::readyRead, client, [client] {
                    while (client->canReadLine())
                        say("got " + client->readLine().trimmed());
                });
            }
        });
        say("listening");
        return app.exec();
    }
    return 3;
}
