#pragma once

#include "model/theme.h"

#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class Dialogs;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class PaletteStrip;
class ShownTheme;
class Swatch;

// Edits the shown theme's fourteen colours, its code font and its size, each
// change going straight to the editor of themes for the theme it was made
// for. It shows what the shown theme holds and keeps nothing of its own.
// Each row has its caption (marked when its colour looks like another), its
// swatch, its value, its contrast badge and, where the badge fails, a Fix.
// Above the rows the palette strip shows the theme's distinct colours; one
// can be selected for editing, dropped on a swatch or chosen from a swatch's
// context menu ("Use Palette Colour").
class SwatchPanel : public QWidget
{
    Q_OBJECT
public:
    SwatchPanel(ShownTheme &shown, Dialogs &dialogs, QWidget *parent = nullptr);

    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);

    // Opens the picker for a role of the shown theme.
    void pickColor(Role role);
    // Selects a role for editing, as a click on its swatch does (and the
    // preview, when a token is clicked): marks it, focuses its swatch and
    // says so with roleSelected.
    void highlightRole(Role role);
    // Marks the swatch of the role being edited, and only that.
    void markEditedRole(Role role);
    // Marks the palette colour being edited, the one `role` holds: its chip
    // and the swatches of every role that holds it, as the theme changes.
    void markEditedPalette(Role role);
    // A palette colour dropped on a role's swatch or chosen from its menu:
    // the role takes it, as one step of the history.
    void usePaletteColour(Role role, Color color);
    // The badge's Fix: the role moves to the nearest readable lightness, as
    // one step of the history; where none is readable, says so.
    void fixRole(Role role);

    // Marks the swatches whose colour differs from another theme's (named
    // in their tooltips with its value), whatever theme is shown from now
    // on; none takes the marks away.
    void compareWith(const std::optional<Theme> &other, const QString &otherName = QString());

    // The controls, for the window's keyboard order and for tests.
    Swatch *swatch(Role role) const { return rows[size_t(role)].swatch; }
    QLineEdit *valueField(Role role) const { return rows[size_t(role)].value; }
    QLabel *badge(Role role) const { return rows[size_t(role)].badge; }
    QAbstractButton *fixButton(Role role) const { return rows[size_t(role)].fix; }
    // The row's caption; it is marked (property "lookAlike", its tooltip naming
    // the other colour) when its colour looks like another one.
    QLabel *label(Role role) const { return rows[size_t(role)].label; }
    QComboBox *fontBox() const { return fonts; }
    QComboBox *sizeBox() const { return sizes; }
    QLabel *summaryLabel() const { return summary; }
    PaletteStrip *paletteStrip() const { return strip; }
    QWidget *builtInNotice() const { return notice; }
    QLabel *liveNoteLabel() const { return liveNote; }

signals:
    // The notice on a theme that cannot be changed offers a copy.
    void duplicateRequested();
    // A swatch was clicked (or the preview asked): the colour editor takes it.
    void roleSelected(Role role);
    // A palette chip was selected (named by a role that holds its colour):
    // the colour editor takes it.
    void paletteColourSelected(Role role);
    // What a fix did, for the status bar.
    void told(const QString &note);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QLabel *label = nullptr;
        Swatch *swatch = nullptr;
        QLineEdit *value = nullptr;
        QLabel *badge = nullptr;
        QAbstractButton *fix = nullptr;
    };

    void refresh();
    void refreshMarks();
    void addPaletteMenu(QMenu *menu, Role role);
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
    PaletteStrip *strip = nullptr;
    // What the colour editor edits: one role, or the palette colour a role holds.
    std::optional<Role> markedRole;
    std::optional<Role> paletteLead;
    QFrame *notice = nullptr;
    QLabel *noticeText = nullptr;
    QLabel *liveNote = nullptr;
    QLabel *fontLabel = nullptr;
    QComboBox *fonts = nullptr;
    QLabel *sizeLabel = nullptr;
    QComboBox *sizes = nullptr;
    QLabel *summary = nullptr;
    // Comparing with another theme.
    void refreshComparison();
    std::optional<Theme> compared;
    QString comparedName;
    bool typing = false; // a typed value is being written
    // Where the installed families start in the font pop-up.
    int firstFamilyRow = 0;
    bool fontsFilled = false;
};
