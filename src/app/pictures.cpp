/*
 * Serves named pictures as QIcons, caching each in the file-level hash after it is first loaded.
 * get() looks in the cache, else loads the normal and the @2x file and adds both to one icon;
 * filesOpened() counts every load attempt, including ones that fail.
 */
#include "pictures.h"

#include "library/library.h"

#include <QHash>
#include <QImageReader>
#include <QPixmap>

namespace Pictures {

namespace {
QHash<QString, QIcon> kept;
int opened = 0;

QPixmap load(const QString &path, qreal ratio)
{
    // Counted before reading, so files that fail to decode are counted too.
    ++opened;
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}
} // namespace

QIcon get(const QString &name)
{
    const auto found = kept.constFind(name);
    if (found != kept.constEnd())
        return *found;
    const QString base = Library::resourcesFolder() + QStringLiteral("/images/") + name;
    const QPixmap normal = load(base + QStringLiteral(".png"), 1.0);
    // No normal-size file means nothing is cached, so a later call tries the files again.
    if (normal.isNull())
        return {};
    QIcon icon;
    icon.addPixmap(normal);
    const QPixmap doubled = load(base + QStringLiteral("@2x.png"), 2.0);
    if (!doubled.isNull())
        icon.addPixmap(doubled);
    kept.insert(name, icon);
    return icon;
}

int filesOpened()
{
    return opened;
}

} // namespace Pictures
