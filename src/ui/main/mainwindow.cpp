/*
 * Builds the main window as a splitter of three panes: the filtered theme list, the swatches with
 * their colour editor, and the code preview. A fourth comparison pane is made only on first use.
 * The toolbar and menu bar share one set of WindowActions, and most command slots first commit any
 * name being typed in the list so that they act on the stored theme. Changes go through
 * ThemeEditor, which reports back to report; short notes go to the status bar through tell. Window
 * geometry, pane sizes, the simulation and the readability target are kept in the settings,
 * written only when they change.
 */
#include "mainwindow.h"

#include "codepreview.h"
#include "comparepane.h"
#include "editing/themelistmodel.h"
#include "focusedit.h"
#include "mainmenubar.h"
#include "maintoolbar.h"
#include "themelist.h"
#include "windowactions.h"

#include "editing/showntheme.h"
#include "editing/themeeditor.h"
#include "format/themeformat.h"
#include "format/themeformats.h"
#include "ide/idebackups.h"
#include "ide/idesettings.h"
#include "library/themefiles.h"
#include "library/themelibrary.h"
#include "library/themenames.h"
#include "model/colourscience.h"
#include "model/readablefix.h"
#include "model/themeadjust.h"
#include "ui/common/dialogs.h"
#include "ui/common/links.h"
#include "ui/swatches/coloureditor.h"
#include "ui/swatches/palettestrip.h"
#include "ui/swatches/swatch.h"
#include "ui/swatches/swatchpanel.h"
#include "ui/themetools/adjustcoloursdialog.h"
#include "ui/themetools/comparechooser.h"
#include "ui/themetools/newfromcoloursdialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>
#include <numeric>

