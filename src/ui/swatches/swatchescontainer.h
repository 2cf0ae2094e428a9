#pragma once

#include <QWidget>
#include <functional>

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
    std::function<void()> updateExample;
};
