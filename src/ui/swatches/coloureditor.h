#pragma once

#include "model/colourscience.h"
#include "model/readablefix.h"
#include "model/theme.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class ColourChips;
class ColourTrack;
class ContrastNote;
class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ShownTheme;

// Edits one colour of the shown theme in place: the role's name, the colour
// before and after, its value, and sliders for OKLCH lightness, chroma and
// hue and for opacity (the file's alpha). Colours beyond sRGB keep their
// lightness and hue and lose chroma. The lightness track shows where the role
// is readable against what it is drawn on, and where it reaches 7:1.
//
// A gesture (a drag, or a held arrow key) shows its colour everywhere as it
// goes and writes nothing; letting go, Return, or moving to another role or
// theme writes it once, as one step of the history, to the theme it began on.
// Escape puts back the colour it started from and writes nothing.
//
// It edits a palette colour the same way: every role that holds the colour
// follows the gesture, which is written as one step ("Palette Colour").
class ColourEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Channel { Lightness, Chroma, Hue, Opacity };

    ColourEditor(ShownTheme &shown, Dialogs &dialogs, QWidget *parent = nullptr);

    // Edits this role from now on; a gesture under way is written first.
    void selectRole(Role role);
    // Edits the palette colour `role` holds from now on: every role that
    // holds the same value, whichever they are as the theme changes.
    void selectPaletteColour(Role role);
    // The role edited; for a palette colour, the one its guides measure.
    Role role() const { return editedRole; }
    // The role that names the palette colour edited, if one is.
    std::optional<Role> paletteRole() const { return paletteLead; }
    // Every role the next change goes to.
    QList<Role> editedRoles() const;

    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);

    bool inGesture() const { return gesture.has_value(); }
    // Writes a gesture under way; puts back its colour.
    void finishGesture();
    void cancelGesture();

    // The parts, for the window's keyboard order and for tests.
    ColourTrack *track(Channel channel) const { return tracks[size_t(channel)]; }
    QComboBox *roleBox() const { return roles; }
    QLineEdit *valueField() const { return value; }
    QPushButton *moreButton() const { return more; }
    // The contrast the colour has where it is drawn, and what it needs.
    QString contrastText() const;
    // The colour before this role was edited, and now, as their chips show them.
    Color beforeColour() const { return before; }
    // Where the lightness track marks the role readable.
    const ReadableLightness &readableRange() const { return readable; }

signals:
    // A role was chosen here or handed over by selectRole, even the same one
    // again: the swatch panel marks it, the preview shows where it paints.
    void roleSelected(Role role);
    // A palette colour was chosen, named by a role that holds it.
    void paletteColourSelected(Role role);
    // What happened to a gesture that others' changes cut short, for the
    // status bar.
    void told(const QString &note);

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The colour as the sliders hold it: chroma may be more than sRGB allows
    // at this lightness and hue, and a grey keeps the hue it had.
    struct Intent
    {
        double L = 0;
        double C = 0;
        double h = 0;
        double opacity = 1;
        friend bool operator==(const Intent &, const Intent &) = default;
    };
    struct Gesture
    {
        quint64 id;
        QString name;      // the theme's, as it began
        QList<Role> roles; // as the gesture began, less those others changed since
        QList<Color> from; // what each of them held then
        bool palette;
        Intent started;
        Color now;
    };

    static Color colourOf(const Intent &intent);
    void takeColour(Color c);
    // Writes a colour to the roles, as the step its mode names.
    void write(quint64 id, const QList<Role> &roles, bool palette, Color c);
    void showTitle();
    bool editable() const;
    void follow();
    // Another program changed the gesture's theme: roles it changed keep its
    // values and leave the gesture; the rest show what is stored now.
    void keepOthersChanges();
    // The gesture's theme went: nothing to write it to.
    void dropGesture();
    void refresh();
    void refreshTracks();
    void refreshReadable();
    void refreshContrast();
    void edited(Channel channel, double v);
    void valueTyped();
    void pickColour();
    // What the colour is painted on, and a colour as painted on it.
    Color paintedBackground() const;
    Color shownAs(Color c) const;
    QRgb drawnRgb(Color c) const;

    ShownTheme &shown;
    Dialogs &dialogs;
    Role editedRole = Role::Keywords;
    std::optional<Role> paletteLead;
    // What the role pop-up says for a palette colour, before it is shortened.
    QString paletteTitle;
    Intent intent;
    std::optional<Gesture> gesture;
    bool typing = false; // a typed value is being written
    std::function<Color(Color)> view;
    int viewGeneration = 0;

    // Before: the colour when the role (or the theme) was selected.
    Color before;
    quint64 beforeId = 0;
    std::optional<Role> beforeRole;
    std::optional<Role> beforeLead;

    // What each track and the readable strip were last made from.
    struct Inputs
    {
        Role role;
        Intent intent;
        std::array<Color, roleCount> colours;
        int viewGeneration;
        ReadabilityTarget target;
        friend bool operator==(const Inputs &, const Inputs &) = default;
    };
    std::optional<Inputs> madeFrom;
    std::optional<Inputs> readableFrom;
    ReadableLightness readable;

    QComboBox *roles = nullptr;
    ColourChips *chips = nullptr;
    QLineEdit *value = nullptr;
    QPushButton *more = nullptr;
    std::array<ColourTrack *, 4> tracks{};
    std::array<QLabel *, 4> readouts{};
    ContrastNote *contrast = nullptr;
};
