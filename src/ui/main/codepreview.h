#pragma once

#include "model/theme.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class ShownTheme;

// The code sample in the shown theme's colours, font and size. It names the
// role that colours what the mouse points at, and reports clicks on it.
// A translucent colour is painted blended over what it is drawn on (the
// background, or a highlight over it), as the readability checks blend it.
class CodePreview : public QTextEdit
{
    Q_OBJECT
public:
    explicit CodePreview(QWidget *parent = nullptr);

    // Shows whatever the shown theme holds, from now on.
    void follow(ShownTheme &shown);

    // Shows a theme; only what differs from the theme shown before is restyled.
    void showTheme(const Theme &theme);
    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);

    // Briefly outlines every place the role paints.
    void markRole(Role role);
    std::optional<Role> markedRole() const { return marked; }

    // The role that colours what is at a point of the viewport.
    std::optional<Role> roleAt(const QPoint &viewportPos) const;
    // Where a role can be seen, for tests and for pointing at it.
    static int positionOf(Role role);

    // The size that shows the whole sample without scrolling.
    QSize wholeTextSize() const;

    // The font a theme's font name and size stand for here.
    static QFont codeFont(const QString &name, qint64 size);

signals:
    void roleClicked(Role role);
    void roleActivated(Role role);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // What the editor paints for a role drawn over another, simulation included.
    Color painted(Role role, Role over) const;
    Color paintedBackground() const;
    // Restyles what is painted differently now, or everything with the font.
    void restyle(bool wholeText);
    QRect caretRect() const;
    // Where the pane is larger than the text, the text sits in its middle.
    void centreText();
    QList<QRect> markedRects() const;

    Theme shown;
    bool showsAnything = false;
    std::function<Color(Color)> view;
    // The colours each stretch of text, each highlight, the base and the
    // caret were last painted in.
    std::vector<QColor> paintedText;
    std::vector<QColor> paintedBehind;
    QColor paintedBase;
    QColor paintedCaret;
    std::optional<Role> marked;
    QTimer markTimer;
    // The preview's selection, kept aside while the preview has no focus.
    QTextCursor hiddenSelection;
};
