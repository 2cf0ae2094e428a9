#include "mainwindow.h"

#include "codesample.h"
#include "app/qtcolor.h"
#include "maintoolbar.h"

#include "library/atomicfile.h"
#include "library/library.h"
#include "model/dialogs.h"
#include "model/globalmodule.h"
#include "model/links.h"
#include "model/messages.h"
#include "model/themes.h"
#include "ide/settheme.h"
#include "ui/swatches/swatchescontainer.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace {

constexpr int rowHeight = 24;
constexpr QColor defaultRowColor(230, 230, 230);
// Sizes the preview will draw; a theme file may ask for anything.
constexpr qint64 smallestPointSize = 1;
constexpr qint64 largestPointSize = 400;

QFont sectionFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(11);
    return font;
}

// Set while the program itself refills or reselects the list, so that the
// list's selection handler leaves those changes alone.
class UpdatingUI
{
public:
    UpdatingUI() { GlobalModule::appIsUpdatingUI = true; }
    ~UpdatingUI() { GlobalModule::appIsUpdatingUI = false; }
    UpdatingUI(const UpdatingUI &) = delete;
    UpdatingUI &operator=(const UpdatingUI &) = delete;
};

// The theme list keeps its one selected row: clicks on empty space, a
// control-click on the selected row and right-clicks do not change it.
class ThemeList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        if (!event)
            return QListWidget::selectionCommand(index, event);
        if (!index.isValid())
            return QItemSelectionModel::NoUpdate;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<const QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton || (mouse->buttons() & Qt::RightButton))
                return QItemSelectionModel::NoUpdate;
            break;
        }
        default:
            break;
        }
        const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
        if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
            return QItemSelectionModel::NoUpdate;
        return flags;
    }
};

// Rows of the theme list: fixed height, no focus ring, the window's own
// background painting, and the name editor's commits reported to the window.
class ThemeListDelegate : public QStyledItemDelegate
{
public:
    explicit ThemeListDelegate(MainWindow *window)
        : QStyledItemDelegate(window)
        , window(window)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        window->lstThemes_CellBackgroundPaint(painter, option.rect, index.row(), index.column());
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeight);
        return size;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        window->lstThemes_CellAction(index.row(), index.column());
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Tab ends the edit like Return; it must not walk on to the next row.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                if (auto *editor = qobject_cast<QWidget *>(object)) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    MainWindow *window;
};

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(sectionFont());
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QFont codeFont(const QString &name, qint64 size)
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont font;
    if (name.compare(FontRole::systemFont, Qt::CaseInsensitive) == 0) {
        font = general;
    } else if (name.compare(FontRole::smallSystemFont, Qt::CaseInsensitive) == 0) {
        font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    } else {
        font = QFont(name);
        // Themes name code fonts of other systems (Menlo, Consolas); where one
        // is missing, the stand-in should still be a monospaced font.
        font.setStyleHint(QFont::TypeWriter);
        if (general.pointSizeF() > 0)
            font.setPointSizeF(general.pointSizeF());
    }
    // 0 keeps the platform's size for that font.
    if (size != 0)
        font.setPointSizeF(qreal(qBound(smallestPointSize, size, largestPointSize)));
    return font;
}

QStringList themeFilesOf(const QStringList &paths)
{
    QStringList themeFiles;
    for (const QString &path : paths) {
        if (Library::isThemeFileName(QFileInfo(path).fileName()))
            themeFiles.append(path);
    }
    return themeFiles;
}

