#include "atomicfile.h"

#include <QSaveFile>

namespace AtomicFile {

namespace {
std::function<QString(const QString &)> failureHook;
}

void setFailureHookForTesting(std::function<QString(const QString &)> hook)
{
    failureHook = std::move(hook);
}

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    if (failureHook) {
        const QString reason = failureHook(path);
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Flushed here because a failed flush inside commit() is not always
    // reported: commit() could then replace the old file by an empty one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace AtomicFile
