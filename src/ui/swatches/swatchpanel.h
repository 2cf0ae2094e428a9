#pragma once

#include "model/theme.h"

#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ShownTheme;
class Swatch;

// Edits the shown theme's fourteen colours, its code font and its size, each
// change going straight to the editor of themes for the theme it was made
// for. It shows what the shown theme holds and keeps nothing of its own.
class SwatchPanel : public QWidget
{
    Q_OBJECT
public:
    SwatchPanel(ShownTheme &shown, Dialogs &dialogs, QWidget *parent = nullptr);

    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);

    // Opens the picker for a role of the shown theme.
    void pickColor(Role role);
    // Marks a role's row, as the preview asks when a token is clicked.
    void highlightRole(Role role);

    // Marks the swatches whose colour differs from another theme's (named
    // in their tooltips with its value), whatever theme is shown from now
    // on; none takes the marks away.
    void compareWith(const std::optional<Theme> &other, const QString &otherName = QString());

    // The controls, for the window's keyboard order and for tests.
    Swatch *swatch(Role role) const { return rows[size_t(role)].swatch; }
    QLineEdit *valueField(Role role) const { return rows[size_t(role)].value; }
    QLabel *badge(Role role) const { return rows[size_t(role)].badge; }
    QComboBox *fontBox() const { return fonts; }
    QComboBox *sizeBox() const { return sizes; }
    QLabel *summaryLabel() const { return summary; }
    QWidget *builtInNotice() const { return notice; }

signals:
    // The notice on a theme that cannot be changed offers a copy.
    void duplicateRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QLabel *label = nullptr;
        Swatch *swatch = nullptr;
        QLineEdit *value = nullptr;
        QLabel *badge = nullptr;
    };

    void refresh();
    void refreshFont();
    void refreshReadability();
    void fillFonts();
    bool editable() const;
    void valueTyped(Role role);
    void markValue(Role role, bool invalid);
    void copyColor(Role role);
    void pasteColor(Role role);
    void fontPicked();
    void sizeTyped();
    // A click or typing on a theme that cannot be changed points at the notice.
    void pointAtNotice();

    ShownTheme &shown;
    Dialogs &dialogs;
    std::function<Color(Color)> view;
    std::array<Row, roleCount> rows;
    QFrame *notice = nullptr;
    QLabel *noticeText = nullptr;
    QLabel *fontLabel = nullptr;
    QComboBox *fonts = nullptr;
    QLabel *sizeLabel = nullptr;
    QComboBox *sizes = nullptr;
    QLabel *summary = nullptr;
    // Comparing with another theme.
    void refreshComparison();
    std::optional<Theme> compared;
    QString comparedName;
    // Where the installed families start in the font pop-up.
    int firstFamilyRow = 0;
    bool fontsFilled = false;
};
