#include "themelibrary.h"

#include "atomicfile.h"
#include "files.h"
#include "folderwatch.h"
#include "messages.h"
#include "themefiles.h"
#include "themenames.h"

#include "format/themeformat.h"
#include "format/themeformats.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

const QString recoveredFolder = QStringLiteral(".recovered");

// Listed in a message before the rest is only counted.
constexpr int mostProblemsListed = 10;

size_t hashOf(const QByteArray &bytes)
{
    return qHash(bytes, size_t(0x5eed));
}

// Sorted by name, as the file systems the program grew up on list folders
// (a hash order would look random in the list).
void sortFileNames(QStringList &names)
{
    // Each name folded once, not at every comparison.
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString &name : names)
        keyed.append({name.toCaseFolded(), std::move(name)});
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < keyed.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

bool sameValues(const Theme &a, const Theme &b)
{
    return a.colors == b.colors && a.font == b.font && a.size == b.size;
}

} // namespace

QString describeProblems(const QList<FileProblem> &problems)
{
    if (problems.isEmpty())
        return {};
    if (problems.size() == 1)
        return problems.first().message;
    QString text = QStringLiteral("%1 theme files could not be read:\n").arg(problems.size());
    for (qsizetype i = 0; i < problems.size() && i < mostProblemsListed; ++i)
        text += QStringLiteral("\n%1: %2").arg(problems.at(i).file, problems.at(i).message);
    if (problems.size() > mostProblemsListed)
        text += QStringLiteral("\n\nand %1 more.").arg(problems.size() - mostProblemsListed);
    return text;
}

ThemeLibrary::ThemeLibrary(const QString &folder, QObject *parent)
    : QObject(parent)
    , dir(folder)
{
    Entry builtin;
    builtin.id = nextId++;
    builtin.theme = Theme::defaults();
    entries.append(builtin);
}

ThemeLibrary::~ThemeLibrary() = default;

QString ThemeLibrary::folder() const
{
    return dir;
}

void ThemeLibrary::setFolder(const QString &folder)
{
    dir = folder;
}

int ThemeLibrary::count() const
{
    return int(entries.size());
}

bool ThemeLibrary::isValidIndex(int index) const
{
    return index >= 0 && index < count();
}

const Theme &ThemeLibrary::at(int index) const
{
    return entries.at(index).theme;
}

QStringList ThemeLibrary::names() const
{
    QStringList list;
    list.reserve(entries.size());
    for (const Entry &e : entries)
        list.append(e.theme.name);
    return list;
}

quint64 ThemeLibrary::idAt(int index) const
{
    return isValidIndex(index) ? entries.at(index).id : 0;
}

int ThemeLibrary::indexOfId(quint64 id) const
{
    if (id == 0)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return -1;
}

bool ThemeLibrary::isBuiltIn(int index) const
{
    return index == 0;
}

QString ThemeLibrary::filePath(int index) const
{
    return isValidIndex(index) ? entries.at(index).file : QString();
}

QString ThemeLibrary::outsideFile(int index) const
{
    return isValidIndex(index) ? entries.at(index).outside : QString();
}

QString ThemeLibrary::themeFilePath(const QString &name) const
{
    return dir + QLatin1Char('/') + name + ThemeFormat::extension;
}

QString ThemeLibrary::freeThemeFile(const QString &name, const QString &ownPath, QString *freeName) const
{
    // A name longer than a file name may be is cut to what fits.
    QString candidate = ThemeNames::fitted(name, ThemeFormat::extension);
    QString path = themeFilePath(candidate);
    // The theme's own file may be taken over; identity, not the path's text,
    // decides, so a case-insensitive disk cannot make it look like another's.
    for (qint64 n = 1; Files::entryExists(path) && !(!ownPath.isEmpty() && Files::sameFile(path, ownPath)); ++n) {
        candidate = ThemeNames::fitted(name, ThemeFormat::extension, n);
        path = themeFilePath(candidate);
    }
    *freeName = candidate;
    return path;
}

