#include "themelibrary.h"

#include "atomicfile.h"
#include "files.h"
#include "messages.h"
#include "themefiles.h"
#include "themenames.h"

#include "format/themeformat.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

const QString recoveredFolder = QStringLiteral(".recovered");

size_t hashOf(const QByteArray &bytes)
{
    return qHash(bytes, size_t(0x5eed));
}

} // namespace

QString describeProblems(const QList<FileProblem> &problems)
{
    if (problems.isEmpty())
        return {};
    if (problems.size() == 1)
        return problems.first().message;
    QString text = QStringLiteral("%1 theme files could not be read:\n").arg(problems.size());
    for (const FileProblem &p : problems)
        text += QStringLiteral("\n%1: %2").arg(p.file, p.message);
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
    for (int i = 0; i < count(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return -1;
}

QString ThemeLibrary::filePath(int index) const
{
    return isValidIndex(index) ? entries.at(index).file : QString();
}

QString ThemeLibrary::themeFilePath(const QString &name) const
{
    return dir + QLatin1Char('/') + name + ThemeFormat::extension;
}

QString ThemeLibrary::freeThemeFile(const QString &name, const QString &ownPath, QString *freeName) const
{
    QString candidate = name;
    QString path = themeFilePath(candidate);
    // The theme's own file may be taken over; identity, not the path's text,
    // decides, so a case-insensitive disk cannot make it look like another's.
    for (qint64 n = 1; Files::entryExists(path) && !(!ownPath.isEmpty() && Files::sameFile(path, ownPath)); ++n) {
        candidate = name + QString::number(n);
        path = themeFilePath(candidate);
    }
    *freeName = candidate;
    return path;
}

// ---- Reading -----------------------------------------------------------

void ThemeLibrary::remember(Entry &entry, const QByteArray &bytes, const Files::Stamp *seen)
{
    entry.hash = hashOf(bytes);
    // What the read saw spares looking the file up again, once per theme at start-up.
    if (seen && seen->size >= 0) {
        entry.size = seen->size;
        entry.modified = seen->modified;
        return;
    }
    const Files::Stamp stamp = Files::stampOf(entry.file);
    entry.size = stamp.size;
    entry.modified = stamp.modified;
}

int ThemeLibrary::append(const Theme &theme, const QString &file, const QByteArray &bytes, quint64 id, int row,
                         const Files::Stamp *seen)
{
    Entry e;
    e.id = id != 0 && indexOfId(id) < 0 ? id : nextId++;
    e.theme = theme;
    e.theme.readOnly = false;
    e.file = file;
    if (!file.isEmpty())
        remember(e, bytes, seen);
    // The default theme stays first.
    row = row < 0 ? count() : std::clamp(row, 1, count());
    entries.insert(row, e);
    return row;
}

Result ThemeLibrary::loadLibraryFile(const QString &fileName, int *index)
{
    // Sized exactly: every theme keeps its path, and a sum of strings would
    // keep the room its growing took (twice the memory over a large library).
    QString path;
    path.reserve(dir.size() + 1 + fileName.size());
    path += dir;
    path += QLatin1Char('/');
    path += fileName;
    const ThemeFiles::Read read = ThemeFiles::read(path);
    if (!read.theme)
        return Result::failed(read.message);
    *index = append(*read.theme, path, read.bytes, 0, -1, &read.stamp);
    return Result::done();
}

QList<FileProblem> ThemeLibrary::loadFolder(Scan scan)
{
    QList<FileProblem> problems;
    if (dir.isEmpty())
        return problems;
    const QDir folder(dir);
    // Sorted by name, as the file systems the program grew up on list folders
    // (a hash order would look random in the list). Listed without QDir's own
    // sorting, which looks up every entry on disk first.
    QStringList names;
    for (Files::Entry &entry : Files::listFiles(dir))
        names << std::move(entry.name);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    const int before = count();
    entries.reserve(before + names.size());
    for (const QString &name : std::as_const(names)) {
        if (ThemeFiles::isThemeFileName(name)) {
            int index = -1;
            const Result r = loadLibraryFile(name, &index);
            if (!r)
                problems.append({name, r.message});
        } else if (scan == Scan::SetAsideLeftovers && AtomicFile::isLeftover(name)) {
            // Set aside rather than deleted: should it hold the only copy of
            // a change, it can still be found there.
            folder.mkdir(recoveredFolder);
            if (QFile::rename(folder.filePath(name), folder.filePath(recoveredFolder + QLatin1Char('/') + name)))
                qDebug().noquote() << "Set aside an interrupted write:" << name;
        }
    }
    if (count() != before)
        emit themesReset();
    return problems;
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
    const QString name = e.theme.name;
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
    parsed.theme.name = name;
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
    if (!isValidIndex(index) || at(index).isReadOnly())
        return Result::failed(Messages::couldNotSave + QStringLiteral("the default theme cannot be changed."));
    const QString problem = newName ? ThemeNames::problem(values.name) : ThemeNames::unsafeProblem(values.name);
    if (!problem.isEmpty())
        return Result::failed(Messages::couldNotSave + problem);
    if (dir.isEmpty())
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no theme library folder."));
    const Result unchanged = checkUnchanged(index, Change::Save);
    if (!unchanged)
        return unchanged;

    Entry &e = entries[index];
    const QString oldPath = e.file;
    QString freeName;
    const QString target = freeThemeFile(values.name, oldPath, &freeName);
    const bool takesOwnFile = !oldPath.isEmpty() && Files::sameFile(target, oldPath);
    Theme stored = values;
    stored.name = freeName;
    const QByteArray bytes = ThemeFormat::write(stored);
    QString error;
    // The new file is complete on disk before the old one goes, so an
    // interrupted or failed write never loses the theme.
    if (!AtomicFile::write(target, bytes, &error))
        return Result::failed(Messages::couldNotSave + error);
    if (takesOwnFile && target != oldPath) {
        // The same file under a name that differs only in case: rename it in
        // two steps, as a case-insensitive disk would otherwise keep the old case.
        // The step's name is one start-up sets aside, should the program die here.
        const QString step = QFileInfo(oldPath).path() + QStringLiteral("/.") + QFileInfo(oldPath).fileName()
                             + QStringLiteral(".diravizi-rename");
        if (!Files::replace(oldPath, step, &error) || !Files::replace(step, target, &error)) {
            if (Files::entryExists(step))
                Files::replace(step, oldPath, &error);
            return Result::failed(Messages::couldNotSave + error);
        }
    } else if (!oldPath.isEmpty() && !takesOwnFile && Files::entryExists(oldPath)) {
        QFile old(oldPath);
        if (!old.remove()) {
            const QString reason = old.errorString();
            QFile::remove(target);
            return Result::failed(Messages::couldNotSave + reason);
        }
    }
    e.theme = stored;
    e.file = target;
    remember(e, bytes);
    emit themeChanged(index);
    return Result::done();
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
    QString freeName;
    const QString target = freeThemeFile(theme.name, QString(), &freeName);
    Theme stored = theme;
    stored.name = freeName;
    const QByteArray bytes = ThemeFormat::write(stored);
    QString error;
    if (!AtomicFile::write(target, bytes, &error))
        return Result::failed(Messages::couldNotSave + error);
    const int index = append(stored, target, bytes, id, row);
    emit themeInserted(index);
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
    copy.readOnly = false;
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
    if (!isValidIndex(index) || at(index).isReadOnly())
        return Result::failed(Messages::couldNotDelete + QStringLiteral("the default theme cannot be deleted."));
    const Result unchanged = checkUnchanged(index, Change::Delete);
    if (!unchanged)
        return unchanged;
    // Only the theme's own file goes: a theme that never had one must not
    // take another theme's file of the same name with it.
    const QString path = entries.at(index).file;
    if (!path.isEmpty() && Files::entryExists(path)) {
        QFile file(path);
        if (!file.remove())
            return Result::failed(Messages::couldNotDelete + file.errorString());
    }
    entries.removeAt(index);
    emit themeRemoved(index);
    return Result::done();
}

Result ThemeLibrary::setColor(int index, Role role, Color color)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    Theme values = at(index);
    values.setColor(role, color);
    return setValues(index, values);
}

Result ThemeLibrary::setFont(int index, const QString &font)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    Theme values = at(index);
    values.font = font;
    return setValues(index, values);
}

