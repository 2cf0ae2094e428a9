#include "swatchpanel.h"

#include "swatch.h"

#include "format/hexcolor.h"
#include "model/readability.h"
#include "ui/common/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>

namespace {

const QString fontCaption = QStringLiteral("Font:   ");
const QString sizeCaption = QStringLiteral("Size:   ");

// Installed font families, each once: without the foundry Qt appends to
// families several foundries share ("Nimbus Mono PS [urw]"), which the IDE
// could not resolve; monospaced ones first.
struct Families
{
    QStringList monospaced;
    QStringList others;
};

Families installedFamilies()
{
    Families result;
    QStringList seen;
    for (const QString &family : QFontDatabase::families()) {
        QString plain = family;
        const qsizetype bracket = plain.indexOf(QLatin1String(" ["));
        if (bracket > 0 && plain.endsWith(u']'))
            plain.truncate(bracket);
        if (seen.contains(plain, Qt::CaseInsensitive))
            continue;
        seen << plain;
        (QFontDatabase::isFixedPitch(family) ? result.monospaced : result.others) << plain;
    }
    return result;
}

bool isSystemFont(const QString &font)
{
    return font.compare(FontRole::systemFont, Qt::CaseInsensitive) == 0;
}

bool isSmallSystemFont(const QString &font)
{
    return font.compare(FontRole::smallSystemFont, Qt::CaseInsensitive) == 0;
}

} // namespace

SwatchPanel::SwatchPanel(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , dialogs(dialogs)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Framed like the list and the preview beside it, and level with them.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(QStringLiteral("swatchFrame"));
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    QWidget *previous = nullptr;
    for (const RoleInfo &info : roleTable) {
        const int r = int(info.role);
        Row &row = rows[size_t(r)];
        row.label = new QLabel(info.label, frame);
        row.swatch = new Swatch(frame);
        row.swatch->setObjectName(QStringLiteral("swatch%1").arg(r));
        row.label->setBuddy(row.swatch);
        row.value = new QLineEdit(frame);
        row.value->setObjectName(QStringLiteral("value%1").arg(r));
        row.value->setFixedWidth(row.value->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDDDD")) + 14);
        row.value->setAccessibleName(QString(info.label) + QStringLiteral(" value"));
        row.badge = new QLabel(frame);
        row.badge->setObjectName(QStringLiteral("badge%1").arg(r));
        row.badge->setMinimumWidth(row.badge->fontMetrics().horizontalAdvance(QStringLiteral("21.0")) + 10);
        row.badge->setAlignment(Qt::AlignCenter);
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.swatch, r, 1);
        grid->addWidget(row.value, r, 2);
        grid->addWidget(row.badge, r, 3);

        const Role role = info.role;
        connect(row.swatch, &Swatch::activated, this, [this, role] { pickColor(role); });
        connect(row.swatch, &Swatch::copyRequested, this, [this, role] { copyColor(role); });
        connect(row.swatch, &Swatch::pasteRequested, this, [this, role] { pasteColor(role); });
        connect(row.value, &QLineEdit::editingFinished, this, [this, role] { valueTyped(role); });
        // Down the rows: swatch, then its value.
        if (previous)
            setTabOrder(previous, row.swatch);
        setTabOrder(row.swatch, row.value);
        previous = row.value;
    }

    summary = new QLabel(frame);
    summary->setObjectName(QStringLiteral("readabilitySummary"));
    summary->setWordWrap(true);
    grid->addWidget(summary, roleCount, 0, 1, 4);
    grid->setRowMinimumHeight(roleCount + 1, 2);

    fontLabel = new QLabel(QStringLiteral("Font:"), frame);
    fonts = new QComboBox(frame);
    fonts->setObjectName(QStringLiteral("fontBox"));
    fonts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fonts->setMinimumContentsLength(14);
    fonts->setFocusPolicy(Qt::StrongFocus);
    fonts->installEventFilter(this);
    // The name of a font that is not installed reads like any value.
    QPalette fontPalette = fonts->palette();
    fontPalette.setColor(QPalette::PlaceholderText, fontPalette.color(QPalette::Text));
    fonts->setPalette(fontPalette);
    fillFonts();
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(fontLabel);
    fontRow->addWidget(fonts, 1);
    grid->addLayout(fontRow, roleCount + 2, 0, 1, 4);

    sizeLabel = new QLabel(QStringLiteral("Size:"), frame);
    sizes = new QComboBox(frame);
    sizes->setObjectName(QStringLiteral("sizeBox"));
    sizes->setEditable(true);
    sizes->setCompleter(nullptr);
    // The list is fixed; a typed size is a value, not a new row.
    sizes->setInsertPolicy(QComboBox::NoInsert);
    sizes->setFocusPolicy(Qt::StrongFocus);
    sizes->installEventFilter(this);
    for (int size : {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 30, 36, 72})
        sizes->addItem(QString::number(size));
    sizes->setCurrentIndex(-1);
    sizes->setMinimumWidth(75);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(sizes);
    sizeRow->addStretch(1);
    grid->addLayout(sizeRow, roleCount + 3, 0, 1, 4);
    grid->setRowStretch(roleCount + 4, 1);
    setTabOrder(previous, fonts);
    setTabOrder(fonts, sizes);

    // Connected only now, so that filling the lists stores nothing.
    connect(fonts, &QComboBox::currentIndexChanged, this, &SwatchPanel::fontPicked);
    connect(sizes, &QComboBox::editTextChanged, this, &SwatchPanel::sizeTyped);
    refresh();
}

