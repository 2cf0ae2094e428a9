#pragma once

#include "model/theme.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class IdeSettings;

// Writing a theme into the IDE's settings so that it can be taken back:
// before anything is written, the IDE's sixteen values are saved as a theme
// file, a backup, and any backup can be written back later.
//
// Backups are files "IDE colours 2026-12-14 10.31.05.xojo_theme" (local time;
// " (2)", " (3)" ... before the extension for further ones within the same
// second) in one folder, by the program's choice the folder "backups" inside
// the library folder (folderIn()). The library reads and watches only the
// files at the top of its folder, so backups are never taken for themes of
// the library; they are plain theme files all the same, to open or import.
// Only files of that name pattern are ever listed or deleted; anything else
// in the folder is left alone.
namespace IdeBackups {

// How many backups are kept: the newest, counting the one just taken.
inline constexpr int kept = 20;

inline constexpr QLatin1String folderName("backups");

// Lead-in of the message shown when a backup cannot be written back. (A theme
// that cannot be applied is told with IdeBridge::couldNotApply.)
inline constexpr QLatin1String couldNotRestore("Could not restore the IDE's colours. Error: ");

// The backups folder of a library folder: <library>/backups.
QString folderIn(const QString &libraryFolder);

// One backup file.
struct Backup
{
    QString path;
    QDate date; // local date and time, to the second, as the file name tells them
    QTime time;
    int sequence = 1; // 2, 3, ... for further backups taken within the same second

    // The date and time to show: "2026-12-14 10:31:05", with " (2)" for a
    // second backup within the same second.
    QString label() const;
    QDateTime taken() const { return QDateTime(date, time); }
};

// What apply() or restore() did.
struct Outcome
{
    bool ok = false;
    // For the status bar: what was done, or why not. A failure changed
    // nothing, unless the message says that taking it back failed too.
    QString message;
    // The backup of what the IDE held before; empty when none was kept.
    QString backupPath;
    // Values the IDE's settings lacked or held in a form that cannot be read;
    // the backup holds the default theme's values for them.
    QStringList missing;
    QStringList unusable;
};

// Saves the IDE's current values as a new backup (an atomic write), then
// writes the theme into the IDE's settings; on success deletes the oldest
// backups beyond `kept` (never the one just taken).
// Nothing is written into the IDE when its values cannot be read or the backup
// cannot be saved. When writing the theme fails part-way, the values written
// so far are put back as they were (a value the IDE did not have is removed
// again) and the new backup is deleted; should putting them back fail too,
// the backup stays and the message names it. `now` names the backup.
Outcome apply(const Theme &theme, IdeSettings &settings, const QString &folder,
              const QDateTime &now = QDateTime::currentDateTime());

// The backups in the folder, newest first. A missing folder has none.
QList<Backup> list(const QString &folder);

// Writes a backup's values into the IDE's settings, the same way as apply():
// the values it replaces are saved as a new backup first, so a restore can be
// taken back by restoring that one. Restoring the oldest of twenty backups
// deletes it, as the newest twenty are kept; its values are then the IDE's.
// A backup that cannot be read changes nothing.
Outcome restore(const Backup &backup, IdeSettings &settings, const QString &folder,
                const QDateTime &now = QDateTime::currentDateTime());

} // namespace IdeBackups
