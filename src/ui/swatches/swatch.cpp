#include "swatch.h"

#include "colourdrag.h"

#include "ui/common/qtcolor.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

Swatch::Swatch(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The panel's background shows through wherever the swatch draws nothing.
    setAutoFillBackground(false);
    setFixedSize(sizeHint());
}

// The panel sets every swatch on every change; only one that changed repaints.
void Swatch::setColor(Color c)
{
    if (shown == c)
        return;
    shown = c;
    update();
}

void Swatch::setReadOnly(bool on)
{
    if (readOnly == on)
        return;
    readOnly = on;
    setCursor(on ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void Swatch::setHighlighted(bool on)
{
    if (highlighted == on)
        return;
    highlighted = on;
    update();
}

void Swatch::setMark(std::optional<Color> other)
{
    if (marked == other)
        return;
    marked = other;
    update();
}

void Swatch::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(6, 6, w - 12, h - 12, toQColor(shown));
    p.setBrush(Qt::NoBrush);
    // Cosmetic one-pixel pens stay sharp at any device pixel ratio. A frame
    // of drawRect(x, y, w, h) covers w + 1 columns, so each is one pixel
    // smaller to end on the swatch's last pixel.
    QPen outer(QColor(0xB3, 0xB3, 0xB3), 0);
    QPen inner(QColor(0x66, 0x66, 0x66), 0);
    if (readOnly) {
        outer.setStyle(Qt::DotLine);
        inner.setColor(QColor(0x99, 0x99, 0x99));
    }
    if (highlighted || dropping)
        outer = QPen(palette().color(QPalette::Highlight), 0);
    p.setPen(outer);
    p.drawRect(0, 0, w - 1, h - 1);
    if (highlighted || dropping)
        p.drawRect(1, 1, w - 3, h - 3);
    p.setPen(inner);
    p.drawRect(5, 5, w - 11, h - 11);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::DotLine));
        p.drawRect(3, 3, w - 7, h - 7);
    }
    if (marked) {
        // Ringed dark and light, so that it shows on any colour and panel.
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF dot(w - 10.5, 0.5, 10, 10);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(dot);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(*marked));
        p.drawEllipse(dot.adjusted(2, 2, -2, -2));
    }
}

void Swatch::mousePressEvent(QMouseEvent *event)
{
    // The release comes back to this swatch wherever it happens, so a drag
    // off the swatch still counts as a click.
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
    } else {
        event->ignore();
    }
}

void Swatch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!clickActivates)
        emit clicked();
    else if (readOnly)
        emit refused();
    else
        emit activated();
}

void Swatch::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (clickActivates)
        return; // the click before it has opened the picker
    if (readOnly)
        emit refused();
    else
        emit activated();
}

void Swatch::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (readOnly)
            emit refused();
        else
            emit pasteRequested();
        return;
    }
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        if (readOnly)
            emit refused();
        else
            emit activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Swatch::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copy Colour"), this, &Swatch::copyRequested);
    QAction *paste = menu.addAction(QStringLiteral("Paste Colour"), this, &Swatch::pasteRequested);
    paste->setEnabled(!readOnly);
    emit menuOpening(&menu);
    menu.exec(event->globalPos());
}

void Swatch::dragEnterEvent(QDragEnterEvent *event)
{
    // Refused while read-only, so that the pointer says so before the drop.
    if (readOnly || !ColourDrag::colour(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dropping = true;
    update();
}

void Swatch::dragLeaveEvent(QDragLeaveEvent *event)
{
    dropping = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void Swatch::dropEvent(QDropEvent *event)
{
    dropping = false;
    update();
    const std::optional<Color> c = ColourDrag::colour(event->mimeData());
    if (readOnly || !c) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit colourDropped(*c);
}
