/*
 * Keeps timestamped theme-file backups of the IDE's sixteen values, and writes a theme into the
 * IDE only after such a backup is saved. Both apply() and restore() go through backUpAndWrite. It
 * reads the current values with IdeBridge::readTheme, names a new file with freshPath, writes that
 * file atomically and then writes the new values. If writing stops part-way, it puts the stored
 * texts back and deletes the backup; on success it prunes old backups. list() rebuilds Backup
 * records from file names alone, newest first, so only names that match namePattern are ever
 * listed or pruned.
 */
#include "idebackups.h"

#include "idesettings.h"
#include "settheme.h"

#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/files.h"
#include "library/themefiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace IdeBackups {

namespace {

// Shared by freshPath, which builds names with it, and prune, which spots leftovers by it, so it
// must stay the literal start of namePattern.
const QLatin1String namePrefix("IDE colours ");

const QRegularExpression &namePattern()
{
    // The optional suffix takes only 2 to 9999 with no leading zero, so " (1)" or " (02)" make a
    // name that is no backup; a name without a suffix is sequence 1.
    static const QRegularExpression pattern(
        QStringLiteral("^IDE colours (\\d{4}-\\d\\d-\\d\\d) (\\d\\d\\.\\d\\d\\.\\d\\d)"
                       "(?: \\(([2-9]|[1-9]\\d{1,3})\\))?\\.xojo_theme$"));
    return pattern;
}

std::optional<Backup> backupOf(const QString &folder, const QString &fileName)
{
    const QRegularExpressionMatch m = namePattern().match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    Backup b;
    // The pattern checks only the shape of the digits: "2026-13-40" matches, but fromString gives
    // an invalid date, which is rejected below, and so is a time like "25.61.00".
    b.date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    b.time = QTime::fromString(m.captured(2), QStringLiteral("HH.mm.ss"));
    if (!b.date.isValid() || !b.time.isValid())
        return std::nullopt;
    // An absent group gives an empty view, so sequence 1; "(12)" gives 12, and toInt cannot fail
    // on digits the pattern has already limited.
    b.sequence = m.capturedView(3).isEmpty() ? 1 : m.capturedView(3).toInt();
    b.path = QDir(folder).filePath(fileName);
    return b;
}

// A strict descending order for std::sort: date first, then time, then sequence, so "(3)" sorts
// before "(2)" of the same second.
bool newerFirst(const Backup &a, const Backup &b)
{
    if (a.date != b.date)
        return a.date > b.date;
    if (a.time != b.time)
        return a.time > b.time;
    return a.sequence > b.sequence;
}

// A name no backup has: the next number after the backups of the same second,
// so that the newer one still sorts first.
QString freshPath(const QString &folder, const QDateTime &now)
{
    const QDate date = now.date();
    // Drops the milliseconds so that the time compares equal to one parsed from a file name:
    // 10:31:05.742 becomes 10:31:05.
    const QTime time(now.time().hour(), now.time().minute(), now.time().second());
    int sequence = 1;
    // Starts one past the highest sequence of the same second, even when a lower one is free: with
    // "(2)" deleted and "(3)" kept, the new backup gets 4 and still sorts first.
    for (const Backup &b : list(folder)) {
        if (b.date == date && b.time == time)
            sequence = std::max(sequence, b.sequence + 1);
    }
    const QString stem =
        namePrefix + date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH.mm.ss"));
    // Moves on to the next number while any entry already answers to the path, including one that
    // list() skipped.
    for (;; ++sequence) {
        const QString name = sequence == 1 ? stem + ThemeFormat::extension
                                           : stem + QStringLiteral(" (%1)").arg(sequence) + ThemeFormat::extension;
        const QString path = QDir(folder).filePath(name);
        if (!Files::entryExists(path))
            return path;
    }
}

// Deletes the oldest backups beyond `kept`, counting `spare`, which stays
// whatever its name says. A backup that cannot be deleted costs only room.
void prune(const QString &folder, const QString &spare)
{
    // others is newest first. The spare takes one of the kept places, so deleting starts at index
    // kept - 1: with 20 kept, the spare and others[0..18] stay and others[19] onward go.
    QList<Backup> others = list(folder);
    others.removeIf([&spare](const Backup &b) { return b.path == spare; });
    for (qsizetype i = kept - 1; i < others.size(); ++i) {
        if (!QFile::remove(others[i].path))
            qWarning().noquote() << "Could not delete the old IDE backup" << others[i].path;
    }
    // What an interrupted backup write left behind: the IDE was not changed
    // after it, so it holds nothing the IDE does not.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name.startsWith(QLatin1Char('.') + namePrefix) && AtomicFile::isLeftover(name))
            QFile::remove(it.filePath());
    }
}

