/*
 * Shows one row per colour role of the shown theme (caption, swatch, hex value, readability badge
 * and Fix button), with a palette strip, two banners, a summary and font and size boxes below.
 * Every write goes through `shown.editor()` with the theme id, and the panel never changes a theme
 * itself. `refresh()` runs on each `ShownTheme::changed` and rebuilds all widgets from the shown
 * theme. It calls marks, font, readability and comparison in that order, because the comparison
 * appends to tooltips set just before. Signal blockers keep these programmatic updates from being
 * read back as user edits.
 */
#include "swatchpanel.h"

#include "palettestrip.h"
#include "swatch.h"

#include "editing/showntheme.h"
#include "editing/themeeditor.h"
#include "format/hexcolor.h"
#include "model/palette.h"
#include "model/readability.h"
#include "model/readablefix.h"
#include "ui/common/dialogs.h"
#include "ui/common/qtcolor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// The trailing spaces set the read-only value apart from its caption. `refreshFont` appends the
// font or size to these when the theme cannot be edited, and uses them alone when the boxes are
// shown.
const QString fontCaption = QStringLiteral("Font:   ");
const QString sizeCaption = QStringLiteral("Size:   ");
// What the size box shows for size 0, the IDE's default size.
const QString defaultSizeText = QStringLiteral("Default");
// label, swatch, value, badge and Fix
constexpr int columns = 4;
// Set as the tooltip of a value field while `markValue` marks it invalid.
const QString acceptedForms =
    QStringLiteral("A colour is #RGB, #RRGGBB or #RRGGBBAA (with or without #, in any case). Escape puts the colour "
                   "back.");

// Installed font families, each once: without the foundry Qt appends to
// families several foundries share ("Nimbus Mono PS [urw]"), which the IDE
// could not resolve; monospaced ones first.
struct Families
{
    // Fixed-pitch families, listed before the others in the font box.
    QStringList monospaced;
    QStringList others;
};

// Walks Qt's family list once. A trailing " [foundry]" is cut only when the bracket is not at
// position 0 and the name ends with ']'. Names are then deduplicated case-insensitively, keeping
// the first spelling met. Pitch is tested on the full name Qt gave, foundry included. For example
// "Nimbus Mono PS [urw]" is listed as "Nimbus Mono PS", and a later "nimbus mono ps [other]" is
// skipped.
Families installedFamilies()
{
    Families result;
    QStringList seen;
    for (const QString &family : QFontDatabase::families()) {
        QString plain = family;
        const qsizetype bracket = plain.indexOf(QLatin1String(" ["));
        // The `bracket > 0` test keeps a name that begins with " [" whole rather than emptying it.
        if (bracket > 0 && plain.endsWith(u']'))
            plain.truncate(bracket);
        if (seen.contains(plain, Qt::CaseInsensitive))
            continue;
        seen << plain;
        (QFontDatabase::isFixedPitch(family) ? result.monospaced : result.others) << plain;
    }
    return result;
}

// The font pop-up lists every installed family, which takes long to learn:
// it is learned when the pop-up is first used, not when the window opens.
class FontBox : public QComboBox
{
public:
    // The callback is called on every pop-up and every focus-in. `fillFonts` returns at once after
    // its first run, so the repeated calls cost little.
    explicit FontBox(std::function<void()> fill, QWidget *parent)
        : QComboBox(parent)
        , fill(std::move(fill))
    {}

    void showPopup() override
    {
        fill();
        QComboBox::showPopup();
    }

protected:
    // Focus gained by Tab fills the list too, so arrow keys on the closed box move through all
    // families rather than the single shown font.
    void focusInEvent(QFocusEvent *event) override
    {
        fill(); // arrow keys walk the families
        QComboBox::focusInEvent(event);
    }

private:
    std::function<void()> fill;
};

// A row's caption. When its colour looks like another one it is marked as
// a spelling mistake is: a wavy line under it, and "≈" after it where
// there is room; the tooltip names the other colour. Marked without a new
// layout, as a drag may mark and unmark it at every step.
class RowLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Returns early when the note is unchanged, so a drag that keeps reporting the same pair
    // repaints nothing. The "lookAlike" property lets style sheets select marked captions.
    // `update()` only repaints, so the size hint and layout stay as they were.
    void setLookAlike(const QString &note)
    {
        if (note == lookAlike)
            return;
        lookAlike = note;
        setProperty("lookAlike", !note.isEmpty());
        setToolTip(note);
        update();
    }

protected:
    // The base label is drawn first, then the wave and the sign on top. The wave spans the text's
    // advance, clipped to the contents width. The baseline centres ascent minus descent in the
    // contents rectangle, and the wave sits 2 px below it but never lower than one pixel above the
    // bottom edge.
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (lookAlike.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor mark(0xB2, 0x6A, 0x00);
        const QFontMetrics metrics = fontMetrics();
        const QRect text = contentsRect();
        const int textWidth = std::min(metrics.horizontalAdvance(this->text()), text.width());
        const int baseline = text.top() + (text.height() + metrics.ascent() - metrics.descent()) / 2;
        const int y = std::min(text.bottom() - 1, baseline + 2);
        QPainterPath wave;
        wave.moveTo(text.left(), y);
        // Steps of 2 px alternate in height. At x = left the offset is 1.5 + 0.5 = 2, and at x =
        // left + 2, (2 / 2) % 2 is 1, giving -1.5 + 0.5 = -1. So the path zigzags between y + 2
        // and y - 1.
        for (int x = text.left(); x < text.left() + textWidth; x += 2)
            wave.lineTo(x + 2, y + ((x - text.left()) / 2 % 2 == 0 ? 1.5 : -1.5) + 0.5);
        p.setPen(QPen(mark, 1));
        p.drawPath(wave);
        const QString sign = QStringLiteral("\u2248");
        const int signWidth = metrics.horizontalAdvance(sign);
        // The sign goes 4 px after the text and is drawn only when it ends inside the contents
        // rectangle. A tight column shows the wave alone.
        if (text.left() + textWidth + 4 + signWidth <= text.right()) {
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.drawText(QPoint(text.left() + textWidth + 4, baseline), sign);
        }
    }

