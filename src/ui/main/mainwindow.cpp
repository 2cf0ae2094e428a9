#include "mainwindow.h"
#include "library/themenames.h"
#include "library/themefiles.h"

#include "codepreview.h"
#include "mainmenubar.h"
#include "maintoolbar.h"
#include "themehistory.h"
#include "themelist.h"

#include "format/foreigntheme.h"
#include "format/themeformat.h"
#include "ide/idesettings.h"
#include "ide/settheme.h"
#include "library/themelibrary.h"
#include "model/colourscience.h"
#include "model/readability.h"
#include "ui/common/dialogs.h"
#include "ui/common/links.h"
#include "ui/swatches/swatch.h"
#include "ui/swatches/swatchpanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>

namespace {

const QString geometryKey = QStringLiteral("mainWindow/geometry");
const QString visionKey = QStringLiteral("view/simulate");

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

MainWindow::MainWindow(ThemeLibrary &library, Dialogs &dialogs, Pictures &pictures, QSettings *settings,
                       QWidget *parent)
    : QMainWindow(parent)
    , library(library)
    , dialogs(dialogs)
    , settings(settings)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Diravizi"));
    // No menu for hiding the toolbar.
    setContextMenuPolicy(Qt::NoContextMenu);
    setUnifiedTitleAndToolBarOnMac(true);

    toolbar = new MainToolbar(pictures, this);
    addToolBar(Qt::TopToolBarArea, toolbar);
    connect(toolbar->newButton, &QAction::triggered, this, &MainWindow::createTheme);
    connect(toolbar->deleteButton, &QAction::triggered, this, &MainWindow::deleteTheme);
    connect(toolbar->importButton, &QAction::triggered, this, &MainWindow::importTheme);
    connect(toolbar->exportButton, &QAction::triggered, this, &MainWindow::exportTheme);

    history = new ThemeHistory(library, this);
    buildLayout();
    connectLibrary();
    refillList();
    selectTheme(0);

    // The first size is the smallest; a size the user chose comes back.
    ensurePolished();
    resize(minimumSizeHint());
    if (!settings || !restoreGeometry(settings->value(geometryKey).toByteArray())) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateUndoActions);
    themeList->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow()
{
    // Exit ends the program without closing the window: it goes as if closed
    // while it is whole, so what is being typed is committed and its size and
    // place are remembered. Nothing of the application may reach it after.
    if (isVisible())
        close();
    disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    themeList->commitName();
}