QString sentence(const QString &reason)
{
    return reason.endsWith(QLatin1Char('.')) ? reason : reason + QLatin1Char('.');
}

QString nothingChanged(QLatin1String leadIn, const QString &reason)
{
    return leadIn + sentence(reason) + QStringLiteral(" Nothing was changed.");
}

// A path whose name is not a backup name is shown as its bare file name.
QString labelOf(const QString &path)
{
    const auto b = backupOf(QFileInfo(path).path(), QFileInfo(path).fileName());
    return b ? b->label() : QFileInfo(path).fileName();
}

// What a backup holds in place of the IDE's own values.
QString substitutes(const IdeBridge::Reading &read)
{
    if (read.complete())
        return {};
    // When every value is missing, one sentence replaces a list of all sixteen names.
    if (read.missing.size() == IdeBridge::valueNames().size())
        return QStringLiteral(" The IDE's settings held none of these values; the backup holds Xojo Default's.");
    QStringList parts;
    if (!read.missing.isEmpty())
        parts << QStringLiteral("missing (%1)").arg(read.missing.join(QStringLiteral(", ")));
    if (!read.unusable.isEmpty())
        parts << QStringLiteral("unreadable (%1)").arg(read.unusable.join(QStringLiteral(", ")));
    // With missing "A" and unreadable "B", this ends "where the IDE's were missing (A) or
    // unreadable (B)."; the leading blank lets callers append it to their own sentence.
    return QStringLiteral(" The backup holds Xojo Default's values where the IDE's were %1.")
        .arg(parts.join(QStringLiteral(" or ")));
}

// Saves what the IDE holds, writes the theme, and takes it back on failure.
// On success the caller words the message.
Outcome backUpAndWrite(const Theme &theme, IdeSettings &settings, const QString &folder, const QDateTime &now,
                       QLatin1String leadIn)
{
    Outcome out;
    // Reading comes first, so unreadable settings change nothing; before.stored keeps the raw
    // texts that an undo needs.
    const IdeBridge::Reading before = IdeBridge::readTheme(settings);
    if (!before.ok()) {
        out.message = nothingChanged(leadIn, QStringLiteral("the IDE's settings cannot be read: ") + before.error);
        return out;
    }
    // Copied before any later step, so the outcome names the substituted values even when it
    // fails.
    out.missing = before.missing;
    out.unusable = before.unusable;

    // Pruning deletes old backups there: through a link it would delete
    // wherever the link points.
    if (QFileInfo(folder).isSymLink()) {
        out.message =
            nothingChanged(leadIn, QCoreApplication::translate(
                                       "IdeBackups", "the folder for backups, %1, is a symbolic link; backups are kept "
                                                     "only in a folder of their own")
                                       .arg(QDir::toNativeSeparators(folder)));
        return out;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        out.message = nothingChanged(
            leadIn,
            QStringLiteral("the folder for backups, %1, cannot be created").arg(QDir::toNativeSeparators(folder)));
        return out;
    }
    const QString path = freshPath(folder, now);
    QString error;
    // The backup is on disk before any IDE value is touched; if it cannot be saved, the IDE is
    // left as it was.
    if (!AtomicFile::write(path, ThemeFormat::write(before.theme), &error)) {
        out.message = nothingChanged(leadIn, QStringLiteral("the backup of the IDE's colours cannot be saved in %1: %2")
                                                 .arg(QDir::toNativeSeparators(folder), error));
        return out;
    }

    int written = 0;
    // written counts the values set before the refusal: a failure at the fifth gives 4, and
    // stored.first(4) puts back exactly those names, because writeValues writes in valueNames()
    // order and removes a value whose stored text is null.
    if (!IdeBridge::writeValues(settings, IdeBridge::valueTexts(theme), &written, &error)) {
        // Back as they were, the texts as stored, not as the backup reads them;
        // with nothing written there is nothing to put back.
        int putBack = 0;
        QString undoError;
        // If the undo fails, the backup stays and both errors are reported; out.ok stays false.
        if (written > 0 && !IdeBridge::writeValues(settings, before.stored.first(written), &putBack, &undoError)) {
            out.backupPath = path;
            out.message = leadIn + sentence(error)
                          + QStringLiteral(" Putting the earlier values back failed too (%1); they are kept in the "
                                           "backup of %2.")
                                .arg(undoError, labelOf(path));
            return out;
        }
        // The IDE holds what the backup does: it would be a copy of nothing undone.
        if (!QFile::remove(path))
            qWarning().noquote() << "Could not delete the IDE backup of an apply that failed:" << path;
        out.message = nothingChanged(leadIn, error);
        return out;
    }

    // Pruning only after success, with the new backup as the spare, so it always survives.
    prune(folder, path);
    out.ok = true;
    out.backupPath = path;
    // Only the note on substituted values; apply() and restore() put their own sentence before it.
    out.message = substitutes(before);
    return out;
}

} // namespace