void SwatchPanel::fillFonts()
{
    const Families families = installedFamilies();
    fonts->addItem(FontRole::systemFont);
    fonts->addItem(FontRole::smallSystemFont);
    fonts->insertSeparator(fonts->count());
    firstFamilyRow = fonts->count();
    fonts->addItems(families.monospaced);
    if (!families.monospaced.isEmpty() && !families.others.isEmpty())
        fonts->insertSeparator(fonts->count());
    fonts->addItems(families.others);
    fonts->setCurrentIndex(-1);
}

void SwatchPanel::setColorView(std::function<Color(Color)> colorView)
{
    view = std::move(colorView);
    refresh();
}

void SwatchPanel::showTheme(quint64 id, const Theme &shown)
{
    themeId = id;
    theme = shown;
    refresh();
}

void SwatchPanel::refresh()
{
    const bool editable = themeId != 0 && !theme.isReadOnly();
    for (const RoleInfo &info : roleTable) {
        Row &row = rows[size_t(info.role)];
        const Color real = theme.color(info.role);
        row.swatch->setColor(view ? view(real) : real);
        row.swatch->setReadOnly(!editable);
        const QString text = UserColor::toText(real);
        row.swatch->setToolTip(QStringLiteral("%1: %2").arg(info.label, text));
        const QSignalBlocker blocker(row.value);
        row.value->setText(text);
        if (row.value->isReadOnly() == editable) {
            row.value->setReadOnly(!editable);
            // Read-only values look it: the default theme is shown, not edited.
            QPalette look = palette();
            if (!editable) {
                look.setColor(QPalette::Base, look.color(QPalette::Window));
                look.setColor(QPalette::Text, look.color(QPalette::Dark));
            }
            row.value->setPalette(look);
        }
        row.value->setEnabled(themeId != 0);
    }
    refreshFont();
    refreshReadability();
}

void SwatchPanel::refreshReadability()
{
    if (themeId == 0) {
        for (const Row &row : rows)
            row.badge->clear();
        summary->clear();
        return;
    }
    const ReadabilityReport report = checkReadability(theme);
    for (const RoleInfo &info : roleTable) {
        QLabel *badge = rows[size_t(info.role)].badge;
        const auto check = worstCheckFor(report, info.role);
        if (!check) {
            badge->clear();
            badge->setToolTip(QString());
            continue;
        }
        const ContrastLevel level = contrastLevel(*check);
        badge->setText(QString::number(check->ratio, 'f', 1));
        const QString levelKey = contrastLevelKey(level);
        const bool sameLevel = badge->property("level").toString() == levelKey;
        badge->setProperty("level", levelKey);
        QString tip = QStringLiteral("%1:1 against %2; needs %3:1")
                          .arg(QString::number(check->ratio, 'f', 2), roleInfo(check->against).label,
                               QString::number(check->needed, 'g', 2));
        if (isTextCheck(*check))
            tip += QStringLiteral(" (AA); %1:1 is AAA").arg(QString::number(NeededContrast::enhanced, 'g', 2));
        tip += level == ContrastLevel::Fails ? QStringLiteral(". Too faint.") : QStringLiteral(".");
        badge->setToolTip(tip);
        if (sameLevel)
            continue; // restyling is slow; most edits keep the level
        // Marked by level: red below what is needed, green at AAA, plain between.
        switch (level) {
        case ContrastLevel::Fails:
            badge->setStyleSheet(QStringLiteral("QLabel { background: #C62828; color: white; border-radius: 3px; }"));
            break;
        case ContrastLevel::AAA:
            badge->setStyleSheet(QStringLiteral("QLabel { background: #2E7D32; color: white; border-radius: 3px; }"));
            break;
        case ContrastLevel::AA:
        case ContrastLevel::Passes:
            badge->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 3px; }"));
            break;
        }
    }
    summary->setText(readabilitySummary(report));
    QStringList lookAlikes;
    for (const LookAlike &pair : report.lookAlikes)
        lookAlikes << lookAlikeText(pair);
    summary->setToolTip(lookAlikes.join(QLatin1Char('\n')));
}

