/*
 * Builds a fixed-size panel of fourteen label and swatch rows plus font and size combo boxes, all
 * placed by absolute geometry in one group box. Every value shown or stored lives in the Themes
 * arrays at GlobalModule::currentTheme: a swatch click goes through swatchClicked to the colour
 * picker, and the combo boxes' change handlers store the font and size. refreshFonts sets the
 * combo boxes from the theme with GlobalModule::appIsUpdatingUI raised, so the change handlers
 * skip those updates. Each stored value ends in themeChanged; theme 0 is shown but never edited.
 */
#include "swatchescontainer.h"

#include "swatchcanvas.h"

#include "model/dialogs.h"
#include "model/globalmodule.h"
#include "model/roles.h"
#include "model/themes.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace {

// Where each colour row sits, in role order: its top and the width of its label.
struct RowGeometry
{
    int top;
    int labelWidth;
};
// One entry per colour role in colorRoles order; the assertion stops the build if the counts
// differ.
constexpr std::array<RowGeometry, 14> rowGeometry{{
    {8, 61}, {34, 46}, {60, 107}, {86, 148}, {112, 82}, {137, 69}, {162, 88},
    {187, 160}, {212, 160}, {237, 140}, {262, 160}, {287, 123}, {312, 38}, {337, 120},
}};
static_assert(rowGeometry.size() == colorRoles.size());

constexpr int labelLeft = 10;
constexpr int rowHeight = 20;
// Swatches end at 171 + 50 = 221, where the font and size rows also end (10 + 211 and 53 + 168).
constexpr int swatchLeft = 171;
constexpr int swatchWidth = 50;

// Rows 0 and 1 are the system fonts, row 2 the separator.
constexpr int firstInstalledFontRow = 3;

// The trailing spaces separate the caption from the value shown after it for theme 0.
const QString fontCaption = QStringLiteral("Font:   ");
const QString sizeCaption = QStringLiteral("Size:   ");

bool isEditableTheme(qint64 theme)
{
    // Theme 0, negative indexes and any index at or past the theme count are never edited here.
    return theme > 0 && theme < Themes::count();
}

QLabel *makeLabel(const char *name, const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    QPalette pal = label->palette();
    // Text is black whatever the widget palette says.
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    return label;
}

} // namespace

SwatchesContainer::SwatchesContainer(std::function<void()> updateExample, QWidget *parent)
    : QWidget(parent)
    , updateExample(std::move(updateExample))
{
    setFixedSize(230, 434);

    grpPreview = new QGroupBox(QString(), this);
    grpPreview->setObjectName(QStringLiteral("grpPreview"));
    grpPreview->setGeometry(0, 0, 230, 434);

    for (size_t r = 0; r < colorRoles.size(); ++r) {
        const ColorRole &role = colorRoles[r];
        const RowGeometry &row = rowGeometry[r];
        makeLabel(role.labelControl, role.label, QRect(labelLeft, row.top, row.labelWidth, rowHeight), grpPreview);
        const QString roleKey = role.roleKey;
        // The key is copied into the lambda; swatchClicked looks the role up again by it.
        swatches[r] = new SwatchCanvas(role, [this, roleKey] { swatchClicked(roleKey); }, grpPreview);
        swatches[r]->setGeometry(swatchLeft, row.top, swatchWidth, rowHeight);
    }

    lblFont = makeLabel("lblFont", QStringLiteral("Font:"), QRect(10, 372, 211, 20), grpPreview);
    popFonts = new QComboBox(grpPreview);
    popFonts->setObjectName(QStringLiteral("popFonts"));
    popFonts->setGeometry(53, 372, 168, 20);
    popFonts_Open();

    lblSize = makeLabel("lblSize", QStringLiteral("Size:"), QRect(10, 397, 211, 20), grpPreview);
    comSize = new QComboBox(grpPreview);
    comSize->setObjectName(QStringLiteral("comSize"));
    comSize->setEditable(true);
    // Without a completer, typing 1 is not filled out to a listed size such as 10.
    comSize->setCompleter(nullptr);
    // The list is fixed; a typed size is a value, not a new row.
    comSize->setInsertPolicy(QComboBox::NoInsert);
    comSize->setGeometry(53, 398, 75, 20);
    comSize_Open();

    // Connected only now, so that filling the lists stores nothing.
    connect(popFonts, &QComboBox::currentIndexChanged, this, [this] { popFonts_Change(); });
    connect(comSize, &QComboBox::editTextChanged, this, [this] { comSize_Change(); });
}

void SwatchesContainer::update()
{
    // Swatches read the theme while painting, so a repaint is enough to show a new theme or
    // colour.
    for (SwatchCanvas *swatch : swatches)
        swatch->update();
    refreshFonts();
}

void SwatchesContainer::swatchClicked(const QString &roleKey)
{
    const qint64 theme = GlobalModule::currentTheme;
    // The default theme is read-only.
    if (!isEditableTheme(theme))
        return;
    const ColorRole *role = nullptr;
    // A key that matches no role stores nothing.
    for (const ColorRole &r : colorRoles) {
        if (roleKey == r.roleKey) {
            role = &r;
            break;
        }
    }
    if (!role)
        return;

    // The picker starts at the stored colour; nothing is stored when no colour comes back.
    const std::optional<Color> picked =
        Dialogs::instance().pickColor(role->array->at(theme), QStringLiteral("Select a color"));
    if (!picked)
        return;
    (*role->array)[theme] = *picked;
    update();
    themeChanged();
}

