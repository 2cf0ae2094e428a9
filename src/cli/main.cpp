#include "cli.h"

#include "library/files.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diravizi-cli"));
    // File names are the system's bytes; Qt's own arguments would turn bytes
    // that are not UTF-8 into U+FFFD and lose the file.
    QStringList arguments;
#ifdef Q_OS_WIN
    arguments = QCoreApplication::arguments();
#else
    for (int i = 0; i < argc; ++i)
        arguments << Files::decodePath(QByteArray(argv[i]));
#endif
    QFile out, err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    return runCli(arguments, out, err);
}
