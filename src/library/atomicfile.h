#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace AtomicFile {

// Writes the bytes to a new file beside `path` and renames it over `path`
// only once everything is on disk: a failure leaves the old file as it was.
// A link is written through to the file it names; anything at `path` that is
// not a regular file (a folder, a FIFO, a device) is refused, never replaced.
// A replaced file keeps its permissions; a new one takes those of
// `permissionsOf` when given (a file being renamed), else the usual ones.
// On failure, *error gets the reason.
// A file that is there and read-only (see Files::isWritable) is refused:
// its owner protected it.
bool write(const QString &path, const QByteArray &bytes, QString *error, const QString &permissionsOf = QString());

// The same for a new file: it is put at `path` only while nothing is there,
// in one step, so a file another program puts there meanwhile is never
// replaced; then *taken (when given) is set and nothing is written.
bool writeNew(const QString &path, const QByteArray &bytes, QString *error, const QString &permissionsOf = QString(),
              bool *taken = nullptr);

// A file's bytes written ahead to a temporary file in the folder its target
// will be in, before the target is named (on another thread, say); a Batch
// puts it in place. One that no batch takes is removed when it goes.
class Prepared
{
public:
    Prepared() = default;
    Prepared(Prepared &&other) noexcept;
    Prepared &operator=(Prepared &&other) noexcept;
    ~Prepared();
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;

private:
    friend Prepared prepare(const QString &beside, const QByteArray &bytes);
    friend class Batch;
    void drop();
    QString folder; // as QFileInfo::path() gives it
    QString temp;   // empty where it could not be written, or is not written ahead here
    QString error;  // why it could not be written
    QByteArray bytes;
    bool flushed = false;
    int mode = -1; // the permissions it was made with, or -1: those of a new file
};

// Writes `bytes` to a temporary file in the folder of the path `beside`,
// named after it, with the permissions of the file there if there is one.
// Safe on any thread. Where it cannot be written, the reason waits for
// Batch::add.
Prepared prepare(const QString &beside, const QByteArray &bytes);

// Many files written as safely as write() writes one, with one flush to disk
// for all of them rather than one each: add() writes each file's bytes to a
// temporary file beside its target; commit() flushes them to disk (on Linux
// with one syncfs per file system, elsewhere each file is flushed as it is
// added), renames each over its target and flushes each folder once. Until
// commit() no target changes; a crash at any point leaves each target as it
// was or wholly new. Whatever is not committed is removed when the batch goes.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Writes the temporary file for `path`; a link is written through and
    // anything that is not a regular file refused, as write() does, and so
    // is a read-only file that would be replaced. With
    // `replace` false a file found at the target when it is put in place is
    // left alone and the entry fails. Returns the entry's place among those
    // added since the last commit, or -1 with the reason in *error when the
    // temporary file cannot be written (then nothing of it is left).
    // *written, when given, gets the file that will be replaced: `path`, or
    // the file a link there names.
    int add(const QString &path, const QByteArray &bytes, bool replace, QString *error, QString *written = nullptr);
    // The same with the bytes written ahead, given the permissions of the
    // file replaced. They are written again here only where that cannot be
    // done: the target is in another folder (a link there), or the file
    // whose permissions they took is gone and a new file's are wanted.
    int add(const QString &path, Prepared &&prepared, bool replace, QString *error, QString *written = nullptr);

    // How many entries wait for commit().
    int pending() const;

    // Puts every waiting entry in place. For each, in the order they were
    // added: an empty text when it is in place, else why not; a target that
    // failed is as it was, and no temporary file is left.
    QStringList commit();

private:
    struct Entry;
    struct Folder;
    std::vector<Entry> entries;
    std::vector<Folder> folders;
    std::vector<QString> cleared; // folders whose old leftovers are gone
    bool flushEach; // no syncfs to rely on: each file is flushed as it is added
};

// A hidden name beside `target` made of its name and `suffix`
// ("<folder>/.<name><suffix>"), the name shortened where the whole would be
// longer than a file name may be, so that any name that fits can be written.
QString sidePath(const QString &target, const QString &suffix);

// A fresh hidden name beside `target` of the kind isLeftover() knows, for a
// temporary file or one set aside for a moment.
QString temporaryPath(const QString &target);

// Whether a file name is one of our own temporary files, which only an
// interrupted write can leave behind: ".<name>.diravizi-XXXXXX".
bool isLeftover(const QString &fileName);

// Removes what interrupted writes left in a folder: our temporary files
// older than a minute (a write under way elsewhere is younger). A library's
// half-done rename is its theme's only copy and stays.
void removeOldLeftovers(const QString &folder);

// Lets tests make writes fail the way a full or broken disk would. The hook
// sees the target path and returns a reason to fail, or an empty text.
void setFailureHookForTesting(std::function<QString(const QString &path)> hook);

} // namespace AtomicFile