void SwatchesContainer::refreshFonts()
{
    // Raised so the setCurrentIndex and setEditText calls below reach handlers that return at
    // once.
    GlobalModule::appIsUpdatingUI = true;
    const qint64 theme = GlobalModule::currentTheme;
    if (isEditableTheme(theme)) {
        lblFont->setText(fontCaption);
        popFonts->show();
        const QString &font = Themes::fonts.at(theme);
        // System font names match rows 0 and 1 regardless of case.
        if (font.compare(FontRole::systemFont, Qt::CaseInsensitive) == 0) {
            popFonts->setCurrentIndex(0);
        } else if (font.compare(FontRole::smallSystemFont, Qt::CaseInsensitive) == 0) {
            popFonts->setCurrentIndex(1);
        } else {
            // The rows were filled from the installed fonts, in their order;
            // the last match wins.
            int match = -1;
            for (int row = firstInstalledFontRow; row < popFonts->count(); ++row) {
                if (popFonts->itemText(row).compare(font, Qt::CaseInsensitive) == 0)
                    match = row;
            }
            // A font that is not installed here (themes travel between
            // machines) is named rather than hidden behind another row; the
            // stored name stays as it is.
            popFonts->setPlaceholderText(font + QStringLiteral(" (not installed)"));
            // QComboBox shows the placeholder only while the index is -1, so it appears only when
            // no row matched.
            popFonts->setCurrentIndex(match);
        }
        lblSize->setText(sizeCaption);
        comSize->show();
        comSize->setEditText(QString::number(Themes::fontsizes.at(theme)));
    } else if (theme == 0 && Themes::count() > 0) {
        // The default theme cannot be edited: its values are shown as text.
        popFonts->hide();
        comSize->hide();
        // Read-only display, e.g. the caption followed by the default theme's font name.
        lblFont->setText(fontCaption + Themes::fonts.at(0));
        lblSize->setText(sizeCaption + QString::number(Themes::fontsizes.at(0)));
    } else {
        // No theme at all: bare captions and no controls.
        popFonts->hide();
        comSize->hide();
        lblFont->setText(QStringLiteral("Font:"));
        lblSize->setText(QStringLiteral("Size:"));
    }
    // Cleared even when a caller had set it: it is a flag, not a counter.
    GlobalModule::appIsUpdatingUI = false;
}

void SwatchesContainer::popFonts_Open()
{
    popFonts->addItem(FontRole::systemFont);
    popFonts->addItem(FontRole::smallSystemFont);
    // Rows: 0 and 1 the system fonts, 2 the separator, from 3 the installed families, as
    // firstInstalledFontRow expects.
    popFonts->insertSeparator(2);
    popFonts->addItems(QFontDatabase::families());
    // Starts with nothing selected until refreshFonts picks a row.
    popFonts->setCurrentIndex(-1);
}

void SwatchesContainer::popFonts_Change()
{
    const qint64 theme = GlobalModule::currentTheme;
    if (GlobalModule::appIsUpdatingUI || !isEditableTheme(theme))
        return;
    const int row = popFonts->currentIndex();
    // The separator is no font, even when code rather than the user selects it.
    if (row < 0 || !(popFonts->model()->flags(popFonts->model()->index(row, 0)) & Qt::ItemIsEnabled))
        return;
    Themes::fonts[theme] = popFonts->itemText(row);
    themeChanged();
}

void SwatchesContainer::comSize_Open()
{
    comSize->addItems({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                       QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                       QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                       QStringLiteral("24"), QStringLiteral("30"), QStringLiteral("36"), QStringLiteral("72")});
    // Starts blank until refreshFonts writes the theme's size.
    comSize->setCurrentIndex(-1);
}

void SwatchesContainer::comSize_Change()
{
    const qint64 theme = GlobalModule::currentTheme;
    if (GlobalModule::appIsUpdatingUI || !isEditableTheme(theme))
        return;
    const QString text = comSize->currentText();
    // A cleared field stores nothing and does not beep, so a new size can be typed.
    if (text.isEmpty())
        return;

    // Only ASCII digits pass: "12" stores 12, while "12.5", "-3" or " 12" beep and the field
    // returns to the stored size.
    bool ok = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    qint64 size = 0;
    if (ok)
        size = text.toLongLong(&ok); // fails only when the number is too large
    if (!ok) {
        Dialogs::instance().beep();
        // Keeps the restoring setEditText from re-entering this handler.
        const QSignalBlocker blocker(comSize);
        comSize->setEditText(QString::number(Themes::fontsizes.at(theme)));
        return;
    }
    // Any digit string that fits in qint64 is stored as it is.
    Themes::fontsizes[theme] = size;
    themeChanged();
}

void SwatchesContainer::themeChanged()
{
    if (updateExample)
        updateExample();
    // The preview is refreshed before the theme's file is written.
    Themes::updateFile(GlobalModule::currentTheme, false);
}
