#include "folderwatch.h"

#include "files.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

quint64 inodeOf(const QString &path)
{
#ifndef Q_OS_WIN
    struct stat st;
    if (::stat(Files::encodePath(path).constData(), &st) == 0)
        return quint64(st.st_ino);
#else
    Q_UNUSED(path)
#endif
    return 0;
}

} // namespace

FolderWatch::FolderWatch(const QString &folder, QObject *parent)
    : QObject(parent)
    , folder(folder)
    , watcher(new QFileSystemWatcher(this))
    , quiet(new QTimer(this))
    , retry(new QTimer(this))
{
    quiet->setSingleShot(true);
    // A save by another program is several events; look once they settle.
    quiet->setInterval(150);
    connect(quiet, &QTimer::timeout, this, &FolderWatch::settle);
    // The folder's parent is watched too: a folder moved away or replaced by
    // another of its name tells nothing through its own watch.
    parentFolder = QFileInfo(folder).absolutePath();
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
        if (path != parentFolder || QFileInfo(this->folder).exists() == false || inodeOf(this->folder) != folderInode)
            quiet->start();
    });
    connect(watcher, &QFileSystemWatcher::fileChanged, quiet, qOverload<>(&QTimer::start));
    // While the folder is away (being replaced), look for it now and then.
    retry->setInterval(1000);
    connect(retry, &QTimer::timeout, this, &FolderWatch::settle);
    watchFolder();
}

FolderWatch::~FolderWatch() = default;

bool FolderWatch::isWatchingFolder() const
{
    return watcher->directories().contains(folder);
}

void FolderWatch::watchFolder()
{
    if (!watcher->directories().isEmpty())
        watcher->removePaths(watcher->directories());
    folderInode = inodeOf(folder);
    watcher->addPath(parentFolder);
    if (watcher->addPath(folder))
        retry->stop();
    else
        retry->start();
}

void FolderWatch::settle()
{
    // A folder moved away or replaced by another of the same name leaves the
    // watch on the old one, or on nothing: take up the one at the path now.
    const quint64 now = inodeOf(folder);
    const bool replaced = !isWatchingFolder() || (now != 0 && now != folderInode);
    if (replaced) {
        watchFolder();
        if (!isWatchingFolder())
            return; // not back yet
    }
    emit changed();
}

void FolderWatch::setFiles(const QSet<QString> &wanted)
{
    const QSet<QString> files = wanted.size() > mostWatchedFiles ? QSet<QString>() : wanted;
    QStringList gone, added;
    const QStringList watchedList = watcher->files();
    const QSet<QString> watched(watchedList.cbegin(), watchedList.cend());
    for (const QString &path : watchedList) {
        if (!files.contains(path))
            gone.append(path);
    }
    // A file replaced whole drops out of the watch and is taken up again here.
    for (const QString &path : files) {
        if (!watched.contains(path) && Files::isRegularFile(path))
            added.append(path);
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    if (!added.isEmpty())
        watcher->addPaths(added);
}