void MainWindow::buildLayout()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(20, 14, 20, 20);
    // Behind the whole grid, a box of the first size: the content is never
    // smaller, nor smaller than its controls need where fonts are larger.
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(firstContentSize.width() - margins.left() - margins.right(),
                                  firstContentSize.height() - margins.top() - margins.bottom(),
                                  QSizePolicy::Minimum, QSizePolicy::Minimum),
                  0, 0, 3, 3);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);

    themesHeading = heading(QStringLiteral("Themes"), content);
    swatchesHeading = heading(QStringLiteral("Preview"), content);
    previewHeading = heading(QStringLiteral("Example"), content);
    grid->addWidget(themesHeading, 0, 0);
    grid->addWidget(swatchesHeading, 0, 1);
    grid->addWidget(previewHeading, 0, 2);

    filterField = new QLineEdit(content);
    filterField->setObjectName(QStringLiteral("filterField"));
    filterField->setPlaceholderText(QStringLiteral("Filter"));
    filterField->setClearButtonEnabled(true);
    filterField->setAccessibleName(QStringLiteral("Filter themes"));
    connect(filterField, &QLineEdit::textChanged, this, &MainWindow::applyFilter);
    filterField->installEventFilter(this);
    grid->addWidget(filterField, 1, 0);

    themeList = new ThemeList(content);
    themeList->setObjectName(QStringLiteral("themeList"));
    themeList->setFixedWidth(167);
    themeList->setDropFilter(&ThemeFiles::isImportable);
    grid->addWidget(themeList, 2, 0);
    connect(themeList, &QListWidget::itemSelectionChanged, this, &MainWindow::selectionChanged);
    connect(themeList, &QAbstractItemView::doubleClicked, this, &MainWindow::renameTheme);
    connect(themeList, &ThemeList::renameRequested, this, &MainWindow::renameTheme);
    connect(themeList, &ThemeList::deleteRequested, this, &MainWindow::deleteTheme);
    connect(themeList, &ThemeList::nameCommitted, this, &MainWindow::nameCommitted);
    connect(themeList, &ThemeList::filesDropped, this, &MainWindow::importFiles);
    connect(themeList, &ThemeList::menuRequested, this, &MainWindow::showListMenu);

    swatches = new SwatchPanel(dialogs, content);
    swatches->setObjectName(QStringLiteral("swatchPanel"));
    swatches->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    grid->addWidget(swatches, 1, 1, 2, 1);
    connect(swatches, &SwatchPanel::colorChosen, this,
            [this](quint64 id, Role role, Color color) { report(history->setColor(id, role, color)); });
    connect(swatches, &SwatchPanel::fontChosen, this,
            [this](quint64 id, const QString &font) { report(history->setFont(id, font)); });
    connect(swatches, &SwatchPanel::sizeChosen, this,
            [this](quint64 id, qint64 size) { report(history->setSize(id, size)); });

    auto *previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(4);
    simulationNote = new QLabel(content);
    simulationNote->setObjectName(QStringLiteral("simulationNote"));
    simulationNote->setWordWrap(true);
    simulationNote->setStyleSheet(QStringLiteral("QLabel { background: #FFF3C4; color: #4A3B00; padding: 3px 6px; "
                                                 "border-radius: 3px; }"));
    simulationNote->hide();
    previewColumn->addWidget(simulationNote);
    preview = new CodePreview(content);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setMinimumWidth(300);
    previewColumn->addWidget(preview, 1);
    grid->addLayout(previewColumn, 1, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    connect(preview, &CodePreview::roleClicked, swatches, &SwatchPanel::highlightRole);
    connect(preview, &CodePreview::roleActivated, swatches, &SwatchPanel::pickColor);

    // A quiet mark on themes whose text colours are too faint to read.
    themeList->setMarked([this](int row) {
        return row > 0 && row < library.count() && hasFailingTextRole(checkReadability(library.at(row)));
    });

    setTabOrder(filterField, themeList);
    setTabOrder(themeList, swatches->swatch(Role::Keywords));
}

void MainWindow::connectLibrary()
{
    connect(&library, &ThemeLibrary::themeInserted, this, [this](int index) {
        const QSignalBlocker blocker(themeList);
        const int selected = selectedIndex();
        themeList->insertItem(index, library.at(index).name);
        updateRow(index);
        if (selected >= index)
            themeList->selectRow(selected + 1);
        applyFilter();
    });
    connect(&library, &ThemeLibrary::themeRemoved, this, [this](int index) {
        int selected = selectedIndex();
        {
            const QSignalBlocker blocker(themeList);
            delete themeList->takeItem(index);
            if (selected > index)
                themeList->selectRow(selected - 1);
        }
        // The shown theme went: its neighbour above is shown.
        if (selected == index)
            selectTheme(std::max(0, index - 1));
    });
    connect(&library, &ThemeLibrary::themeChanged, this, [this](int index) {
        updateRow(index);
        if (index == selectedIndex())
            showSelected();
    });
    connect(&library, &ThemeLibrary::themesReset, this, [this] {
        const quint64 shown = library.idAt(selectedIndex());
        refillList();
        selectTheme(std::max(0, library.indexOfId(shown)));
    });
    connect(&library, &ThemeLibrary::changedOnDisk, this,
            [this](const QString &message) { statusBar()->showMessage(message, 10000); });
    connect(history, &ThemeHistory::themeTouched, this, [this](quint64 id) {
        const int index = library.indexOfId(id);
        // The selected theme was shown again when the library changed it.
        if (index >= 0 && index == selectedIndex())
            themeList->scrollToItem(themeList->item(index));
        else if (index >= 0)
            selectTheme(index);
    });
    connect(history, &ThemeHistory::changed, this, &MainWindow::updateUndoActions);
}