Result ThemeLibrary::writeThemeFile(const QString &name, const QString &ownPath, const QByteArray &bytes, QString *path,
                                    QString *freeName)
{
    // A name found free may be taken by the time the file is put there (a
    // sync tool): then the next free one.
    constexpr int attempts = 100;
    QString error;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QString target = freeThemeFile(name, ownPath, freeName);
        bool taken = false;
        // A renamed file keeps the permissions its owner gave it.
        const bool written = !ownPath.isEmpty() && Files::sameFile(target, ownPath)
                                 ? AtomicFile::write(target, bytes, &error, ownPath)
                                 : AtomicFile::writeNew(target, bytes, &error, ownPath, &taken);
        if (written) {
            *path = target;
            return Result::done();
        }
        if (!taken)
            break;
    }
    return Result::failed(Messages::couldNotSave + error);
}

bool ThemeLibrary::removeOwnFile(const QString &path, size_t hash, bool *kept, QString *error)
{
    *kept = false;
    // Taken aside in one step, then looked at: what was at the name when it
    // went is what is judged, whatever comes there meanwhile.
    const QString aside = AtomicFile::temporaryPath(path);
    if (!Files::placeNew(path, aside, error))
        return !Files::entryExists(path); // gone already is as good
    QString readError;
    const auto bytes = Files::readRegular(aside, ThemeFiles::largestThemeFile, &readError);
    if (bytes && hashOf(*bytes) == hash) {
        if (QFile::remove(aside) || !Files::entryExists(aside))
            return true;
        *error = tr("it cannot be removed");
        QString ignored;
        Files::placeNew(aside, path, &ignored);
        return false;
    }
    // Another program's: put back. Should yet another file have taken the
    // name meanwhile, it stays aside, where start-up finds it.
    *kept = true;
    QString ignored;
    Files::placeNew(aside, path, &ignored);
    return true;
}

// ---- Rows ----------------------------------------------------------------

void ThemeLibrary::remember(Entry &entry, const QByteArray &bytes, const Files::Stamp *seen)
{
    entry.hash = hashOf(bytes);
    // What the read saw spares looking the file up again, once per theme at start-up.
    entry.stamp = seen && seen->size >= 0 ? *seen : Files::stampOf(entry.file);
}

ThemeLibrary::Entry ThemeLibrary::makeEntry(const Theme &theme, const QString &file, const QByteArray &bytes,
                                            quint64 id, const Files::Stamp *seen)
{
    Entry e;
    e.id = id != 0 && indexOfId(id) < 0 ? id : nextId++;
    e.theme = theme;
    e.file = file;
    if (!file.isEmpty())
        remember(e, bytes, seen);
    return e;
}

int ThemeLibrary::insertEntries(QList<Entry> added, int row)
{
    // The default theme stays first.
    row = row < 0 ? count() : std::clamp(row, 1, count());
    if (added.isEmpty())
        return row;
    const int last = row + int(added.size()) - 1;
    emit themesAboutToBeInserted(row, last);
    if (row == count()) {
        entries.append(std::move(added));
    } else {
        for (qsizetype i = 0; i < added.size(); ++i)
            entries.insert(row + i, std::move(added[i]));
    }
    emit themesInserted(row, last);
    return row;
}

void ThemeLibrary::removeEntry(int index)
{
    emit themeAboutToBeRemoved(index);
    entries.removeAt(index);
    emit themeRemoved(index);
}

bool ThemeLibrary::holdsFileOf(const Files::Stamp &stamp) const
{
    if (!stamp.hasIdentity())
        return false;
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const Entry &e) { return !e.file.isEmpty() && e.stamp.sameIdentity(stamp); });
}

std::optional<ThemeLibrary::ScannedTheme> ThemeLibrary::readLibraryFile(const QString &folder, const QString &fileName,
                                                                        QString *problem)
{
    // Sized exactly: every theme keeps its path, and a sum of strings would
    // keep the room its growing took (twice the memory over a large library).
    QString path;
    path.reserve(folder.size() + 1 + fileName.size());
    path += folder;
    path += QLatin1Char('/');
    path += fileName;
    ThemeFiles::Read read = ThemeFiles::read(path);
    if (!read.theme) {
        *problem = read.message;
        return std::nullopt;
    }
    ScannedTheme t;
    t.theme = std::move(*read.theme);
    t.file = std::move(path);
    t.hash = hashOf(read.bytes);
    t.stamp = read.stamp;
    return t;
}

