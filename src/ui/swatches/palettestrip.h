#pragma once

#include "model/palette.h"

#include <QWidget>
#include <functional>
#include <optional>

class QMimeData;

// The shown theme's distinct colours as a row of chips, in the order of their
// first use. A chip's tooltip names the roles that use it and its value. A
// click, or the arrow keys once the strip has the focus, selects a chip for
// the colour editor; a chip dragged away carries its colour (ColourDrag) to
// a swatch. It shows what it is given and keeps nothing of its own but which
// chip is marked, named by a role that uses it, so that the mark follows the
// colour as it changes, merges with another or comes back with an undo.
class PaletteStrip : public QWidget
{
    Q_OBJECT
public:
    explicit PaletteStrip(QWidget *parent = nullptr);

    void setColours(const QList<PaletteColour> &palette);
    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);
    // Marks the chip `role` uses, as the colour being edited; none unmarks.
    void setMarked(std::optional<Role> role);

    int count() const { return int(chips.size()); }
    const PaletteColour &chip(int index) const { return chips.at(index); }
    QRect chipRect(int index) const;
    int chipAt(const QPoint &pos) const;
    std::optional<int> markedChip() const;
    // "#1F4FB0" and the labels of the roles that use it.
    QString chipToolTip(int index) const;
    // What a chip dragged away carries.
    QMimeData *mimeData(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A chip was selected: its first role names it.
    void chipSelected(Role firstRole);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int chipWidth() const;
    void select(int index);
    void describe();

    QList<PaletteColour> chips;
    std::function<Color(Color)> view;
    std::optional<Role> marked;
    // The chip the keyboard is on when none is marked.
    int current = 0;
    // A press on a chip: a click when let go there, a drag once it moves.
    int pressed = -1;
    QPoint pressedAt;
};
