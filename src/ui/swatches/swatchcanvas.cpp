#include "swatchcanvas.h"

#include "app/qtcolor.h"

#include "model/globalmodule.h"
#include "model/roles.h"

#include <QMouseEvent>
#include <QPainter>

SwatchCanvas::SwatchCanvas(const ColorRole &role, std::function<void()> clicked, QWidget *parent)
    : QWidget(parent)
    , role(role)
    , clicked(std::move(clicked))
{
    setObjectName(QLatin1String(role.swatchControl));
    setFocusPolicy(Qt::NoFocus);
    // The panel's background shows through wherever the swatch draws nothing.
    setAutoFillBackground(false);
}

void SwatchCanvas::paintEvent(QPaintEvent *)
{
    const qint64 theme = GlobalModule::currentTheme;
    if (theme < 0 || theme >= role.array->size())
        return;
    const Color c = role.array->at(theme);
    const int w = width();
    const int h = height();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(6, 6, w - 12, h - 12, toQColor(c));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline of drawRect(x, y, w, h) covers w + 1 columns, so each
    // frame is drawn one pixel smaller to end on the swatch's last pixel.
    p.setPen(QPen(QColor(0xB3, 0xB3, 0xB3), 1));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(QPen(QColor(0x66, 0x66, 0x66), 1));
    p.drawRect(5, 5, w - 11, h - 11);
}

void SwatchCanvas::mousePressEvent(QMouseEvent *event)
{
    // The release comes back to this swatch wherever it happens, so a drag
    // off the swatch still counts as a click.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        event->ignore();
}

void SwatchCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (clicked)
        clicked();
}