ThemeLibrary::FolderScan ThemeLibrary::scanFolder(const QString &folder, Scan scan)
{
    FolderScan result;
    if (folder.isEmpty())
        return result;
    const QDir dir(folder);
    // Listed without QDir's own sorting, which looks up every entry on disk first.
    QStringList names;
    for (Files::Entry &entry : Files::listFiles(folder))
        names << std::move(entry.name);
    sortFileNames(names);
    result.themes.reserve(names.size());
    for (const QString &name : std::as_const(names)) {
        if (ThemeFiles::isThemeFileName(name)) {
            QString problem;
            if (std::optional<ScannedTheme> t = readLibraryFile(folder, name, &problem))
                result.themes.append(std::move(*t));
            else
                result.problems.append({name, problem});
        } else if (scan == Scan::SetAsideLeftovers && AtomicFile::isLeftover(name)) {
            // Set aside rather than deleted: should it hold the only copy of
            // a change, it can still be found there.
            dir.mkdir(recoveredFolder);
            if (QFile::rename(dir.filePath(name), dir.filePath(recoveredFolder + QLatin1Char('/') + name)))
                qDebug().noquote() << "Set aside an interrupted write:" << name;
        }
    }
    return result;
}

QList<FileProblem> ThemeLibrary::adopt(FolderScan scan)
{
    QList<Entry> loaded;
    loaded.reserve(scan.themes.size());
    // Two names of one file (hard links) are one theme, under the first name.
    QSet<QPair<quint64, quint64>> seen;
    for (ScannedTheme &t : scan.themes) {
        if (t.stamp.hasIdentity()) {
            const QPair<quint64, quint64> identity(t.stamp.device, t.stamp.inode);
            if (seen.contains(identity) || holdsFileOf(t.stamp))
                continue;
            seen.insert(identity);
        }
        Entry e;
        e.id = nextId++;
        e.theme = std::move(t.theme);
        e.file = std::move(t.file);
        e.hash = t.hash;
        e.stamp = t.stamp;
        loaded.append(std::move(e));
    }
    insertEntries(std::move(loaded));
    return scan.problems;
}

QList<FileProblem> ThemeLibrary::loadFolder(Scan scan)
{
    return adopt(scanFolder(dir, scan));
}

// ---- Writing -----------------------------------------------------------

Result ThemeLibrary::checkUnchanged(int index, Change change)
{
    Entry &e = entries[index];
    if (e.file.isEmpty() || !Files::entryExists(e.file))
        return Result::done();
    QString error;
    const auto bytes = Files::readRegular(e.file, ThemeFiles::largestThemeFile, &error);
    if (bytes && hashOf(*bytes) == e.hash)
        return Result::done();
    // Someone else wrote the file since: their version is shown, not replaced.
    const QString name = ThemeNames::quoted(e.theme.name);
    const QLatin1String lead = change == Change::Delete ? Messages::couldNotDelete : Messages::couldNotSave;
    if (!bytes)
        return Result::failed(lead
                              + QStringLiteral("the file of \"%1\" was changed by another program and cannot be read "
                                               "(%2); it was left as it is.")
                                    .arg(name, error));
    ThemeFormat::ParseResult parsed = ThemeFormat::parse(*bytes, Theme::defaults());
    if (parsed.outcome != ThemeFormat::ParseResult::Ok)
        return Result::failed(lead
                              + QStringLiteral("the file of \"%1\" was changed by another program and is no longer a "
                                               "theme; it was left as it is.")
                                    .arg(name));
    parsed.theme.name = e.theme.name;
    e.theme = parsed.theme;
    remember(e, *bytes);
    emit themeChanged(index);
    const QString notDone = change == Change::Delete ? QStringLiteral("it was not deleted")
                                                     : QStringLiteral("your change was not saved");
    return Result::failed(QStringLiteral("\"%1\" was changed by another program, so %2. The theme now shows what "
                                         "its file holds.")
                              .arg(name, notDone));
}