void MainWindow::attachMenuBar(MainMenuBar *bar)
{
    menus = bar;
    setMenuBar(bar);
    connect(bar->newTheme, &QAction::triggered, this, &MainWindow::createTheme);
    connect(bar->duplicateTheme, &QAction::triggered, this, &MainWindow::duplicateTheme);
    connect(bar->importTheme, &QAction::triggered, this, &MainWindow::importTheme);
    connect(bar->exportTheme, &QAction::triggered, this, &MainWindow::exportTheme);
    connect(bar->undo, &QAction::triggered, this, &MainWindow::undo);
    connect(bar->redo, &QAction::triggered, this, &MainWindow::redo);
    connect(bar->find, &QAction::triggered, this, [this] {
        filterField->setFocus(Qt::ShortcutFocusReason);
        filterField->selectAll();
    });
    connect(bar->website, &QAction::triggered, this, &MainWindow::openWebsite);

    auto *visionGroup = new QActionGroup(bar);
    int number = 0;
    for (const ColourScience::Vision v : ColourScience::visions) {
        QAction *item = visionGroup->addAction(ColourScience::visionLabel(v));
        item->setCheckable(true);
        item->setData(QString(ColourScience::visionKey(v)));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + number++)));
        bar->simulateMenu->addAction(item);
        connect(item, &QAction::triggered, this, [this, v] { simulate(v); });
    }
    const auto remembered =
        ColourScience::visionFromKey(settings ? settings->value(visionKey).toString() : QString());
    simulate(remembered.value_or(ColourScience::Vision::Normal));
    updateUndoActions();
}

void MainWindow::simulate(ColourScience::Vision vision)
{
    shownVision = vision;
    if (settings)
        settings->setValue(visionKey, QString(ColourScience::visionKey(vision)));
    if (menus) {
        for (QAction *item : menus->simulateMenu->actions())
            item->setChecked(item->data().toString() == ColourScience::visionKey(vision));
    }
    const bool on = vision != ColourScience::Vision::Normal;
    std::function<Color(Color)> view;
    if (on)
        view = [vision](Color c) { return ColourScience::simulate(c, vision); };
    swatches->setColorView(view);
    preview->setColorView(view);
    simulationNote->setText(QStringLiteral("Simulating %1: the colours are shown as seen with it. The theme keeps its "
                                           "real colours.")
                                .arg(ColourScience::visionLabel(vision).toLower()));
    simulationNote->setVisible(on);
}

// ---- The list ------------------------------------------------------------

int MainWindow::selectedIndex() const
{
    return themeList->selectedRow();
}

void MainWindow::selectTheme(int index)
{
    if (!library.isValidIndex(index))
        return;
    if (themeList->isRowHidden(index)) {
        const QSignalBlocker blocker(filterField);
        filterField->clear();
        applyFilter();
    }
    const bool same = index == selectedIndex();
    themeList->selectRow(index);
    themeList->scrollToItem(themeList->item(index));
    if (same)
        showSelected();
}

void MainWindow::refillList()
{
    const QSignalBlocker blocker(themeList);
    // Fresh rows hold the names and are painted whole; nothing of updateRow's is left to do.
    themeList->clear();
    themeList->addItems(library.names());
    applyFilter();
}

void MainWindow::updateRow(int index)
{
    QListWidgetItem *item = themeList->item(index);
    if (!item || themeList->isEditingName())
        return;
    if (item->text() != library.at(index).name)
        item->setText(library.at(index).name);
    else
        themeList->viewport()->update(themeList->visualItemRect(item)); // its mark may have changed
}

void MainWindow::selectionChanged()
{
    if (!themeList->isEditingName())
        showSelected();
}

void MainWindow::showSelected()
{
    const int index = selectedIndex();
    if (!library.isValidIndex(index))
        return;
    const Theme &theme = library.at(index);
    toolbar->deleteButton->setEnabled(!theme.isReadOnly());
    swatches->showTheme(library.idAt(index), theme);
    preview->showTheme(theme);
}

void MainWindow::applyFilter()
{
    const QString text = filterField->text().trimmed();
    const int selected = selectedIndex();
    if (!text.isEmpty() && selectedBeforeFilter == 0)
        selectedBeforeFilter = library.idAt(selected);
    // The default theme stays first, whatever is typed.
    int firstMatch = -1;
    for (int i = 0; i < themeList->count(); ++i) {
        const bool shown = i == 0 || text.isEmpty() || themeList->item(i)->text().contains(text, Qt::CaseInsensitive);
        // setRowHidden lays the list out again even when the state stays.
        if (themeList->isRowHidden(i) == shown)
            themeList->setRowHidden(i, !shown);
        if (shown && i > 0 && firstMatch < 0)
            firstMatch = i;
    }
    if (text.isEmpty()) {
        // Back to the whole list and the theme selected before.
        const int before = library.indexOfId(selectedBeforeFilter);
        selectedBeforeFilter = 0;
        if (before >= 0 && before != selected)
            themeList->selectRow(before);
    } else if (selected >= 0 && themeList->isRowHidden(selected)) {
        themeList->selectRow(firstMatch >= 0 ? firstMatch : 0);
    }
    if (selectedIndex() >= 0)
        themeList->scrollToItem(themeList->item(selectedIndex()));
}

