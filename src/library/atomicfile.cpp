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
    if (file.write(bytes) != bytes.size()) {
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
