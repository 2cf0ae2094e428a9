#pragma once

#include "library/result.h"
#include "model/colourscience.h"
#include "model/theme.h"

#include <QMainWindow>

class CodePreview;
class Dialogs;
class IdeSettings;
class MainMenuBar;
class MainToolbar;
class Pictures;
class QLabel;
class QLineEdit;
class QSettings;
class SwatchPanel;
class ThemeHistory;
class ThemeLibrary;
class ThemeList;

// The program's one document window: the theme list, the swatch panel that
// edits the selected theme, and the code preview. The themes are the
// library's; the window keeps only which one is selected, and makes every
// change through the history so that it can be undone.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // settings: the program's own settings (window size and place), or none.
    MainWindow(ThemeLibrary &library, Dialogs &dialogs, Pictures &pictures, QSettings *settings = nullptr,
               QWidget *parent = nullptr);
    // A name still being typed is committed while the window is whole.
    ~MainWindow() override;

    // The first size, which is also the smallest, of the window's content.
    static constexpr QSize firstContentSize{943, 491};

    MainToolbar *toolbar = nullptr;
    QLabel *themesHeading = nullptr;
    QLabel *swatchesHeading = nullptr;
    QLabel *previewHeading = nullptr;
    QLineEdit *filterField = nullptr;
    ThemeList *themeList = nullptr;
    SwatchPanel *swatches = nullptr;
    CodePreview *preview = nullptr;
    QLabel *simulationNote = nullptr;
    ThemeHistory *history = nullptr;

    // Connects the menu bar's items to the window's commands.
    void attachMenuBar(MainMenuBar *bar);

    int selectedIndex() const;
    void selectTheme(int index);

    // Commands; each acts on the selected theme.
    void createTheme();
    void duplicateTheme();
    void deleteTheme();
    void renameTheme();
    void importTheme();
    void importFiles(const QStringList &paths);
    void exportTheme();
    void undo();
    void redo();
    // Writes the selected theme into the IDE's own settings.
    void sendTheme();
    void sendTheme(IdeSettings &settings);
    // Theme files handed over by the system: shown and selected.
    void openFiles(const QStringList &paths);
    // Shows the theme as seen with a colour-vision deficiency (or normally).
    void simulate(ColourScience::Vision vision);
    ColourScience::Vision simulation() const { return shownVision; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    // New and Duplicate: a copy of the selected theme, its name to be typed.
    void copySelected(const QString &caption);
    void connectLibrary();
    void refillList();
    void updateRow(int index);
    void selectionChanged();
    void showSelected();
    void nameCommitted(int row, const QString &typed);
    void report(const Result &result);
    void applyFilter();
    void showListMenu(int row, const QPoint &globalPos);
    void updateUndoActions();
    void openWebsite();

    ThemeLibrary &library;
    Dialogs &dialogs;
    QSettings *settings;
    MainMenuBar *menus = nullptr;
    // The theme selected before a filter hid it, to come back to.
    quint64 selectedBeforeFilter = 0;
    ColourScience::Vision shownVision = ColourScience::Vision::Normal;
};
