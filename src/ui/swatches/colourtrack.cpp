/*
 * A slider that paints its track from the owner's colour callback and turns mouse and key input
 * into edited, finished, committed and cancelled signals. The track is built once into an image,
 * sampling the callback every fourth column and mixing between, and is made again only when
 * invalidateColours clears it or the track's width changes. setRange should come before setValue,
 * since every value is clamped to the range it holds then. The dragging and dragCancelled flags
 * tie a press, its moves and its release into one gesture; Escape, abandonDrag or losing the focus
 * end it.
 */
#include "colourtrack.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int sideMargin = 6; // room for the handle at either end
constexpr int topMargin = 3;
// With the strip off the widget is 3 + 16 + 3 = 22 pixels tall; with it on, 2 + 5 more, 29.
constexpr int trackHeight = 16;
constexpr int stripGap = 2;
constexpr int stripHeight = 5;
constexpr int bottomMargin = 3;

// The strip's colours: the base where the need is not met, then the meets bands over it, then the
// enhanced bands over those.
const QColor tooFaint(0xC6, 0x28, 0x28);
const QColor readable(0x81, 0xC7, 0x84);
const QColor enhancedColour(0x2E, 0x7D, 0x32);

} // namespace

ColourTrack::ColourTrack(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The margins around the track are not painted, so the parent must show through them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ColourTrack::setRange(double minimum, double maximum, double step)
{
    lowest = minimum;
    highest = maximum;
    singleStep = step;
    // The gradient's samples depend on the range through valueAt, so it has to be made again.
    current = std::clamp(current, lowest, highest);
    invalidateColours();
}

void ColourTrack::setValue(double value)
{
    // Clamping first means a value outside the range that clamps to the current one does nothing.
    value = std::clamp(value, lowest, highest);
    if (value == current)
        return;
    const int before = xOf(current);
    current = value;
    // Only the handle moves: the track under its old and new place repaints.
    if (xOf(current) != before) {
        // The handle spans x-3 to x+3; a 9-pixel column from x-4 covers it whole. If the value
        // moves less than a pixel, nothing repaints.
        update(QRect(before - 4, 0, 9, height()));
        update(QRect(xOf(current) - 4, 0, 9, height()));
    }
}

void ColourTrack::setColours(std::function<QRgb(double)> colourAt, std::function<bool(double)> outside)
{
    colourOf = std::move(colourAt);
    beyond = std::move(outside);
    // Clearing the image defers the callbacks to the next paint, so several calls in a row cost
    // one gradient.
    invalidateColours();
}

void ColourTrack::invalidateColours()
{
    gradient = QImage();
    update();
}

void ColourTrack::setStrip(bool on)
{
    if (strip == on)
        return;
    strip = on;
    // The strip changes minimumSizeHint's height, so the layout must ask again.
    updateGeometry();
    update();
}

void ColourTrack::setReadable(const QList<Band> &meets, const QList<Band> &enhanced)
{
    const auto same = [](const QList<Band> &a, const QList<Band> &b) {
        // The four-iterator std::equal also compares lengths. Unchanged bands skip the repaint,
        // but only once some have been set, so the first call always paints.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Band &x, const Band &y) { return x.from == y.from && x.to == y.to; });
    };
    if (readableKnown && same(meets, meetsBands) && same(enhanced, enhancedBands))
        return;
    meetsBands = meets;
    enhancedBands = enhanced;
    readableKnown = true;
    update();
}

void ColourTrack::clearReadable()
{
    if (!readableKnown)
        return;
    readableKnown = false;
    meetsBands.clear();
    enhancedBands.clear();
    update();
}

QRect ColourTrack::trackRect() const
{
    // At least 2 wide, so xOf and valueAt never divide by zero.
    return QRect(sideMargin, topMargin, std::max(2, width() - 2 * sideMargin), trackHeight);
}

QRect ColourTrack::stripRect() const
{
    const QRect t = trackRect();
    return QRect(t.left(), t.bottom() + 1 + stripGap, t.width(), stripHeight);
}

int ColourTrack::xOf(double value) const
{
    const QRect t = trackRect();
    // An empty or inverted range puts every value at the left end. For 0 to 1 on a 112-wide widget
    // the track is 100 wide from x 6; 0.5 gives 0.5 × 99 = 49.5, rounded to 50, so x 56.
    const double share = highest > lowest ? (value - lowest) / (highest - lowest) : 0;
    return t.left() + int(std::lround(std::clamp(share, 0.0, 1.0) * (t.width() - 1)));
}

double ColourTrack::valueAt(int x) const
{
    const QRect t = trackRect();
    // Outside the track x clamps to the ends; x 56 in the same example gives 50 / 99, about 0.505.
    const double share = std::clamp(double(x - t.left()) / std::max(1, t.width() - 1), 0.0, 1.0);
    return lowest + share * (highest - lowest);
}

QSize ColourTrack::sizeHint() const
{
    return {220, minimumSizeHint().height()};
}

QSize ColourTrack::minimumSizeHint() const
{
    return {100, topMargin + trackHeight + (strip ? stripGap + stripHeight : 0) + bottomMargin};
}

void ColourTrack::makeGradient()
{
    // Colours are asked for every fourth column and mixed between: they
    // change smoothly, and a drag makes three tracks again at every step.
    constexpr int every = 4;
    const QRect t = trackRect();
    const int w = t.width();
    const int h = t.height();
    // One sample per four columns plus one more, so the last column has a right neighbour: a
    // 100-wide track has 99 / 4 + 2 = 26 samples, the last taken at column 99 rather than 100.
    const int samples = (w - 1) / every + 2;
    std::vector<QRgb> colours(static_cast<size_t>(samples));
    std::vector<char> outside(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double v = valueAt(t.left() + std::min(every * i, w - 1));
        // Without a callback the track is plain grey.
        colours[size_t(i)] = colourOf ? colourOf(v) : qRgb(128, 128, 128);
        outside[size_t(i)] = beyond && beyond(v);
    }
    gradient = QImage(w, h, QImage::Format_RGB32);
    auto *first = reinterpret_cast<QRgb *>(gradient.scanLine(0));
    for (int x = 0; x < w; ++x) {
        const QRgb a = colours[size_t(x / every)];
        const QRgb b = colours[size_t(x / every + 1)];
        const int k = x % every;
        // A weighted mean rounded to nearest: at k = 1 it is three parts of the left sample and
        // one of the right.
        const auto mix = [k](int from, int to) { return (from * (every - k) + to * k + every / 2) / every; };
        first[x] = qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
    }
    for (int y = 1; y < h; ++y)
        std::copy_n(first, w, reinterpret_cast<QRgb *>(gradient.scanLine(y)));
    // Beyond sRGB: hatched, the colour shown with the chroma sRGB has.
    for (int x = 0; x < w; ++x) {
        // Each column takes the outside flag of its nearest sample; for column 99 of 100 that is
        // (99 + 2) / 4 = 25, the last one.
        if (!outside[size_t((x + every / 2) / every)])
            continue;
        // A diagonal line every 5 pixels.
        for (int y = (5 - (x + t.left()) % 5) % 5; y < h; y += 5) {
            QRgb &pixel = reinterpret_cast<QRgb *>(gradient.scanLine(y))[x];
            pixel = qRgb((qRed(pixel) + 2 * 255) / 3, (qGreen(pixel) + 2 * 255) / 3, (qBlue(pixel) + 2 * 255) / 3);
        }
    }
}

void ColourTrack::paintEvent(QPaintEvent *)
{
    // A resize changes the track's width, which also makes a new gradient.
    if (gradient.isNull() || gradient.width() != trackRect().width())
        makeGradient();
    QPainter p(this);
    const QRect t = trackRect();
    if (!isEnabled())
        p.setOpacity(0.45);
    p.drawImage(t.topLeft(), gradient);

    if (strip) {
        const QRect s = stripRect();
        if (readableKnown) {
            // Unknown readability leaves the strip plain grey instead of red, so no value is shown
            // as failing before it is measured.
            p.fillRect(s, tooFaint);
            const auto fill = [&](const QList<Band> &bands, const QColor &colour) {
                for (const Band &b : bands) {
                    const int left = xOf(b.from);
                    const int right = xOf(b.to);
                    p.fillRect(QRect(QPoint(left, s.top()), QPoint(right, s.bottom())), colour);
                }
            };
            fill(meetsBands, readable);
            fill(enhancedBands, enhancedColour);
            // Where the need starts or stops being met, marked across the track.
            for (const Band &b : std::as_const(meetsBands)) {
                for (double edge : {b.from, b.to}) {
                    // Edges at or past the range's ends mark nothing.
                    if (edge <= lowest || edge >= highest)
                        continue;
                    const int x = xOf(edge);
                    p.fillRect(QRect(x - 1, t.top(), 3, t.height()), QColor(255, 255, 255));
                    p.fillRect(QRect(x, t.top(), 1, s.bottom() - t.top() + 1), QColor(0, 0, 0));
                }
            }
        } else {
            p.fillRect(s, palette().color(QPalette::Mid));
        }
    }

    // The frame, then the handle: a light bar in a dark outline, taller than the track.
    p.setPen(QPen(palette().color(QPalette::Dark), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(t.adjusted(0, 0, -1, -1));
    // A disabled slider shows no handle, only its faded track.
    if (isEnabled()) {
        const int x = xOf(current);
        const QRect handle(x - 3, t.top() - 3, 7, t.height() + 6);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 0));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(handle.adjusted(0, 0, -1, -1));
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 0));
        p.drawLine(x, handle.top() + 2, x, handle.bottom() - 2);
    }
    if (hasFocus()) {
        // Keyboard focus: a dotted ring around the whole slider.
        p.setOpacity(1);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ColourTrack::editTo(double value)
{
    value = std::clamp(value, lowest, highest);
    // Stepping at an end, or pressing where the handle already is, emits nothing.
    if (value == current)
        return;
    setValue(value);
    emit edited(current);
}

void ColourTrack::abandonDrag()
{
    // Without a drag under way there is nothing to cancel, so a later press starts clean.
    if (dragging)
        dragCancelled = true;
}

void ColourTrack::mousePressEvent(QMouseEvent *event)
{
    // Ignored, the press goes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Focus moves before the drag starts: a track losing the focus emits finished, so another
    // slider's gesture ends first.
    setFocus(Qt::MouseFocusReason);
    dragging = true;
    dragCancelled = false;
    editTo(valueAt(event->position().toPoint().x()));
}

void ColourTrack::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging && !dragCancelled)
        editTo(valueAt(event->position().toPoint().x()));
}