void MainWindow::showListMenu(int row, const QPoint &globalPos)
{
    if (row <= 0)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Delete"), this, &MainWindow::deleteTheme);
    menu.addAction(QStringLiteral("Duplicate"), this, &MainWindow::duplicateTheme);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Export"), this, &MainWindow::exportTheme);
    menu.exec(globalPos);
}

// ---- Commands ------------------------------------------------------------

void MainWindow::report(const Result &result)
{
    if (result)
        return;
    // What is shown follows what is stored again.
    showSelected();
    dialogs.message(result.message);
}

void MainWindow::renameTheme()
{
    const int selected = selectedIndex();
    if (selected > 0 && !library.at(selected).isReadOnly())
        themeList->editName(selected);
}

void MainWindow::nameCommitted(int row, const QString &typed)
{
    if (!library.isValidIndex(row))
        return;
    const QString stored = library.at(row).name;
    QListWidgetItem *item = themeList->item(row);
    if (typed == stored)
        return;
    const QString problem = ThemeNames::problem(typed);
    if (!problem.isEmpty()) {
        item->setText(stored);
        dialogs.message(problem);
        return;
    }
    // May number the name when it is taken; the row shows what was stored.
    const Result r = history->rename(library.idAt(row), typed);
    item->setText(library.at(row).name);
    if (!r)
        dialogs.message(r.message);
}

void MainWindow::createTheme()
{
    copySelected(QStringLiteral("New Theme"));
}

void MainWindow::duplicateTheme()
{
    themeList->commitName(); // the caption names the theme as stored
    const int base = selectedIndex();
    if (library.isValidIndex(base))
        copySelected(QStringLiteral("Duplicate %1").arg(library.at(base).name));
}

void MainWindow::copySelected(const QString &caption)
{
    themeList->commitName();
    const int base = selectedIndex();
    if (!library.isValidIndex(base))
        return;
    int added = -1;
    const Result r = library.duplicate(base, &added);
    if (!r) {
        dialogs.message(r.message);
        return;
    }
    history->added(library.idAt(added), caption);
    selectTheme(added);
    themeList->editName(added);
}

void MainWindow::deleteTheme()
{
    themeList->commitName();
    const int selected = selectedIndex();
    if (selected <= 0 || library.at(selected).isReadOnly())
        return;
    const bool confirmed = dialogs.confirm(
        {QStringLiteral("Delete Theme"), QStringLiteral("Cancel"),
         QStringLiteral("Are you sure you want to delete ") + library.at(selected).name + QLatin1Char('?'),
         QStringLiteral("This theme will be deleted immediately. You can take it back with Undo while Diravizi is "
                        "open.")});
    if (!confirmed)
        return;
    // A file that cannot be removed keeps its theme; that row stays selected.
    const Result r = history->remove(library.idAt(selected));
    if (!r)
        dialogs.message(r.message);
}

void MainWindow::importTheme()
{
    themeList->commitName();
    const QStringList paths =
        dialogs.openFiles(QStringLiteral("All theme files (*.xojo_theme *.json *.tmTheme *.yaml *.yml *.theme);;"
                                         "Xojo themes (*.xojo_theme);;")
                          + foreignFormatFilter());
    if (!paths.isEmpty())
        importFiles(paths);
}

