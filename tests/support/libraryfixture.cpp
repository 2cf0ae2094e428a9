/*
 * Gives each test its own library folder, a temporary root/Diravizi unless a folder is passed in,
 * with a ThemeLibrary opened on it. Files are written and read there by name or by full path.
 * load() writes a theme file and opens it into the library, while theme() and themeBytes() build
 * themes with one colour in every role. setColor, setFont and setSize read a row's values, change
 * one and write them all back through setValues.
 */
#include "libraryfixture.h"

#include "format/themeformat.h"
#include "library/atomicfile.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {
// Falls back to making Diravizi under the temporary root; an invalid root or a failed mkpath stops
// the whole run, since no test can go on without a folder.
QString libraryFolderIn(const QTemporaryDir &root, const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("Diravizi")))
        qFatal("cannot make a temporary library folder");
    return root.filePath(QStringLiteral("Diravizi"));
}
} // namespace

// Members are built in declaration order, so root exists before library asks libraryFolderIn for a
// folder inside it; library must stay declared after root.
LibraryFixture::LibraryFixture(const QString &libraryFolder)
    : givenFolder(libraryFolder)
    , library(libraryFolderIn(root, libraryFolder))
{
}

LibraryFixture::~LibraryFixture()
{
    // Installing an empty hook clears whatever failure hook a test set, so later fixtures write
    // files normally.
    AtomicFile::setFailureHookForTesting({});
}

QString LibraryFixture::folder() const
{
    // Must name the same folder libraryFolderIn chose for the library.
    return givenFolder.isEmpty() ? root.filePath(QStringLiteral("Diravizi")) : givenFolder;
}

QString LibraryFixture::path(const QString &fileName) const
{
    return folder() + QLatin1Char('/') + fileName;
}

QString LibraryFixture::put(const QString &fileName, const QByteArray &bytes) const
{
    const QString target = QDir::isAbsolutePath(fileName) ? fileName : path(fileName);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(target));
    return target;
}

QByteArray LibraryFixture::read(const QString &fileName) const
{
    // A file that cannot be opened reads as an empty array, the same as an empty file does.
    QFile file(QDir::isAbsolutePath(fileName) ? fileName : path(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool LibraryFixture::has(const QString &fileName) const
{
    return QFile::exists(path(fileName));
}

QStringList LibraryFixture::files() const
{
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

int LibraryFixture::load(const QString &name, Color color)
{
    // Stops the run when opening fails or when the row has no file path, that is when the file was
    // not taken in as the library's own.
    const QString file = put(name + ThemeFormat::extension, themeBytes(color));
    int index = -1;
    const Result r = library.open(file, &index);
    if (!r || library.filePath(index).isEmpty())
        qFatal("cannot load test theme %s: %s", qPrintable(file), qPrintable(r.message));
    return index;
}

Theme LibraryFixture::theme(const QString &name, Color color, const QString &font, qint64 size)
{
    Theme t;
    t.name = name;
    t.colors.fill(color);
    t.font = font;
    t.size = size;
    return t;
}

QByteArray LibraryFixture::themeBytes(Color color, const QString &font, qint64 size)
{
    return ThemeFormat::write(theme(QString(), color, font, size));
}

QString resourcesFolder()
{
    return QStringLiteral(DIRAVIZI_SOURCE_RESOURCES);
}

namespace {
Result changeValues(ThemeLibrary &library, int index, const std::function<void(Theme &)> &change)
{
    // An invalid index starts from a default theme, leaving setValues to decide what to report for
    // it.
    Theme values = library.isValidIndex(index) ? library.at(index) : Theme();
    change(values);
    return library.setValues(index, values);
}
} // namespace

Result setColor(ThemeLibrary &library, int index, Role role, Color color)
{
    return changeValues(library, index, [&](Theme &t) { t.setColor(role, color); });
}

Result setFont(ThemeLibrary &library, int index, const QString &font)
{
    return changeValues(library, index, [&](Theme &t) { t.font = font; });
}

Result setSize(ThemeLibrary &library, int index, qint64 size)
{
    return changeValues(library, index, [&](Theme &t) { t.size = size; });
}