Result ThemeLibrary::store(int index, const Theme &values, bool newName)
{
    if (!isValidIndex(index) || isBuiltIn(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("the default theme cannot be changed."));
    Entry &e = entries[index];
    // A theme entering the library (renamed, or copied in at its first
    // change) takes a name every system can store.
    const bool entering = newName || e.file.isEmpty();
    const QString problem = entering ? ThemeNames::problem(values.name) : ThemeNames::unsafeProblem(values.name);
    if (!problem.isEmpty() && newName)
        return Result::failed(Messages::couldNotSave + problem);
    if (dir.isEmpty())
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no theme library folder."));
    const QString oldPath = e.file;
    const bool renaming = values.name != e.theme.name;
    // A file its owner made read-only is left as it is; its name may change.
    if (!oldPath.isEmpty() && !sameValues(values, e.theme) && Files::entryExists(oldPath)
        && !Files::isWritable(oldPath)) {
        Result refused = Result::failed(Messages::couldNotSave
                                            + QStringLiteral("\"%1\" is read-only, so it was left as it is. "
                                                             "Duplicate it to change a copy.")
                                                  .arg(ThemeNames::quoted(e.theme.name)),
                                        Result::Reason::ReadOnlyFile);
        refused.theme = e.id;
        return refused;
    }
    const Result unchanged = checkUnchanged(index, Change::Save);
    if (!unchanged)
        return unchanged;

    const QString wanted = problem.isEmpty() ? values.name : ThemeNames::portable(values.name, QString());
    const QByteArray bytes = ThemeFormat::write(values);
    // The new file is complete on disk before the old one goes, so an
    // interrupted or failed write never loses the theme.
    QString freeName;
    QString target;
    const Result written = writeThemeFile(wanted, oldPath, bytes, &target, &freeName);
    if (!written)
        return written;
    const bool takesOwnFile = !oldPath.isEmpty() && Files::sameFile(target, oldPath);
    Theme stored = values;
    stored.name = freeName;
    QString error;
    bool oldKept = false;
    if (takesOwnFile && target != oldPath) {
        // The same file under a name that differs only in case: rename it in
        // two steps, as a case-insensitive disk would otherwise keep the old case.
        // The step's name is one start-up sets aside, should the program die here.
        const QString step = AtomicFile::sidePath(oldPath, QStringLiteral(".diravizi-rename"));
        if (!Files::replace(oldPath, step, &error) || !Files::replace(step, target, &error)) {
            if (Files::entryExists(step))
                Files::replace(step, oldPath, &error);
            return Result::failed(Messages::couldNotSave + error);
        }
    } else if (!oldPath.isEmpty() && !takesOwnFile && Files::entryExists(oldPath)
               && !removeOwnFile(oldPath, e.hash, &oldKept, &error)) {
        QFile::remove(target);
        return Result::failed(Messages::couldNotSave + error);
    }
    e.theme = stored;
    e.file = target;
    remember(e, bytes);
    const bool shortened = ThemeNames::fitted(wanted, ThemeFormat::extension) != wanted;
    QString note;
    if (!e.outside.isEmpty() && freeName != values.name)
        note =
            QStringLiteral("Saved %1 in the library as %2: %3")
                .arg(ThemeNames::quoted(values.name), ThemeNames::quoted(freeName), QDir::toNativeSeparators(target));
    else if (!e.outside.isEmpty())
        note = QStringLiteral("Saved %1 in the library: %2").arg(freeName, QDir::toNativeSeparators(target));
    else if (renaming && shortened)
        note = tr("The name is longer than a file name may be; saved as %1").arg(ThemeNames::quoted(freeName));
    else if (renaming && freeName != values.name)
        note = QStringLiteral("%1 is taken; saved as %2").arg(ThemeNames::quoted(values.name), freeName);
    if (oldKept)
        note += (note.isEmpty() ? QString() : QStringLiteral(". "))
                + tr("Another program wrote %1 meanwhile: it was left as it is")
                      .arg(QDir::toNativeSeparators(QFileInfo(oldPath).fileName()));
    e.outside.clear();
    emit themeChanged(index);
    return Result::done(note);
}

Result ThemeLibrary::add(const Theme &theme, int *added, quint64 id)
{
    return addAt(-1, theme, added, id);
}

Result ThemeLibrary::addAt(int row, const Theme &theme, int *added, quint64 id)
{
    const QString problem = ThemeNames::unsafeProblem(theme.name);
    if (!problem.isEmpty())
        return Result::failed(Messages::couldNotSave + problem);
    if (dir.isEmpty())
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no theme library folder."));
    const QString wanted = ThemeNames::problem(theme.name).isEmpty() ? theme.name
                                                                      : ThemeNames::portable(theme.name, QString());
    const QByteArray bytes = ThemeFormat::write(theme);
    QString freeName;
    QString target;
    const Result written = writeThemeFile(wanted, QString(), bytes, &target, &freeName);
    if (!written)
        return written;
    Theme stored = theme;
    stored.name = freeName;
    const int index = insertEntries({makeEntry(stored, target, bytes, id)}, row);
    if (added)
        *added = index;
    return Result::done();
}

Result ThemeLibrary::duplicate(int index, int *added)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    Theme copy = at(index);
    copy.name = QStringLiteral("New Theme");
    return add(copy, added);
}