void ColourTrack::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragging) {
        event->ignore();
        return;
    }
    dragging = false;
    // The flag is reset here, so the next press starts uncancelled; a cancelled drag ends without
    // finished.
    if (!std::exchange(dragCancelled, false))
        emit finished();
}

namespace {

bool isStepKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

void ColourTrack::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Left and Down lower the value, Right and Up raise it.
        editTo(current - singleStep);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        editTo(current + singleStep);
        break;
    case Qt::Key_PageDown:
        editTo(current - 10 * singleStep);
        break;
    case Qt::Key_PageUp:
        editTo(current + 10 * singleStep);
        break;
    case Qt::Key_Home:
        editTo(lowest);
        break;
    case Qt::Key_End:
        editTo(highest);
        break;
    case Qt::Key_Escape:
        // Cancelling the drag keeps its remaining moves from editing again after the owner put the
        // colour back.
        if (dragging)
            dragCancelled = true;
        emit cancelled();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit committed();
        break;
    default:
        // Other keys reach the base class, which passes them on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ColourTrack::keyReleaseEvent(QKeyEvent *event)
{
    // A held key repeats as presses (and, on some systems, releases) marked
    // as repeats: only the last release ends the gesture.
    if (isStepKey(event->key()) && !event->isAutoRepeat()) {
        // During a drag the mouse's release ends the gesture instead.
        if (!dragging)
            emit finished();
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ColourTrack::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ColourTrack::focusOutEvent(QFocusEvent *event)
{
    // finished is emitted even when no step was made since the focus came.
    dragging = false;
    dragCancelled = false;
    emit finished();
    QWidget::focusOutEvent(event);
    update();
}

void ColourTrack::wheelEvent(QWheelEvent *event)
{
    // Turning the wheel over the editor scrolls; it never rewrites the theme.
    event->ignore();
}

void ColourTrack::changeEvent(QEvent *event)
{
    // The enabled state sets the fade and the handle, and the palette gives the frame, strip and
    // focus colours.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
