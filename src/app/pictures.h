#pragma once

#include <QIcon>
#include <QString>

// The program's pictures: "<name>.png" and "<name>@2x.png" from the images
// folder beside the executable, together as one picture with a normal and a
// double-resolution form. Each is opened on first use and kept for the run;
// one that cannot be opened is not kept, so the next use tries again.
namespace Pictures {

QIcon get(const QString &name);

// How many picture files have been opened so far (for tests).
int filesOpened();

} // namespace Pictures