Result ThemeLibrary::insert(int index, const Theme &theme, quint64 id)
{
    return addAt(index, theme, nullptr, id);
}

Result ThemeLibrary::rename(int index, const QString &name)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    if (name == at(index).name && hasLibraryFile(index))
        return Result::done();
    Theme values = at(index);
    values.name = name;
    return store(index, values, true);
}

Result ThemeLibrary::remove(int index)
{
    if (!isValidIndex(index) || isBuiltIn(index))
        return Result::failed(Messages::couldNotDelete + QStringLiteral("the default theme cannot be deleted."));
    const QString path = entries.at(index).file;
    if (!path.isEmpty() && Files::entryExists(path) && !Files::isWritable(path)) {
        Result refused = Result::failed(
            Messages::couldNotDelete
                + QStringLiteral("\"%1\" is read-only, so it was not deleted.").arg(ThemeNames::quoted(at(index).name)),
            Result::Reason::ReadOnlyFile);
        refused.theme = entries.at(index).id;
        return refused;
    }
    const Result unchanged = checkUnchanged(index, Change::Delete);
    if (!unchanged)
        return unchanged;
    // Only the theme's own file goes: a theme that never had one must not
    // take another theme's file of the same name with it.
    if (!path.isEmpty() && Files::entryExists(path)) {
        QString error;
        bool kept = false;
        if (!removeOwnFile(path, entries.at(index).hash, &kept, &error))
            return Result::failed(Messages::couldNotDelete + error);
        // Another program wrote it after the look above: theirs is shown.
        if (kept)
            return checkUnchanged(index, Change::Delete);
    }
    removeEntry(index);
    return Result::done();
}

Result ThemeLibrary::setValues(int index, const Theme &values)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    Theme stored = values;
    stored.name = at(index).name;
    return store(index, stored, false);
}

// ---- Files from elsewhere ------------------------------------------------

Result ThemeLibrary::importFile(const QString &path, int *added, QList<Role> *guessed)
{
    return importRead(ThemeFiles::readAny(path), added, guessed);
}

Result ThemeLibrary::importRead(const ThemeFiles::Read &read, int *added, QList<Role> *guessed)
{
    // Read once: the bytes checked are the bytes the library gets.
    if (!read.theme)
        return Result::failed(read.message);
    const QString &name = read.theme->name;
    if (dir.isEmpty())
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no theme library folder."));
    // The same rule as for a typed name: made safe rather than refused.
    const QString problem = ThemeNames::problem(name);
    const QString wanted = problem.isEmpty() ? name : ThemeNames::portable(name, QString());
    // A file of the same name belongs to another theme and stays as it is.
    QString freeName;
    QString target;
    const Result written = writeThemeFile(wanted, QString(), read.bytes, &target, &freeName);
    if (!written)
        return written;
    Theme theme = *read.theme;
    theme.name = freeName;
    const int index = insertEntries({makeEntry(theme, target, read.bytes)});
    if (added)
        *added = index;
    if (guessed)
        *guessed = read.guessed;
    return Result::done(problem.isEmpty()
                            ? QString()
                            : QStringLiteral("%1 Imported as %2.").arg(problem, ThemeNames::quoted(freeName)));
}

