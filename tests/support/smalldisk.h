#pragma once

// A 64 KiB tmpfs of the test's own, to fill up: mounted where the test may
// mount (as root), unmounted when it goes.
#include <QProcess>
#include <QTemporaryDir>

class SmallDisk
{
public:
    SmallDisk()
    {
        mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint.path()});
    }
    ~SmallDisk()
    {
        if (mounted)
            run(QStringLiteral("umount"), {mountPoint.path()});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return mounted; }
    QString filePath(const QString &name) const { return mountPoint.filePath(name); }

private:
    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir mountPoint;
    bool mounted = false;
};
