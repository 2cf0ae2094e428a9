#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Tells when others have changed a folder: files added, removed or replaced,
// and (for a few files) saved in place. Many events from one save are one
// notice, sent once the folder has been quiet a moment. A folder replaced
// whole (as sync tools do) is watched again where it now is.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(const QString &folder, QObject *parent = nullptr);
    ~FolderWatch() override;

    // Files whose in-place saves are heard too. Watching a file costs time in
    // the number already watched, so only small sets are taken; larger
    // libraries rely on the folder's own events.
    void setFiles(const QSet<QString> &files);
    static constexpr qsizetype mostWatchedFiles = 256;

    bool isWatchingFolder() const;

signals:
    // The folder settled after a change; look at it again.
    void changed();

private:
    void watchFolder();
    void settle();

    QString folder;
    QString parentFolder;
    QFileSystemWatcher *watcher;
    QTimer *quiet;
    QTimer *retry;
    quint64 folderInode = 0;
};
