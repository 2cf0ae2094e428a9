#pragma once

#include "model/themes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh collection and an empty temporary library folder, set up as the
// program's own; everything is undone when it goes out of scope.
class LibraryFixture
{
public:
    // withDefault: put the default theme at index 0, as start-up does.
    explicit LibraryFixture(bool withDefault = true);
    ~LibraryFixture();

    QTemporaryDir root;
    QString folder() const;                      // the library folder
    QString path(const QString &fileName) const; // a file in it

    // Writes bytes to a file of the library folder (or elsewhere, by full path).
    QString put(const QString &fileName, const QByteArray &bytes) const;
    QByteArray read(const QString &fileName) const;
    bool has(const QString &fileName) const;
    QStringList files() const; // sorted names of the folder's entries

    // A theme in the writer's layout, with every colour of the role table set
    // to `color` and the given font and size.
    static QByteArray themeBytes(Color color = Color::rgb(1, 2, 3), const QString &font = QStringLiteral("Menlo"),
                                 qint64 size = 12);
};

QString resourcesFolder(); // the source tree's resources/
