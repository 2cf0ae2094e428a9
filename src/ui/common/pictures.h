#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// The program's pictures: "<name>.png" and "<name>@2x.png" from the images
// folder shipped beside the executable, together as one picture with a normal
// and a double-resolution form. Each is opened on first use and kept; one
// that cannot be opened is not kept, so the next use tries again.
class Pictures
{
public:
    explicit Pictures(const QString &resourcesFolder);

    QIcon get(const QString &name);
    // How many picture files have been opened so far (for tests).
    int filesOpened() const { return opened; }

private:
    QString images;
    QHash<QString, QIcon> kept;
    int opened = 0;
};
