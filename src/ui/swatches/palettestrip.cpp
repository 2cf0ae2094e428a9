/*
 * Draws the palette as a row of equal-width chips and turns mouse, keyboard and tooltip events
 * into chip indexes through chipRect and chipAt, which share one width from chipWidth. Two indexes
 * drive it: the marked chip, found afresh by markedChip from the marked role, and current, where
 * the keyboard ring sits; setColours and setMarked pull current onto the marked chip. select moves
 * current and emits chipSelected, while describe keeps the accessible description on current's
 * tooltip text. A press records the chip and point; a later move past the drag distance starts a
 * copy drag, and a release on the same chip selects it.
 */
#include "palettestrip.h"

#include "colourdrag.h"

#include "format/hexcolor.h"
#include "ui/common/qtcolor.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

// The chips start where the swatches do and are as high; the mark and the
// focus ring are drawn inside them, as on a swatch.
constexpr int margin = 2; // above and below
// Space between chips; chipAt hands it to the chip on its left.
constexpr int gap = 3;
constexpr int chipHeight = 20;
// Chips share the width they get, within these; fourteen distinct colours
// still fit beside the row captions.
constexpr int narrowest = 8;
constexpr int widest = 22;

// Frame of unmarked chips and of the drag picture.
const QColor chipFrame(0x66, 0x66, 0x66);

} // namespace

PaletteStrip::PaletteStrip(QWidget *parent)
    : QWidget(parent)
{
    // Takes focus by Tab and by click, so keyPressEvent receives the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    // Grows sideways only; chipWidth divides whatever width the layout gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Palette"));
}

QSize PaletteStrip::sizeHint() const
{
    // Asks for no more than the minimum; the Expanding policy lets the layout give it more.
    return minimumSizeHint();
}

// For fourteen roles: 14 * 8 + 13 * 3 = 151 wide, 20 + 2 * 2 = 24 high.
QSize PaletteStrip::minimumSizeHint() const
{
    // Never what widens the rows: as narrow as fourteen chips can be.
    return {roleCount * narrowest + (roleCount - 1) * gap, chipHeight + 2 * margin};
}

void PaletteStrip::setColours(const QList<PaletteColour> &palette)
{
    // Unchanged colours and roles in the same order skip the reset, so repeated calls keep current
    // where the keyboard left it.
    const bool same = palette.size() == chips.size()
                      && std::equal(palette.cbegin(), palette.cend(), chips.cbegin(),
                                    [](const PaletteColour &a, const PaletteColour &b) {
                                        return a.color == b.color && a.roles == b.roles;
                                    });
    if (same)
        return;
    chips = palette;
    // The mark is held as a role, so a new palette can put it at another index; current follows it
    // there.
    if (const auto m = markedChip())
        current = *m;
    // Keeps current a valid index, or 0 when empty: shrinking from 10 chips to 4 moves current 7
    // to 3.
    current = std::clamp(current, 0, std::max(0, count() - 1));
    describe();
    update();
}

void PaletteStrip::setColorView(std::function<Color(Color)> colorView)
{
    view = std::move(colorView);
    update();
}

void PaletteStrip::setMarked(std::optional<Role> role)
{
    if (marked == role)
        return;
    marked = role;
    // Unmarking leaves current where it was, so the ring stays on the last marked chip.
    if (const auto m = markedChip())
        current = *m;
    describe();
    update();
}

std::optional<int> PaletteStrip::markedChip() const
{
    if (!marked)
        return std::nullopt;
    // The first chip listing the role wins; a role in no chip gives no mark.
    for (int i = 0; i < count(); ++i) {
        if (chips[i].roles.contains(*marked))
            return i;
    }
    return std::nullopt;
}

int PaletteStrip::chipWidth() const
{
    // An empty strip returns early, so the division below never divides by zero.
    if (chips.isEmpty())
        return widest;
    const int n = count();
    // Width 300 with 14 chips: (300 - 39) / 14 = 18. Width 100 gives 4, raised to 8, so chips run
    // past the right edge; width 500 gives 32, cut to 22.
    return std::clamp((width() - (n - 1) * gap) / n, narrowest, widest);
}

QRect PaletteStrip::chipRect(int index) const
{
    const int w = chipWidth();
    // Chips start at x 0 and are centred vertically: index 2 at width 18 starts at 2 * (18 + 3) =
    // 42.
    return {index * (w + gap), (height() - chipHeight) / 2, w, chipHeight};
}

int PaletteStrip::chipAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i) {
        // The gaps belong to the chip on their left: no dead spots between.
        if (chipRect(i).adjusted(0, 0, gap, 0).contains(pos))
            return i;
    }
    // -1 above, below or past the last chip's gap.
    return -1;
}

