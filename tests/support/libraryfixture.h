#pragma once

#include "library/themelibrary.h"
#include "model/theme.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An empty temporary library folder and a ThemeLibrary on it, holding the
// default theme alone until the test reads something. Nothing global: the
// failure hook a test installs is taken away when the fixture goes.
class LibraryFixture
{
public:
    // libraryFolder: an existing folder to hold the library instead of a
    // temporary one.
    explicit LibraryFixture(const QString &libraryFolder = QString());
    ~LibraryFixture();

    QTemporaryDir root;
    QString folder() const;                      // the library folder, root/Diravizi unless given
    QString path(const QString &fileName) const; // a file in it

    // Writes bytes to a file of the library folder (or elsewhere, by full path).
    QString put(const QString &fileName, const QByteArray &bytes) const;
    QByteArray read(const QString &fileName) const;
    bool has(const QString &fileName) const;
    QStringList files() const; // sorted names of the folder's entries, hidden ones and folders too

    // Puts "<name>.xojo_theme" into the folder and reads it in as the
    // library's own file; returns its row.
    int load(const QString &name, Color color = Color::rgb(1, 2, 3));

    // A theme in the writer's layout, with every colour of the role table set
    // to `color` and the given font and size.
    static QByteArray themeBytes(Color color = Color::rgb(1, 2, 3), const QString &font = QStringLiteral("Menlo"),
                                 qint64 size = 12);
    // The theme themeBytes() writes, under a name.
    static Theme theme(const QString &name, Color color = Color::rgb(1, 2, 3),
                       const QString &font = QStringLiteral("Menlo"), qint64 size = 12);

private:
    QString givenFolder;

public:
    ThemeLibrary library;
};

QString resourcesFolder(); // the source tree's resources/

// One value of a theme changed through the library's one change of values.
Result setColor(ThemeLibrary &library, int index, Role role, Color color);
Result setFont(ThemeLibrary &library, int index, const QString &font);
Result setSize(ThemeLibrary &library, int index, qint64 size);