Result ThemeLibrary::setSize(int index, qint64 size)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    Theme values = at(index);
    values.size = size;
    return setValues(index, values);
}

Result ThemeLibrary::setValues(int index, const Theme &values)
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    Theme stored = values;
    stored.name = at(index).name;
    stored.readOnly = at(index).readOnly;
    return store(index, stored, false);
}

// ---- Files from elsewhere ------------------------------------------------

Result ThemeLibrary::importFile(const QString &path, int *added, QList<Role> *guessed)
{
    // Read once: the bytes checked are the bytes the library gets.
    const ThemeFiles::Read read = ThemeFiles::readAny(path);
    if (!read.theme)
        return Result::failed(read.message);
    const QString problem = ThemeNames::unsafeProblem(read.theme->name);
    if (!problem.isEmpty())
        return Result::failed(Messages::couldNotSave + problem);
    if (dir.isEmpty())
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no theme library folder."));
    // A file of the same name belongs to another theme and stays as it is.
    QString freeName;
    const QString target = freeThemeFile(read.theme->name, QString(), &freeName);
    QString error;
    if (!AtomicFile::write(target, read.bytes, &error))
        return Result::failed(Messages::couldNotSave + error);
    Theme theme = *read.theme;
    theme.name = freeName;
    const int index = append(theme, target, read.bytes);
    emit themeInserted(index);
    if (added)
        *added = index;
    if (guessed)
        *guessed = read.guessed;
    return Result::done();
}