QStringList localPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QAction *findMenuItem(const QList<QAction *> &items, const QString &name)
{
    for (QAction *item : items) {
        if (item->objectName() == name)
            return item;
        if (auto *menu = item->menu<QMenu *>()) {
            if (QAction *found = findMenuItem(menu->actions(), name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Diravizi"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // No menu for hiding the toolbar.
    setContextMenuPolicy(Qt::NoContextMenu);
    setUnifiedTitleAndToolBarOnMac(true);

    tolMain = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, tolMain);
    connect(tolMain, &QToolBar::actionTriggered, this, &MainWindow::tolMain_Action);

    auto *content = new QWidget(this);
    content->setFixedSize(943, 491);
    setCentralWidget(content);

    sblThemes = addLabel(content, "sblThemes", QStringLiteral("Themes"), QRect(20, 18, 100, 18));
    sblPreview = addLabel(content, "sblPreview", QStringLiteral("Preview"), QRect(199, 18, 212, 18));
    sblExample = addLabel(content, "sblExample", QStringLiteral("Example"), QRect(441, 18, 100, 18));

    lstThemes = new ThemeList(content);
    lstThemes->setObjectName(QStringLiteral("lstThemes"));
    lstThemes->setGeometry(20, 37, 167, 434);
    lstThemes->setFont(sectionFont());
    lstThemes->setFrameShape(QFrame::StyledPanel);
    lstThemes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstThemes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstThemes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstThemes->setDragEnabled(false);
    lstThemes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstThemes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstThemes->setAttribute(Qt::WA_MacShowFocusRect, false);
    lstThemes->setUniformItemSizes(true);
    lstThemes->setContextMenuPolicy(Qt::CustomContextMenu);
    listDelegate = new ThemeListDelegate(this);
    lstThemes->setItemDelegate(listDelegate);
    // After the view's own connection, so the editor is gone when this runs.
    connect(listDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this] { lstThemes_CellLostFocus(int(editingRow), 0); });
    connect(lstThemes, &QListWidget::itemSelectionChanged, this, &MainWindow::lstThemes_Change);
    connect(lstThemes, &QAbstractItemView::doubleClicked, this, [this] { lstThemes_DoubleClick(); });
    connect(lstThemes, &QWidget::customContextMenuRequested, this, &MainWindow::showListMenu);
    lstThemes->installEventFilter(this);

    conSwatches = new SwatchesContainer([this] { updateExample(); }, content);
    conSwatches->setObjectName(QStringLiteral("conSwatches"));
    conSwatches->move(199, 37);

    txtExample = new QTextEdit(content);
    txtExample->setObjectName(QStringLiteral("txtExample"));
    txtExample->setGeometry(441, 37, 482, 434);
    txtExample->setReadOnly(true);
    txtExample->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Every preview refresh restyles the text; an undo history would only grow.
    txtExample->setUndoRedoEnabled(false);
    txtExample->setAcceptRichText(false);
    txtExample->setLineWrapMode(QTextEdit::WidgetWidth);
    txtExample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtExample->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtExample->setTabChangesFocus(true);
    txtExample->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QPalette examplePalette = txtExample->palette();
    examplePalette.setColor(QPalette::Base, Qt::white);
    examplePalette.setColor(QPalette::Text, Qt::black);
    txtExample->setPalette(examplePalette);
    txtExample->setPlainText(CodeSample::text.toString());
    txtExample->installEventFilter(this);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    lstThemes_Open();
    Event_Open();
}

void MainWindow::Event_Open()
{
    updateNames();
    selectRow(0);
}

void MainWindow::lstThemes_Open()
{
    lstThemes->setAcceptDrops(true);
    lstThemes->viewport()->setAcceptDrops(true);
    lstThemes->viewport()->installEventFilter(this);
}

// ---- Selection ---------------------------------------------------------

qint64 MainWindow::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = lstThemes->selectedItems();
    return selected.isEmpty() ? -1 : lstThemes->row(selected.first());
}

void MainWindow::selectRow(qint64 row)
{
    lstThemes->setCurrentRow(int(row), QItemSelectionModel::ClearAndSelect);
}

void MainWindow::lstThemes_Change()
{
    if (GlobalModule::appIsUpdatingUI)
        return;
    runSelectionSteps();
}

void MainWindow::runSelectionSteps()
{
    const qint64 selected = selectedIndex();
    const QListWidgetItem *item = lstThemes->item(int(selected));
    Themes::oldThemeName = item ? item->text() : QString();
    tolMain->DeleteButton->setEnabled(selected > 0);
    GlobalModule::currentTheme = selected;
    conSwatches->update();
    updateExample();
}

void MainWindow::showSelected(qint64 row)
{
    updateNames();
    selectRow(row);
    runSelectionSteps();
}

void MainWindow::updateNames()
{
    // Clearing drops any open name editor without a close signal.
    editingRow = -1;
    editCommitted = false;
    lstThemes->clear();
    lstThemes->addItems(Themes::names);
}

// ---- Renaming ----------------------------------------------------------

void MainWindow::lstThemes_DoubleClick()
{
    const qint64 selected = selectedIndex();
    if (selected > 0)
        openNameEditor(selected);
}

void MainWindow::openNameEditor(qint64 row)
{
    QListWidgetItem *item = lstThemes->item(int(row));
    if (!item)
        return;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editingRow = row;
    editCommitted = false;
    lstThemes->editItem(item);
}

void MainWindow::lstThemes_CellAction(int row, int)
{
    if (row == editingRow)
        editCommitted = true;
}

void MainWindow::lstThemes_CellLostFocus(int row, int)
{
    const bool committed = editCommitted && row == editingRow;
    editingRow = -1;
    editCommitted = false;
    QListWidgetItem *item = lstThemes->item(row);
    if (!item)
        return;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // A close without a commit (Escape) leaves the name as it was.
    if (committed)
        rename(row, item->text());
}

void MainWindow::rename(qint64 row, const QString &typed)
{
    if (row <= 0 || !Themes::isValidIndex(row) || typed == Themes::names.at(row))
        return;
    const QString problem = Library::nameProblem(typed);
    if (!problem.isEmpty()) {
        lstThemes->item(int(row))->setText(Themes::names.at(row));
        Dialogs::instance().message(problem);
        return;
    }
    // The names in memory always match the stored files, so the old name is
    // the name the file is stored under.
    Themes::oldThemeName = Themes::names.at(row);
    Themes::names[row] = typed;
    // May number the name when it is taken, or put the old one back on failure;
    // the refill shows what was stored and the selection records it.
    Themes::updateFile(row, true);
    UpdatingUI updating;
    showSelected(row);
}

MainWindow::~MainWindow()
{
    closeNameEditor();
}

void MainWindow::closeNameEditor()
{
    if (editingRow < 0)
        return;
    QWidget *editor = lstThemes->indexWidget(lstThemes->model()->index(int(editingRow), 0));
    if (!editor) {
        editingRow = -1;
        editCommitted = false;
        return;
    }
    // What was typed counts, as when the editor loses the focus.
    emit listDelegate->commitData(editor);
    emit listDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- Commands ----------------------------------------------------------

void MainWindow::createTheme()
{
    closeNameEditor();
    const qint64 base = selectedIndex();
    if (!Themes::isValidIndex(base))
        return;
    UpdatingUI updating;
    Themes::addThemeBasedOn(base);
    const qint64 added = Themes::count() - 1;
    Themes::save(added);
    showSelected(added);
    if (selectedIndex() > 0)
        openNameEditor(selectedIndex());
}

void MainWindow::deleteTheme()
{
    closeNameEditor();
    const qint64 selected = selectedIndex();
    if (selected <= 0)
        return;
    UpdatingUI updating;
    const bool confirmed = Dialogs::instance().confirm(
        {QStringLiteral("Delete Theme"), QStringLiteral("Cancel"),
         QStringLiteral("Are you sure you want to delete ") + Themes::names.at(selected) + QLatin1Char('?'),
         QStringLiteral("This theme will be deleted immediately. You can't undo this action.")});
    if (!confirmed)
        return;
    // A file that cannot be removed keeps its theme; that row stays selected.
    const qint64 next = Themes::deleteTheme(selected) ? selected - 1 : selected;
    GlobalModule::currentTheme = next;
    showSelected(next);
}

void MainWindow::importTheme()
{
    closeNameEditor();
    UpdatingUI updating;
    const QString path = Dialogs::instance().openFile(QStringLiteral("Xojo themes (*.xojo_theme)"));
    if (path.isEmpty())
        return;
    importFiles({path});
}

void MainWindow::importFiles(const QStringList &paths)
{
    qint64 lastAdded = -1;
    for (const QString &path : paths) {
        if (importFile(path))
            lastAdded = Themes::count() - 1;
    }
    if (lastAdded < 0)
        return;
    showSelected(lastAdded);
    if (selectedIndex() > 0)
        openNameEditor(selectedIndex());
}

bool MainWindow::importFile(const QString &path)
{
    if (!Themes::import(path))
        return false;
    const qint64 added = Themes::count() - 1;
    // The copy goes under a free name: a library file of the same name
    // belongs to another theme and must stay as it is.
    Themes::setHasLibraryFile(added, false);
    auto report = [](const QString &reason) { Dialogs::instance().message(Messages::couldNotSave + reason); };

    const QString problem = Library::nameProblem(Themes::names.at(added));
    if (!problem.isEmpty()) {
        report(problem);
        return true;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        report(source.errorString());
        return true;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        report(source.errorString());
        return true;
    }
    QString freeName;
    const QString target = Library::freeThemeFile(Themes::names.at(added), QString(), &freeName);
    QString error;
    if (!AtomicFile::write(target, bytes, &error)) {
        report(error);
        return true;
    }
    Themes::names[added] = freeName;
    Themes::setHasLibraryFile(added, true);
    return true;
}

void MainWindow::exportTheme()
{
    closeNameEditor();
    const qint64 selected = selectedIndex();
    if (Themes::isValidIndex(selected))
        Themes::exportTheme(selected);
}

void MainWindow::sendTheme()
{
    const qint64 selected = selectedIndex();
    if (Themes::isValidIndex(selected))
        Themes::setTheme(selected);
}

void MainWindow::themeAdded(qint64 index)
{
    closeNameEditor();
    if (!Themes::isValidIndex(index))
        return;
    UpdatingUI updating;
    showSelected(index);
}

// ---- Preview -----------------------------------------------------------

void MainWindow::updateExample()
{
    const qint64 c = GlobalModule::currentTheme;
    if (!Themes::isValidIndex(c))
        return;

    QTextCharFormat whole;
    whole.setFont(codeFont(Themes::fonts.at(c), Themes::fontsizes.at(c)), QTextCharFormat::FontPropertiesAll);

    QTextCursor cursor(txtExample->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(whole);
    for (const CodeSample::ColorRun &run : CodeSample::colorRuns) {
        QTextCharFormat color;
        color.setForeground(toQColor(run.array->at(c)));
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(color);
    }
    cursor.endEditBlock();

    QPalette palette = txtExample->palette();
    palette.setColor(QPalette::Base, toQColor(Themes::background.at(c)));
    txtExample->setPalette(palette);
    txtExample->viewport()->update();
}

// ---- List events -------------------------------------------------------

bool MainWindow::lstThemes_KeyDown(int)
{
    // The list takes no keyboard input: the selection moves by mouse only.
    return true;
}

bool MainWindow::lstThemes_CellBackgroundPaint(QPainter *g, const QRect &cell, int row, int)
{
    if (row == 0)
        g->fillRect(cell, defaultRowColor);
    return false;
}

bool MainWindow::lstThemes_ConstructContextualMenu(QMenu *base, int, int)
{
    if (selectedIndex() <= 0)
        return false;
    base->addAction(QStringLiteral("Delete"));
    base->addAction(QStringLiteral("Duplicate"));
    base->addSeparator();
    base->addAction(QStringLiteral("Export"));
    return true;
}

bool MainWindow::lstThemes_ContextualMenuAction(QAction *hitItem)
{
    if (!hitItem)
        return false;
    const QString text = hitItem->text();
    if (text == QLatin1String("Delete"))
        deleteTheme();
    else if (text == QLatin1String("Duplicate"))
        createTheme();
    else if (text == QLatin1String("Export"))
        exportTheme();
    return false;
}

void MainWindow::showListMenu(const QPoint &pos)
{
    QMenu menu(this);
    if (!lstThemes_ConstructContextualMenu(&menu, pos.x(), pos.y()))
        return;
    if (QAction *chosen = menu.exec(lstThemes->viewport()->mapToGlobal(pos)))
        lstThemes_ContextualMenuAction(chosen);
}

void MainWindow::lstThemes_DropObject(const QStringList &paths)
{
    const QStringList themeFiles = themeFilesOf(paths);
    if (themeFiles.isEmpty())
        return;
    closeNameEditor();
    UpdatingUI updating;
    importFiles(themeFiles);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstThemes && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Tab still moves the focus on to the next control.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        return lstThemes_KeyDown(key);
    }
    if (watched == lstThemes->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (themeFilesOf(localPaths(drag->mimeData())).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = localPaths(drop->mimeData());
            if (themeFilesOf(paths).isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            lstThemes_DropObject(paths);
            return true;
        }
        default:
            break;
        }
    }
    if (watched == txtExample) {
        // The preview shows its selection only while it has the focus; the
        // selection comes back with the focus.
        if (event->type() == QEvent::FocusOut && txtExample->textCursor().hasSelection()) {
            hiddenSelection = txtExample->textCursor();
            QTextCursor plain = hiddenSelection;
            plain.clearSelection();
            txtExample->setTextCursor(plain);
        } else if (event->type() == QEvent::FocusIn && !hiddenSelection.isNull()) {
            txtExample->setTextCursor(hiddenSelection);
            hiddenSelection = QTextCursor();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Toolbar and menus -------------------------------------------------

void MainWindow::tolMain_Action(QAction *item)
{
    const QString name = item->objectName();
    if (name == QLatin1String("NewButton"))
        createTheme();
    else if (name == QLatin1String("DeleteButton"))
        deleteTheme();
    else if (name == QLatin1String("ImportButton"))
        importTheme();
    else if (name == QLatin1String("ExportButton"))
        exportTheme();
}

void MainWindow::AddMenuHandlers(QMenuBar *bar)
{
    if (!bar)
        return;
    const auto handle = [&](const char *name, void (MainWindow::*command)()) {
        const QString itemName = QLatin1String(name);
        QAction *item = bar->findChild<QAction *>(itemName);
        if (!item)
            item = findMenuItem(bar->actions(), itemName);
        if (item)
            connect(item, &QAction::triggered, this, command, Qt::UniqueConnection);
    };
    handle("FileNew", &MainWindow::createTheme);
    handle("FileImport", &MainWindow::importTheme);
    handle("FileExport", &MainWindow::exportTheme);
    handle("HelpDiraviziWebsite", &MainWindow::openWebsite);
}

void MainWindow::openWebsite()
{
    Dialogs::instance().openUrl(QUrl(QString(Links::website)));
}
