#pragma once

#include "format/themeformats.h"
#include "library/result.h"
#include "model/colourscience.h"
#include "model/readability.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class CodePreview;
class ColourEditor;
class ComparePane;
class Dialogs;
class IdeSettings;
class MainMenuBar;
class MainToolbar;
class Pictures;
class QLabel;
class QLineEdit;
class QSettings;
class QSplitter;
class ShownTheme;
class SwatchPanel;
class ThemeEditor;
class ThemeLibrary;
class ThemeList;
struct WindowActions;
enum class VariantKind;

// The program's one document window: the theme list, the swatch panel that
// edits the selected theme, and the code preview, side by side in panes the
// user can resize. The themes are the library's; the window keeps only which
// one is selected, and every change goes through the editor of themes.
// Every command acts on the theme selected when it starts (by id), and does
// nothing, saying so, if that theme has gone by the time it would act.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // settings: the program's own settings (window size and place, panes), or none.
    MainWindow(ThemeEditor &editor, Dialogs &dialogs, Pictures &pictures, QSettings *settings = nullptr,
               QWidget *parent = nullptr);
    // A name still being typed is committed while the window is whole.
    ~MainWindow() override;

    // The first size of the window's content, where the screen has room.
    static constexpr QSize firstContentSize{943, 491};

    quint64 selectedId() const;
    void selectTheme(quint64 id);

    // Commands; each acts on the selected theme.
    void createTheme();
    void duplicateTheme();
    void deleteTheme();
    void renameTheme();
    void importTheme();
    void importFiles(const QStringList &paths);
    void exportTheme(FormatId format);
    void undo();
    void redo();
    // A colour being dragged is put back and not written (the program is
    // told to end from outside).
    void dropGesture();
    // Where the IDE's own settings can be reached, the commands that write a
    // theme into them (after a backup) and restore a backup; without, absent.
    void setIdeSettings(std::function<std::unique_ptr<IdeSettings>()> open);
    // Writes the selected theme into the IDE's own settings, keeping a backup.
    void applyToIde();
    // Writes one of the backups back.
    void restoreIdeColours();
    // Theme files handed over by the system: shown and selected; other
    // editors' themes are imported.
    void openFiles(const QStringList &paths);
    // Shows the theme as seen with a colour-vision deficiency (or normally).
    void simulate(ColourScience::Vision vision);
    ColourScience::Vision simulation() const { return shownVision; }
    // The contrast every readability check and tool asks for; remembered.
    void setReadabilityTarget(const ReadabilityTarget &target);
    ReadabilityTarget readabilityTarget() const;

    // Whole-theme tools. Make Readable and the versions act at once; the
    // others open their dialog, window-modal, and act when it is accepted.
    void makeReadable();
    void makeVariant(VariantKind kind);
    void adjustColours();
    void newFromColours();
    // Comparing the shown theme with another, beside it.
    void compareWith();
    void compareWithTheme(quint64 id);
    void compareWithFile(const QString &path);
    void stopComparing();

signals:
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    ComparePane &comparePane();
    void buildComparison();
    void showComparison(bool on);
    void connectThemeTools();
    void connectActions();
    void addSimulations();
    void addTargets();
    // A target chosen in the menu; the ratio is asked for.
    void chooseTarget(const QString &key);
    void placeWindow();
    // At the first size, where the screen has room: larger, so that every
    // swatch and the whole code sample show without scrolling.
    bool growToContent = false;
    // New and Duplicate: a copy of the selected theme, its name to be typed.
    void copySelected(const QString &caption);
    void copyTheme(quint64 id, const QString &caption);
    void selectionChanged(quint64 id);
    void report(const Result &result);
    void tell(const QString &note);
    void showListMenu(const QPoint &globalPos);
    void updateUndoActions();
    void updateCommands();
    void openWebsite();
    void openHelp();
    // The selected theme, or 0 after saying why nothing can be done with it.
    quint64 themeStillThere(quint64 id, const QString &name);

    ThemeEditor &editor;
    ThemeLibrary &library;
    Dialogs &dialogs;
    QSettings *settings;
    std::unique_ptr<WindowActions> actions;
    ShownTheme *shown = nullptr;
    MainMenuBar *menus = nullptr;
    MainToolbar *toolbar = nullptr;
    QSplitter *panes = nullptr;
    QLineEdit *filterField = nullptr;
    ThemeList *themeList = nullptr;
    SwatchPanel *swatches = nullptr;
    ColourEditor *colourEditor = nullptr;
    CodePreview *preview = nullptr;
    QLabel *simulationNote = nullptr;
    ComparePane *comparison = nullptr;
    int widthBeforeComparison = 0; // when the comparison widened the window
    ColourScience::Vision shownVision = ColourScience::Vision::Normal;
    std::function<std::unique_ptr<IdeSettings>()> openIdeSettings;
    // Told during the library's round of others' changes numbered toldInCheck.
    QStringList toldThisCheck;
    quint64 toldInCheck = 0;
};