std::optional<int> ThemeLibrary::ownerOf(const QString &path) const
{
    // Only a file in the library folder can be owned; telling that first
    // keeps opening thousands of files from elsewhere cheap.
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || dir.isEmpty() || QFileInfo(real).path() != QFileInfo(dir).canonicalFilePath())
        return std::nullopt;
    const QString name = QFileInfo(real).fileName();
    for (int i = 1; i < count(); ++i) {
        const QString &own = entries.at(i).file;
        // A case-insensitive disk may spell the name differently; identity decides.
        if (!own.isEmpty() && QFileInfo(own).fileName().compare(name, Qt::CaseInsensitive) == 0
            && Files::sameFile(own, real))
            return i;
    }
    return std::nullopt;
}

Result ThemeLibrary::open(const QString &path, int *index)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file of the library is that theme's file, not a second theme.
    if (const auto owner = ownerOf(absolute)) {
        if (index)
            *index = *owner;
        return Result::done();
    }
    const ThemeFiles::Read read = ThemeFiles::read(absolute);
    if (!read.theme)
        return Result::failed(read.message);
    const QFileInfo info(absolute);
    const bool inFolder = !dir.isEmpty() && info.absolutePath() == QFileInfo(dir).absoluteFilePath()
                          && ThemeFiles::isThemeFileName(info.fileName());
    const int added = append(*read.theme, inFolder ? absolute : QString(), read.bytes, 0, -1, &read.stamp);
    emit themeInserted(added);
    if (index)
        *index = added;
    return Result::done();
}

QList<FileProblem> ThemeLibrary::openFiles(const QStringList &paths, int *last)
{
    QList<FileProblem> problems;
    int shown = -1;
    // One list change for the lot: views refill once, not once per file.
    QSignalBlocker quiet(this);
    const int before = count();
    for (const QString &path : paths) {
        int index = -1;
        const Result r = open(path, &index);
        if (r)
            shown = index;
        else
            problems.append({path, r.message});
    }
    if (last)
        *last = shown;
    quiet.unblock();
    if (count() != before)
        emit themesReset();
    return problems;
}

Result ThemeLibrary::exportTheme(int index, const QString &path) const
{
    if (!isValidIndex(index))
        return Result::failed(Messages::couldNotSave + QStringLiteral("there is no such theme."));
    QString error;
    if (!AtomicFile::write(path, ThemeFormat::write(at(index)), &error))
        return Result::failed(Messages::couldNotSave + error);
    return Result::done();
}

