#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace AtomicFile {

// Writes the bytes to a new file beside `path` and renames it over `path`
// only once everything is on disk: a failure leaves the old file as it was.
// On failure, *error gets the file system's reason.
bool write(const QString &path, const QByteArray &bytes, QString *error);

// Lets tests make writes fail the way a full or broken disk would. The hook
// sees the target path and returns a reason to fail, or an empty text.
void setFailureHookForTesting(std::function<QString(const QString &path)> hook);

} // namespace AtomicFile