std::optional<int> ThemeLibrary::ownerOf(const QString &path) const
{
    // Only a file in the library folder can be owned; telling that first
    // keeps opening thousands of files from elsewhere cheap.
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || dir.isEmpty() || QFileInfo(real).path() != QFileInfo(dir).canonicalFilePath())
        return std::nullopt;
    const Files::Stamp identity = Files::stampOf(real);
    for (int i = 1; i < count(); ++i) {
        const Entry &e = entries.at(i);
        // A case-insensitive disk may spell the name differently, and a hard
        // link gives one file two names; identity decides.
        if (!e.file.isEmpty() && (e.stamp.sameIdentity(identity) || Files::sameFile(e.file, real)))
            return i;
    }
    return std::nullopt;
}

std::optional<int> ThemeLibrary::openedFrom(const QString &path) const
{
    const QString real = QFileInfo(path).canonicalFilePath();
    for (int i = 1; i < count(); ++i) {
        const QString &outside = entries.at(i).outside;
        if (!outside.isEmpty() && (outside == real || Files::sameFile(outside, real)))
            return i;
    }
    return std::nullopt;
}

Result ThemeLibrary::open(const QString &path, int *index)
{
    int shown = -1;
    QList<FileProblem> problems = openFiles({path}, &shown);
    if (!problems.isEmpty())
        return Result::failed(problems.first().message);
    if (index)
        *index = shown;
    return Result::done();
}

QList<FileProblem> ThemeLibrary::openFiles(const QStringList &paths, int *last)
{
    QList<FileProblem> problems;
    QList<Entry> opened;
    int shown = -1;
    QHash<QString, int> openedHere; // canonical path -> place in `opened`
    for (const QString &path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // A file of the library is that theme's file, not a second theme, and
        // a file opened before is that theme again.
        if (const auto owner = ownerOf(absolute)) {
            shown = *owner;
            continue;
        }
        if (const auto before = openedFrom(absolute)) {
            shown = *before;
            continue;
        }
        const QString real = QFileInfo(absolute).canonicalFilePath();
        if (const auto again = openedHere.constFind(real); again != openedHere.constEnd()) {
            shown = count() + *again;
            continue;
        }
        const ThemeFiles::Read read = ThemeFiles::read(absolute);
        if (!read.theme) {
            problems.append({path, read.message});
            continue;
        }
        const QFileInfo info(absolute);
        const bool inFolder = !dir.isEmpty() && info.absolutePath() == QFileInfo(dir).absoluteFilePath()
                              && ThemeFiles::isThemeFileName(info.fileName());
        // Its name is made safe when it enters the library, at its first change.
        Entry e = makeEntry(*read.theme, inFolder ? absolute : QString(), read.bytes, 0, &read.stamp);
        if (!inFolder)
            e.outside = real.isEmpty() ? absolute : real;
        shown = count() + int(opened.size());
        openedHere.insert(real, int(opened.size()));
        opened.append(std::move(e));
    }
    // One list change for the lot: views take the new rows at once.
    insertEntries(std::move(opened));
    if (last)
        *last = shown;
    return problems;
}

Result ThemeLibrary::exportTheme(int index, const QString &path, FormatId format, bool replace) const
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    const ThemeWriter write = themeFormat(format).write;
    if (!write)
        return Result::failed(Messages::couldNotSave + QStringLiteral("the program cannot write that format."));
    QString error;
    bool taken = false;
    const bool written = replace ? AtomicFile::write(path, write(at(index)), &error)
                                 : AtomicFile::writeNew(path, write(at(index)), &error, QString(), &taken);
    if (taken)
        return Result::failed(Messages::couldNotSave
                              + tr("%1 was made by another program meanwhile, so it was left as it is.")
                                    .arg(QDir::toNativeSeparators(path)));
    if (!written)
        return Result::failed(Messages::couldNotSave + error);
    return Result::done();
}

// ---- Others' changes ---------------------------------------------------

