#pragma once

#include "fakedialogs.h"

#include "library/themelibrary.h"
#include "ui/common/pictures.h"
#include "ui/main/mainmenubar.h"
#include "ui/main/codepreview.h"
#include "ui/main/maintoolbar.h"
#include "ui/main/mainwindow.h"
#include "ui/main/themehistory.h"
#include "ui/main/themelist.h"
#include "ui/swatches/swatchpanel.h"

#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

class QLineEdit;

// The source tree's resources/.
QString resourcesFolder();

// A theme file in the writer's layout, every colour `color`.
QByteArray themeBytes(Color color = Color::rgb(1, 2, 3), const QString &font = QStringLiteral("Menlo"),
                      qint64 size = 12);
QByteArray themeBytes(const Theme &theme);

// A library folder of its own holding the given themes in that order after
// the default theme, the services the program hands its window, settings on
// a temporary INI file, and the main window with its menu bar, shown and
// active. Theme i (from 1) has every colour (i, 2i, 3i), Menlo, size 12.
class WindowFixture
{
public:
    // libraryFolder: an existing folder to hold the library instead of a
    // temporary one.
    explicit WindowFixture(const QStringList &themes = {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                         QStringLiteral("Gamma")},
                           bool show = true, const QString &libraryFolder = QString());
    ~WindowFixture();

    QTemporaryDir root;
    ThemeLibrary library;
    FakeDialogs dialogs;
    Pictures pictures{resourcesFolder()};
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;
    MainMenuBar *menus = nullptr;

    // Closes the window (as the user would), if there is one, and opens a new
    // one over the same library and settings.
    void reopen(bool show = true);
    bool showWindow();

    QString folder() const; // the library folder
    QString path(const QString &fileName) const;
    QString put(const QString &fileName, const QByteArray &bytes) const; // a full path writes there
    QByteArray read(const QString &fileName) const;
    bool has(const QString &fileName) const;
    QStringList files() const; // sorted entries of the library folder
    QMap<QString, QByteArray> snapshot() const; // every file of the library folder
    // A file outside the library.
    QString outsideFile(const QString &fileName, const QByteArray &bytes) const;

    MainWindow &w() { return *window; }
    ThemeList *list() { return window->themeList; }
    int selectedRow() { return window->themeList->selectedRow(); }
    QStringList rowTexts();
    QPoint rowCenter(int row);
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton);
    QLineEdit *nameEditor(int row);
    // Double-clicks the row and types a new name into its editor.
    QLineEdit *typeName(int row, const QString &name);
    // Types a name and presses Return; true once the editor has closed.
    bool rename(int row, const QString &name);
    int indexOf(const QString &name) const { return int(library.names().indexOf(name)); }

private:
    void openWindow(bool show);

    QString libraryFolder;
};