QString folderIn(const QString &libraryFolder)
{
    return QDir(libraryFolder).filePath(folderName);
}

QString Backup::label() const
{
    // From the fields, not through QDateTime, which may move a time that a
    // clock change skipped.
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
    return sequence == 1 ? text : text + QStringLiteral(" (%1)").arg(sequence);
}

QList<Backup> list(const QString &folder)
{
    QList<Backup> backups;
    // Without QDir::Hidden, dot-named leftovers are never listed; a folder that does not exist
    // yields no entries, so the list is empty.
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        const QFileInfo info = it.nextFileInfo();
        if (!Files::isRegularFile(info.filePath()))
            continue;
        if (auto b = backupOf(folder, info.fileName()))
            backups.append(std::move(*b));
    }
    // freshPath and prune both rely on this newest-first order.
    std::sort(backups.begin(), backups.end(), newerFirst);
    return backups;
}

Outcome apply(const Theme &theme, IdeSettings &settings, const QString &folder, const QDateTime &now)
{
    // On failure the message already carries the lead-in; only success gets a sentence put before
    // it here.
    Outcome out = backUpAndWrite(theme, settings, folder, now, IdeBridge::couldNotApply);
    if (out.ok) {
        // An unnamed theme reads as "the theme"; a named one is quoted.
        const QString name = theme.name.isEmpty() ? QStringLiteral("the theme") : u'"' + theme.name + u'"';
        out.message = QStringLiteral("Applied %1 to the Xojo IDE; its earlier colours are kept in the backup of %2.")
                          .arg(name, labelOf(out.backupPath))
                      + out.message;
    }
    return out;
}

Outcome restore(const Backup &backup, IdeSettings &settings, const QString &folder, const QDateTime &now)
{
    Outcome out;
    QString error;
    // Reading is capped at ThemeFiles::largestThemeFile, so an oversized file fails here with an
    // error.
    const auto bytes = Files::readRegular(backup.path, ThemeFiles::largestThemeFile, &error);
    if (!bytes) {
        out.message = nothingChanged(couldNotRestore,
                                     QStringLiteral("the backup of %1 cannot be read: %2").arg(backup.label(), error));
        return out;
    }
    // Values the file lacks are filled from the default theme.
    const ThemeFormat::ParseResult parsed = ThemeFormat::parse(*bytes, Theme::defaults());
    if (parsed.outcome != ThemeFormat::ParseResult::Ok) {
        const QString why =
            parsed.outcome == ThemeFormat::ParseResult::NotATheme ? QStringLiteral("it is not a theme") : parsed.reason;
        out.message = nothingChanged(couldNotRestore,
                                     QStringLiteral("the backup of %1 cannot be read: %2").arg(backup.label(), why));
        return out;
    }
    // The theme was parsed from bytes already in memory, so prune may delete the source file
    // during this write without affecting it; the current values get their own backup first.
    out = backUpAndWrite(parsed.theme, settings, folder, now, couldNotRestore);
    if (out.ok)
        out.message = QStringLiteral("Restored the IDE's colours of %1; the colours they replaced are kept in the "
                                     "backup of %2.")
                          .arg(backup.label(), labelOf(out.backupPath))
                      + out.message;
    return out;
}

} // namespace IdeBackups