void ThemeLibrary::setWatching(bool on)
{
    if (!on) {
        delete watch;
        watch = nullptr;
        return;
    }
    if (watch || dir.isEmpty())
        return;
    watch = new FolderWatch(dir, this);
    connect(watch, &FolderWatch::changed, this, &ThemeLibrary::checkFolder);
    watchOwnFiles();
}

void ThemeLibrary::watchOwnFiles()
{
    // Called when the folder settled after a change (ours too).
    if (!watch)
        return;
    QSet<QString> owned;
    for (const Entry &e : std::as_const(entries)) {
        if (!e.file.isEmpty())
            owned.insert(e.file);
    }
    watch->setFiles(owned);
}

void ThemeLibrary::checkFolder()
{
    if (dir.isEmpty())
        return;
    // Whoever hears of a change may run an event loop (a box) in which the
    // folder is looked at again: that look comes after this one, never
    // inside it.
    if (checking) {
        checkAgain = true;
        return;
    }
    checking = true;
    ++checks;
    do {
        checkAgain = false;
        lookAtFolder();
    } while (checkAgain);
    checking = false;
}

void ThemeLibrary::lookAtFolder()
{
    QHash<QString, Files::Stamp> onDisk;
    for (const Files::Entry &entry : Files::listFiles(dir, true)) {
        if (ThemeFiles::isThemeFileName(entry.name))
            onDisk.insert(entry.name, entry.stamp);
    }
    // From the last row up, so that a row going leaves the rows still to
    // look at where they were; those who hear of a change may move rows all
    // the same, so each is found again by its id where it is not in its place.
    QList<std::pair<quint64, int>> withFiles;
    for (int i = count() - 1; i >= 1; --i) {
        if (!entries.at(i).file.isEmpty())
            withFiles.append({entries.at(i).id, i});
    }
    QStringList reloaded, removed;
    for (const auto &[id, row] : std::as_const(withFiles)) {
        const int i = isValidIndex(row) && entries.at(row).id == id ? row : indexOfId(id);
        if (i < 0 || entries.at(i).file.isEmpty())
            continue;
        Entry &e = entries[i];
        const QString fileName = QFileInfo(e.file).fileName();
        const auto found = onDisk.constFind(fileName);
        if (found == onDisk.constEnd()) {
            removed.prepend(e.theme.name);
            removeEntry(i);
            continue;
        }
        const Files::Stamp listed = *found;
        onDisk.remove(fileName);
        // Same size and time may still be another file (a folder replaced
        // whole within the same millisecond): identity counts too.
        if (listed.size == e.stamp.size && listed.modified == e.stamp.modified
            && (!listed.hasIdentity() || listed.sameIdentity(e.stamp)))
            continue;
        QString error;
        Files::Stamp stamp;
        const auto bytes = Files::readRegular(e.file, ThemeFiles::largestThemeFile, &error, &stamp);
        if (!bytes || hashOf(*bytes) == e.hash) {
            if (bytes)
                remember(e, *bytes, &stamp);
            continue;
        }
        ThemeFormat::ParseResult parsed = ThemeFormat::parse(*bytes, Theme::defaults());
        if (parsed.outcome != ThemeFormat::ParseResult::Ok)
            continue; // left alone; a write to it will say so
        parsed.theme.name = e.theme.name;
        e.theme = parsed.theme;
        remember(e, *bytes, &stamp);
        reloaded.prepend(e.theme.name);
        emit themeChanged(i);
    }
    // Files others added come after the rest, in name order, as one change:
    // thousands arriving at once must not cost a list update each.
    QStringList addedNames = onDisk.keys();
    sortFileNames(addedNames);
    FolderScan added;
    for (const QString &name : std::as_const(addedNames)) {
        QString problem;
        if (std::optional<ScannedTheme> t = readLibraryFile(dir, name, &problem))
            added.themes.append(std::move(*t));
    }
    adopt(std::move(added));
    watchOwnFiles();
    if (!reloaded.isEmpty())
        emit changedOnDisk(QStringLiteral("Changed by another program and read again: %1.")
                               .arg(reloaded.join(QStringLiteral(", "))));
    if (!removed.isEmpty())
        emit changedOnDisk(QStringLiteral("Removed by another program: %1.").arg(removed.join(QStringLiteral(", "))));
}
