#pragma once

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>

// A slider whose track is painted with the colour each of its values would
// give. Values beyond what sRGB holds are hatched; the lightness track also
// carries a strip below it showing where the colour is readable.
//
// The owner follows the user's gesture by its signals: `edited` for every
// step (a press, a drag, an arrow key, held or not), `finished` when the
// mouse button or the key is let go (or the focus leaves), `committed` for
// Return and `cancelled` for Escape. Arrows step, Page Up and Page Down step
// ten times, Home and End go to the ends.
class ColourTrack : public QWidget
{
    Q_OBJECT
public:
    // A stretch of values, both ends included.
    struct Band
    {
        double from;
        double to;
    };

    explicit ColourTrack(QWidget *parent = nullptr);

    void setRange(double minimum, double maximum, double step);
    double minimum() const { return lowest; }
    double maximum() const { return highest; }
    double step() const { return singleStep; }
    // Sets the value without a signal.
    void setValue(double value);
    // The rest of a drag under way is ignored until the button is let go,
    // as after Escape: its owner dropped the gesture.
    void abandonDrag();
    double value() const { return current; }

    // How the track is painted: the colour of a value, and whether that value
    // is beyond sRGB. Asked again, for the track's width, at the next paint
    // after invalidateColours().
    void setColours(std::function<QRgb(double)> colourAt, std::function<bool(double)> outside = {});
    void invalidateColours();

    // A strip below the track, for where the colour is readable: where the
    // need is met and where 7:1 is reached, with the edges of the first marked
    // on the track too. Cleared, the strip stays, empty.
    void setStrip(bool on);
    void setReadable(const QList<Band> &meets, const QList<Band> &enhanced);
    void clearReadable();
    bool showsReadable() const { return readableKnown; }

    // The x of a value inside the widget, and back; for the mouse and tests.
    int xOf(double value) const;
    double valueAt(int x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void edited(double value);
    void finished();
    void committed();
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect trackRect() const;
    QRect stripRect() const;
    void editTo(double value);
    void makeGradient();

    double lowest = 0;
    double highest = 1;
    double singleStep = 0.01;
    double current = 0;
    std::function<QRgb(double)> colourOf;
    std::function<bool(double)> beyond;
    QImage gradient; // the track as painted; null when to be made again
    QList<Band> meetsBands;
    QList<Band> enhancedBands;
    bool strip = false;
    bool readableKnown = false;
    bool dragging = false;
    // Escape during a drag: the rest of it is ignored until the button is let go.
    bool dragCancelled = false;
};
