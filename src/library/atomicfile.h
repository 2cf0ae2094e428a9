#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace AtomicFile {

// Writes the bytes to a new file beside `path` and renames it over `path`
// only once everything is on disk: a failure leaves the old file as it was.
// A link is written through to the file it names; anything at `path` that is
// not a regular file (a folder, a FIFO, a device) is refused, never replaced.
// A replaced file keeps its permissions; a new one takes those of
// `permissionsOf` when given (a file being renamed), else the usual ones.
// On failure, *error gets the reason.
bool write(const QString &path, const QByteArray &bytes, QString *error, const QString &permissionsOf = QString());

// A hidden name beside `target` made of its name and `suffix`
// ("<folder>/.<name><suffix>"), the name shortened where the whole would be
// longer than a file name may be, so that any name that fits can be written.
QString sidePath(const QString &target, const QString &suffix);

// Whether a file name is one of our own temporary files, which only an
// interrupted write can leave behind: ".<name>.diravizi-XXXXXX".
bool isLeftover(const QString &fileName);

// Lets tests make writes fail the way a full or broken disk would. The hook
// sees the target path and returns a reason to fail, or an empty text.
void setFailureHookForTesting(std::function<QString(const QString &path)> hook);

} // namespace AtomicFile
