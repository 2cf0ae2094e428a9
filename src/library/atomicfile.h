#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace AtomicFile {

// Writes the bytes to a new file beside `path` and renames it over `path`
// only once everything is on disk: a failure leaves the old file as it was.
// A link is written through to the file it names; anything at `path` that is
// not a regular file (a folder, a FIFO, a device) is refused, never replaced.
// On failure, *error gets the reason.
bool write(const QString &path, const QByteArray &bytes, QString *error);

// Whether a file name is one of our own temporary files, which only an
// interrupted write can leave behind: ".<name>.diravizi-XXXXXX".
bool isLeftover(const QString &fileName);

// Lets tests make writes fail the way a full or broken disk would. The hook
// sees the target path and returns a reason to fail, or an empty text.
void setFailureHookForTesting(std::function<QString(const QString &path)> hook);

} // namespace AtomicFile
