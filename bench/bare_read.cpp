// The baseline of diravizi-cli over many files: a Qt Core process that reads
// the bytes of every file named on its command line and prints their total.
// Exit status 1 when a file cannot be read.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qint64 bytes = 0;
    int failed = 0;
    const QStringList files = QCoreApplication::arguments().mid(1);
    for (const QString &path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
        else
            ++failed;
    }
    std::printf("%lld bytes in %lld files\n", static_cast<long long>(bytes), static_cast<long long>(files.size()));
    return failed == 0 ? 0 : 1;
}
