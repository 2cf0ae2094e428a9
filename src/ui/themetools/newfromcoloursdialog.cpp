/*
 * Builds a dialog of four seed rows (background and three accents), each with a swatch and a value
 * field; the second and third accents also get a check box that turns them on and off. A picked,
 * typed or set colour goes through setSeed into regenerate, which runs generateTheme on the
 * background and the accents in use, rewrites the kind and notes labels, and calls showLive.
 * showLive puts the generated theme, as live values, on whichever theme id the window shows, and
 * liveOn remembers that id so the values can be ended when the window changes theme or the dialog
 * closes. settingUp keeps regenerate quiet while the constructor runs, and closing stops showLive
 * from starting live values again after done().
 */
#include "newfromcoloursdialog.h"

#include "editing/showntheme.h"
#include "editing/themeeditor.h"
#include "format/hexcolor.h"
#include "model/readability.h"
#include "model/themeadjust.h"
#include "ui/common/dialogs.h"
#include "ui/swatches/swatch.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Seed 0 is the background, and seed 2, for example, gives "accent2", which becomes object names
// such as "accent2Swatch".
QString seedKey(int seed)
{
    return seed == 0 ? QStringLiteral("background") : QStringLiteral("accent%1").arg(seed);
}

// "Keywords and Strings, Strings and Comments": the pairs still alike with
// tritanopia.
QString tritanopiaPairs(const Theme &theme)
{
    // The pairs are found with checkReadability at its default target, keeping only those it
    // reports for tritanopia; with none, the result is empty.
    QStringList pairs;
    for (const LookAlike &pair : checkReadability(theme).lookAlikes) {
        if (pair.vision == ColourScience::Vision::Tritanopia)
            pairs << QStringLiteral("%1 and %2").arg(roleInfo(pair.first).label, roleInfo(pair.second).label);
    }
    return pairs.join(QStringLiteral("; "));
}

} // namespace

NewFromColoursDialog::NewFromColoursDialog(ShownTheme &shown, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , shown(shown)
    , dialogs(dialogs)
{
    setObjectName(QStringLiteral("newFromColoursDialog"));
    setWindowTitle(QStringLiteral("New from Colours"));
    // The seeds are copied from the shown theme once, when the dialog opens; later changes to that
    // theme do not alter them.
    const Theme &start = shown.theme();
    seeds = {start.color(Role::Background), start.color(Role::Keywords), start.color(Role::Strings),
             start.color(Role::Integers)};

    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("A new theme made from a background and one to three accent colours. "
                                            "The preview shows it as you choose; Create adds it to the library."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    addSeedRow(grid, 0, QStringLiteral("Background"), QString());
    addSeedRow(grid, 1, QStringLiteral("Accent 1"), QStringLiteral("keywords"));
    addSeedRow(grid, 2, QStringLiteral("Accent 2"), QStringLiteral("strings"));
    addSeedRow(grid, 3, QStringLiteral("Accent 3"), QStringLiteral("numbers"));
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    // This turns the third accent off; its toggled handler disables that row, and its regenerate
    // call returns at once because settingUp is still true.
    uses[3]->setChecked(false);

    kind = new QLabel(this);
    kind->setObjectName(QStringLiteral("themeKind"));
    kind->setWordWrap(true);
    column->addWidget(kind);
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("generatorNotes"));
    notes->setWordWrap(true);
    notes->setTextFormat(Qt::PlainText);
    notes->setStyleSheet(QStringLiteral("QLabel { background: #FFF3C4; color: #4A3B00; padding: 4px 6px; "
                                        "border-radius: 3px; }"));
    column->addWidget(notes);
    column->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("createButton"));
    create->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    // The preview stays on whatever the window shows, should that change.
    connect(&shown, &ShownTheme::changed, this, [this] {
        if (this->shown.id() != liveOn)
            showLive();
    });
    settingUp = false;
    // The first generation runs only once every row exists, so the labels and the live values
    // start filled.
    regenerate();
}

NewFromColoursDialog::~NewFromColoursDialog()
{
    // This covers deletion without done(); done() sets liveOn to 0, so the values are not ended
    // twice.
    if (liveOn != 0)
        shown.editor().endLive(liveOn);
}

