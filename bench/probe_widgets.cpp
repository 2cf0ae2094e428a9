// A second baseline for start-up: a plain Qt window that shows what Diravizi's
// window shows with nothing behind it (no library, no colour maths, no
// painting of our own), started and timed exactly like Diravizi's probe. It
// tells what showing that much costs in Qt itself: menus, a toolbar with
// four icons, the list with its filter, fourteen rows of name, swatch, value
// and badge, a palette, the colour editor's sliders, the code sample in a
// fixed font with its colours, a splitter and a status bar.
#include "probe.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// About as many lines, words and colour runs as the preview's sample.
const char *const sample[] = {
    "// So let's see what this looks like",
    "Const kDay = 86400",
    "Const kPrice = 1999.99",
    "",
    "Dim today As New Date",
    "Dim chosenDate As New Date",
    "",
    "chosenDate.totalseconds = today.totalseconds + kDay * DatePopup.ListIndex",
    "",
    "If chosenDate > ExampleWindow.TargetDate Then",
    "  ResultField.Text = \"Conference rooms may be available on this date\"",
    "  For count As Integer = 0 To 1590 // Unmatched Block Brace",
    "    Employee(count).Room = 10",
    "Else",
    "  ResultField.Text = \"Ineligible date. Please choose another\"",
    "End If",
    "",
    "// Dates explained: https://documentation.xojo.com/api/data_types/date.html",
    "If chosenDate.DayOfWeek = 1 Then",
    "  chosenDate.Day = chosenDate.Day + 1",
    "End If",
};

// Builds one colour swatch as a tool button fixed at the given width and 18 pixels high; the
// colour goes in through the palette's Button role, so how it appears depends on the style.
QWidget *swatch(QWidget *parent, const QColor &colour, int width)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(width, 18);
    QPalette p = button->palette();
    p.setColor(QPalette::Button, colour);
    button->setPalette(p);
    return button;
}

// Fills a read-only, non-wrapping view in the system's fixed font with the sample, one coloured
// run per word, so the text engine lays out about as many runs as the preview does.
QTextEdit *codeView(QWidget *parent)
{
    auto *view = new QTextEdit(parent);
    view->setReadOnly(true);
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QTextCursor cursor(view->document());
    const QColor colours[] = {Qt::darkRed, Qt::blue, Qt::darkCyan, Qt::darkMagenta, Qt::black};
    int line = 0;
    for (const char *text : sample) {
        // Splitting on single spaces keeps indentation: "  Employee(count).Room = 10" yields two
        // empty words first, and each gets its space back when inserted, so the two leading blanks
        // survive. An empty line yields one empty word and inserts nothing.
        const QStringList words = QString::fromLatin1(text).split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            QTextCharFormat format;
            format.setForeground(colours[(line + w) % 5]);
            // Every word but the last carries its trailing space inside its own run, so no
            // uncoloured gaps are inserted between runs.
            cursor.insertText(words[w] + (w + 1 < words.size() ? QStringLiteral(" ") : QString()), format);
        }
        // A block follows every line, the last one included, so the document ends with an empty
        // block.
        cursor.insertBlock();
        ++line;
    }
    return view;
}

} // namespace