QString PaletteStrip::chipToolTip(int index) const
{
    QStringList names;
    for (Role role : chips.at(index).roles)
        names << QString(roleInfo(role).label);
    // First line the colour as text, second the role labels in the chip's order, comma-separated.
    return QStringLiteral("%1\n%2").arg(UserColor::toText(chips.at(index).color), names.join(QLatin1String(", ")));
}

QMimeData *PaletteStrip::mimeData(int index) const
{
    // mouseMoveEvent passes this to QDrag, which takes ownership of it.
    return ColourDrag::mimeData(chips.at(index).color);
}

void PaletteStrip::select(int index)
{
    // Out-of-range indexes change nothing and emit nothing.
    if (index < 0 || index >= count())
        return;
    current = index;
    update();
    // Reports a role rather than an index; this relies on every chip listing at least one role.
    emit chipSelected(chips[index].roles.first());
}

void PaletteStrip::describe()
{
    // With no chips the description is cleared.
    setAccessibleDescription(current < count() ? chipToolTip(current) : QString());
}

bool PaletteStrip::event(QEvent *event)
{
    // Over a chip the tip stays while the pointer is inside that chip; elsewhere any tip is
    // hidden. Returning true keeps QWidget from handling the event again.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int i = chipAt(help->pos());
        if (i < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), chipToolTip(i), this, chipRect(i));
        }
        return true;
    }
    return QWidget::event(event);
}

void PaletteStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Looked up once per paint, not once per chip.
    const std::optional<int> markedIndex = markedChip();
    for (int i = 0; i < count(); ++i) {
        const QRect r = chipRect(i);
        // The view changes only what is drawn; tooltips and drags keep the real value.
        const QColor fill = toQColor(view ? view(chips[i].color) : chips[i].color);
        // Cosmetic pens: a rectangle drawn with (x, y, w - 1, h - 1) ends on
        // the chip's last pixel.
        p.setBrush(Qt::NoBrush);
        if (markedIndex == i) {
            // A thick frame and a band of the panel between it and the
            // colour, so that it shows whatever the colour.
            p.fillRect(r, palette().color(QPalette::Window));
            // Frames at offsets 0 and 1, panel at 2, colour from 3 inward.
            p.fillRect(r.adjusted(3, 3, -3, -3), fill);
            p.setPen(QPen(palette().color(QPalette::Highlight), 0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawRect(r.adjusted(1, 1, -2, -2));
        } else {
            p.fillRect(r, fill);
            p.setPen(QPen(chipFrame, 0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (hasFocus() && current == i) {
            // The ring at offset 2 falls on the panel band of a marked chip and on the colour of
            // any other.
            const QRect ring = r.adjusted(2, 2, -3, -3);
            p.setPen(QPen(palette().color(QPalette::Window), 0));
            p.drawRect(ring);
            // Dots over a solid panel-coloured line, so the gaps show the panel and the ring reads
            // on any colour.
            p.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::DotLine));
            p.drawRect(ring);
        }
    }
}

void PaletteStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The chip under the press, -1 for none, and the point, for the drag threshold and the release
    // test.
    pressed = chipAt(event->position().toPoint());
    pressedAt = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void PaletteStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (pressed < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Clearing pressed means the following release is no click and later moves start no second
    // drag.
    const int dragged = std::exchange(pressed, -1);
    // A framed picture in the drawn colour; the hot spot 11, 11 holds it by its centre.
    QPixmap picture(22, 22);
    picture.fill(toQColor(view ? view(chips[dragged].color) : chips[dragged].color));
    {
        QPainter p(&picture);
        p.setPen(QPen(chipFrame, 0));
        p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(dragged));
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(11, 11));
    // Only a copy is offered, so a drag never changes the strip.
    drag->exec(Qt::CopyAction);
}

void PaletteStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Only a click: a chip dragged away is not selected.
    const int was = std::exchange(pressed, -1);
    // A release over another chip, or after a drag cleared pressed, selects nothing.
    if (was >= 0 && chipAt(event->position().toPoint()) == was)
        select(was);
}

void PaletteStrip::keyPressEvent(QKeyEvent *event)
{
    // Any modifier other than the keypad one goes to the base class, so shortcuts with Ctrl or Alt
    // keep their meaning.
    if (chips.isEmpty() || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With no chip selected, the first step selects the one under the ring.
    const int step = markedChip() ? 1 : 0;
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // With a mark, Left from 5 goes to 4; without one, step 0 selects chip 5 itself.
        to = current - step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = current + step;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = count() - 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        to = current;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Past either end the selection stays where it is.
    select(std::clamp(to, 0, count() - 1));
    // select leaves the description alone, so it is renewed after each handled key.
    describe();
}

void PaletteStrip::focusInEvent(QFocusEvent *event)
{
    // paintEvent draws the ring only while focused, so gaining and losing focus both repaint.
    update();
    QWidget::focusInEvent(event);
}

void PaletteStrip::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}
