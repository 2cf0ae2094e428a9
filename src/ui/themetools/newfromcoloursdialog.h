#pragma once

#include "model/themegenerator.h"

#include <QDialog>
#include <array>

class Dialogs;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class ShownTheme;
class Swatch;

// File ▸ New from Colours: a background and one to three accents, each with
// a picker and a value field, and the theme generated from them shown at
// once in the window's own preview, as live values of whatever theme the
// window shows (its name and stored values untouched). It says whether the
// result is a dark or a light theme, and what the generator could not
// promise. However it closes, the live values end with it; Create leaves
// adding result().theme to whoever opened it.
class NewFromColoursDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int accentCount = 3;
    // The name the new theme gets (numbered when taken).
    static QString themeName() { return QStringLiteral("New Theme"); }

    // Starts from the shown theme's background, keywords, strings and
    // integers, the first two accents in use.
    NewFromColoursDialog(ShownTheme &shown, Dialogs &dialogs, QWidget *parent = nullptr);
    ~NewFromColoursDialog() override;

    Color background() const { return seeds[0]; }
    void setBackground(Color colour);
    // Accents are numbered from 0; the first is always used.
    Color accent(int i) const { return seeds[size_t(i) + 1]; }
    void setAccent(int i, Color colour);
    bool isAccentUsed(int i) const;
    void setAccentUsed(int i, bool used);
    // The accents in use, in order.
    QList<Color> accents() const;

    const GeneratedTheme &result() const { return generated; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addSeedRow(QGridLayout *grid, int seed, const QString &caption, const QString &role);
    void setSeed(int seed, Color colour);
    void pickSeed(int seed);
    // A typed value: taken, or refused with a beep and put back.
    void valueTyped(int seed);
    void regenerate();
    void showLive();

    ShownTheme &shown;
    Dialogs &dialogs;
    // Background, then the accents.
    std::array<Color, accentCount + 1> seeds{};
    std::array<Swatch *, accentCount + 1> swatches{};
    std::array<QLineEdit *, accentCount + 1> values{};
    std::array<QCheckBox *, accentCount + 1> uses{}; // none for the background and the first accent
    QLabel *kind = nullptr;
    QLabel *notes = nullptr;
    GeneratedTheme generated;
    quint64 liveOn = 0;
    bool settingUp = true;
    bool closing = false;
};