// Builds the whole window, gives it a first size, shows it, and runs the event loop until the idle
// hook's callback ends it with code 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Diravizi"));

    // Menus as many and as full as the real ones; they are built, not shown.
    const char *menus[] = {"&File", "&Edit", "&View", "&Theme", "&Help"};
    // Five menus of seven commands each; Qt::Key_A + i gives the shortcuts Ctrl+A through Ctrl+G
    // in every menu.
    for (const char *title : menus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 7; ++i)
            menu->addAction(QStringLiteral("Command %1").arg(i), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + i)));
    }
    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    // Text under 32-pixel icons makes the toolbar as tall as one with labelled large icons.
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setIconSize(QSize(32, 32));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_TrashIcon, QStyle::SP_ArrowDown,
                                            QStyle::SP_ArrowUp};
    const char *labels[] = {"New", "Delete", "Import", "Export"};
    for (int i = 0; i < 4; ++i)
        tools->addAction(window.style()->standardIcon(icons[i]), QString::fromLatin1(labels[i]));

    // The three panes are created with the splitter as parent, and QSplitter takes such child
    // widgets in as panes in the order made: themes, preview, example.
    auto *split = new QSplitter(&window);

    auto *themes = new QWidget(split);
    auto *themesLayout = new QVBoxLayout(themes);
    themesLayout->addWidget(new QLabel(QStringLiteral("<b>Themes</b>"), themes));
    auto *filter = new QLineEdit(themes);
    filter->setPlaceholderText(QStringLiteral("Filter"));
    themesLayout->addWidget(filter);
    auto *list = new QListView(themes);
    // The model is parented to the list, so it is destroyed with it.
    list->setModel(new QStringListModel({QStringLiteral("Xojo Default"), QStringLiteral("Midnight"),
                                         QStringLiteral("Presentation"), QStringLiteral("Solarized Dark"),
                                         QStringLiteral("Space Gray"), QStringLiteral("Sunset")},
                                        list));
    themesLayout->addWidget(list);

    auto *middle = new QWidget(split);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->addWidget(new QLabel(QStringLiteral("<b>Preview</b>"), middle));
    auto *scroll = new QScrollArea(middle);
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget(scroll);
    // Grid rows: 0 banner across all four columns, 1 palette, 2 to 15 the fourteen roles, 16 the
    // summary, 17 font, 18 size.
    auto *grid = new QGridLayout(rows);
    auto *banner = new QFrame(rows);
    auto *bannerLayout = new QHBoxLayout(banner);
    auto *bannerText = new QLabel(QStringLiteral("Xojo Default is the Xojo IDE's own theme: it is built in and cannot "
                                                 "be changed. Duplicate it to make your own."),
                                  banner);
    bannerText->setWordWrap(true);
    bannerLayout->addWidget(bannerText);
    bannerLayout->addWidget(new QPushButton(QStringLiteral("Duplicate"), banner));
    grid->addWidget(banner, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Palette"), rows), 1, 0);
    auto *palette = new QWidget(rows);
    auto *paletteLayout = new QHBoxLayout(palette);
    // Twelve palette swatches with hues 0, 30, up to 330 degrees, each 16 pixels wide.
    for (int i = 0; i < 12; ++i)
        paletteLayout->addWidget(swatch(palette, QColor::fromHsv(i * 30, 200, 200), 16));
    grid->addWidget(palette, 1, 1, 1, 3);
    // Each role row holds name, swatch, hex value and badge; the hue steps by 25 degrees, ending
    // at 325 for role 13, and role 12's badge reads "15.2".
    for (int role = 0; role < 14; ++role) {
        const QColor colour = QColor::fromHsv(role * 25, 180, 160);
        grid->addWidget(new QLabel(QStringLiteral("Role name %1").arg(role), rows), role + 2, 0);
        grid->addWidget(swatch(rows, colour, 36), role + 2, 1);
        // QColor::name gives "#rrggbb"; upper-casing matches the style of the editor's "#0000FF".
        auto *value = new QLineEdit(colour.name().toUpper(), rows);
        value->setFixedWidth(84);
        grid->addWidget(value, role + 2, 2);
        grid->addWidget(new QLabel(QStringLiteral("%1.%2").arg(role + 3).arg(role % 10), rows), role + 2, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("1 colour below 3:1, 1 look-alike pair"), rows), 16, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Font:"), rows), 17, 0);
    grid->addWidget(new QLabel(QStringLiteral("System"), rows), 17, 1);
    grid->addWidget(new QLabel(QStringLiteral("Size:"), rows), 18, 0);
    grid->addWidget(new QLabel(QStringLiteral("Default"), rows), 18, 1);
    scroll->setWidget(rows);
    // Every row shown, as Diravizi's window grows to show them where the screen has room.
    scroll->setMinimumHeight(rows->sizeHint().height() + 2 * scroll->frameWidth());
    // Stretch 1 gives the scroll area all spare height, so the colour editor below keeps its own
    // height.
    middleLayout->addWidget(scroll, 1);

    auto *editor = new QFrame(middle);
    auto *editorLayout = new QGridLayout(editor);
    auto *role = new QComboBox(editor);
    role->addItem(QStringLiteral("Keywords"));
    editorLayout->addWidget(role, 0, 0, 1, 3);
    editorLayout->addWidget(new QLabel(QStringLiteral("Aa"), editor), 1, 0);
    editorLayout->addWidget(new QLabel(QStringLiteral("Aa"), editor), 1, 1);
    editorLayout->addWidget(new QLineEdit(QStringLiteral("#0000FF"), editor), 1, 2);
    editorLayout->addWidget(new QPushButton(QStringLiteral("More…"), editor), 1, 3);
    const char *sliders[] = {"Lightness", "Chroma", "Hue", "Opacity"};
    for (int i = 0; i < 4; ++i) {
        editorLayout->addWidget(new QLabel(QString::fromLatin1(sliders[i]), editor), i + 2, 0);
        // Each slider spans columns 1 and 2, between its label and its value.
        editorLayout->addWidget(new QSlider(Qt::Horizontal, editor), i + 2, 1, 1, 2);
        editorLayout->addWidget(new QLabel(QStringLiteral("0.45"), editor), i + 2, 3);
    }
    editorLayout->addWidget(
        new QLabel(QStringLiteral("8.59:1 on Code Editor Background; needs 4.5:1, reaches 7:1."), editor), 6, 0, 1, 4);
    middleLayout->addWidget(editor);

    auto *example = new QWidget(split);
    auto *exampleLayout = new QVBoxLayout(example);
    exampleLayout->addWidget(new QLabel(QStringLiteral("<b>Example</b>"), example));
    exampleLayout->addWidget(codeView(example));

    window.setCentralWidget(split);
    // QMainWindow::statusBar creates an empty status bar when none exists, which is the only
    // reason for this call.
    window.statusBar();
    // The size Diravizi's window first takes: its content's, within the screen.
    const QSize extra = window.sizeHint() - split->sizeHint();
    // Leaves 24 by 48 pixels of the screen's free area for the frame the window system adds.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(24, 48);
    // The content size grows by that chrome, is raised to the window's minimum and capped by the
    // room: with 80 pixels of chrome the window asks for 943×571, which a 1280×720 free area (room
    // 1256×672) leaves unchanged.
    window.resize((QSize(943, 491) + QSize(0, extra.height())).expandedTo(window.minimumSizeHint()).boundedTo(room));
    window.show();
    // Created after show, so the hook's timing starts from a visible window.
    Bench::IdleAfterShow idle(&window, [] { QCoreApplication::exit(0); });
    return app.exec();
}
