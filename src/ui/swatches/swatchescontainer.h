#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class SwatchCanvas;

// The panel that edits the current theme's fourteen colours, its code font
// and its size. It reads and writes the Themes arrays at
// GlobalModule::currentTheme and keeps nothing of its own.
class SwatchesContainer : public QWidget
{
    Q_OBJECT
public:
    // updateExample: re-renders the main window's code preview.
    explicit SwatchesContainer(std::function<void()> updateExample, QWidget *parent = nullptr);

    // Repaints the swatches and refreshes the font and size rows.
    void update();
    void swatchClicked(const QString &roleKey);
    void refreshFonts();

private:
    void popFonts_Open();
    void popFonts_Change();
    void comSize_Open();
    void comSize_Change();
    // The edited theme's file and the preview follow every stored value.
    void themeChanged();

    std::function<void()> updateExample;
    QGroupBox *grpPreview = nullptr;
    std::array<SwatchCanvas *, 14> swatches{};
    QLabel *lblFont = nullptr;
    QComboBox *popFonts = nullptr;
    QLabel *lblSize = nullptr;
    QComboBox *comSize = nullptr;
};
