#pragma once

#include <QWidget>
#include <functional>

struct ColorRole;

// One colour swatch: shows its role's colour of the current theme inside two
// thin frames, and reports a click to the panel.
class SwatchCanvas : public QWidget
{
public:
    SwatchCanvas(const ColorRole &role, std::function<void()> clicked, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const ColorRole &role;
    std::function<void()> clicked;
};