// ---- Others' changes ---------------------------------------------------

void ThemeLibrary::setWatching(bool on)
{
    if (!on) {
        delete watcher;
        watcher = nullptr;
        return;
    }
    if (watcher || dir.isEmpty())
        return;
    watcher = new QFileSystemWatcher(this);
    watcher->addPath(dir);
    recheck = new QTimer(watcher);
    recheck->setSingleShot(true);
    // A save by another program is several events; look once they settle.
    recheck->setInterval(150);
    connect(recheck, &QTimer::timeout, this, &ThemeLibrary::checkFolder);
    connect(watcher, &QFileSystemWatcher::directoryChanged, recheck, qOverload<>(&QTimer::start));
    // The folder's own events tell of files coming and going only; a program
    // that saves in place is heard through the file.
    connect(watcher, &QFileSystemWatcher::fileChanged, recheck, qOverload<>(&QTimer::start));
    watchOwnFiles();
}

void ThemeLibrary::watchOwnFiles()
{
    // Called when the folder settled after a change (ours too): a file
    // replaced whole drops out of the watch and is taken up again here.
    if (!watcher)
        return;
    QSet<QString> owned;
    for (const Entry &e : std::as_const(entries)) {
        if (!e.file.isEmpty())
            owned.insert(e.file);
    }
    // Adding a path to the watcher costs time in the number already watched,
    // which made a start with thousands of themes take seconds. Large
    // libraries rely on the folder watch and the check before every write.
    constexpr qsizetype mostWatchedFiles = 256;
    if (owned.size() > mostWatchedFiles)
        owned.clear();
    QStringList gone, added;
    const QStringList watchedList = watcher->files();
    const QSet<QString> watched(watchedList.cbegin(), watchedList.cend());
    for (const QString &path : watchedList) {
        if (!owned.contains(path))
            gone.append(path);
    }
    for (const QString &path : std::as_const(owned)) {
        if (!watched.contains(path) && Files::isRegularFile(path))
            added.append(path);
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    if (!added.isEmpty())
        watcher->addPaths(added);
}

void ThemeLibrary::checkFolder()
{
    if (dir.isEmpty())
        return;
    QHash<QString, Files::Stamp> onDisk;
    for (const Files::Entry &entry : Files::listFiles(dir, true)) {
        if (ThemeFiles::isThemeFileName(entry.name))
            onDisk.insert(entry.name, entry.stamp);
    }
    QStringList reloaded;
    for (int i = count() - 1; i >= 1; --i) {
        Entry &e = entries[i];
        if (e.file.isEmpty())
            continue;
        const QString fileName = QFileInfo(e.file).fileName();
        const auto found = onDisk.constFind(fileName);
        if (found == onDisk.constEnd()) {
            entries.removeAt(i);
            emit themeRemoved(i);
            continue;
        }
        const Files::Stamp stamp = *found;
        onDisk.remove(fileName);
        if (stamp.size == e.size && stamp.modified == e.modified)
            continue;
        QString error;
        const auto bytes = Files::readRegular(e.file, ThemeFiles::largestThemeFile, &error);
        if (!bytes || hashOf(*bytes) == e.hash) {
            if (bytes)
                remember(e, *bytes);
            continue;
        }
        ThemeFormat::ParseResult parsed = ThemeFormat::parse(*bytes, Theme::defaults());
        if (parsed.outcome != ThemeFormat::ParseResult::Ok)
            continue; // left alone; a write to it will say so
        parsed.theme.name = e.theme.name;
        e.theme = parsed.theme;
        remember(e, *bytes);
        reloaded.prepend(e.theme.name);
        emit themeChanged(i);
    }
    QStringList added = onDisk.keys();
    std::sort(added.begin(), added.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &name : std::as_const(added)) {
        int index = -1;
        if (loadLibraryFile(name, &index))
            emit themeInserted(index);
    }
    watchOwnFiles();
    if (!reloaded.isEmpty())
        emit changedOnDisk(QStringLiteral("Changed by another program and read again: %1.")
                               .arg(reloaded.join(QStringLiteral(", "))));
}
