#pragma once

#include <QMainWindow>
#include <QTextCursor>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPainter;
class QStyledItemDelegate;
class QTextEdit;
class MainToolbar;
class SwatchesContainer;

// The program's one document window: the theme list, the swatch panel that
// edits the current theme, and the code preview. It keeps no theme data: all
// it shows comes from the Themes arrays and GlobalModule.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    // A name still being typed is committed while the window is whole.
    ~MainWindow() override;

    MainToolbar *tolMain = nullptr;
    QLabel *sblThemes = nullptr;
    QLabel *sblPreview = nullptr;
    QLabel *sblExample = nullptr;
    QListWidget *lstThemes = nullptr;
    SwatchesContainer *conSwatches = nullptr;
    QTextEdit *txtExample = nullptr;

    // Commands; each acts on the list's selected row.
    void createTheme();
    void deleteTheme();
    void importTheme();
    void exportTheme();
    // Writes the selected theme into the IDE's own settings.
    void sendTheme();

    // Refills the list from Themes::names; selects nothing.
    void updateNames();
    // Shows the current theme on the code sample.
    void updateExample();

    // Connects the menu bar's items (found by object name) to the commands.
    void AddMenuHandlers(QMenuBar *bar);

    // Event handlers.
    void Event_Open();
    void lstThemes_Open();
    void lstThemes_Change();
    void lstThemes_DoubleClick();
    void lstThemes_CellAction(int row, int column);
    void lstThemes_CellLostFocus(int row, int column);
    bool lstThemes_KeyDown(int key);
    bool lstThemes_CellBackgroundPaint(QPainter *g, const QRect &cell, int row, int column);
    bool lstThemes_ConstructContextualMenu(QMenu *base, int x, int y);
    bool lstThemes_ContextualMenuAction(QAction *hitItem);
    void lstThemes_DropObject(const QStringList &paths);
    void tolMain_Action(QAction *item);

public slots:
    // A theme was appended from outside (a file handed over by the system).
    void themeAdded(qint64 index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 selectedIndex() const;
    void selectRow(qint64 row);
    void runSelectionSteps();
    // Refills the list and selects `row`, running the selection steps.
    void showSelected(qint64 row);
    void openNameEditor(qint64 row);
    void closeNameEditor();
    void rename(qint64 row, const QString &typed);
    bool importFile(const QString &path);
    void importFiles(const QStringList &paths);
    void showListMenu(const QPoint &pos);
    void openWebsite();

    QStyledItemDelegate *listDelegate = nullptr;
    // The row whose name editor is open, and whether its text was committed.
    qint64 editingRow = -1;
    bool editCommitted = false;
    // The preview's selection, kept aside while the preview has no focus.
    QTextCursor hiddenSelection;
};
