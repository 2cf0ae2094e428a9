/*
 * Edits one colour of the shown theme: a single role picked from a pop-up, or a palette colour
 * that several roles share. The colour can be typed, picked in the system colour picker, or set
 * with four OkLch tracks (lightness, chroma, hue, opacity) that drive an Intent able to hold more
 * chroma than sRGB. The first move of a drag opens a Gesture recording the theme, the roles and
 * their stored colours; each step shows live values through the theme editor, finishGesture writes
 * the final colour once, and cancelGesture goes back to the starting intent. ShownTheme's changed
 * signal reaches follow(), which reconciles a gesture with outside changes, then refresh(), which
 * redraws the pop-up, the value, the before/now chips, the track gradients, the readable marks and
 * the worst contrast figure. Cached Inputs rebuild gradients and marks only when what they depend
 * on has changed.
 */
#include "coloureditor.h"

#include "colourtrack.h"

#include "editing/showntheme.h"
#include "editing/themeeditor.h"
#include "format/hexcolor.h"
#include "library/themelibrary.h"
#include "model/palette.h"
#include "model/readability.h"
#include "ui/common/dialogs.h"
#include "ui/common/qtcolor.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <cmath>

using ColourScience::OkLch;

namespace {

// Past the most chroma sRGB has (about 0.32, in blue and magenta), so that
// the track shows where each hue ends.
constexpr double chromaTop = 0.37;

// Indexed by Channel. The object names below are these plus "Track" or "Readout", for example
// "hueTrack".
const std::array<const char *, 4> channelNames{"lightness", "chroma", "hue", "opacity"};

// "4.61:1" or "Lc 61": a figure as the target's model writes it.
QString figureText(double figure, const ReadabilityTarget &target)
{
    // APCA figures use the target's own wording. Any other model prints a ratio with two decimals,
    // so 4.6123 gives "4.61:1".
    if (target.model() == ContrastModel::Apca)
        return target.figureText(figure);
    return QString::number(figure, 'f', 2) + QLatin1String(":1");
}

// Each band is written as from–to with two decimals, for example "0.00–0.42, 0.71–1.00". An empty
// list reads "nowhere", which ends the lightness tooltip's "reaches … at lightness" sentence.
QString bandsText(const QList<LightnessBand> &bands)
{
    QStringList parts;
    for (const LightnessBand &b : bands)
        parts << QStringLiteral("%1\u2013%2").arg(b.from, 0, 'f', 2).arg(b.to, 0, 'f', 2);
    return parts.isEmpty() ? QStringLiteral("nowhere") : parts.join(QLatin1String(", "));
}

// The checks a role's badge is made of: the role on what it is drawn on, and
// for a highlight Source Code on it.
QList<ContrastRule> checksOf(Role role)
{
    // Collects every rule where the role is on either side. The background gets no rules at all,
    // so refreshReadable and refreshContrast handle it on its own.
    QList<ContrastRule> rules;
    for (const ContrastRule &rule : contrastRules) {
        if (role != Role::Background && (rule.role == role || rule.against == role))
            rules.append(rule);
    }
    return rules;
}

// True when some rule checks this role with the Text need kind.
bool isTextRole(Role role)
{
    return std::any_of(contrastRules.cbegin(), contrastRules.cend(),
                       [role](const ContrastRule &rule) { return rule.role == role && rule.kind == NeedKind::Text; });
}

// The guides (the readable marks, the contrast line, the chips' painting)
// show one role of a palette colour. A colour the background holds is
// measured as the background, since everything is measured against it;
// otherwise the first text role, which needs the most contrast and is most
// of what a palette colour is about; otherwise the first role.
Role guideRole(const QList<Role> &roles)
{
    if (roles.contains(Role::Background))
        return Role::Background;
    const auto text = std::find_if(roles.cbegin(), roles.cend(), isTextRole);
    // Precondition: roles is not empty. editedRoles never returns an empty list.
    return text != roles.cend() ? *text : roles.first();
}

QString rolesText(const QList<Role> &roles)
{
    QStringList names;
    for (Role role : roles)
        names << QString(roleInfo(role).label);
    return names.join(QLatin1String(", "));
}

} // namespace

// The colour before and now, each half painted as the code shows it: a text
// colour as "Aa" on the background, the background or a highlight behind
// Source Code.
class ColourChips : public QWidget
{
public:
    explicit ColourChips(QWidget *parent)
        : QWidget(parent)
    {
        // A fixed size, so new halves never lay the editor out again.
        setFixedSize(96, 26);
    }

    struct Half
    {
        QColor fill;
        QColor ink;
        friend bool operator==(const Half &, const Half &) = default;
    };

