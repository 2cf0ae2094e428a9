// The floor of diravizi-cli fix's writing: a Qt Core process that copies every
// file named after the folder into that folder the way fix puts its outputs
// in place, and does nothing else (no parsing, no colours, no naming rules,
// no report). Each file is read and written to a temporary file on every
// core; one syncfs per 4,096 files, their renames over whatever is there
// while the next 4,096 are written, and a flush of the folder.
//
//   bench_bare_write FOLDER FILE...
//
// Exit status 1 when a file cannot be read or written.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

struct Copy
{
    QByteArray source;
    QByteArray temp;
    QByteArray target;
};

bool writeTemporary(const Copy &c)
{
    QFile in(QString::fromLocal8Bit(c.source));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    const int fd = ::open(c.temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_bare_write FOLDER FILE...\n");
        return 2;
    }
    const QByteArray folder = QFile::encodeName(args.first());
    std::vector<Copy> copies;
    for (const QString &file : args.mid(1)) {
        const QByteArray name = QFile::encodeName(QFileInfo(file).fileName());
        copies.push_back({QFile::encodeName(file), folder + "/." + name + ".bare", folder + "/" + name});
    }
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 1;
    std::atomic<int> failed = 0;
    constexpr size_t batch = 4096;
    // The next batch is written while this one is renamed, as fix does.
    const auto writeBatch = [&](size_t first) {
        if (first >= copies.size())
            return QFuture<void>();
        return QtConcurrent::map(copies.begin() + qsizetype(first),
                                 copies.begin() + qsizetype(std::min(copies.size(), first + batch)),
                                 [&](const Copy &c) { failed += !writeTemporary(c); });
    };
    QFuture<void> writing = writeBatch(0);
    for (size_t first = 0; first < copies.size(); first += batch) {
        writing.waitForFinished();
        failed += ::syncfs(dir) != 0;
        writing = writeBatch(first + batch);
        for (size_t i = first; i < std::min(copies.size(), first + batch); ++i)
            failed += ::rename(copies[i].temp.constData(), copies[i].target.constData()) != 0;
    }
    failed += ::fsync(dir) != 0;
    ::close(dir);
    std::printf("%zu files written\n", copies.size());
    return failed == 0 ? 0 : 1;
}