void NewFromColoursDialog::addSeedRow(QGridLayout *grid, int seed, const QString &caption, const QString &role)
{
    const size_t s = size_t(seed);
    QWidget *label = nullptr;
    // Only seeds 2 and 3 get a check box, so the background and the first accent are always used.
    if (seed >= 2) {
        auto *use = new QCheckBox(caption, this);
        use->setObjectName(seedKey(seed) + QStringLiteral("Used"));
        use->setChecked(true);
        connect(use, &QCheckBox::toggled, this, [this, s](bool on) {
            swatches[s]->setEnabled(on);
            values[s]->setEnabled(on);
            regenerate();
        });
        uses[s] = use;
        label = use;
    } else {
        label = new QLabel(caption, this);
    }
    auto *swatch = new Swatch(this);
    swatch->setObjectName(seedKey(seed) + QStringLiteral("Swatch"));
    swatch->setColor(seeds[s]);
    swatch->setClickActivates(true);
    swatch->setToolTip(QStringLiteral("Choose the %1 colour").arg(caption.toLower()));
    connect(swatch, &Swatch::activated, this, [this, seed] { pickSeed(seed); });
    auto *value = new QLineEdit(UserColor::toText(seeds[s]), this);
    value->setObjectName(seedKey(seed) + QStringLiteral("Value"));
    // The field is wide enough for nine characters of colour text, plus room for the frame.
    value->setFixedWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDDDD")) + 14);
    value->setAccessibleName(caption + QStringLiteral(" value"));
    // The filter catches Return in this field; see eventFilter.
    value->installEventFilter(this);
    connect(value, &QLineEdit::editingFinished, this, [this, seed] { valueTyped(seed); });
    // Only a plain caption gets a buddy, since a check box is its own focus target.
    if (auto *text = qobject_cast<QLabel *>(label))
        text->setBuddy(swatch);
    swatches[s] = swatch;
    values[s] = value;
    grid->addWidget(label, seed, 0);
    grid->addWidget(swatch, seed, 1);
    grid->addWidget(value, seed, 2);
    if (!role.isEmpty()) {
        auto *hint = new QLabel(QStringLiteral("for %1").arg(role), this);
        hint->setEnabled(false);
        grid->addWidget(hint, seed, 3);
    }
}

void NewFromColoursDialog::setSeed(int seed, Color colour)
{
    const size_t s = size_t(seed);
    // The seed, the swatch and the field are all updated before regenerate, so the generator and
    // the row agree.
    seeds[s] = colour;
    swatches[s]->setColor(colour);
    {
        const QSignalBlocker blocker(values[s]);
        values[s]->setText(UserColor::toText(colour));
    }
    regenerate();
}

void NewFromColoursDialog::setBackground(Color colour)
{
    setSeed(0, colour);
}

void NewFromColoursDialog::setAccent(int i, Color colour)
{
    setSeed(i + 1, colour);
}

bool NewFromColoursDialog::isAccentUsed(int i) const
{
    const QCheckBox *use = uses[size_t(i) + 1];
    // Accent i is checked through uses[i + 1]; accent 0 has no check box there, so it always
    // counts as used.
    return !use || use->isChecked();
}

void NewFromColoursDialog::setAccentUsed(int i, bool used)
{
    // For accent 0 there is no check box, and the call does nothing.
    if (QCheckBox *use = uses[size_t(i) + 1])
        use->setChecked(used);
}

QList<Color> NewFromColoursDialog::accents() const
{
    QList<Color> result;
    // The order is kept; with accent 1 turned off, for example, the list is accent 0 followed by
    // accent 2.
    for (int i = 0; i < accentCount; ++i) {
        if (isAccentUsed(i))
            result << accent(i);
    }
    return result;
}

void NewFromColoursDialog::pickSeed(int seed)
{
    const QString prompt = seed == 0 ? QStringLiteral("Background") : QStringLiteral("Accent %1").arg(seed);
    // A cancelled picker gives no colour, and the seed stays as it was.
    if (const auto picked = dialogs.pickColor(seeds[size_t(seed)], prompt))
        setSeed(seed, *picked);
}