void SwatchPanel::refreshFont()
{
    const QSignalBlocker blockFonts(fonts);
    const QSignalBlocker blockSizes(sizes);
    if (themeId == 0) {
        fonts->hide();
        sizes->hide();
        fontLabel->setText(QStringLiteral("Font:"));
        sizeLabel->setText(QStringLiteral("Size:"));
        return;
    }
    if (theme.isReadOnly()) {
        // The default theme cannot be edited: its values are shown as text.
        fonts->hide();
        sizes->hide();
        fontLabel->setText(fontCaption + theme.font);
        sizeLabel->setText(sizeCaption + QString::number(theme.size));
        return;
    }
    fontLabel->setText(fontCaption);
    fonts->show();
    if (isSystemFont(theme.font)) {
        fonts->setCurrentIndex(0);
    } else if (isSmallSystemFont(theme.font)) {
        fonts->setCurrentIndex(1);
    } else {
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
    if (!sizes->hasFocus() || sizes->currentText().toLongLong(&typedIsSize) != theme.size || !typedIsSize)
        sizes->setEditText(QString::number(theme.size));
}

void SwatchPanel::pickColor(Role role)
{
    if (themeId == 0 || theme.isReadOnly())
        return;
    // The answer belongs to the theme the picker was opened for, whatever
    // is shown by the time it closes.
    const quint64 pickedFor = themeId;
    const Color initial = theme.color(role);
    const std::optional<Color> picked = dialogs.pickColor(initial, QStringLiteral("Select a color"));
    if (!picked || *picked == initial)
        return;
    emit colorChosen(pickedFor, role, *picked);
}

void SwatchPanel::highlightRole(Role role)
{
    for (const RoleInfo &info : roleTable)
        rows[size_t(info.role)].swatch->setHighlighted(info.role == role);
    rows[size_t(role)].swatch->setFocus(Qt::OtherFocusReason);
}

void SwatchPanel::valueTyped(Role role)
{
    QLineEdit *field = rows[size_t(role)].value;
    if (themeId == 0 || theme.isReadOnly() || field->isReadOnly())
        return;
    const Color current = theme.color(role);
    const auto typed = UserColor::fromText(field->text(), current.alpha);
    if (!typed) {
        dialogs.beep();
        const QSignalBlocker blocker(field);
        field->setText(UserColor::toText(current));
        return;
    }
    if (*typed == current) {
        const QSignalBlocker blocker(field);
        field->setText(UserColor::toText(current)); // tidy the notation
        return;
    }
    emit colorChosen(themeId, role, *typed);
}

void SwatchPanel::copyColor(Role role)
{
    QApplication::clipboard()->setText(UserColor::toText(theme.color(role)));
}

void SwatchPanel::pasteColor(Role role)
{
    if (themeId == 0 || theme.isReadOnly())
        return;
    const Color current = theme.color(role);
    const auto pasted = UserColor::fromText(QApplication::clipboard()->text(), current.alpha);
    if (!pasted) {
        dialogs.beep();
        return;
    }
    if (*pasted != current)
        emit colorChosen(themeId, role, *pasted);
}

void SwatchPanel::fontPicked()
{
    if (themeId == 0 || theme.isReadOnly())
        return;
    const int row = fonts->currentIndex();
    // A separator is no font, even when code rather than the user selects it.
    if (row < 0 || !(fonts->model()->flags(fonts->model()->index(row, 0)) & Qt::ItemIsEnabled))
        return;
    const QString font = fonts->itemText(row);
    if (font != theme.font)
        emit fontChosen(themeId, font);
}

void SwatchPanel::sizeTyped()
{
    if (themeId == 0 || theme.isReadOnly())
        return;
    const QString text = sizes->currentText();
    if (text.isEmpty())
        return;
    bool ok = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    qint64 size = 0;
    if (ok)
        size = text.toLongLong(&ok); // fails only when the number is too large
    if (!ok) {
        dialogs.beep();
        const QSignalBlocker blocker(sizes);
        sizes->setEditText(QString::number(theme.size));
        return;
    }
    if (size != theme.size)
        emit sizeChosen(themeId, size);
}

bool SwatchPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel turned while passing over a pop-up must not rewrite the theme.
    if (event->type() == QEvent::Wheel && (watched == fonts || watched == sizes)
        && !static_cast<QWidget *>(watched)->hasFocus()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