private:
    QString lookAlike;
};

} // namespace

// Builds one grid: row 0 holds the banners, row 1 the palette, then a row per role from
// `firstRow`, then the summary, a spacer, the font row, the size row and a stretch. The
// change-handling signals are connected last, so filling the widgets here stores nothing.
SwatchPanel::SwatchPanel(ShownTheme &shown, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , shown(shown)
    , dialogs(dialogs)
{
    // No outer margins, so the frame lines up with the panels beside it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Framed like the list and the preview beside it, and level with them.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(QStringLiteral("swatchFrame"));
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(3);

    // Said on the theme that cannot be changed, with the way to a copy.
    notice = new QFrame(frame);
    notice->setObjectName(QStringLiteral("builtInNotice"));
    // The selector on the `pointedAt` property is matched only at polish time, so every change of
    // the property needs the unpolish and polish pair in `pointAtNotice`.
    notice->setStyleSheet(QStringLiteral("#builtInNotice { background: #FFF3C4; border-radius: 3px; } "
                                         "#builtInNotice[pointedAt=\"true\"] { background: #FFE082; } "
                                         "#builtInNotice QLabel { color: #4A3B00; }"));
    auto *noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(6, 3, 3, 3);
    noticeText = new QLabel(notice);
    noticeText->setWordWrap(true);
    auto *duplicate = new QPushButton(QStringLiteral("Duplicate"), notice);
    duplicate->setObjectName(QStringLiteral("noticeDuplicate"));
    connect(duplicate, &QPushButton::clicked, this, &SwatchPanel::duplicateRequested);
    noticeRow->addWidget(noticeText, 1);
    noticeRow->addWidget(duplicate);
    notice->hide();
    // Said while a dialog shows a candidate in the shown theme's place.
    liveNote = new QLabel(frame);
    liveNote->setObjectName(QStringLiteral("liveNote"));
    liveNote->setWordWrap(true);
    liveNote->setStyleSheet(QStringLiteral("QLabel { background: #D7ECFF; color: #0B2F4F; padding: 3px 6px; "
                                           "border-radius: 3px; }"));
    liveNote->hide();
    auto *banners = new QVBoxLayout;
    banners->setSpacing(3);
    banners->addWidget(notice);
    banners->addWidget(liveNote);
    grid->addLayout(banners, 0, 0, 1, columns);

    // The chips start where the swatches do and end with the rows.
    auto *paletteLabel = new QLabel(QStringLiteral("Palette"), frame);
    paletteLabel->setObjectName(QStringLiteral("paletteLabel"));
    // A chip click is passed on as `paletteColourSelected`. What the panel highlights follows the
    // strip's marked chip in `refreshMarks`.
    strip = new PaletteStrip(frame);
    strip->setObjectName(QStringLiteral("paletteStrip"));
    strip->setToolTip(QStringLiteral("The theme's colours, each once. Click one to edit every colour that uses it; "
                                     "drag one onto a swatch to give it that colour."));
    paletteLabel->setBuddy(strip);
    grid->addWidget(paletteLabel, 1, 0);
    // Column 1 onwards, so the chips start at the swatch column.
    grid->addWidget(strip, 1, 1, 1, columns - 1);
    connect(strip, &PaletteStrip::chipSelected, this, &SwatchPanel::paletteColourSelected);
    constexpr int firstRow = 2;

    // Tab order is chained from the strip through each row's swatch and value, then on to the font
    // and size boxes.
    QWidget *previous = strip;
    // `rows` is indexed by the role's integer value, and the grid row is `firstRow` plus that
    // value. Placement therefore follows the role numbers, not the order of `roleTable`.
    for (const RoleInfo &info : roleTable) {
        const int r = int(info.role);
        Row &row = rows[size_t(r)];
        row.label = new RowLabel(info.label, frame);
        row.swatch = new Swatch(frame);
        row.swatch->setObjectName(QStringLiteral("swatch%1").arg(r));
        row.swatch->setAcceptDrops(true); // palette chips
        row.label->setBuddy(row.swatch);
        row.value = new QLineEdit(frame);
        row.value->setObjectName(QStringLiteral("value%1").arg(r));
        // Wide enough for the longest form, a hash and eight hex digits, plus 14 px for frame and
        // padding.
        row.value->setFixedWidth(row.value->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDDDD")) + 14);
        row.value->setAccessibleName(QString(info.label) + QStringLiteral(" value"));
        // The filter handles Escape (restore the stored colour) and typing into a read-only value
        // (point at the notice).
        row.value->installEventFilter(this);
        row.badge = new QLabel(frame);
        row.badge->setObjectName(QStringLiteral("badge%1").arg(r));
        // A fixed size, the widest figure of any model: a new figure while a
        // colour is dragged never lays the rows out again.
        const QFontMetrics metrics = row.badge->fontMetrics();
        int badgeWidth = 0;
        // One sample per contrast model: a plain ratio, an APCA Lc figure and a highlight
        // distance. The widest decides the badge width.
        for (const QString &widest : {QStringLiteral("21.0"), QStringLiteral("Lc 108"), QStringLiteral("\u0394 0.00")})
            badgeWidth = std::max(badgeWidth, metrics.horizontalAdvance(widest));
        // Six extra pixels of width and four of height leave room around the figure for the
        // rounded badge styles.
        row.badge->setFixedSize(badgeWidth + 6, row.badge->sizeHint().height() + 4);
        row.badge->setAlignment(Qt::AlignCenter);
        auto *fix = new QToolButton(frame);
        fix->setObjectName(QStringLiteral("fix%1").arg(r));
        fix->setText(QStringLiteral("Fix"));
        fix->setAutoRaise(true);
        fix->setFixedWidth(fix->fontMetrics().horizontalAdvance(fix->text()) + 6);
        // Reached by Tab but not focused by a mouse click.
        fix->setFocusPolicy(Qt::TabFocus);
        row.fix = fix;
        // Room is kept for Fix, so that it comes and goes in place.
        QSizePolicy keep = fix->sizePolicy();
        // Without this the badge would shift whenever Fix appears or hides.
        keep.setRetainSizeWhenHidden(true);
        fix->setSizePolicy(keep);
        fix->hide();
        auto *badgeCell = new QHBoxLayout;
        badgeCell->setSpacing(0);
        badgeCell->addWidget(row.badge);
        badgeCell->addWidget(fix);
        grid->addWidget(row.label, firstRow + r, 0);
        grid->addWidget(row.swatch, firstRow + r, 1);
        grid->addWidget(row.value, firstRow + r, 2);
        grid->addLayout(badgeCell, firstRow + r, 3);

        // Each handler captures the role by value, so all rows share the same slots. A click
        // highlights the row, activation opens the picker, and a refused drop or edit points at
        // the notice.
        const Role role = info.role;
        connect(row.swatch, &Swatch::clicked, this, [this, role] { highlightRole(role); });
        connect(row.swatch, &Swatch::activated, this, [this, role] { pickColor(role); });
        connect(fix, &QToolButton::clicked, this, [this, role] { fixRole(role); });
        connect(row.swatch, &Swatch::refused, this, &SwatchPanel::pointAtNotice);
        connect(row.swatch, &Swatch::copyRequested, this, [this, role] { copyColor(role); });
        connect(row.swatch, &Swatch::pasteRequested, this, [this, role] { pasteColor(role); });
        connect(row.swatch, &Swatch::colourDropped, this, [this, role](Color c) { usePaletteColour(role, c); });
        connect(row.swatch, &Swatch::menuOpening, this, [this, role](QMenu *menu) { addPaletteMenu(menu, role); });
        connect(row.value, &QLineEdit::editingFinished, this, [this, role] { valueTyped(role); });
        // Down the rows: swatch, then its value.
        if (previous)
            setTabOrder(previous, row.swatch);
        setTabOrder(row.swatch, row.value);
        previous = row.value;
    }
    // This assumes the role values run from 0 to `roleCount` - 1, so the rows below follow the
    // last colour row.
    const int afterColours = firstRow + roleCount;

    summary = new QLabel(frame);
    summary->setObjectName(QStringLiteral("readabilitySummary"));
    summary->setWordWrap(true);
    grid->addWidget(summary, afterColours, 0, 1, columns);
    // A 2 px gap between the summary and the font row.
    grid->setRowMinimumHeight(afterColours + 1, 2);

    fontLabel = new QLabel(QStringLiteral("Font:"), frame);
    // The family list is filled on first use through `fillFonts`. Until then it holds only the
    // theme's font, which `refreshFont` sets.
    fonts = new FontBox([this] { fillFonts(); }, frame);
    fonts->setObjectName(QStringLiteral("fontBox"));
    // The width follows 14 characters rather than the longest family name.
    fonts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fonts->setMinimumContentsLength(14);
    fonts->setFocusPolicy(Qt::StrongFocus);
    fonts->installEventFilter(this);
    // The name of a font that is not installed reads like any value.
    QPalette fontPalette = fonts->palette();
    // When the font is not in the list, `refreshFont` selects index -1. The box then shows the
    // placeholder "name — not installed", which this palette colours as ordinary text.
    fontPalette.setColor(QPalette::PlaceholderText, fontPalette.color(QPalette::Text));
    fonts->setPalette(fontPalette);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(fontLabel);
    fontRow->addWidget(fonts, 1);
    grid->addLayout(fontRow, afterColours + 2, 0, 1, columns);

    sizeLabel = new QLabel(QStringLiteral("Size:"), frame);
    sizes = new QComboBox(frame);
    sizes->setObjectName(QStringLiteral("sizeBox"));
    sizes->setEditable(true);
    // No completion, so typed digits are stored exactly as typed.
    sizes->setCompleter(nullptr);
    // The list is fixed; a typed size is a value, not a new row.
    sizes->setInsertPolicy(QComboBox::NoInsert);
    sizes->setFocusPolicy(Qt::StrongFocus);
    sizes->installEventFilter(this);
    sizes->addItem(defaultSizeText);
    // Index 0 is "Default" for size 0, followed by fixed point sizes.
    for (int size : {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 30, 36, 72})
        sizes->addItem(QString::number(size));
    // No row is selected, so `refreshFont` alone decides the text shown.
    sizes->setCurrentIndex(-1);
    sizes->setMinimumWidth(75);
    sizes->setToolTip(QStringLiteral("The code font's size in points; Default is the IDE's own size."));
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(sizes);
    sizeRow->addStretch(1);
    grid->addLayout(sizeRow, afterColours + 3, 0, 1, columns);
    // The stretch row below the size row keeps every row above packed at the top.
    grid->setRowStretch(afterColours + 4, 1);
    setTabOrder(previous, fonts);
    setTabOrder(fonts, sizes);

    // Connected only now, so that filling the lists stores nothing.
    connect(fonts, &QComboBox::currentIndexChanged, this, &SwatchPanel::fontPicked);
    connect(sizes, &QComboBox::editTextChanged, this, &SwatchPanel::sizeTyped);
    connect(&shown, &ShownTheme::changed, this, &SwatchPanel::refresh);
    // Fills every widget from whatever is already shown.
    refresh();
}

// The guard for every write: something is shown and it is not the read-only built-in theme.
bool SwatchPanel::editable() const
{
    return !shown.isEmpty() && !shown.isReadOnly();
}

// Runs once; `fontsFilled` stops later calls. The blocker keeps `clear` and `addItems` from firing
// `fontPicked`. Rows 0 and 1 are the two system font entries and row 2 a separator, so families
// start at `firstFamilyRow` = 3. A second separator appears only when both groups are non-empty.
// `refreshFont` then reselects the theme's font, because `clear` dropped the current item.
void SwatchPanel::fillFonts()
{
    if (fontsFilled)
        return;
    fontsFilled = true;
    const QSignalBlocker blocker(fonts);
    const Families families = installedFamilies();
    fonts->clear();
    fonts->addItem(FontRole::systemFont);
    fonts->addItem(FontRole::smallSystemFont);
    fonts->insertSeparator(fonts->count());
    firstFamilyRow = fonts->count();
    fonts->addItems(families.monospaced);
    if (!families.monospaced.isEmpty() && !families.others.isEmpty())
        fonts->insertSeparator(fonts->count());
    fonts->addItems(families.others);
    refreshFont();
}

// `view` maps a stored colour to the colour displayed, as used for swatches, chips, menu icons and
// comparison marks. Values, tooltips and clipboard text keep the real colour. An empty function
// shows colours as stored.
void SwatchPanel::setColorView(std::function<Color(Color)> colorView)
{
    view = std::move(colorView);
    strip->setColorView(view);
    refresh();
}

void SwatchPanel::refresh()
{
    const Theme &theme = shown.theme();
    const bool canEdit = editable();
    for (const RoleInfo &info : roleTable) {
        Row &row = rows[size_t(info.role)];
        // `real` is what the text and tooltip show. Only the swatch gets the viewed colour.
        const Color real = theme.color(info.role);
        row.swatch->setColor(view ? view(real) : real);
        row.swatch->setReadOnly(!canEdit);
        const QString text = UserColor::toText(real);
        row.swatch->setToolTip(QStringLiteral("%1: %2").arg(info.label, text));
        // A value being typed is left alone; a wrong one keeps its mark.
        if (!(row.value->hasFocus() && row.value->isModified()) || row.value->isReadOnly()) {
            const QSignalBlocker blocker(row.value);
            if (row.value->text() != text)
                row.value->setText(text);
            markValue(info.role, false);
        }
        // Runs only when the read-only state must flip: `isReadOnly()` equal to `canEdit` means
        // the two disagree. Becoming editable resets the field to the panel's own palette.
        if (row.value->isReadOnly() == canEdit) {
            row.value->setReadOnly(!canEdit);
            // Read-only values look it: the default theme is shown, not edited.
            QPalette look = palette();
            if (!canEdit) {
                look.setColor(QPalette::Base, look.color(QPalette::Window));
                look.setColor(QPalette::Text, look.color(QPalette::Dark));
            }
            row.value->setPalette(look);
        }
        row.value->setEnabled(!shown.isEmpty());
    }
    // The banner is shown only for a non-empty, read-only theme.
    const bool builtIn = !shown.isEmpty() && shown.isReadOnly();
    if (builtIn)
        noticeText->setText(QStringLiteral("%1 is the Xojo IDE's own theme: it is built in and cannot be changed. "
                                           "Duplicate it to make your own.")
                                .arg(theme.name));
    notice->setVisible(builtIn);
    const QString note = shown.liveNote();
    liveNote->setText(note);
    liveNote->setVisible(!note.isEmpty());
    // The strip is emptied when nothing is shown, so no chips of the last theme linger.
    strip->setColours(shown.isEmpty() ? QList<PaletteColour>() : paletteOf(theme));
    // `refreshMarks` follows `setColours` because the marked chip is looked up among the new
    // chips. `refreshComparison` comes last because it appends to the swatch tooltips set above.
    refreshMarks();
    refreshFont();
    refreshReadability();
    refreshComparison();
}

// With nothing shown every badge, Fix button, mark and the summary are cleared. Otherwise the
// shown theme, which may be a live candidate, is checked against the target. Each row then gets
// its badge, Fix button and look-alike mark from that one report.
void SwatchPanel::refreshReadability()
{
    if (shown.isEmpty()) {
        for (const Row &row : rows) {
            row.badge->clear();
            row.fix->hide();
            static_cast<RowLabel *>(row.label)->setLookAlike(QString());
        }
        summary->clear();
        return;
    }
    const ReadabilityTarget &target = shown.target();
    const ReadabilityReport report = checkReadability(shown.theme(), target);
    const bool canEdit = editable();
    for (const RoleInfo &info : roleTable) {
        const Row &row = rows[size_t(info.role)];
        QLabel *badge = row.badge;
        // A role may have a contrast check, a highlight check or neither. The contrast check wins
        // for the badge and for the Fix tooltip.
        const auto check = worstCheckFor(report, info.role);
        const auto highlight = highlightCheckFor(report, info.role);
        // Fix is offered only on an editable theme with a failing check of either kind.
        const bool fixable = canEdit && ((check && !check->passes) || (highlight && !highlight->passes));
        const QString fixTip =
            !fixable ? QString()
            : check
                ? tr("Move %1 to the nearest lightness that reaches %2").arg(info.label, target.needText(check->needed))
                : tr("Move %1 off the background until it can be seen, Source Code still readable on it")
                      .arg(info.label);
        // The button is touched only when its visibility or tooltip must change. `isHidden()`
        // equal to `fixable` means they disagree.
        if (row.fix->isHidden() == fixable || row.fix->toolTip() != fixTip) {
            row.fix->setVisible(fixable);
            row.fix->setToolTip(fixTip);
            row.fix->setAccessibleName(fixable ? tr("Fix %1").arg(info.label) : QString());
        }
        QStringList alikeWith;
        // All look-alike pairs naming this role are joined one per line into the caption's
        // tooltip.
        for (const LookAlike &pair : report.lookAlikes) {
            if (pair.first == info.role || pair.second == info.role)
                alikeWith << lookAlikeText(pair);
        }
        static_cast<RowLabel *>(row.label)->setLookAlike(alikeWith.join(QLatin1Char('\n')));
        QString levelKey;
        bool green = false;
        if (check) {
            const ContrastLevel level = contrastLevel(*check, target);
            // Green only at the enhanced level. Failing turns the badge red below, and anything
            // else keeps it plain.
            green = level == ContrastLevel::Enhanced;
            badge->setText(target.figureText(check->figure));
            levelKey = contrastLevelKey(*check, target);
            // The APCA model shows its own figure text. Other models show the ratio with two
            // decimals, so a figure of 4.5 reads "4.50:1".
            QString tip = tr("%1 against %2; needs %3")
                              .arg(target.model() == ContrastModel::Apca
                                       ? target.figureText(check->figure)
                                       : QString::number(check->figure, 'f', 2) + QLatin1String(":1"),
                                   roleInfo(check->against).label, target.needText(check->needed));
            // WCAG's own names at AA, where they mean something to most.
            if (target.level() == ReadabilityTarget::Level::AA)
                tip += check->kind == NeedKind::Text ? tr(" (AA); 7:1 is AAA.") : QStringLiteral(".");
            else
                tip +=
                    tr(" (%1); %2 is comfortable.").arg(target.label(), target.needText(target.enhanced(check->kind)));
            if (level == ContrastLevel::Fails)
                tip += tr(" Too faint.");
            badge->setToolTip(tip);
        } else if (highlight) {
            // The badge shows two decimals of the OKLab distance and the tooltip three. The level
            // key is just "passes" or "fails".
            badge->setText(QStringLiteral("\u0394 %1").arg(QString::number(highlight->distance, 'f', 2)));
            levelKey = highlight->passes ? QStringLiteral("passes") : QStringLiteral("fails");
            badge->setToolTip(highlight->passes ? tr("%1 from the background (OKLab); needs %2 to be seen.")
                                                      .arg(QString::number(highlight->distance, 'f', 3))
                                                      .arg(visibleHighlightDistance)
                                                : tr("Only %1 from the background (OKLab); needs %2: too close to see.")
                                                      .arg(QString::number(highlight->distance, 'f', 3))
                                                      .arg(visibleHighlightDistance));
        } else {
            badge->clear();
            badge->setToolTip(QString());
        }
        // The "level" property lets style sheets and tests read the level without parsing the
        // text.
        badge->setProperty("level", levelKey);
        // The style key joins level and green. For example "passes+" differs from "passes", so a
        // change to green restyles even when the level key stays the same.
        const QString style = levelKey + (green ? QStringLiteral("+") : QString());
        if (badge->property("badgeStyle").toString() == style)
            continue; // restyling is slow; most edits keep the level
        badge->setProperty("badgeStyle", style);
        // Marked by level: red below what is needed, green at the level above, plain between.
        if (levelKey == QLatin1String("fails"))
            badge->setStyleSheet(QStringLiteral("QLabel { background: #C62828; color: white; border-radius: 3px; }"));
        else if (green)
            badge->setStyleSheet(QStringLiteral("QLabel { background: #2E7D32; color: white; border-radius: 3px; }"));
        else if (!levelKey.isEmpty())
            badge->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 3px; }"));
        else
            badge->setStyleSheet(QString());
    }
    // The summary tooltip lists failing highlights and every look-alike pair. Pairs that do not
    // fail are marked as warnings.
    summary->setText(readabilitySummary(report));
    QStringList flagged;
    for (const HighlightCheck &h : report.highlights) {
        if (!h.passes)
            flagged << hiddenHighlightText(h);
    }
    for (const LookAlike &pair : report.lookAlikes)
        flagged << lookAlikeText(pair) + (pair.fails() ? QString() : tr(" (a warning)"));
    summary->setToolTip(flagged.join(QLatin1Char('\n')));
}

// Blocks both boxes so `setCurrentIndex` and `setEditText` do not reach `fontPicked` or
// `sizeTyped`. There are three states: nothing shown hides the boxes, a read-only theme shows its
// values as label text, and an editable theme shows the boxes.
void SwatchPanel::refreshFont()
{
    const QSignalBlocker blockFonts(fonts);
    const QSignalBlocker blockSizes(sizes);
    const Theme &theme = shown.theme();
    if (shown.isEmpty()) {
        fonts->hide();
        sizes->hide();
        fontLabel->setText(QStringLiteral("Font:"));
        sizeLabel->setText(QStringLiteral("Size:"));
        return;
    }
    // Size 0 reads as "Default".
    const QString sizeText = theme.size == 0 ? defaultSizeText : QString::number(theme.size);
    if (shown.isReadOnly()) {
        // The default theme cannot be edited: its values are shown as text.
        fonts->hide();
        sizes->hide();
        fontLabel->setText(fontCaption + theme.font);
        sizeLabel->setText(sizeCaption + sizeText);
        return;
    }
    fontLabel->setText(fontCaption);
    fonts->show();
    // Before the families are learned the box is rebuilt only when its single item differs from
    // the theme's font.
    if (!fontsFilled) {
        // Until the families are learned the box holds the shown font alone.
        if (fonts->count() != 1 || fonts->itemText(0) != theme.font) {
            fonts->clear();
            fonts->addItem(theme.font);
        }
        fonts->setCurrentIndex(0);
    } else if (FontRole::isSystemFont(theme.font)) {
        fonts->setCurrentIndex(0);
    } else if (FontRole::isSmallSystemFont(theme.font)) {
        fonts->setCurrentIndex(1);
    } else {
        // Family names are compared case-insensitively. No match leaves `match` at -1, which
        // selects nothing and shows the placeholder set just below.
        int match = -1;
        for (int row = firstFamilyRow; row < fonts->count() && match < 0; ++row) {
            if (fonts->itemText(row).compare(theme.font, Qt::CaseInsensitive) == 0)
                match = row;
        }
        // A font that is not installed here (themes travel between machines)
        // is named rather than hidden behind another row; the stored name
        // stays as it is.
        fonts->setPlaceholderText(theme.font + QStringLiteral(" \u2014 not installed"));
        fonts->setCurrentIndex(match);
    }
    sizeLabel->setText(sizeCaption);
    sizes->show();
    // A size being typed is stored at every digit; the box keeps it as typed
    // ("012"), with the caret where it was.
    bool typedIsSize = false;
    // The size text is replaced when the box lacks focus, or when its text is not a number equal
    // to the stored size. Typing "012" stores 12, and "012" parses as 12, so the typed text stays.
    // While focused with size 0, an emptied box is left empty instead of turning back into
    // "Default".
    if (!sizes->hasFocus() || sizes->currentText().toLongLong(&typedIsSize) != theme.size || !typedIsSize) {
        if (!(sizes->hasFocus() && theme.size == 0 && sizes->currentText().isEmpty())
            && sizes->currentText() != sizeText)
            sizes->setEditText(sizeText);
    }
}

// Outside an editable theme the notice flashes instead. The id is taken before the modal picker
// opens, so the answer is written to that theme. A cancelled pick, or the unchanged colour, writes
// nothing.
void SwatchPanel::pickColor(Role role)
{
    if (!editable()) {
        pointAtNotice();
        return;
    }
    // The answer belongs to the theme the picker was opened for, whatever
    // is shown by the time it closes.
    const quint64 pickedFor = shown.id();
    const Color initial = shown.theme().color(role);
    const std::optional<Color> picked =
        dialogs.pickColor(initial, QStringLiteral("Select a color for %1").arg(roleInfo(role).label));
    if (!picked || *picked == initial)
        return;
    shown.editor().setColor(pickedFor, role, *picked);
}

// Marks the role, moves focus to its swatch and tells listeners through `roleSelected`.
void SwatchPanel::highlightRole(Role role)
{
    markEditedRole(role);
    rows[size_t(role)].swatch->setFocus(Qt::OtherFocusReason);
    emit roleSelected(role);
}

// A row mark and a palette mark exclude each other; setting one clears the other.
void SwatchPanel::markEditedRole(Role role)
{
    markedRole = role;
    paletteLead.reset();
    refreshMarks();
}

void SwatchPanel::markEditedPalette(Role role)
{
    markedRole.reset();
    paletteLead = role;
    refreshMarks();
}

// The strip's marked chip takes precedence, and every role using that colour is highlighted.
// Otherwise the palette lead role is highlighted, then the single marked role. With none set, no
// swatch is highlighted.
void SwatchPanel::refreshMarks()
{
    strip->setMarked(paletteLead);
    QList<Role> marked;
    if (const auto chip = strip->markedChip())
        marked = strip->chip(*chip).roles;
    else if (paletteLead)
        marked = {*paletteLead};
    else if (markedRole)
        marked = {*markedRole};
    for (const RoleInfo &info : roleTable)
        rows[size_t(info.role)].swatch->setHighlighted(marked.contains(info.role));
}

// ---- The palette ------------------------------------------------------------

void SwatchPanel::usePaletteColour(Role role, Color color)
{
    // The stored colour is compared rather than the shown one, so a drop onto a live candidate
    // still writes when the stored value differs.
    if (!editable()) {
        pointAtNotice();
        return;
    }
    if (shown.stored().color(role) != color)
        shown.editor().setColor(shown.id(), role, color);
}

// The submenu is always added, but disabled on a theme that cannot be edited and empty when
// nothing is shown. Each chip becomes an item: the icon uses the viewed colour, the text the real
// one, and the tooltip names the roles using it.
void SwatchPanel::addPaletteMenu(QMenu *menu, Role role)
{
    menu->addSeparator();
    QMenu *use = menu->addMenu(QStringLiteral("Use Palette Colour"));
    use->setObjectName(QStringLiteral("usePaletteColour"));
    use->setToolTipsVisible(true);
    use->setEnabled(editable());
    if (shown.isEmpty())
        return;
    const Color own = shown.theme().color(role);
    for (int i = 0; i < strip->count(); ++i) {
        const PaletteColour &chip = strip->chip(i);
        const Color seen = view ? view(chip.color) : chip.color;
        // A 14×14 pixmap with a one-pixel border. The rectangle is shrunk by one pixel so its
        // right and bottom edges land inside.
        QPixmap picture(14, 14);
        picture.fill(toQColor(seen));
        {
            QPainter p(&picture);
            p.setPen(QPen(QColor(0x66, 0x66, 0x66), 0));
            p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        }
        QAction *item = use->addAction(QIcon(picture), UserColor::toText(chip.color));
        QStringList names;
        for (Role r : chip.roles)
            names << QString(roleInfo(r).label);
        item->setToolTip(names.join(QLatin1String(", ")));
        // The role's own colour is ticked; choosing it changes nothing.
        item->setCheckable(true);
        item->setChecked(chip.color == own);
        const Color color = chip.color;
        // The colour is captured by value, so the action still holds it after the strip's chips
        // change.
        connect(item, &QAction::triggered, this, [this, role, color] { usePaletteColour(role, color); });
    }
}

// The fix is computed from the stored theme, not the shown one, and the id is taken first. With no
// changes a message is shown only when the need still fails. If the editor refuses the change
// nothing is said. A partial fix gets a dialog, and a full one is reported through `told`.
void SwatchPanel::fixRole(Role role)
{
    if (!editable()) {
        pointAtNotice();
        return;
    }
    // Fixed as stored: a gesture shown live elsewhere is not written by it.
    const quint64 id = shown.id();
    const FixOutcome out = ::fixRole(shown.stored(), role, shown.target());
    if (out.changes.isEmpty()) {
        // Nothing reaches the need (or it passed already): said, and nothing changes.
        if (!out.passes)
            dialogs.message(out.message);
        return;
    }
    if (!shown.editor().change(id, out.theme, QStringLiteral("Fix ") + ThemeEditor::colorCaption(role)))
        return;
    // Part of it could not be done: said, as the rest is kept.
    if (!out.passes)
        dialogs.message(out.message);
    else
        emit told(out.message);
}

// ---- Comparing with another theme -----------------------------------------

void SwatchPanel::compareWith(const std::optional<Theme> &other, const QString &otherName)
{
    // The other theme is kept as a copy. A full `refresh` is needed rather than
    // `refreshComparison` alone, because the comparison appends to tooltips and would otherwise
    // add its line twice.
    compared = other;
    comparedName = otherName;
    refresh(); // the tooltips start again from the shown values
}

void SwatchPanel::refreshComparison()
{
    for (const RoleInfo &info : roleTable) {
        Swatch *swatch = rows[size_t(info.role)].swatch;
        const Color here = shown.theme().color(info.role);
        // The mark is cleared when there is no other theme, nothing is shown, or the colours are
        // equal.
        if (!compared || shown.isEmpty() || compared->color(info.role) == here) {
            swatch->setMark(std::nullopt);
            continue;
        }
        const Color there = compared->color(info.role);
        swatch->setMark(view ? view(there) : there);
        // Appends a line such as "Other: #RRGGBB" to the tooltip `refresh` just set.
        swatch->setToolTip(swatch->toolTip() + QStringLiteral("\n%1: %2").arg(comparedName, UserColor::toText(there)));
    }
}

// Returns when the state is unchanged, so the common unmark in `refresh` does not reapply a style
// sheet each time.
void SwatchPanel::markValue(Role role, bool invalid)
{
    QLineEdit *field = rows[size_t(role)].value;
    if (field->property("invalid").toBool() == invalid)
        return;
    field->setProperty("invalid", invalid);
    field->setStyleSheet(invalid ? QStringLiteral("QLineEdit { border: 2px solid #C62828; border-radius: 2px; }")
                                 : QString());
    field->setToolTip(invalid ? acceptedForms : QString());
}

// The `typing` guard, reset by the rollback on every return, ignores the second `editingFinished`
// caused when a box opened by the write takes focus. A wrong value is left marked in place. A good
// one is rewritten in tidy form, and if the editor refuses it the field shows the theme's colour
// again.
void SwatchPanel::valueTyped(Role role)
{
    QLineEdit *field = rows[size_t(role)].value;
    // A box the write opens takes the focus, which ends the editing again:
    // one value typed is one change.
    if (!editable() || field->isReadOnly() || typing)
        return;
    const QScopedValueRollback busy(typing, true);
    const Color current = shown.theme().color(role);
    const auto typed = UserColor::fromText(field->text(), current.alpha);
    if (!typed) {
        // Shown as wrong and left for mending, rather than put back at once.
        markValue(role, true);
        dialogs.beep();
        return;
    }
    markValue(role, false);
    {
        const QSignalBlocker blocker(field);
        field->setText(UserColor::toText(*typed)); // tidy the notation
    }
    // `setColor` returning false means the write was refused, so the tidied text would show a
    // colour the theme does not hold.
    if (*typed != current && !shown.editor().setColor(shown.id(), role, *typed)) {
        const QSignalBlocker blocker(field);
        field->setText(UserColor::toText(shown.theme().color(role)));
    }
}

void SwatchPanel::copyColor(Role role)
{
    // Copies the shown colour, which may be a live candidate, in the same text form the value
    // fields use.
    QApplication::clipboard()->setText(UserColor::toText(shown.theme().color(role)));
}

// Parses the clipboard with the same rules as a typed value. Bad text only beeps, and an equal
// colour writes nothing.
void SwatchPanel::pasteColor(Role role)
{
    if (!editable()) {
        pointAtNotice();
        return;
    }
    const Color current = shown.theme().color(role);
    const auto pasted = UserColor::fromText(QApplication::clipboard()->text(), current.alpha);
    if (!pasted) {
        dialogs.beep();
        return;
    }
    if (*pasted != current)
        shown.editor().setColor(shown.id(), role, *pasted);
}

// Index -1 (a font not installed) and the separator rows, which are disabled items, store nothing.
void SwatchPanel::fontPicked()
{
    if (!editable())
        return;
    const int row = fonts->currentIndex();
    // A separator is no font, even when code rather than the user selects it.
    if (row < 0 || !(fonts->model()->flags(fonts->model()->index(row, 0)) & Qt::ItemIsEnabled))
        return;
    const QString font = fonts->itemText(row);
    if (font != shown.theme().font)
        shown.editor().setFont(shown.id(), font);
}

// An empty box waits. "Default" in any case means size 0, and otherwise only ASCII digits are
// accepted, so "+5" or " 5" are refused. A prefix of "Default" such as "def" waits for more. Any
// other text, or digits too large for `qint64`, beeps and puts back the stored size with signals
// blocked.
void SwatchPanel::sizeTyped()
{
    if (!editable())
        return;
    const QString text = sizes->currentText();
    if (text.isEmpty())
        return;
    qint64 size = 0;
    bool ok = text.compare(defaultSizeText, Qt::CaseInsensitive) == 0;
    if (!ok) {
        ok = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (ok)
            size = text.toLongLong(&ok); // fails only when the number is too large
    }
    if (!ok) {
        // Part of "Default" being typed is no size yet.
        if (defaultSizeText.startsWith(text, Qt::CaseInsensitive))
            return;
        dialogs.beep();
        const QSignalBlocker blocker(sizes);
        const qint64 stored = shown.theme().size;
        sizes->setEditText(stored == 0 ? defaultSizeText : QString::number(stored));
        return;
    }
    if (size != shown.theme().size)
        shown.editor().setSize(shown.id(), size);
}

// Does nothing unless the built-in notice is visible. It sets `pointedAt`, re-polishes so the
// style sheet picks it up, and clears it 600 ms later. The timer uses the notice as its context,
// so it is dropped if the notice goes away first.
void SwatchPanel::pointAtNotice()
{
    if (!notice->isVisible())
        return;
    notice->setProperty("pointedAt", true);
    notice->style()->unpolish(notice);
    notice->style()->polish(notice);
    QTimer::singleShot(600, notice, [this] {
        notice->setProperty("pointedAt", false);
        notice->style()->unpolish(notice);
        notice->style()->polish(notice);
    });
}

// Wheel events over an unfocused font or size box are swallowed, so they change nothing. A
// printable key in a read-only value flashes the notice, and the event is still passed on. Escape
// in a value that differs from the stored colour restores it, clears the mark and is consumed.
// Otherwise Escape goes on as usual.
bool SwatchPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel turned while passing over a pop-up must not rewrite the theme.
    if (event->type() == QEvent::Wheel && (watched == fonts || watched == sizes)
        && !static_cast<QWidget *>(watched)->hasFocus()) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *field = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (field && field->isReadOnly() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            pointAtNotice();
        } else if (field && key->key() == Qt::Key_Escape) {
            // Escape puts back the stored colour.
            for (const RoleInfo &info : roleTable) {
                // Each role's stored text is computed until the row owning this field is found. An
                // Escape on an unchanged field finds no difference and falls through.
                const QString stored = UserColor::toText(shown.theme().color(info.role));
                if (rows[size_t(info.role)].value == field && field->text() != stored) {
                    const QSignalBlocker blocker(field);
                    field->setText(stored);
                    markValue(info.role, false);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
