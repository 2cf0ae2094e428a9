#include "libraryfixture.h"

#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/library.h"
#include "model/globalmodule.h"

#include <QDir>
#include <QFile>

LibraryFixture::LibraryFixture(bool withDefault)
{
    Themes::clear();
    GlobalModule::currentTheme = 0;
    GlobalModule::appIsUpdatingUI = false;
    QDir(root.path()).mkpath(QStringLiteral("Diravizi"));
    Library::setDataFolder(folder());
    Library::setResourcesFolder(resourcesFolder());
    if (withDefault)
        Themes::createDefault();
}

LibraryFixture::~LibraryFixture()
{
    AtomicFile::setFailureHookForTesting({});
    Themes::clear();
    Library::setDataFolder(QString());
}

QString LibraryFixture::folder() const
{
    return root.filePath(QStringLiteral("Diravizi"));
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
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray LibraryFixture::themeBytes(Color color, const QString &font, qint64 size)
{
    ThemeValues t;
    t.colors.fill(color);
    t.font = font;
    t.size = size;
    return ThemeFormat::write(t);
}

QString resourcesFolder()
{
    return QStringLiteral(DIRAVIZI_SOURCE_RESOURCES);
}
