/*
 * Builds a dialog of four slider-and-spin-box pairs that change every colour of one library theme
 * at once. Each slider move reads the four values into a ColourAdjustment, applies it to what the
 * library holds for the id at that moment, and hands the result to the theme editor as live
 * values, then writes a verdict on whether the result is readable at the target. settingUp holds
 * preview back while the constructor or setAdjustment moves several sliders, so that one preview
 * follows them. Live values are ended both in done() and in the destructor, so however the dialog
 * goes away, the stored theme is shown again.
 */
#include "adjustcoloursdialog.h"

#include "editing/themeeditor.h"
#include "library/themelibrary.h"
#include "model/readability.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The sliders hold whole steps: per cent for lightness, contrast and chroma,
// degrees for the hue. A lightness shift of half the scale already turns a
// black background mid-grey, so the slider stops there.
constexpr int lightnessRange = 50;
constexpr int contrastRange = 100;
// Chroma is a factor of up to 2: the slider at 200 gives 2.0 in adjustment(), and at 100 gives
// 1.0, which keeps every colour as it is.
constexpr int chromaMost = 200;
constexpr int hueRange = 180;

} // namespace

AdjustColoursDialog::AdjustColoursDialog(ThemeEditor &editor, quint64 id, const ReadabilityTarget &target,
                                         QWidget *parent)
    : QDialog(parent)
    , editor(editor)
    , id(id)
    , target(target)
{
    setObjectName(QStringLiteral("adjustColoursDialog"));
    // The name is taken once, for the title and texts; if the id is no longer in the library, it
    // is empty.
    const int index = editor.library().indexOfId(id);
    name = index >= 0 ? editor.library().at(index).name : QString();
    setWindowTitle(QStringLiteral("Adjust Colours of %1").arg(name));

    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Changes every colour of %1 at once. The preview shows the result as you "
                                            "move the sliders; nothing is stored until you apply it.")
                                 .arg(name),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 260);
    // The slider runs from -50 to 50, which adjustment() turns into a shift of -0.5 to 0.5.
    lightness =
        addControl(grid, 0, tr("&Lightness"), "lightness", -lightnessRange, lightnessRange, QStringLiteral(" %"),
                   tr("The background lighter or darker; text keeps its contrast on it until it meets black "
                      "or white, and the highlights keep their distance."));
    contrast = addControl(grid, 1, tr("&Contrast"), "contrast", -contrastRange, contrastRange, QStringLiteral(" %"),
                          tr("Text stands out more from the background, or less, in even steps; at the lowest the "
                             "faintest colour is at what it needs, at the highest none turns black or white."));
    chroma = addControl(grid, 2, QStringLiteral("C&hroma"), "chroma", 0, chromaMost, QStringLiteral(" %"),
                        QStringLiteral("How colourful every colour is: 0 % makes greys, 100 % keeps them."));
    hue = addControl(grid, 3, QStringLiteral("H&ue rotation"), "hue", -hueRange, hueRange, QStringLiteral("\u00B0"),
                     QStringLiteral("Every hue turned round the colour wheel; greys stay grey."));
    // settingUp is still true here, so this move and the ones before it make no preview; the first
    // one comes at the end of the constructor.
    chroma->setValue(100);
    column->addLayout(grid);
    verdict = new QLabel(this);
    verdict->setObjectName(QStringLiteral("verdictLabel"));
    verdict->setWordWrap(true);
    verdict->setTextFormat(Qt::PlainText);
    column->addWidget(verdict);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("applyButton"));
    apply->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *reset = buttons->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("resetButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Reset loads a default-constructed adjustment through setAdjustment, so all four sliders move
    // with a single preview.
    connect(reset, &QPushButton::clicked, this, [this] { setAdjustment({}); });
    column->addWidget(buttons);
    settingUp = false;
    // The first preview fills the verdict before any slider is moved.
    preview();
}

AdjustColoursDialog::~AdjustColoursDialog()
{
    // Also covers the dialog being deleted without done() having run.
    editor.endLive(id);
}

