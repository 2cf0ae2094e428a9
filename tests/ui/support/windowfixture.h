#pragma once

#include "fakedialogs.h"
#include "libraryfixture.h"

#include "editing/showntheme.h"
#include "editing/themeeditor.h"
#include "library/themelibrary.h"
#include "ui/common/pictures.h"
#include "ui/main/codepreview.h"
#include "ui/main/mainwindow.h"
#include "ui/main/themelist.h"
#include "ui/swatches/swatchpanel.h"

#include <QAction>
#include <QMap>
#include <QSettings>
#include <memory>

class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;
class QToolBar;

// A theme file in the writer's layout, every colour `color`.
inline QByteArray themeBytes(Color color = Color::rgb(1, 2, 3), const QString &font = QStringLiteral("Menlo"),
                             qint64 size = 12)
{
    return LibraryFixture::themeBytes(color, font, size);
}
QByteArray themeBytes(const Theme &theme);

// A library folder of its own holding the given themes in that order after
// the default theme, the services the program hands its window (the editor
// of themes, scripted dialogs, pictures, settings on a temporary INI file),
// and the main window, shown and active. Theme i (from 1) has every colour
// (i, 2i, 3i), Menlo, size 12. The window's parts are found by their names,
// as a user finds them by their captions.
class WindowFixture : public LibraryFixture
{
public:
    explicit WindowFixture(const QStringList &themes = {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                        QStringLiteral("Gamma")},
                           bool show = true, const QString &libraryFolder = QString());
    ~WindowFixture();

    ThemeEditor editor{library};
    FakeDialogs dialogs;
    Pictures pictures{resourcesFolder()};
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;

    // Closes the window (as the user would), if there is one, and opens a new
    // one over the same library and settings.
    void reopen(bool show = true);
    bool showWindow();

    QMap<QString, QByteArray> snapshot() const; // every file of the library folder
    // A file outside the library.
    QString outsideFile(const QString &fileName, const QByteArray &bytes) const;

    MainWindow &w() { return *window; }
    template <class T>
    T *find(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("the window has no %s", name);
        return found;
    }
    QAction *action(const char *name) const { return find<QAction>(name); }
    ThemeList *list() const { return find<ThemeList>("themeList"); }
    SwatchPanel *swatches() const { return find<SwatchPanel>("swatchPanel"); }
    CodePreview *preview() const { return find<CodePreview>("preview"); }
    QLineEdit *filterField() const;
    QLabel *simulationNote() const;
    QToolBar *toolbar() const;
    QMenuBar *menuBar() const;
    QStatusBar *statusBar() const;

    // The theme the swatches and the preview show.
    quint64 shownId() const { return window->findChild<ShownTheme *>()->id(); }
    const Theme &shownTheme() const { return window->findChild<ShownTheme *>()->theme(); }

    // Rows are library rows: row i is library.at(i), whatever the filter shows.
    int selectedRow() const { return library.indexOfId(window->selectedId()); }
    void selectRow(int row) { window->selectTheme(library.idAt(row)); }
    QStringList rowTexts() const; // the names the list shows, in order
    QPoint rowCenter(int row);
    // A point of the preview's viewport inside the character at a text
    // position (a character's left edge may hit the one before it).
    QPoint previewPointAt(int position) const;
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton);
    QLineEdit *nameEditor(int row = -1); // the open name editor (-1: on whichever row)
    // Double-clicks the row and types a new name into its editor.
    QLineEdit *typeName(int row, const QString &name);
    // Types a name and presses Return; true once the editor has closed.
    bool rename(int row, const QString &name);
    int indexOf(const QString &name) const { return int(library.names().indexOf(name)); }

private:
    void openWindow(bool show);
};