    // Skips the repaint when both halves equal what is already shown (the defaulted == compares
    // fill and ink). This runs at every refresh during a drag.
    void setHalves(std::optional<Half> beforeHalf, std::optional<Half> nowHalf)
    {
        if (beforeHalf == shownBefore && nowHalf == shownNow)
            return;
        shownBefore = beforeHalf;
        shownNow = nowHalf;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // With the fixed width of 96, inside spans x 1..94 and middle is 48. The left half then
        // covers 1..47 and the right half 48..94, meeting without overlap.
        const QRect inside = rect().adjusted(1, 1, -1, -1);
        const int middle = inside.left() + inside.width() / 2;
        const QRect left(inside.topLeft(), QPoint(middle - 1, inside.bottom()));
        const QRect right(QPoint(middle, inside.top()), inside.bottomRight());
        QFont font = this->font();
        font.setBold(true);
        p.setFont(font);
        const auto half = [&](const QRect &r, const std::optional<Half> &h) {
            // A missing half, when no theme is shown, is painted in the window colour with no
            // sample text.
            if (!h) {
                p.fillRect(r, palette().color(QPalette::Window));
                return;
            }
            p.fillRect(r, h->fill);
            p.setPen(h->ink);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Aa"));
        };
        half(left, shownBefore);
        half(right, shownNow);
        // A cosmetic pen (width 0) gives a one-pixel frame. The rect is one pixel smaller on the
        // right and bottom because QPainter draws a rectangle's outline one pixel past its width
        // and height.
        p.setPen(QPen(palette().color(QPalette::Dark), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::optional<Half> shownBefore;
    std::optional<Half> shownNow;
};

// A line or two of text that never asks for a new layout: it changes at every
// step of a drag.
class ContrastNote : public QWidget
{
public:
    explicit ContrastNote(QWidget *parent)
        : QWidget(parent)
    {
        // Room for two lines at the font's line spacing plus two pixels. Layouts ignore the width,
        // so long text wraps instead of widening the editor.
        setFixedHeight(2 * fontMetrics().lineSpacing() + 2);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setText(const QString &text)
    {
        if (text == shown)
            return;
        shown = text;
        // The accessible description follows the painted text, since there is no label child to
        // read it from.
        setAccessibleDescription(text);
        update();
    }
    QString text() const { return shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }

private:
    QString shown;
};

// Builds a framed grid. Row 0 holds the role pop-up; row 1 the chips, the value field and More;
// rows 2 to 5 a caption, a track and a readout for each channel; row 6 the contrast note. Column 1
// takes the spare width.
ColourEditor::ColourEditor(ShownTheme &shown, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , shown(shown)
    , dialogs(dialogs)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(QStringLiteral("colourEditorFrame"));
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    roles = new QComboBox(frame);
    roles->setObjectName(QStringLiteral("editorRole"));
    roles->setAccessibleName(QStringLiteral("Colour being edited"));
    // One item per roleTable entry. selectRole casts an item's index straight to Role, so the
    // table's order must match the Role enum.
    for (const RoleInfo &info : roleTable)
        roles->addItem(info.label);
    // The filter keeps the wheel from changing the role, re-elides the palette title on resize,
    // and handles Escape in the value field; see eventFilter.
    roles->installEventFilter(this);
    QFont bold = roles->font();
    bold.setBold(true);
    roles->setFont(bold);
    // A palette colour is named where a role would be, and reads like one.
    QPalette rolesPalette = roles->palette();
    // The combo box shows its placeholder while its index is -1, which refresh sets for a palette
    // colour. Drawn in the button-text colour, that placeholder does not look greyed out.
    rolesPalette.setColor(QPalette::PlaceholderText, rolesPalette.color(QPalette::ButtonText));
    roles->setPalette(rolesPalette);
    grid->addWidget(roles, 0, 0, 1, 3);

    auto *valueRow = new QHBoxLayout;
    chips = new ColourChips(frame);
    chips->setObjectName(QStringLiteral("editorChips"));
    value = new QLineEdit(frame);
    value->setObjectName(QStringLiteral("editorValue"));
    value->setAccessibleName(QStringLiteral("Colour value"));
    // Sized to fit an eight-digit sample value plus 14 pixels for frame and padding.
    value->setFixedWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("#DDDDDDDD")) + 14);
    value->installEventFilter(this);
    more = new QPushButton(QStringLiteral("More\u2026"), frame);
    more->setObjectName(QStringLiteral("moreColours"));
    more->setToolTip(QStringLiteral("The system's colour picker, with its screen eyedropper"));
    valueRow->addWidget(chips);
    valueRow->addWidget(value);
    valueRow->addStretch(1);
    valueRow->addWidget(more);
    grid->addLayout(valueRow, 1, 0, 1, 3);

    const std::array<QString, 4> captions{QStringLiteral("Lightness"), QStringLiteral("Chroma"), QStringLiteral("Hue"),
                                          QStringLiteral("Opacity")};
    // Every readout gets one width, measured from the sample "100 %".
    const int readoutWidth = fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 6;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Channel channel = Channel(i);
        auto *caption = new QLabel(captions[i], frame);
        tracks[i] = new ColourTrack(frame);
        tracks[i]->setObjectName(QLatin1String(channelNames[i]) + QLatin1String("Track"));
        tracks[i]->setAccessibleName(captions[i]);
        caption->setBuddy(tracks[i]);
        readouts[i] = new QLabel(QStringLiteral("100 %"), frame);
        readouts[i]->setObjectName(QLatin1String(channelNames[i]) + QLatin1String("Readout"));
        readouts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A fixed size: a new number never lays the editor out again.
        readouts[i]->setFixedSize(readoutWidth, readouts[i]->sizeHint().height());
        grid->addWidget(caption, 2 + int(i), 0);
        grid->addWidget(tracks[i], 2 + int(i), 1);
        grid->addWidget(readouts[i], 2 + int(i), 2);
        // Each track's value reaches edited() together with its channel. Finishing and committing
        // a drag both write the colour through finishGesture; cancelling undoes it.
        connect(tracks[i], &ColourTrack::edited, this, [this, channel](double v) { edited(channel, v); });
        connect(tracks[i], &ColourTrack::finished, this, &ColourEditor::finishGesture);
        connect(tracks[i], &ColourTrack::committed, this, &ColourEditor::finishGesture);
        connect(tracks[i], &ColourTrack::cancelled, this, &ColourEditor::cancelGesture);
    }
    // Lightness and opacity move in steps of 0.01, chroma in steps of 0.005 and hue in whole
    // degrees. Chroma runs up to chromaTop, and the part beyond sRGB is hatched.
    tracks[size_t(Channel::Lightness)]->setRange(0, 1, 0.01);
    tracks[size_t(Channel::Lightness)]->setStrip(true);
    tracks[size_t(Channel::Chroma)]->setRange(0, chromaTop, 0.005);
    tracks[size_t(Channel::Chroma)]->setToolTip(
        QStringLiteral("Hatched: beyond the colours a screen shows (sRGB); there the colour keeps its lightness "
                       "and hue and has the most chroma sRGB allows."));
    tracks[size_t(Channel::Hue)]->setRange(0, 360, 1);
    tracks[size_t(Channel::Opacity)]->setRange(0, 1, 0.01);
    tracks[size_t(Channel::Opacity)]->setToolTip(
        QStringLiteral("How much the colour covers what it is drawn on (the theme file's alpha)."));

    contrast = new ContrastNote(frame);
    contrast->setObjectName(QStringLiteral("editorContrast"));
    grid->addWidget(contrast, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // Keyboard order: pop-up, value, More, then the four tracks top to bottom.
    setTabOrder(roles, value);
    setTabOrder(value, more);
    setTabOrder(more, tracks[0]);
    for (size_t i = 1; i < tracks.size(); ++i)
        setTabOrder(tracks[i - 1], tracks[i]);

    // activated fires only on the user's choice. refresh's setCurrentIndex does not trigger it,
    // and refresh also blocks signals.
    connect(roles, &QComboBox::activated, this, [this](int index) { selectRole(Role(index)); });
    connect(value, &QLineEdit::editingFinished, this, &ColourEditor::valueTyped);
    connect(more, &QPushButton::clicked, this, &ColourEditor::pickColour);
    // Every change to the shown theme comes back through follow(), including the live values a
    // drag shows.
    connect(&shown, &ShownTheme::changed, this, &ColourEditor::follow);
    refresh();
}

QString ColourEditor::contrastText() const
{
    return contrast->text();
}

Color ColourEditor::colourOf(const Intent &intent)
{
    // Opacity is clamped to 0..1 and stored inverted as alpha, where 0 is opaque. Opacity 1 gives
    // alpha 0, and opacity 0.5 gives lround(127.5) = 128.
    const auto alpha = quint8(std::lround((1 - std::clamp(intent.opacity, 0.0, 1.0)) * 255));
    return ColourScience::fromOkLch({intent.L, intent.C, intent.h}, alpha);
}

// Takes a colour set from elsewhere (another role, an undo, a typed value).
void ColourEditor::takeColour(Color c)
{
    if (colourOf(intent) == c)
        return; // what the sliders hold already, perhaps with more chroma than shown
    // Otherwise the sliders are reset from the colour itself, which drops any out-of-sRGB chroma
    // the intent held.
    const OkLch lch = ColourScience::toOkLch(c);
    intent.L = lch.L;
    intent.C = lch.C;
    // A grey's hue means nothing: the sliders keep the one they had.
    if (ColourScience::hasHue(lch))
        intent.h = lch.h;
    // The inverse of colourOf: alpha 0 gives opacity 1, and alpha 255 gives 0.
    intent.opacity = (255 - c.alpha) / 255.0;
}

bool ColourEditor::editable() const
{
    return !shown.isEmpty() && !shown.isReadOnly();
}

// A new view bumps viewGeneration. The cached Inputs then no longer match, so refreshTracks
// rebuilds every gradient.
void ColourEditor::setColorView(std::function<Color(Color)> colorView)
{
    view = std::move(colorView);
    ++viewGeneration;
    refresh();
}

// Ends any drag first, so its colour is written to the roles it began on. It switches to the role
// when either the role differs or a palette colour was being edited. roleSelected is emitted even
// when nothing changed.
void ColourEditor::selectRole(Role role)
{
    finishGesture();
    if (role != editedRole || paletteLead) {
        editedRole = role;
        paletteLead.reset();
        refresh();
    }
    emit roleSelected(role);
}

// The palette colour is named by one of its roles; editedRoles finds every role that shares it.
void ColourEditor::selectPaletteColour(Role role)
{
    finishGesture();
    paletteLead = role;
    refresh();
    emit paletteColourSelected(role);
}

QList<Role> ColourEditor::editedRoles() const
{
    // During a drag the gesture's roles win, so changing the selection mid-drag does not redirect
    // the drag.
    if (gesture)
        return gesture->roles;
    if (!paletteLead)
        return {editedRole};
    // For a palette lead, takes the first palette colour whose roles contain the lead. With no
    // theme, or with the lead in no palette colour, only the lead itself is returned.
    if (!shown.isEmpty()) {
        for (const PaletteColour &colour : paletteOf(shown.theme())) {
            if (colour.roles.contains(*paletteLead))
                return colour.roles;
        }
    }
    return {*paletteLead};
}

void ColourEditor::write(quint64 id, const QList<Role> &roles, bool palette, Color c)
{
    // A palette colour sets all its roles in one call; a single role sets only roles.first().
    if (palette)
        shown.editor().setPaletteColour(id, roles, c);
    else
        shown.editor().setColor(id, roles.first(), c);
}

void ColourEditor::showTitle()
{
    // Shortened to the pop-up's width; its tooltip names every role.
    const int room = std::max(40, roles->width() - 36);
    // The room is the pop-up's width less 36, but never under 40 pixels. The placeholder is only
    // replaced when the elided text differs, since every resize calls this again.
    const QString text = roles->fontMetrics().elidedText(paletteTitle, Qt::ElideRight, room);
    if (roles->placeholderText() != text)
        roles->setPlaceholderText(text);
}

void ColourEditor::follow()
{
    // Another theme shown: the gesture belongs to the one it began on.
    if (gesture && gesture->id != shown.id())
        finishGesture();
    else if (gesture)
        keepOthersChanges();
    refresh();
}

// Walks the roles backwards so that removeAt keeps the earlier indices valid. A role whose stored
// colour no longer equals the one recorded at the start of the drag was changed elsewhere: it
// leaves the gesture and is named to the user. With no roles left the drag is cancelled; otherwise
// the live theme is rebuilt from the new stored values, with the dragged colour on the remaining
// roles.
void ColourEditor::keepOthersChanges()
{
    const Theme stored = shown.stored();
    QStringList changed;
    for (qsizetype i = gesture->roles.size() - 1; i >= 0; --i) {
        if (stored.color(gesture->roles[i]) == gesture->from[i])
            continue;
        changed.prepend(QString(roleInfo(gesture->roles[i]).label));
        gesture->roles.removeAt(i);
        gesture->from.removeAt(i);
    }
    if (!changed.isEmpty())
        emit told(tr("Changed by another program while you dragged, so it keeps that program's colour: %1")
                      .arg(changed.join(QStringLiteral(", "))));
    if (gesture->roles.isEmpty()) {
        cancelGesture();
        return;
    }
    // What is shown follows what is stored now, but for the roles dragged.
    Theme live = stored;
    for (Role role : std::as_const(gesture->roles))
        live.setColor(role, gesture->now);
    // showLive is called only when the live colours differ. The follow() it triggers then finds
    // them equal, so reconciling stops there instead of looping.
    const std::optional<Theme> shownLive = shown.editor().liveValues(gesture->id);
    if (shownLive && shownLive->colors != live.colors)
        shown.editor().showLive(gesture->id, live); // comes back here, with nothing more to do
}

// Runs when the gesture's theme has left the library. The intent goes back to where the drag
// started, nothing is written, and endLive is still called for the old id.
void ColourEditor::dropGesture()
{
    const Gesture g = *std::exchange(gesture, std::nullopt);
    intent = g.started;
    // The button still held drags nothing more, on this theme or the next.
    for (ColourTrack *t : tracks)
        t->abandonDrag();
    shown.editor().endLive(g.id);
    emit told(tr("%1 is no longer in the library: its colour was not changed").arg(g.name));
}

Color ColourEditor::paintedBackground() const
{
    // The background as painted: blended over itself, so its own alpha never lets anything show
    // through.
    const Color background = shown.theme().color(Role::Background);
    return ColourScience::blendOver(background, background);
}

Color ColourEditor::shownAs(Color c) const
{
    // The background is painted opaque; every other colour over it.
    return editedRole == Role::Background ? ColourScience::blendOver(c, c)
                                          : ColourScience::blendOver(c, paintedBackground());
}

QRgb ColourEditor::drawnRgb(Color c) const
{
    // Applies the optional view set by setColorView before alpha is dropped. With no view, the
    // colour's own RGB is drawn.
    const Color seen = view ? view(c) : c;
    return qRgb(seen.red, seen.green, seen.blue);
}

void ColourEditor::refresh()
{
    // Reads the theme and picks the role the guides measure, which for a palette colour is
    // guideRole's choice. Outside a drag it resets the sliders from the stored colour; during a
    // drag the intent is left alone, so the sliders do not jump to the rounded 8-bit colour.
    const bool empty = shown.isEmpty();
    const bool canEdit = editable();
    const Theme &theme = shown.theme();
    const QList<Role> edited = editedRoles();
    if (paletteLead)
        editedRole = guideRole(edited);
    const Color now = empty ? Color() : theme.color(editedRole);
    if (!gesture)
        takeColour(now);
    // The before colour is captured only when the theme, the role or the palette lead changes. It
    // therefore stays the colour the user started from, through any number of edits to the same
    // role.
    if (shown.id() != beforeId || beforeRole != editedRole || beforeLead != paletteLead) {
        beforeId = shown.id();
        beforeRole = editedRole;
        beforeLead = paletteLead;
        before = now;
    }

    // Index -1 shows no item, so the pop-up shows the palette title placeholder instead.
    const int rolesIndex = paletteLead ? -1 : int(editedRole);
    if (roles->currentIndex() != rolesIndex) {
        const QSignalBlocker blocker(roles);
        roles->setCurrentIndex(rolesIndex);
    }
    if (paletteLead) {
        paletteTitle = QStringLiteral("Palette colour: ") + rolesText(edited);
        showTitle();
    }
    const QString rolesTip = paletteLead ? paletteTitle : QString();
    if (roles->toolTip() != rolesTip)
        roles->setToolTip(rolesTip);
    const QString text = empty ? QString() : UserColor::toText(now);
    // The field is overwritten unless the user is typing in it (focused and modified); a read-only
    // field always follows the theme. Signals are blocked so that replacing the text sends no
    // text-change signal.
    if (!(value->hasFocus() && value->isModified()) || value->isReadOnly()) {
        const QSignalBlocker blocker(value);
        if (value->text() != text)
            value->setText(text);
    }
    value->setReadOnly(!canEdit);
    value->setEnabled(!empty);
    more->setEnabled(canEdit);
    for (ColourTrack *t : tracks)
        t->setEnabled(canEdit);
    // The background is painted opaque whatever its alpha says.
    tracks[size_t(Channel::Opacity)]->setEnabled(canEdit && editedRole != Role::Background);

    if (empty) {
        chips->setHalves(std::nullopt, std::nullopt);
    } else {
        const auto half = [&](Color c) {
            // As the code shows it: text over the background, or Source Code
            // over the background or a highlight.
            const Color background = paintedBackground();
            Color fill = background;
            Color ink = ColourScience::blendOver(c, background);
            // Background, Debugger and Blocks are painted as fills with Source Code as ink on
            // them. Every other role is painted as ink on the background.
            if (editedRole == Role::Background || editedRole == Role::Debugger || editedRole == Role::Blocks) {
                fill = shownAs(c);
                ink = ColourScience::blendOver(theme.color(Role::Source), fill);
            }
            return ColourChips::Half{QColor::fromRgb(drawnRgb(fill)), QColor::fromRgb(drawnRgb(ink))};
        };
        chips->setHalves(half(before), half(now));
        chips->setToolTip(QStringLiteral("Before: %1\nNow: %2").arg(UserColor::toText(before), text));
    }
    refreshTracks();
    refreshReadable();
    refreshContrast();
}

void ColourEditor::refreshTracks()
{
    const Intent at = intent;
    tracks[size_t(Channel::Lightness)]->setValue(at.L);
    tracks[size_t(Channel::Chroma)]->setValue(at.C);
    tracks[size_t(Channel::Hue)]->setValue(at.h);
    tracks[size_t(Channel::Opacity)]->setValue(at.opacity);
    // Lightness shows two decimals and chroma three. Hue is rounded and wrapped, so 359.6 shows
    // 0°. Opacity shows a whole percent.
    readouts[size_t(Channel::Lightness)]->setText(QString::number(at.L, 'f', 2));
    readouts[size_t(Channel::Chroma)]->setText(QString::number(at.C, 'f', 3));
    readouts[size_t(Channel::Hue)]->setText(QString::number(std::lround(at.h) % 360) + QStringLiteral("\u00B0"));
    readouts[size_t(Channel::Opacity)]->setText(QString::number(std::lround(at.opacity * 100)) + QStringLiteral(" %"));

    const Inputs inputs{editedRole, at, shown.theme().colors, viewGeneration, shown.target()};
    // Every gradient is rebuilt when nothing was cached, or when the role, the view or the
    // background changed, because shownAs paints over the background. Otherwise a track is rebuilt
    // only when a channel it depends on moved, so dragging lightness rebuilds chroma, hue and
    // opacity but not lightness itself.
    const bool all = !madeFrom || madeFrom->role != inputs.role || madeFrom->viewGeneration != viewGeneration
                     || madeFrom->colours[size_t(Role::Background)] != inputs.colours[size_t(Role::Background)];
    const Intent was = madeFrom ? madeFrom->intent : Intent();
    madeFrom = inputs;
    // Alpha is worked out once and captured by the lightness, chroma and hue gradients; the
    // opacity gradient varies it instead.
    const quint8 alpha = colourOf(at).alpha;
    // Each track's colours hang on the other channels only.
    if (all || was.C != at.C || was.h != at.h || was.opacity != at.opacity) {
        tracks[size_t(Channel::Lightness)]->setColours(
            [this, at, alpha](double L) {
                return drawnRgb(shownAs(ColourScience::fromOkLch({L, at.C, at.h}, alpha)));
            },
            [at](double L) {
                return !ColourScience::isInSrgb(ColourScience::toOkLab(OkLch{L, at.C, at.h}));
            });
    }
    if (all || was.L != at.L || was.h != at.h || was.opacity != at.opacity) {
        // The chroma limit is computed once for this lightness and hue. Chroma past it, with 1e-9
        // of slack so the limit itself is not marked, is out of sRGB.
        const double limit = ColourScience::maxChroma(at.L, at.h);
        tracks[size_t(Channel::Chroma)]->setColours(
            [this, at, alpha](double C) {
                return drawnRgb(shownAs(ColourScience::fromOkLch({at.L, C, at.h}, alpha)));
            },
            [limit](double C) { return C > limit + 1e-9; });
    }
    if (all || was.L != at.L || was.C != at.C || was.opacity != at.opacity) {
        tracks[size_t(Channel::Hue)]->setColours(
            [this, at, alpha](double h) {
                return drawnRgb(shownAs(ColourScience::fromOkLch({at.L, at.C, h}, alpha)));
            },
            [at](double h) {
                return !ColourScience::isInSrgb(ColourScience::toOkLab(OkLch{at.L, at.C, h}));
            });
    }
    if (all || was.L != at.L || was.C != at.C || was.h != at.h) {
        tracks[size_t(Channel::Opacity)]->setColours([this, at](double opacity) {
            Intent with = at;
            with.opacity = opacity;
            return drawnRgb(shownAs(colourOf(with)));
        });
    }
}

void ColourEditor::refreshReadable()
{
    ColourTrack *lightness = tracks[size_t(Channel::Lightness)];
    // Roles with no checks, the background among them, and an empty theme get no readable marks.
    if (shown.isEmpty() || checksOf(editedRole).isEmpty()) {
        readable = ReadableLightness();
        readableFrom.reset();
        lightness->clearReadable();
        lightness->setToolTip(editedRole == Role::Background
                                  ? QStringLiteral("Every other colour is measured against the background.")
                                  : QString());
        return;
    }
    // The marks hang on everything but the role's own lightness.
    const ReadabilityTarget &target = shown.target();
    // The cache key zeroes the intent's lightness and blanks the edited roles' colours, so
    // dragging lightness alone, or live values on the dragged roles, does not recompute the bands.
    // The view generation is 0 because the marks do not depend on the view.
    Inputs key{editedRole, intent, shown.theme().colors, 0, target};
    key.intent.L = 0;
    for (Role role : editedRoles())
        key.colours[size_t(role)] = Color();
    if (readableFrom && *readableFrom == key)
        return;
    readableFrom = key;
    readable = readableLightness(shown.theme(), editedRole, intent.C, intent.h, colourOf(intent).alpha, target);
    QList<ColourTrack::Band> meets, enhanced;
    for (const LightnessBand &b : std::as_const(readable.meets))
        meets.append({b.from, b.to});
    for (const LightnessBand &b : std::as_const(readable.enhanced))
        enhanced.append({b.from, b.to});
    lightness->setReadable(meets, enhanced);
    // Highlights count as text when picking the enhanced level the tooltip names.
    const NeedKind kind = isTextRole(editedRole) || isHighlight(editedRole) ? NeedKind::Text : NeedKind::Hint;
    const QString enhancedText = target.needText(target.enhanced(kind));
    // The markers fill by number, not by position: %1 is the role, %2 the basic need, %3 and %4
    // the two band lists, and %5 the enhanced need.
    lightness->setToolTip(tr("Below the track: red where %1 is too faint, green where it reaches %2, "
                             "dark green where it reaches %5.\nReaches %2 at lightness %3; %5 at %4.")
                              .arg(roleInfo(editedRole).label, target.needText(readable.needed),
                                   bandsText(readable.meets), bandsText(readable.enhanced), enhancedText));
}

void ColourEditor::refreshContrast()
{
    QString text;
    if (shown.isEmpty()) {
        text = QString();
    } else if (editedRole == Role::Background) {
        text = QStringLiteral("Every other colour is measured against the background.");
    } else {
        const ReadabilityTarget &target = shown.target();
        // Keeps the check whose figure is lowest relative to what the target needs for it. For
        // example, 3.2 needing 4.5 (0.71) is worse than 2.8 needing 3 (0.93).
        std::optional<ContrastRule> worst;
        double worstFigure = 0;
        for (const ContrastRule &rule : checksOf(editedRole)) {
            const double figure = measureContrast(shown.theme(), rule, target.model());
            if (!worst || figure / neededFor(rule, target) < worstFigure / neededFor(*worst, target)) {
                worst = rule;
                worstFigure = figure;
            }
        }
        if (worst) {
            const double needed = neededFor(*worst, target);
            const double enhanced = target.enhanced(worst->kind);
            // When the rule's against side is the edited role, the role is a fill with Source Code
            // on it; otherwise the role sits on another role.
            const QString on =
                worst->against == editedRole
                    ? tr("Source Code on it: %1").arg(figureText(worstFigure, target))
                    : tr("%1 on %2").arg(figureText(worstFigure, target), QString(roleInfo(worst->against).label));
            // Three endings: below the need it is too faint; at or above the enhanced level that
            // level is named; in between the sentence just ends with a full stop.
            text = tr("%1; needs %2%3")
                       .arg(on, target.needText(needed),
                            worstFigure < needed      ? tr(" \u2014 too faint.")
                            : worstFigure >= enhanced ? tr(", reaches %1.").arg(target.needText(enhanced))
                                                      : QStringLiteral("."));
        }
        // A highlight must also be seen on the background.
        if (isHighlight(editedRole)) {
            const double distance = highlightDistance(shown.theme(), editedRole);
            // The distance is shown with three decimals next to the threshold it fails to reach.
            if (distance < visibleHighlightDistance)
                text += QLatin1Char(' ')
                        + tr("Too close to the background to see (\u0394E %1, needs %2).")
                              .arg(QString::number(distance, 'f', 3))
                              .arg(visibleHighlightDistance);
        }
    }
    contrast->setText(text);
}

void ColourEditor::edited(Channel channel, double v)
{
    // When the theme cannot be edited, the track is simply put back to the intent.
    if (!editable()) {
        refreshTracks();
        return;
    }
    // The first step of a drag opens a gesture holding the theme id and name, the roles, the
    // intent to go back to and the colour it made. The stored colours of those roles are recorded
    // for keepOthersChanges.
    if (!gesture) {
        const Theme stored = shown.stored();
        gesture =
            Gesture{shown.id(), stored.name, editedRoles(), {}, paletteLead.has_value(), intent, colourOf(intent)};
        for (Role role : std::as_const(gesture->roles))
            gesture->from.append(stored.color(role));
    }
    switch (channel) {
    case Channel::Lightness:
        intent.L = v;
        break;
    case Channel::Chroma:
        intent.C = v;
        break;
    case Channel::Hue:
        intent.h = v;
        break;
    case Channel::Opacity:
        intent.opacity = v;
        break;
    }
    const Color c = colourOf(intent);
    if (c == gesture->now) {
        // Chroma beyond sRGB, or a step too small for 8 bits: only the sliders move.
        refreshTracks();
        refreshReadable();
        return;
    }
    gesture->now = c;
    // Live values start from what is stored, not from the last live theme, so roles outside the
    // gesture always show their stored colours.
    Theme live = shown.stored();
    for (Role role : std::as_const(gesture->roles))
        live.setColor(role, c);
    shown.editor().showLive(gesture->id, live); // comes back through follow()
}

void ColourEditor::finishGesture()
{
    if (!gesture)
        return;
    // Gone meanwhile (another program removed its file): dropped, quietly,
    // as this may run while the library is busy with what it found.
    if (shown.editor().library().indexOfId(gesture->id) < 0) {
        dropGesture();
        return;
    }
    const Gesture g = *std::exchange(gesture, std::nullopt);
    // Written before the live values end, so that nothing shows the old
    // colour in between; the same colour as stored writes nothing.
    write(g.id, g.roles, g.palette, g.now);
    // Checked before endLive. If live values were shown, endLive's change refreshes through
    // follow(); otherwise refresh is called here.
    const bool shownLive = shown.editor().liveValues(g.id).has_value();
    shown.editor().endLive(g.id); // refreshes through follow() when it was shown
    if (!shownLive)
        refresh();
}

void ColourEditor::cancelGesture()
{
    if (!gesture)
        return;
    // Nothing is written: the intent returns to the drag's start, the tracks let go, and the
    // stored colours show again once the live values end.
    const Gesture g = *std::exchange(gesture, std::nullopt);
    intent = g.started;
    for (ColourTrack *t : tracks)
        t->abandonDrag();
    shown.editor().endLive(g.id);
    refresh();
}

void ColourEditor::valueTyped()
{
    // A box the write opens takes the focus, which ends the editing again:
    // one value typed is one change.
    if (!editable() || value->isReadOnly() || typing)
        return;
    const QScopedValueRollback busy(typing, true);
    finishGesture();
    const Color current = shown.theme().color(editedRole);
    const auto typed = UserColor::fromText(value->text(), current.alpha);
    // For unreadable text the editor beeps and draws a red border, and leaves the text for
    // correction; the next accepted value clears the border.
    if (!typed) {
        dialogs.beep();
        value->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #C62828; border-radius: 2px; }"));
        return;
    }
    value->setStyleSheet(QString());
    {
        const QSignalBlocker blocker(value);
        // The field is rewritten in the program's own notation for the accepted colour.
        value->setText(UserColor::toText(*typed));
    }
    // An unchanged colour writes nothing, so it adds no change.
    if (*typed != current)
        write(shown.id(), editedRoles(), paletteLead.has_value(), *typed);
    refresh();
}

void ColourEditor::pickColour()
{
    if (!editable())
        return;
    finishGesture();
    // The answer belongs to the theme and role the picker was opened for.
    const quint64 pickedFor = shown.id();
    const QList<Role> edited = editedRoles();
    const bool palette = paletteLead.has_value();
    const Color initial = shown.theme().color(editedRole);
    const std::optional<Color> picked =
        dialogs.pickColor(initial, QStringLiteral("Select a color for %1").arg(rolesText(edited)));
    // A cancelled or unchanged pick writes nothing.
    if (picked && *picked != initial)
        write(pickedFor, edited, palette, *picked);
}

void ColourEditor::hideEvent(QHideEvent *event)
{
    // The window closing: what is being dragged is kept.
    finishGesture();
    QWidget::hideEvent(event);
}

bool ColourEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel turned while passing over the role pop-up must not change it.
    if (watched == roles && event->type() == QEvent::Wheel && !roles->hasFocus()) {
        // The event is consumed before the combo box sees it, and marked as ignored.
        event->ignore();
        return true;
    }
    // Only a palette title is elided, so a resize redraws it at the new width.
    if (watched == roles && event->type() == QEvent::Resize && paletteLead)
        showTitle();
    if (watched == value && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape puts back the stored colour.
        const QString stored = shown.isEmpty() ? QString() : UserColor::toText(shown.theme().color(editedRole));
        // Escape is swallowed only when it changes the text; with the stored value already shown,
        // the event is passed on as usual.
        if (value->text() != stored) {
            const QSignalBlocker blocker(value);
            value->setText(stored);
            value->setStyleSheet(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