QSlider *AdjustColoursDialog::addControl(QGridLayout *grid, int row, const QString &caption, const char *name,
                                         int minimum, int maximum, const QString &suffix, const QString &help)
{
    auto *label = new QLabel(caption, this);
    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QLatin1String(name) + QStringLiteral("Slider"));
    slider->setRange(minimum, maximum);
    // A page step is 10 % on the percentage sliders and 10° on the hue slider.
    slider->setPageStep(10);
    slider->setToolTip(help);
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name) + QStringLiteral("Value"));
    box->setRange(minimum, maximum);
    box->setSuffix(suffix);
    box->setAccessibleName(QString(caption).remove(u'&'));
    box->setToolTip(help);
    label->setBuddy(slider);
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(box, row, 2);
    // The slider and the box set each other. setValue emits valueChanged only when the value
    // differs, so the echo stops after one round.
    connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    // Only the slider triggers a preview; a value typed in the box reaches it through the slider.
    connect(slider, &QSlider::valueChanged, this, &AdjustColoursDialog::preview);
    return slider;
}

ColourAdjustment AdjustColoursDialog::adjustment() const
{
    ColourAdjustment a;
    // Whole per cent steps become fractions; for example, a slider at 25 gives 0.25.
    a.lightness = lightness->value() / 100.0;
    a.contrast = contrast->value() / 100.0;
    a.chroma = chroma->value() / 100.0;
    // The hue is kept in whole degrees, unscaled.
    a.hueRotation = hue->value();
    return a;
}

void AdjustColoursDialog::setAdjustment(const ColourAdjustment &a)
{
    // One preview for the four moves.
    settingUp = true;
    // Values are rounded to whole steps, so 0.255 becomes 26; values beyond a slider's range are
    // clamped by the slider.
    lightness->setValue(qRound(a.lightness * 100));
    contrast->setValue(qRound(a.contrast * 100));
    chroma->setValue(qRound(a.chroma * 100));
    hue->setValue(qRound(a.hueRotation));
    settingUp = false;
    preview();
}

std::optional<Theme> AdjustColoursDialog::adjusted() const
{
    // The theme is looked up again on each call, so changes to the library since the dialog opened
    // are included; a theme that has been removed gives nullopt.
    const int index = editor.library().indexOfId(id);
    if (index < 0)
        return std::nullopt;
    return adjustColours(editor.library().at(index), adjustment(), target);
}

void AdjustColoursDialog::preview()
{
    if (settingUp)
        return;
    const ColourAdjustment a = adjustment();
    // When the adjustment changes nothing, no theme is computed and the live values end, so the
    // stored colours show.
    const auto values = a.isIdentity() ? std::nullopt : adjusted();
    if (values)
        editor.showLive(id, *values, tr("%1 is shown adjusted; nothing is stored until you apply it.").arg(name));
    else
        editor.endLive(id);
    // Said before Apply: whether what would be stored is readable.
    const int index = editor.library().indexOfId(id);
    // With the theme gone, there is nothing to judge, so the verdict is emptied.
    if (index < 0) {
        verdict->clear();
        return;
    }
    // The check uses exactly what Apply would store: the adjusted values, or the stored theme when
    // the adjustment changes nothing.
    const ReadabilityReport report = checkReadability(values.value_or(editor.library().at(index)), target);
    const bool readable = report.passes();
    verdict->setText(
        readable ? tr("The result is readable at %1.").arg(target.label())
                 : tr("The result would not be readable at %1: %2.").arg(target.label(), readabilitySummary(report)));
    // The property records the verdict for style sheets and tests, alongside the visible
    // colouring.
    verdict->setProperty("readable", readable);
    verdict->setStyleSheet(readable ? QString()
                                    : QStringLiteral("QLabel { background: #FDE0DC; color: #5F1010; padding: 3px 6px; "
                                                     "border-radius: 3px; }"));
}

void AdjustColoursDialog::done(int result)
{
    // What is stored shows again before anything is applied.
    editor.endLive(id);
    QDialog::done(result);
}