void NewFromColoursDialog::valueTyped(int seed)
{
    const size_t s = size_t(seed);
    QLineEdit *field = values[s];
    // The seed's current alpha is passed along with the typed text.
    const auto typed = UserColor::fromText(field->text(), seeds[s].alpha);
    // Text that does not parse is refused with a beep, and the field shows the seed again.
    if (!typed) {
        dialogs.beep();
        const QSignalBlocker blocker(field);
        field->setText(UserColor::toText(seeds[s]));
        return;
    }
    // An unchanged colour only rewrites the text in its usual notation, without generating again.
    if (*typed != seeds[s])
        setSeed(seed, *typed);
    else {
        const QSignalBlocker blocker(field);
        field->setText(UserColor::toText(*typed)); // tidy the notation
    }
}

void NewFromColoursDialog::regenerate()
{
    if (settingUp)
        return;
    generated = generateTheme(background(), accents(), themeName(), shown.target());
    QString kindText = isLightBackground(background())
                           ? QStringLiteral("A light theme: dark text on a light background.")
                           : QStringLiteral("A dark theme: light text on a dark background.");
    // The readability claim is added only when both the promises and the tritanopia separation
    // hold.
    if (generated.promisesHold && generated.tritanopiaSeparated)
        kindText +=
            QLatin1Char(' ')
            + tr("Readable at %1, and no colours look alike with any colour vision.").arg(shown.target().label());
    kind->setText(kindText);
    QStringList said;
    // Every accent that could not be kept as given, and why.
    for (const QString &note : generated.changedAccents)
        said << note;
    if (!generated.promisesHold) {
        said << QStringLiteral("Not everything could be kept with these colours:");
        for (const QString &unmet : generated.unmet)
            said << QStringLiteral("\u2022 ") + unmet;
    }
    if (!generated.tritanopiaSeparated) {
        const QString pairs = tritanopiaPairs(generated.theme);
        said << (pairs.isEmpty()
                     ? QStringLiteral("With tritanopia (blue\u2013yellow colour blindness) some colours still look "
                                      "alike.")
                     : QStringLiteral("With tritanopia (blue\u2013yellow colour blindness) these still look alike: "
                                      "%1.")
                           .arg(pairs));
    }
    // Example: if the notes appear and the dialog grows by 40 px, it also moves 40 px up, so its
    // bottom edge and buttons stay put.
    const int heightBefore = height();
    notes->setText(said.join(u'\n'));
    notes->setVisible(!said.isEmpty());
    if (isVisible()) {
        // It grows and shrinks upwards, so that its buttons stay where they were.
        adjustSize();
        move(pos() - QPoint(0, height() - heightBefore));
    }
    // The live values go out last, once the labels describe the same result.
    showLive();
}

void NewFromColoursDialog::showLive()
{
    // Once done() has begun, a change of shown theme may not start live values again.
    if (closing)
        return;
    ThemeEditor &editor = shown.editor();
    // When the window has switched theme, the old theme's live values are ended before the new
    // theme's are set.
    if (liveOn != 0 && liveOn != shown.id())
        editor.endLive(liveOn);
    liveOn = shown.id();
    // An id of 0 means no theme is shown, so nothing is made live.
    if (liveOn != 0)
        editor.showLive(
            liveOn, generated.theme,
            tr("The new theme from New from Colours is shown here; %1 is unchanged.").arg(shown.stored().name));
}

void NewFromColoursDialog::done(int result)
{
    closing = true;
    if (liveOn != 0)
        shown.editor().endLive(std::exchange(liveOn, 0));
    QDialog::done(result);
}

bool NewFromColoursDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Return in a value field takes what was typed and stays; once it is
    // taken, Return creates the theme.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        for (size_t s = 0; s < values.size(); ++s) {
            // Return is taken here only while the field holds text that differs from its seed;
            // otherwise it passes on, and the default Create button acts.
            if (watched == values[s] && (key == Qt::Key_Return || key == Qt::Key_Enter)
                && values[s]->text() != UserColor::toText(seeds[s])) {
                valueTyped(int(s));
                // The key is consumed, so Create does not run on a value that has not been taken
                // yet.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
