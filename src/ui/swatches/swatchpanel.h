#pragma once

#include "model/theme.h"

#include <QWidget>
#include <array>
#include <functional>

class Dialogs;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class Swatch;

// Edits one theme's fourteen colours, its code font and its size. It shows a
// copy of the theme and reports each change the user makes with the id of
// the theme it was made for; whoever owns the themes stores it and shows the
// result again. It keeps no theme of its own beyond what it shows.
class SwatchPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SwatchPanel(Dialogs &dialogs, QWidget *parent = nullptr);

    // Shows a theme; a read-only theme can be looked at and copied only.
    void showTheme(quint64 id, const Theme &theme);
    quint64 shownId() const { return themeId; }
    const Theme &shownTheme() const { return theme; }

    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);

    // Opens the picker for a role of the shown theme.
    void pickColor(Role role);
    // Marks a role's row, as the preview asks when a token is clicked.
    void highlightRole(Role role);

    // The controls, for the window's keyboard order and for tests.
    Swatch *swatch(Role role) const { return rows[size_t(role)].swatch; }
    QLineEdit *valueField(Role role) const { return rows[size_t(role)].value; }
    QLabel *badge(Role role) const { return rows[size_t(role)].badge; }
    QComboBox *fontBox() const { return fonts; }
    QComboBox *sizeBox() const { return sizes; }
    QLabel *summaryLabel() const { return summary; }

signals:
    void colorChosen(quint64 themeId, Role role, Color color);
    void fontChosen(quint64 themeId, const QString &font);
    void sizeChosen(quint64 themeId, qint64 size);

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
    void valueTyped(Role role);
    void copyColor(Role role);
    void pasteColor(Role role);
    void fontPicked();
    void sizeTyped();

    Dialogs &dialogs;
    quint64 themeId = 0;
    Theme theme;
    std::function<Color(Color)> view;
    std::array<Row, roleCount> rows;
    QLabel *fontLabel = nullptr;
    QComboBox *fonts = nullptr;
    QLabel *sizeLabel = nullptr;
    QComboBox *sizes = nullptr;
    QLabel *summary = nullptr;
    // Where the installed families start in the font pop-up.
    int firstFamilyRow = 0;
};
