/*
 * Loads a named picture into an icon with its normal and, when found, its double-resolution
 * pixmap, and keeps it by name. A missing normal file gives an empty icon that is not kept.
 */
#include "pictures.h"

#include <QImageReader>
#include <QPixmap>

Pictures::Pictures(const QString &resourcesFolder)
    : images(resourcesFolder + QStringLiteral("/images/"))
{
}

QIcon Pictures::get(const QString &name)
{
    const auto found = kept.constFind(name);
    if (found != kept.constEnd())
        return *found;
    const auto load = [this](const QString &path, qreal ratio) {
        // Counts every attempt, found or not, so a first lookup opens two files.
        ++opened;
        QImage image = QImageReader(path).read();
        if (image.isNull())
            return QPixmap();
        image.setDevicePixelRatio(ratio);
        return QPixmap::fromImage(std::move(image));
    };
    const QPixmap normal = load(images + name + QStringLiteral(".png"), 1.0);
    if (normal.isNull())
        return {};
    QIcon icon;
    icon.addPixmap(normal);
    const QPixmap doubled = load(images + name + QStringLiteral("@2x.png"), 2.0);
    if (!doubled.isNull())
        icon.addPixmap(doubled);
    kept.insert(name, icon);
    return icon;
}