void MainWindow::importFiles(const QStringList &paths)
{
    themeList->commitName();
    QList<FileProblem> problems;
    QStringList guesses;
    int lastAdded = -1;
    for (const QString &path : paths) {
        int added = -1;
        QList<Role> guessed;
        const Result r = library.importFile(path, &added, &guessed);
        if (!r) {
            problems.append({QFileInfo(path).fileName(), r.message});
            continue;
        }
        const QString name = library.at(added).name;
        history->added(library.idAt(added), QStringLiteral("Import %1").arg(name));
        lastAdded = added;
        // A converted theme says what it had to make up, once.
        if (!guessed.isEmpty()) {
            QStringList labels;
            for (const Role role : guessed)
                labels << roleInfo(role).label;
            guesses << (guessed.size() == 1 ? QStringLiteral("Imported %1: 1 colour was guessed: %2").arg(name, labels.first())
                                            : QStringLiteral("Imported %1: %2 colours were guessed: %3")
                                                  .arg(name)
                                                  .arg(guessed.size())
                                                  .arg(labels.join(QStringLiteral(", "))));
        }
    }
    // One message for the lot; with nothing to tell, the name can be typed at once.
    QStringList told = guesses;
    if (!problems.isEmpty())
        told << describeProblems(problems);
    if (lastAdded >= 0) {
        selectTheme(lastAdded);
        if (told.isEmpty())
            themeList->editName(lastAdded);
    }
    if (!told.isEmpty())
        dialogs.message(told.join(QStringLiteral("\n\n")));
}

void MainWindow::exportTheme()
{
    themeList->commitName();
    const int selected = selectedIndex();
    if (!library.isValidIndex(selected))
        return;
    const QString path = dialogs.saveFile(library.at(selected).name + ThemeFormat::extension);
    if (path.isEmpty())
        return;
    const Result r = library.exportTheme(selected, QFileInfo(path).absoluteFilePath());
    if (!r)
        dialogs.message(r.message);
}

void MainWindow::undo()
{
    if (MainMenuBar::focusedTextCanUndo()) {
        MainMenuBar::undoFocusedText();
        return;
    }
    themeList->commitName();
    const Result r = history->undo();
    if (!r)
        dialogs.message(r.message);
}

void MainWindow::redo()
{
    if (MainMenuBar::focusedTextCanRedo()) {
        MainMenuBar::redoFocusedText();
        return;
    }
    themeList->commitName();
    const Result r = history->redo();
    if (!r)
        dialogs.message(r.message);
}

void MainWindow::updateUndoActions()
{
    if (!menus)
        return;
    const bool textUndo = MainMenuBar::focusedTextCanUndo();
    const bool textRedo = MainMenuBar::focusedTextCanRedo();
    menus->undo->setText(!textUndo && history->canUndo() ? QStringLiteral("&Undo ") + history->undoText()
                                                         : QStringLiteral("&Undo"));
    menus->redo->setText(!textRedo && history->canRedo() ? QStringLiteral("&Redo ") + history->redoText()
                                                         : QStringLiteral("&Redo"));
    menus->undo->setEnabled(textUndo || history->canUndo());
    menus->redo->setEnabled(textRedo || history->canRedo());
}

void MainWindow::sendTheme()
{
    const std::unique_ptr<IdeSettings> ide = IdeSettings::system();
    sendTheme(*ide);
}

void MainWindow::sendTheme(IdeSettings &ide)
{
    const int selected = selectedIndex();
    if (!library.isValidIndex(selected))
        return;
    const QString problem = IdeBridge::applyTheme(library.at(selected), ide);
    if (!problem.isEmpty())
        dialogs.message(problem);
}

void MainWindow::openFiles(const QStringList &paths)
{
    themeList->commitName();
    int last = -1;
    const QList<FileProblem> problems = library.openFiles(paths, &last);
    if (last >= 0)
        selectTheme(last);
    if (!problems.isEmpty())
        dialogs.message(describeProblems(problems));
}

void MainWindow::openWebsite()
{
    dialogs.openUrl(QUrl(QString(Links::website)));
}

// ---- Window --------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent *event)
{
    themeList->commitName();
    if (settings)
        settings->setValue(geometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // A text field with no typing of its own to take back lets Undo and
        // Redo reach the history.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool isUndo = key->matches(QKeySequence::Undo);
        const bool isRedo = key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)
                            || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        if ((isUndo && !MainMenuBar::focusedTextCanUndo()) || (isRedo && !MainMenuBar::focusedTextCanRedo())) {
            // An editable combo box's field is asked through the box.
            QObject *field = watched;
            if (auto *combo = qobject_cast<QComboBox *>(watched))
                field = combo->lineEdit();
            if (qobject_cast<QLineEdit *>(field) && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->window() == this) {
                event->ignore();
                return true;
            }
        }
    }
    if (watched == filterField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape && !filterField->text().isEmpty()) {
            filterField->clear();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            themeList->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
