#pragma once

#include "model/color.h"

#include <QWidget>
#include <optional>

class QMenu;

// One colour swatch: the colour inside two thin frames. It takes the keyboard
// focus; a click selects it for the colour editor; a double-click, Space or
// Return asks for the picker; Ctrl+C and Ctrl+V (and its context menu) copy
// and paste the colour as text. Where it accepts drops (setAcceptDrops), a
// colour dragged from the palette can be dropped on it.
class Swatch : public QWidget
{
    Q_OBJECT
public:
    explicit Swatch(QWidget *parent = nullptr);

    void setColor(Color shown);
    Color color() const { return shown; }
    // A read-only swatch shows its colour and can be copied, nothing more.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }
    // Drawn with a thick frame: the colour being edited. Keyboard focus is a
    // dotted ring inside the frame instead.
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted; }
    // A dot in the corner, in another theme's colour, for a value that
    // differs from that theme's; none takes it away.
    void setMark(std::optional<Color> other);
    std::optional<Color> mark() const { return marked; }

    // Where nothing else edits the colour, a single click opens the picker
    // (activated) as a double click does elsewhere.
    void setClickActivates(bool on) { clickActivates = on; }

    QSize sizeHint() const override { return {44, 20}; }

signals:
    void clicked();
    void activated();
    // Clicked or asked to change while read-only.
    void refused();
    void copyRequested();
    void pasteRequested();
    // A palette colour was dropped on it (never while read-only).
    void colourDropped(Color color);
    // Its context menu is about to open, with its own items: others may add theirs.
    void menuOpening(QMenu *menu);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Color shown;
    bool readOnly = false;
    bool highlighted = false;
    bool clickActivates = false;
    bool dropping = false; // a colour held over it
    std::optional<Color> marked;
};