namespace {

// Settings keys; the window reads them while building and writes them on change or on close.
const QString geometryKey = QStringLiteral("mainWindow/geometry");
const QString panesKey = QStringLiteral("mainWindow/panes");
const QString visionKey = QStringLiteral("view/simulate");
const QString targetKey = QStringLiteral("readability/target");
// How long a note stays in the status bar.
constexpr int noteMs = 10000;

// Bold system font with no text interaction, used for each pane's heading.
QLabel *heading(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A pane of the window: its heading, then what it holds.
QWidget *pane(const char *name, QLabel *title, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The heading is moved into the pane, so it always comes first in the pane's column.
    title->setParent(w);
    column->addWidget(title);
    return w;
}

QString shownPath(const QString &path)
{
    // A path under the home folder is shortened with a tilde: home "/home/u" and path
    // "/home/u/Themes/a" give "~/Themes/a" with native separators. The trailing slash in the test
    // keeps "/home/u2/x" from matching.
    const QString home = QDir::homePath();
    const QString native = QDir::toNativeSeparators(path);
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + QDir::toNativeSeparators(path.mid(home.size()));
    return native;
}

// A dialog that previews on the window opens at its lower left, over the
// list's empty end rather than over the swatches and the preview.
void openBelowLeft(QMainWindow *window, QDialog *dialog)
{
    // Sized first so that its height is known before the corner is worked out; the dialog's bottom
    // sits 12 px above the content's bottom edge.
    dialog->adjustSize();
    const QWidget *content = window->centralWidget();
    const QPoint corner = content->mapToGlobal(QPoint(12, content->height() - dialog->height() - 12));
    dialog->move(corner);
    // open() returns at once, so the window keeps painting what the dialog previews.
    dialog->open();
}

// How colours are drawn under a colour-vision simulation; none for normal vision.
std::function<Color(Color)> colourView(ColourScience::Vision vision)
{
    // Normal vision gives an empty function; any other vision gives a function that maps each
    // colour through ColourScience::simulate.
    if (vision == ColourScience::Vision::Normal)
        return {};
    return [vision](Color c) { return ColourScience::simulate(c, vision); };
}

} // namespace

MainWindow::MainWindow(ThemeEditor &editor, Dialogs &dialogs, Pictures &pictures, QSettings *settings, QWidget *parent)
    : QMainWindow(parent)
    , editor(editor)
    , library(editor.library())
    , dialogs(dialogs)
    , settings(settings)
    , actions(std::make_unique<WindowActions>(this, pictures))
    , shown(new ShownTheme(editor, this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Diravizi"));
    // No menu for hiding the toolbar.
    setContextMenuPolicy(Qt::NoContextMenu);
    setUnifiedTitleAndToolBarOnMac(true);

    toolbar = new MainToolbar(*actions, this);
    addToolBar(Qt::TopToolBarArea, toolbar);
    menus = new MainMenuBar(*actions, this);
    setMenuBar(menus);
    // Always there, so that the first notice does not move the layout.
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(true);

    // The order matters: connectActions and addSimulations reach widgets that buildLayout makes,
    // and simulate sets views on swatches, colourEditor and preview.
    buildLayout();
    connectActions();
    connectThemeTools();
    addSimulations();
    addTargets();

    connect(&editor, &ThemeEditor::reported, this, &MainWindow::report);
    connect(&editor, &ThemeEditor::historyChanged, this, &MainWindow::updateUndoActions);
    connect(&editor, &ThemeEditor::themeTouched, this, &MainWindow::selectTheme);
    connect(&library, &ThemeLibrary::changedOnDisk, this, &MainWindow::tell);
    connect(shown, &ShownTheme::changed, this, &MainWindow::updateCommands);

    // Starts on the library's first theme.
    themeList->selectId(library.idAt(0));
    placeWindow();
    // Watches every object in the application for ShortcutOverride events, so that Undo and Redo
    // keys can pass through text fields.
    qApp->installEventFilter(this);
    // The Undo and Redo labels depend on which field has focus, so they are recomputed on every
    // focus change.
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateUndoActions);
    updateUndoActions();
    themeList->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow()
{
    // Exit ends the program without closing the window: it goes as if closed
    // while it is whole, so what is being typed is committed and its size and
    // place are remembered. Nothing of the application may reach it after.
    if (isVisible())
        close();
    // From here on, application signals and events no longer reach a window that is going away.
    disconnect(qApp, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    themeList->commitName();
}

void MainWindow::buildLayout()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
    auto *margins = new QVBoxLayout(content);
    margins->setContentsMargins(14, 10, 14, 6);
    panes = new QSplitter(Qt::Horizontal, content);
    panes->setObjectName(QStringLiteral("panes"));
    // Panes cannot be collapsed to nothing, whatever the user drags.
    panes->setChildrenCollapsible(false);
    panes->setHandleWidth(12);
    margins->addWidget(panes);

    QWidget *themesPane = pane("themesPane", heading(QStringLiteral("Themes"), "themesHeading", this), panes);
    filterField = new QLineEdit(themesPane);
    filterField->setObjectName(QStringLiteral("filterField"));
    filterField->setPlaceholderText(QStringLiteral("Filter"));
    filterField->setClearButtonEnabled(true);
    filterField->setAccessibleName(QStringLiteral("Filter themes"));
    // The filter field's keys go through eventFilter: Escape clears it, and Down or Return moves
    // to the list.
    filterField->installEventFilter(this);
    themesPane->layout()->addWidget(filterField);
    themeList = new ThemeList(editor, themesPane);
    themeList->setObjectName(QStringLiteral("themeList"));
    themeList->setMinimumWidth(120);
    themeList->setDropFilter(&ThemeFiles::isImportable);
    themesPane->layout()->addWidget(themeList);
    connect(filterField, &QLineEdit::textChanged, themeList, &ThemeList::setFilter);
    connect(themeList, &ThemeList::filterCleared, this, [this] {
        // Blocked so that clearing the field does not send textChanged back into setFilter while
        // the list is the one that cleared it.
        const QSignalBlocker blocker(filterField);
        filterField->clear();
    });
    connect(themeList, &ThemeList::selectedChanged, this, &MainWindow::selectionChanged);
    connect(themeList, &QAbstractItemView::doubleClicked, this, &MainWindow::renameTheme);
    connect(themeList, &ThemeList::renameRequested, this, &MainWindow::renameTheme);
    connect(themeList, &ThemeList::deleteRequested, this, &MainWindow::deleteTheme);
    connect(themeList, &ThemeList::filesDropped, this, &MainWindow::importFiles);
    connect(themeList, &ThemeList::menuRequested, this, &MainWindow::showListMenu);
    connect(themeList, &ThemeList::nameRefused, this, [this](const QString &problem) { tell(problem); });

    QWidget *swatchesPane = pane("swatchesPane", heading(QStringLiteral("Preview"), "swatchesHeading", this), panes);
    swatches = new SwatchPanel(*shown, dialogs, swatchesPane);
    swatches->setObjectName(QStringLiteral("swatchPanel"));
    // Where the window is too low for every row (a small or high-DPI
    // screen), the swatches scroll.
    auto *scroller = new QScrollArea(swatchesPane);
    scroller->setObjectName(QStringLiteral("swatchScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(swatches);
    // With room for the scroll bar: where the rows scroll, it must not cover
    // their right edge (the palette's last colours, the badges).
    scroller->setMinimumWidth(swatches->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
    swatchesPane->layout()->addWidget(scroller);
    connect(swatches, &SwatchPanel::duplicateRequested, this, &MainWindow::duplicateTheme);
    connect(swatches, &SwatchPanel::told, this, &MainWindow::tell);
    // The selected colour's editor stays in view below the rows, which scroll.
    colourEditor = new ColourEditor(*shown, dialogs, swatchesPane);
    colourEditor->setObjectName(QStringLiteral("colourEditor"));
    swatchesPane->layout()->addWidget(colourEditor);
    connect(swatches, &SwatchPanel::roleSelected, colourEditor, &ColourEditor::selectRole);
    connect(colourEditor, &ColourEditor::roleSelected, swatches, &SwatchPanel::markEditedRole);
    connect(swatches, &SwatchPanel::paletteColourSelected, colourEditor, &ColourEditor::selectPaletteColour);
    connect(colourEditor, &ColourEditor::paletteColourSelected, swatches, &SwatchPanel::markEditedPalette);
    connect(colourEditor, &ColourEditor::told, this, &MainWindow::tell);
    // The swatches are marked with the role the colour editor starts on, since roleSelected was
    // not emitted for it.
    swatches->markEditedRole(colourEditor->role());

    QWidget *previewPane = pane("previewPane", heading(QStringLiteral("Example"), "previewHeading", this), panes);
    simulationNote = new QLabel(previewPane);
    simulationNote->setObjectName(QStringLiteral("simulationNote"));
    simulationNote->setWordWrap(true);
    // The yellow note stays hidden unless a simulation is on.
    simulationNote->setStyleSheet(QStringLiteral("QLabel { background: #FFF3C4; color: #4A3B00; padding: 3px 6px; "
                                                 "border-radius: 3px; }"));
    simulationNote->hide();
    previewPane->layout()->addWidget(simulationNote);
    preview = new CodePreview(previewPane);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setMinimumWidth(200);
    // The preview repaints on its own as the shown theme changes.
    preview->follow(*shown);
    previewPane->layout()->addWidget(preview);
    connect(preview, &CodePreview::roleClicked, swatches, &SwatchPanel::highlightRole);
    connect(preview, &CodePreview::roleActivated, swatches, &SwatchPanel::pickColor);
    // A role chosen in the colour editor is also marked in the preview, so both keep the same
    // role.
    connect(colourEditor, &ColourEditor::roleSelected, preview, &CodePreview::markRole);

    panes->addWidget(themesPane);
    panes->addWidget(swatchesPane);
    panes->addWidget(previewPane);
    // Room the window gains goes to the preview and the list, not the swatches.
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 0);
    panes->setStretchFactor(2, 3);

    // Tab runs from the filter through the list to the palette strip, then to the Keywords swatch.
    setTabOrder(filterField, themeList);
    setTabOrder(themeList, swatches->paletteStrip());
    setTabOrder(swatches->paletteStrip(), swatches->swatch(Role::Keywords));
}

void MainWindow::connectActions()
{
    WindowActions &a = *actions;
    connect(a.newTheme, &QAction::triggered, this, &MainWindow::createTheme);
    connect(a.duplicateTheme, &QAction::triggered, this, &MainWindow::duplicateTheme);
    connect(a.renameTheme, &QAction::triggered, this, &MainWindow::renameTheme);
    connect(a.deleteTheme, &QAction::triggered, this, &MainWindow::deleteTheme);
    connect(a.importTheme, &QAction::triggered, this, &MainWindow::importTheme);
    // The plain Export command always uses this one format; the Export As actions choose others.
    connect(a.exportTheme, &QAction::triggered, this, [this] { exportTheme(FormatId::Xojo); });
    for (QAction *exportAs : a.exportAs) {
        // Each Export As action carries its format's key as data, which is looked up here once to
        // find the format's id.
        const FormatId format = themeFormatByKey(exportAs->data().toString())->id;
        connect(exportAs, &QAction::triggered, this, [this, format] { exportTheme(format); });
    }
    connect(a.applyToIde, &QAction::triggered, this, &MainWindow::applyToIde);
    connect(a.restoreIdeColours, &QAction::triggered, this, &MainWindow::restoreIdeColours);
    // An empty factory hides both IDE commands until the window is given one.
    setIdeSettings({});
    connect(a.undo, &QAction::triggered, this, &MainWindow::undo);
    connect(a.redo, &QAction::triggered, this, &MainWindow::redo);
    connect(a.cut, &QAction::triggered, this, [] { FocusedEdit::run(FocusedEdit::Command::Cut); });
    connect(a.copy, &QAction::triggered, this, [] { FocusedEdit::run(FocusedEdit::Command::Copy); });
    connect(a.paste, &QAction::triggered, this, [] { FocusedEdit::run(FocusedEdit::Command::Paste); });
    connect(a.clear, &QAction::triggered, this, [this] {
        // In the list, Delete deletes the selected theme (after asking).
        if (QApplication::focusWidget() == themeList)
            deleteTheme();
        else
            FocusedEdit::run(FocusedEdit::Command::Clear);
    });
    connect(a.selectAll, &QAction::triggered, this, [] { FocusedEdit::run(FocusedEdit::Command::SelectAll); });
    connect(a.find, &QAction::triggered, this, [this] {
        filterField->setFocus(Qt::ShortcutFocusReason);
        filterField->selectAll();
    });
    // Queued, so the menu has closed before the event loop ends. Nothing needs
    // saving: every change is already on disk.
    connect(a.quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // Close is not offered in the menu; its key still closes the front window.
    a.closeWindow->setVisible(false);
    // Application-wide, so the key also closes a dialog or other window that is in front.
    auto *closeKey = new QShortcut(a.closeWindow->shortcut(), this, [] {
        if (QWidget *front = QApplication::activeWindow())
            front->close();
    });
    closeKey->setContext(Qt::ApplicationShortcut);
    connect(a.help, &QAction::triggered, this, &MainWindow::openHelp);
    connect(a.website, &QAction::triggered, this, &MainWindow::openWebsite);
    connect(a.about, &QAction::triggered, this, &MainWindow::aboutRequested);
}

void MainWindow::addSimulations()
{
    auto *visionGroup = new QActionGroup(this);
    int number = 0;
    for (const ColourScience::Vision v : ColourScience::visions) {
        QAction *item = visionGroup->addAction(ColourScience::visionLabel(v));
        item->setObjectName(QStringLiteral("simulate-") + ColourScience::visionKey(v));
        item->setCheckable(true);
        item->setData(QString(ColourScience::visionKey(v)));
        // The shortcuts follow the order of visions: the first is Ctrl+Alt+0, the next Ctrl+Alt+1,
        // and so on.
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + number++)));
        menus->simulateMenu->addAction(item);
        connect(item, &QAction::triggered, this, [this, v] { simulate(v); });
    }
    // A missing or unknown stored key falls back to normal vision.
    const auto remembered = ColourScience::visionFromKey(settings ? settings->value(visionKey).toString() : QString());
    simulate(remembered.value_or(ColourScience::Vision::Normal));
}

void MainWindow::addTargets()
{
    auto *group = new QActionGroup(this);
    // One exclusive group, so only one target at a time shows as checked.
    for (QAction *item : std::as_const(actions->readabilityTargets)) {
        group->addAction(item);
        const QString key = item->data().toString();
        connect(item, &QAction::triggered, this, [this, key] { chooseTarget(key); });
    }
    const QString remembered = settings ? settings->value(targetKey).toString() : QString();
    // A stored key that does not parse gives the default target.
    setReadabilityTarget(ReadabilityTarget::fromKey(remembered).value_or(ReadabilityTarget()));
}

void MainWindow::chooseTarget(const QString &key)
{
    // Every target except the ratio one is taken straight from its key; the ratio one asks for a
    // number first.
    if (key != QLatin1String("ratio")) {
        if (const auto target = ReadabilityTarget::fromKey(key))
            setReadabilityTarget(*target);
        return;
    }
    const ReadabilityTarget now = readabilityTarget();
    // The dialog offers the current text ratio when a ratio target is in force, otherwise 5.5.
    // Input is held between 3 and 21, with two decimals.
    const double offered = now.level() == ReadabilityTarget::Level::Ratio ? now.need(NeedKind::Text) : 5.5;
    const std::optional<double> ratio =
        dialogs.askNumber(tr("Readability Target"),
                          tr("The WCAG 2 contrast ratio text must reach (hints need two thirds of it, at least 3:1):"),
                          offered, 3, 21, 2);
    // A cancelled dialog or a value ratio() refuses sets the current target again, which also
    // moves the menu's check mark back from the item just clicked.
    if (const auto target = ratio ? ReadabilityTarget::ratio(*ratio) : std::nullopt)
        setReadabilityTarget(*target);
    else
        setReadabilityTarget(now); // the menu shows what holds still
}

ReadabilityTarget MainWindow::readabilityTarget() const
{
    return shown->target();
}

void MainWindow::setReadabilityTarget(const ReadabilityTarget &target)
{
    // The settings file is written only when a setting changes.
    if (settings && settings->value(targetKey).toString() != target.key()
        && (settings->contains(targetKey) || target != ReadabilityTarget()))
        settings->setValue(targetKey, target.key());
    // All ratio targets share the single "ratio" item, which shows the current ratio in its text,
    // for example "WCAG Ratio (5.5:1)…".
    const QString kind = target.level() == ReadabilityTarget::Level::Ratio ? QStringLiteral("ratio") : target.key();
    for (QAction *item : std::as_const(actions->readabilityTargets)) {
        item->setChecked(item->data().toString() == kind);
        if (item->data().toString() == QLatin1String("ratio"))
            item->setText(target.level() == ReadabilityTarget::Level::Ratio
                              ? tr("WCAG &Ratio (%1)\u2026").arg(target.needText(target.need(NeedKind::Text)))
                              : tr("WCAG &Ratio\u2026"));
    }
    // The shown theme and the list's model both judge readability against the target, so both are
    // set.
    shown->setTarget(target);
    themeList->themes()->setTarget(target);
}

void MainWindow::placeWindow()
{
    // Polished first, so that the size hints below reflect the style in use.
    ensurePolished();
    const QRect room = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1920, 1080);
    // The first size where the screen has room for it, never more than the
    // screen (less the window's frame): the title bar stays on the screen.
    const QSize frame(24, 48);
    // Menu bar, toolbar and status bar, from their hints: nothing is laid out yet.
    const QSize extra = sizeHint() - centralWidget()->sizeHint();
    // The first size is the stored content size plus the bars' height, at least the minimum hint
    // and at most the screen less the frame.
    QSize first = (firstContentSize + QSize(0, extra.height())).expandedTo(minimumSizeHint());
    first = first.boundedTo(room.size() - frame);
    resize(first);
    // The list gets at least 190 px and the swatches their hint; the preview takes the rest but
    // never less than 300 px.
    const int listWidth = std::max(themeList->minimumWidth(), 190);
    const int swatchWidth = panes->widget(1)->sizeHint().width();
    panes->setSizes({listWidth, swatchWidth, std::max(300, first.width() - listWidth - swatchWidth)});
    bool restored = false;
    if (settings) {
        restored = restoreGeometry(settings->value(geometryKey).toByteArray());
        panes->restoreState(settings->value(panesKey).toByteArray());
    }
    // Without a stored geometry the window is centred, and showEvent may enlarge it once the panes
    // are laid out.
    if (!restored) {
        move(room.center() - rect().center());
        growToContent = true;
    }
    // A size remembered from other screens (or edited by hand) is kept
    // within this one: a window beyond every screen could not be seen, nor
    // its bitmap afforded.
    if (restored) {
        // Larger than the screen: as large as the first size may be.
        const QSize most = (room.size() - frame).expandedTo(minimumSizeHint());
        const auto tooLarge = [&](QSize size) { return size.width() > room.width() || size.height() > room.height(); };
        // A maximized or full-screen window is judged by its normal geometry, which is the size it
        // returns to.
        if (isMaximized() || isFullScreen()) {
            const QRect normal = normalGeometry();
            if (tooLarge(normal.size()) || !room.intersects(normal))
                setGeometry(QRect(room.topLeft(), normal.size().boundedTo(most)));
        } else if (tooLarge(size())) {
            resize(size().boundedTo(most));
        }
    }
    // Wherever it was remembered, the title bar comes back onto a screen.
    const QRect frameNow = frameGeometry();
    // Example: with the screen at 0,0 to 1919,1039 and an 800 px wide frame at x = −50, x is
    // clamped to 0 and y is kept. std::max keeps each clamp's lower bound no greater than its
    // upper bound for a frame wider than the screen.
    if (!room.contains(frameNow.topLeft()))
        move(std::clamp(frameNow.left(), room.left(), std::max(room.left(), room.right() - frameNow.width())),
             std::clamp(frameNow.top(), room.top(), std::max(room.top(), room.bottom() - frameNow.height())));
}

void MainWindow::simulate(ColourScience::Vision vision)
{
    // Kept so that a comparison pane built later gets the same view.
    shownVision = vision;
    // The settings file is written only when a setting changes.
    if (settings && settings->value(visionKey).toString() != ColourScience::visionKey(vision)
        && (settings->contains(visionKey) || vision != ColourScience::Vision::Normal))
        settings->setValue(visionKey, QString(ColourScience::visionKey(vision)));
    for (QAction *item : menus->simulateMenu->actions())
        item->setChecked(item->data().toString() == ColourScience::visionKey(vision));
    const bool on = vision != ColourScience::Vision::Normal;
    const std::function<Color(Color)> view = colourView(vision);
    swatches->setColorView(view);
    colourEditor->setColorView(view);
    preview->setColorView(view);
    // The comparison pane may not exist yet; buildComparison gives it the view when it is made.
    if (comparison)
        comparison->setColorView(view);
    simulationNote->setText(QStringLiteral("Simulating %1: the colours are shown as seen with it. The theme keeps its "
                                           "real colours.")
                                .arg(ColourScience::visionLabel(vision).toLower()));
    simulationNote->setVisible(on);
}

// ---- The list ------------------------------------------------------------

quint64 MainWindow::selectedId() const
{
    return themeList->selectedId();
}

void MainWindow::selectTheme(quint64 id)
{
    themeList->selectId(id);
}

void MainWindow::selectionChanged(quint64 id)
{
    shown->show(id);
    updateCommands();
}

void MainWindow::updateCommands()
{
    // Changing commands stay off for a read-only theme or when no theme is shown.
    const bool changeable = !shown->isEmpty() && !shown->isReadOnly();
    for (QAction *command : actions->changingCommands())
        command->setEnabled(changeable);
}

void MainWindow::showListMenu(const QPoint &globalPos)
{
    // A built-in theme gets no context menu.
    if (library.isBuiltIn(library.indexOfId(selectedId())))
        return;
    QMenu menu(this);
    menu.addActions({actions->duplicateTheme, actions->renameTheme});
    menu.addSeparator();
    menu.addActions(
        {actions->makeReadable, actions->adjustColours, actions->makeLightVersion, actions->makeDarkVersion});
    menu.addSeparator();
    menu.addAction(actions->exportTheme);
    menu.addSeparator();
    menu.addAction(actions->deleteTheme);
    // exec blocks until the menu closes, and the menu object goes away with this function.
    menu.exec(globalPos);
}

// ---- Commands ------------------------------------------------------------

void MainWindow::report(const Result &result)
{
    // Success only puts its note, if any, in the status bar.
    if (result.ok()) {
        tell(result.note);
        return;
    }
    // A box's event loop would let the library look at its folder again
    // while it is still busy with what it found: the box waits until then.
    if (library.isChecking()) {
        QTimer::singleShot(0, this, [this, result] { report(result); });
        return;
    }
    if (result.reason == Result::Reason::ReadOnlyFile) {
        // The user protected the file: a copy of that theme, the one whose
        // change was refused, can be changed instead.
        const quint64 id = result.theme != 0 ? result.theme : shown->id();
        const int index = library.indexOfId(id);
        const QString name = index >= 0 ? library.at(index).name : QString();
        // The dialog's event loop can let the theme leave the library, so it is looked up again by
        // id before copying.
        if (dialogs.confirm({QStringLiteral("Duplicate"), QStringLiteral("Cancel"), result.message,
                             QStringLiteral("A copy of the theme can be changed; the read-only file stays as it is.")})
            && themeStillThere(id, name))
            copyTheme(id, QStringLiteral("Duplicate %1").arg(name));
        return;
    }
    dialogs.message(result.message);
}

void MainWindow::tell(const QString &note)
{
    if (note.isEmpty())
        return;
    // What is told while the library takes in one round of others' changes
    // (a gesture cut short, the themes read again) is told together.
    if (library.isChecking()) {
        // std::exchange records the current check number and returns the previous one. A different
        // number starts a new round, so notes from an earlier check are dropped. Within one round,
        // "A" then "B." show as "A. B.".
        if (std::exchange(toldInCheck, library.checkNumber()) != library.checkNumber())
            toldThisCheck.clear();
        toldThisCheck << (note.endsWith(QLatin1Char('.')) ? note : note + QLatin1Char('.'));
        statusBar()->showMessage(toldThisCheck.join(QLatin1Char(' ')), noteMs);
        return;
    }
    // Each note replaces the last and disappears after ten seconds.
    statusBar()->showMessage(note, noteMs);
}

void MainWindow::dropGesture()
{
    colourEditor->cancelGesture();
}

// Returns the id when the theme is still present, otherwise 0 after a message naming it. Callers
// use this after any dialog, because rows move while one is open.
quint64 MainWindow::themeStillThere(quint64 id, const QString &name)
{
    if (library.indexOfId(id) >= 0)
        return id;
    dialogs.message(QStringLiteral("\"%1\" is no longer in the library, so nothing was done.").arg(name));
    return 0;
}

void MainWindow::renameTheme()
{
    themeList->editName(selectedId());
}

void MainWindow::createTheme()
{
    copySelected(QStringLiteral("New Theme"));
}

void MainWindow::duplicateTheme()
{
    // Committed before the name is read, so the caption uses the name as stored.
    themeList->commitName(); // the caption names the theme as stored
    const int base = library.indexOfId(selectedId());
    if (base >= 0)
        copySelected(QStringLiteral("Duplicate %1").arg(library.at(base).name));
}

void MainWindow::copySelected(const QString &caption)
{
    themeList->commitName();
    copyTheme(selectedId(), caption);
}

void MainWindow::copyTheme(quint64 id, const QString &caption)
{
    quint64 added = 0;
    // On failure nothing is selected and no name editing starts.
    if (!editor.duplicate(id, caption, &added))
        return;
    selectTheme(added);
    // The new copy's name is open for typing at once.
    themeList->editName(added);
}

void MainWindow::deleteTheme()
{
    themeList->commitName();
    const quint64 id = selectedId();
    const int index = library.indexOfId(id);
    // Built-in themes cannot be deleted, and nothing happens without a selection.
    if (index < 0 || library.isBuiltIn(index))
        return;
    const QString name = library.at(index).name;
    const bool confirmed = dialogs.confirm(
        {QStringLiteral("Delete Theme"), QStringLiteral("Cancel"),
         QStringLiteral("Are you sure you want to delete ") + name + QLatin1Char('?'),
         QStringLiteral("This theme will be deleted immediately. You can take it back with Undo while Diravizi is "
                        "open.")});
    // The theme asked about, wherever its row is now.
    if (!confirmed || !themeStillThere(id, name))
        return;
    // The note appears only if the editor actually removed the theme.
    if (editor.remove(id))
        tell(QStringLiteral("Deleted %1").arg(name));
}

void MainWindow::importTheme()
{
    themeList->commitName();
    const QStringList paths = dialogs.openFiles(themeImportFilter());
    if (!paths.isEmpty())
        importFiles(paths);
}

void MainWindow::importFiles(const QStringList &paths)
{
    themeList->commitName();
    // Other editors' themes can be large and take a while to convert: they
    // are read on other threads while the window goes on, with a progress
    // box (and Cancel) when it takes long. The library gets them in order.
    QFutureWatcher<ThemeFiles::Read> reading;
    // Shown only once reading has taken half a second. autoReset is off, so the box stays until
    // reset below, after the loop ends.
    QProgressDialog progress(QStringLiteral("Importing themes…"), QStringLiteral("Cancel"), 0, int(paths.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setValue(0);
    QEventLoop waiting;
    connect(&reading, &QFutureWatcherBase::progressValueChanged, &progress, &QProgressDialog::setValue);
    connect(&reading, &QFutureWatcherBase::finished, &waiting, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &reading, &QFutureWatcherBase::cancel);
    // The watcher says it has finished from the event loop, even when the
    // reading was done at once.
    reading.setFuture(QtConcurrent::mapped(paths, &ThemeFiles::readAny));
    // A local event loop waits for the watcher's finished signal while the window keeps running.
    waiting.exec();
    progress.reset();

    QList<FileProblem> problems;
    QStringList told;
    quint64 lastAdded = 0;
    // A cancelled read leaves fewer results than paths; each result is handed to the editor in the
    // order results() gives them.
    const QList<ThemeFiles::Read> results = reading.future().results();
    for (qsizetype i = 0; i < results.size(); ++i) {
        quint64 added = 0;
        QList<Role> guessed;
        const Result r = editor.importRead(results.at(i), &added, &guessed);
        // A failed file is listed by its file name with the reason, and the loop goes on to the
        // next.
        if (!r) {
            problems.append({QFileInfo(paths.at(i)).fileName(), r.message});
            continue;
        }
        // Another editor's name may fill a file name: only its head is told.
        const QString name = ThemeNames::quoted(library.at(library.indexOfId(added)).name);
        lastAdded = added;
        // A converted theme says what it had to make up.
        if (guessed.isEmpty()) {
            told << QStringLiteral("Imported %1").arg(name);
        } else {
            QStringList labels;
            for (const Role role : guessed)
                labels << roleInfo(role).label;
            // Two guessed roles give, for example, "Imported "X": 2 colours were guessed: A, B";
            // one gives the singular form.
            told << (guessed.size() == 1
                         ? QStringLiteral("Imported %1: 1 colour was guessed: %2").arg(name, labels.first())
                         : QStringLiteral("Imported %1: %2 colours were guessed: %3")
                               .arg(name)
                               .arg(guessed.size())
                               .arg(labels.join(QStringLiteral(", "))));
        }
    }
    if (results.size() < paths.size())
        told << QStringLiteral("Import cancelled: %1 of %2 files read").arg(results.size()).arg(paths.size());
    // The last theme added is selected. Its name is opened for editing only when no problem box is
    // about to follow.
    if (lastAdded != 0) {
        selectTheme(lastAdded);
        // With nothing wrong to tell, the name can be typed at once.
        if (problems.isEmpty())
            themeList->editName(lastAdded);
    }
    // All notes go out as one status message, separated by semicolons; an empty join shows
    // nothing.
    tell(told.join(QStringLiteral("; ")));
    if (!problems.isEmpty())
        dialogs.message(describeProblems(problems));
}

void MainWindow::exportTheme(FormatId formatId)
{
    themeList->commitName();
    const quint64 id = selectedId();
    const int index = library.indexOfId(id);
    if (index < 0)
        return;
    const ThemeFormatInfo &format = themeFormat(formatId);
    const QString name = library.at(index).name;
    const QString extension = QLatin1Char('.') + format.exportExtension;
    // Any name a theme has, as a file name other systems accept too.
    const QString proposed = ThemeNames::portable(name, QStringLiteral("Theme")) + extension;
    QString path = dialogs.saveFile(proposed, exportFilter(format) + QStringLiteral(";;All files (*)"));
    // Checked after the save dialog because the theme may have left the library while it was open.
    if (path.isEmpty() || !themeStillThere(id, name))
        return;
    // A name typed without an extension gets the format's: the dialog asked
    // about the name typed, so the name written is asked about here.
    const bool extended = QFileInfo(path).suffix().isEmpty();
    if (extended)
        path += extension;
    path = QFileInfo(path).absoluteFilePath();
    // A name typed with an extension was already asked about by the save dialog, so an existing
    // file there is replaced without asking again.
    bool replace = !extended && Files::entryExists(path);
    // Only the extended name is new to the user, so its existence is asked about here; the theme
    // is checked once more after that dialog.
    if (extended && Files::entryExists(path)) {
        if (!dialogs.confirm({tr("Replace"), tr("Cancel"),
                              tr("%1 already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
                              tr("The file in %1 is replaced by %2.")
                                  .arg(shownPath(QFileInfo(path).path()), ThemeNames::quoted(name))})
            || !themeStillThere(id, name))
            return;
        replace = true;
    }
    // A file that was not there when looked at, but comes meanwhile, stays.
    const Result r = library.exportTheme(library.indexOfId(id), path, formatId, replace);
    if (r)
        tell(formatId == FormatId::Xojo
                 ? QStringLiteral("Exported %1 to %2").arg(name, shownPath(path))
                 : QStringLiteral("Exported %1 as a %2 to %3").arg(name, QString(format.label), shownPath(path)));
    else
        dialogs.message(r.message);
}

void MainWindow::undo()
{
    // Typing in the focused field is undone before the theme history is touched.
    if (FocusedEdit::textCanUndo()) {
        FocusedEdit::undoText();
        return;
    }
    // A name still being typed is committed first, so the history undoes the latest change,
    // including the rename.
    themeList->commitName();
    editor.undo();
}

void MainWindow::redo()
{
    if (FocusedEdit::textCanRedo()) {
        FocusedEdit::redoText();
        return;
    }
    themeList->commitName();
    editor.redo();
}

void MainWindow::updateUndoActions()
{
    const bool textUndo = FocusedEdit::textCanUndo();
    const bool textRedo = FocusedEdit::textCanRedo();
    // The label names the history step only when Undo would reach the history; inside a field it
    // reads plainly "Undo".
    actions->undo->setText(!textUndo && editor.canUndo() ? QStringLiteral("&Undo ") + editor.undoText()
                                                         : QStringLiteral("&Undo"));
    actions->redo->setText(!textRedo && editor.canRedo() ? QStringLiteral("&Redo ") + editor.redoText()
                                                         : QStringLiteral("&Redo"));
    // Enabled when either the focused field or the history has something to undo.
    actions->undo->setEnabled(textUndo || editor.canUndo());
    actions->redo->setEnabled(textRedo || editor.canRedo());
}

void MainWindow::setIdeSettings(std::function<std::unique_ptr<IdeSettings>()> open)
{
    // The factory opens the IDE's settings on demand; a new object is made for each command.
    openIdeSettings = std::move(open);
    actions->applyToIde->setVisible(bool(openIdeSettings));
    actions->restoreIdeColours->setVisible(bool(openIdeSettings));
}

void MainWindow::applyToIde()
{
    themeList->commitName();
    const int index = library.indexOfId(selectedId());
    if (!openIdeSettings || index < 0)
        return;
    const std::unique_ptr<IdeSettings> ide = openIdeSettings();
    // The backups are kept in a folder inside the library's folder; the outcome goes to the status
    // bar when it succeeds and to a message when it fails.
    const IdeBackups::Outcome done = IdeBackups::apply(library.at(index), *ide, IdeBackups::folderIn(library.folder()));
    if (done.ok)
        tell(done.message);
    else
        dialogs.message(done.message);
}

void MainWindow::restoreIdeColours()
{
    if (!openIdeSettings)
        return;
    const QString folder = IdeBackups::folderIn(library.folder());
    const QList<IdeBackups::Backup> backups = IdeBackups::list(folder);
    // With no backups there is nothing to choose from, so the user is told how backups come about.
    if (backups.isEmpty()) {
        dialogs.message(QStringLiteral("There are no backups of the IDE's colours yet: one is kept each time a theme "
                                       "is applied to the Xojo IDE."));
        return;
    }
    QStringList labels;
    for (const IdeBackups::Backup &backup : backups)
        labels << backup.label();
    const int chosen = dialogs.chooseItem(QStringLiteral("Restore IDE Colours"),
                                          QStringLiteral("The IDE's colours as they were before:"), labels);
    // A negative index means the choice was cancelled, and anything outside the list does nothing.
    if (chosen < 0 || chosen >= backups.size())
        return;
    const std::unique_ptr<IdeSettings> ide = openIdeSettings();
    const IdeBackups::Outcome done = IdeBackups::restore(backups.at(chosen), *ide, folder);
    if (done.ok)
        tell(done.message);
    else
        dialogs.message(done.message);
}

void MainWindow::openFiles(const QStringList &paths)
{
    themeList->commitName();
    // Other editors' themes come in as Import brings them.
    QStringList themeFiles, foreign;
    // The program's own theme files, and any name that cannot be imported, go to the library;
    // every other file is imported.
    for (const QString &path : paths)
        (ThemeFiles::isThemeFileName(QFileInfo(path).fileName())
                 || !ThemeFiles::isImportable(QFileInfo(path).fileName())
             ? themeFiles
             : foreign)
            << path;
    // Importing runs before the library opens the rest, so its notes and box come first.
    if (!foreign.isEmpty())
        importFiles(foreign);
    if (themeFiles.isEmpty())
        return;
    int last = -1;
    const QList<FileProblem> problems = library.openFiles(themeFiles, &last);
    // The last file the library opened is selected.
    if (last >= 0)
        selectTheme(library.idAt(last));
    if (!problems.isEmpty())
        dialogs.message(describeProblems(problems));
}

void MainWindow::openWebsite()
{
    // When no browser opens, the message shows the address so that it can be copied.
    if (!dialogs.openUrl(QUrl(QString(Links::website))))
        dialogs.message(QStringLiteral("No web browser could be opened for %1.").arg(Links::website));
}

void MainWindow::openHelp()
{
    if (!dialogs.openUrl(QUrl(QString(Links::help))))
        dialogs.message(QStringLiteral("No web browser could be opened for %1.").arg(Links::help));
}

// ---- Whole-theme tools and comparing --------------------------------------

ComparePane &MainWindow::comparePane()
{
    // Built on first use: few sessions compare, and the first paint is
    // quicker without a second preview laid out behind the scenes.
    if (!comparison)
        buildComparison();
    // The pane is built on first use; callers always get the same pane after that.
    return *comparison;
}

void MainWindow::buildComparison()
{
    // A pane of its own after the preview, there only while comparing.
    comparison = new ComparePane(library, *shown, *swatches, panes);
    // Given the current simulation, since simulate reaches it only once it exists.
    comparison->setColorView(colourView(shownVision));
    comparison->setObjectName(QStringLiteral("comparePane"));
    comparison->hide();
    panes->addWidget(comparison);
    // The new pane is the splitter's fourth widget and stretches as the preview does.
    panes->setStretchFactor(3, 3);
    connect(comparison, &ComparePane::comparingChanged, this, [this](bool comparing) {
        actions->stopComparing->setEnabled(comparing);
        // Starting a second comparison while one is shown leaves the pane and the window width
        // alone.
        if (comparing != comparison->isVisible())
            showComparison(comparing);
    });
    connect(comparison, &ComparePane::comparedGone, this, &MainWindow::tell);
}

void MainWindow::showComparison(bool on)
{
    // A maximized or full-screen window is never resized.
    const bool free = !isMaximized() && !isFullScreen();
    if (!on) {
        comparison->hide();
        // The window widened for the comparison goes back to its width once
        // its panes have let go of the second preview (from the event loop).
        if (free && widthBeforeComparison > 0) {
            // Runs after the splitter has released the pane. It narrows only if the pane is still
            // hidden, the window is still free, and it is wider than before.
            QTimer::singleShot(0, this, [this, narrower = widthBeforeComparison] {
                if (!comparison->isVisible() && !isMaximized() && !isFullScreen() && width() > narrower)
                    resize(narrower, height());
            });
        }
        // Cleared so that a later stop does not shrink the window again.
        widthBeforeComparison = 0;
        return;
    }
    const QList<int> before = panes->sizes();
    // The width of the main preview pane before the comparison pane appears.
    const int room = before.value(2);
    // A window with room on its screen grows by a preview's width, so that
    // both previews are as wide as the one was; one that cannot grow shares
    // the preview's room between the two.
    int grow = 0;
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    if (free && available.isValid())
        grow = std::clamp(available.width() - frameGeometry().width(), 0, room + panes->handleWidth());
    comparison->show();
    if (grow > 0) {
        widthBeforeComparison = width();
        resize(width() + grow, height());
        // A window that now reaches past the screen's right edge is moved left, but not past its
        // left edge.
        if (frameGeometry().right() > available.right())
            move(std::max(available.left(), x() - (frameGeometry().right() - available.right())), y());
    }
    QList<int> sizes = panes->sizes();
    const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
    // List and swatches keep their widths; what remains is split between the two previews, the
    // first taking any odd pixel. A remainder of 1201 gives 601 and 600.
    sizes = {before.value(0), before.value(1), 0, 0};
    const int rest = total - sizes[0] - sizes[1];
    sizes[2] = rest - rest / 2;
    sizes[3] = rest / 2;
    panes->setSizes(sizes);
}

void MainWindow::connectThemeTools()
{
    WindowActions &a = *actions;
    connect(a.makeReadable, &QAction::triggered, this, &MainWindow::makeReadable);
    connect(a.adjustColours, &QAction::triggered, this, &MainWindow::adjustColours);
    connect(a.makeLightVersion, &QAction::triggered, this, [this] { makeVariant(VariantKind::Light); });
    connect(a.makeDarkVersion, &QAction::triggered, this, [this] { makeVariant(VariantKind::Dark); });
    connect(a.newFromColours, &QAction::triggered, this, &MainWindow::newFromColours);
    connect(a.compareWith, &QAction::triggered, this, &MainWindow::compareWith);
    connect(a.stopComparing, &QAction::triggered, this, &MainWindow::stopComparing);
    // Off until a comparison starts; the pane's comparingChanged turns it on and off.
    a.stopComparing->setEnabled(false);
}

void MainWindow::makeReadable()
{
    themeList->commitName();
    const quint64 id = selectedId();
    const int index = library.indexOfId(id);
    // Built-in themes are not changed, and nothing happens without a selection.
    if (index < 0 || library.isBuiltIn(index))
        return;
    const QString name = library.at(index).name;
    const ReadabilityTarget target = readabilityTarget();
    const ReadableOutcome outcome = ::makeReadable(library.at(index), target);
    if (!outcome.changed.isEmpty()) {
        // A failure to store it is the editor's to tell.
        const Result stored = editor.change(id, outcome.theme, QStringLiteral("Make Readable"));
        if (!stored)
            return;
        const qsizetype n = outcome.changed.size();
        QStringList labels;
        for (const ColourChange &c : outcome.changed)
            labels << roleInfo(c.role).label;
        // Two changes give, for example, "Made X readable: 2 colours changed (A, B)".
        const QString changed = tr("%1 (%2)").arg(n == 1 ? tr("1 colour changed") : tr("%1 colours changed").arg(n),
                                                  labels.join(QStringLiteral(", ")));
        const QString made = outcome.readable ? tr("Made %1 readable: %2").arg(name, changed)
                                              : tr("%1: %2").arg(name, changed);
        // A theme from outside went into the library with it: said too.
        tell(stored.note.isEmpty() ? made : made + QStringLiteral(". ") + stored.note);
    }
    // What the verdict says, never less: readable only when nothing is flagged.
    if (!outcome.readable)
        dialogs.message(
            tr("Not everything in %1 could be made readable at %2. %3").arg(name, target.label(), outcome.summary));
    else if (outcome.changed.isEmpty())
        tell(tr("%1 is readable already at %2: nothing was changed").arg(name, target.label()));
}

void MainWindow::makeVariant(VariantKind kind)
{
    themeList->commitName();
    const int index = library.indexOfId(selectedId());
    if (index < 0)
        return;
    // A variant is added as a new theme, so built-in themes are allowed as its source.
    const Theme variant = ::makeVariant(library.at(index), kind, readabilityTarget());
    quint64 added = 0;
    if (!editor.add(variant, QStringLiteral("Make %1").arg(variant.name), &added))
        return;
    selectTheme(added);
    // The note uses the name as stored in the library.
    tell(QStringLiteral("Made %1").arg(library.at(library.indexOfId(added)).name));
}

void MainWindow::adjustColours()
{
    themeList->commitName();
    const quint64 id = selectedId();
    const int index = library.indexOfId(id);
    if (index < 0 || library.isBuiltIn(index))
        return;
    const QString name = library.at(index).name;
    // Window-modal without a loop of its own: the window's preview shows
    // its live values, and tests drive it as a user would.
    auto *dialog = new AdjustColoursDialog(editor, id, readabilityTarget(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both the theme and the dialog's result are checked before the change is applied as a single
    // undoable step.
    connect(dialog, &QDialog::accepted, this, [this, dialog, id, name] {
        const std::optional<Theme> adjusted = dialog->adjusted();
        if (!themeStillThere(id, name) || !adjusted)
            return;
        editor.change(id, *adjusted, QStringLiteral("Adjust Colours"));
    });
    openBelowLeft(this, dialog);
}

void MainWindow::newFromColours()
{
    themeList->commitName();
    auto *dialog = new NewFromColoursDialog(*shown, dialogs, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        quint64 added = 0;
        // The new theme is selected and its name opened for typing only when the editor added it.
        if (!editor.add(dialog->result().theme, QStringLiteral("New from Colours"), &added))
            return;
        selectTheme(added);
        tell(QStringLiteral("Made %1 from colours").arg(library.at(library.indexOfId(added)).name));
        themeList->editName(added);
    });
    openBelowLeft(this, dialog);
}

void MainWindow::compareWith()
{
    themeList->commitName();
    auto *chooser = new CompareChooser(library, selectedId(), this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The chooser starts on the library theme already being compared; a file comparison has id 0
    // and gives no preselection.
    if (comparison && comparison->comparedId() != 0)
        chooser->choose(comparison->comparedId());
    connect(chooser, &QDialog::finished, this, [this, chooser](int result) {
        if (result == QDialog::Accepted) {
            compareWithTheme(chooser->chosenId());
        } else if (result == CompareChooser::ChooseFile) {
            const QStringList paths = dialogs.openFiles(themeImportFilter());
            if (!paths.isEmpty())
                compareWithFile(paths.first());
        }
    });
    chooser->open();
}

void MainWindow::compareWithTheme(quint64 id)
{
    comparePane().compareWithTheme(id);
}

void MainWindow::compareWithFile(const QString &path)
{
    // A file that cannot be read leaves any comparison as it was and shows the reason.
    const Result r = comparePane().compareWithFile(path);
    if (!r)
        dialogs.message(r.message);
}

void MainWindow::stopComparing()
{
    // Without a pane there is nothing to stop, so none is built here.
    if (comparison)
        comparison->stop();
}

// ---- Window --------------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    // Only now are the panes laid out; the window is not on the screen yet.
    if (growToContent && !isMaximized() && !isFullScreen()) {
        growToContent = false;
        const QRect room = screen()->availableGeometry();
        const QSize frame(24, 48);
        // The whole code sample, and every swatch without scrolling.
        QSize wanted = (preview->wholeTextSize() - preview->size()).expandedTo(QSize(0, 0));
        const auto *scroller = findChild<QScrollArea *>(QStringLiteral("swatchScroller"));
        wanted.setHeight(std::max(wanted.height(), swatches->sizeHint().height() - scroller->viewport()->height()));
        const QSize larger = (size() + wanted).boundedTo(room.size() - frame);
        if (larger != size()) {
            QList<int> sizes = panes->sizes();
            // The extra width goes to the preview pane, and the window is centred again at its new
            // size.
            sizes[2] += larger.width() - width();
            resize(larger);
            panes->setSizes(sizes);
            move(room.center() - rect().center());
        }
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    themeList->commitName();
    // A comparison is not remembered: the window is, as it is without one.
    stopComparing();
    if (settings) {
        // Written only when different from what is stored, so an unchanged window leaves the
        // settings file alone.
        const QByteArray geometry = saveGeometry();
        if (settings->value(geometryKey).toByteArray() != geometry)
            settings->setValue(geometryKey, geometry);
        const QByteArray state = panes->saveState();
        if (settings->value(panesKey).toByteArray() != state)
            settings->setValue(panesKey, state);
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride would let a field take the key itself. Ignoring it and returning
    // true lets the Undo or Redo action fire and reach the history.
    if (event->type() == QEvent::ShortcutOverride) {
        // A text field with no typing of its own to take back lets Undo and
        // Redo reach the history.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool isUndo = key->matches(QKeySequence::Undo);
        // Ctrl+Y and Ctrl+Shift+Z count as Redo too, whatever the platform's standard Redo key is.
        const bool isRedo = key->matches(QKeySequence::Redo)
                            || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)
                            || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        if ((isUndo && !FocusedEdit::textCanUndo()) || (isRedo && !FocusedEdit::textCanRedo())) {
            // An editable combo box's field is asked through the box.
            QObject *field = watched;
            if (auto *combo = qobject_cast<QComboBox *>(watched))
                field = combo->lineEdit();
            // Applies only to line edits in this window, so fields in dialogs keep their own
            // handling.
            if (qobject_cast<QLineEdit *>(field) && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->window() == this) {
                event->ignore();
                return true;
            }
        }
    }
    if (watched == filterField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape on an empty filter passes through, so it can still reach the window or a
        // shortcut.
        if (key == Qt::Key_Escape && !filterField->text().isEmpty()) {
            filterField->clear();
            return true;
        }
        // Down, Return or Enter move from the filter into the list, so the keyboard can go
        // straight to the filtered themes.
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            themeList->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
