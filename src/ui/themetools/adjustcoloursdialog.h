#pragma once

#include "model/themeadjust.h"

#include <QDialog>
#include <optional>

class QGridLayout;
class QLabel;
class QSlider;
class ThemeEditor;

// Theme ▸ Adjust Colours: lightness, contrast, chroma and hue rotation of a
// whole theme. Every move of a control shows the adjusted colours as live
// values of that theme, so the window's preview and badges follow; nothing
// is written, and the dialog says whether the result would be readable at the
// target. However the dialog closes, the live values end with it: Apply
// leaves the change to whoever opened it (adjusted() is what to store),
// Cancel leaves no trace.
class AdjustColoursDialog : public QDialog
{
    Q_OBJECT
public:
    // The theme is named by id, captured now; it is adjusted from what the
    // library holds for it at each move.
    AdjustColoursDialog(ThemeEditor &editor, quint64 id, const ReadabilityTarget &target = {},
                        QWidget *parent = nullptr);
    ~AdjustColoursDialog() override;

    quint64 themeId() const { return id; }
    ColourAdjustment adjustment() const;
    void setAdjustment(const ColourAdjustment &adjustment);
    // The theme's stored values with the adjustment; none once it has gone.
    std::optional<Theme> adjusted() const;

    void done(int result) override;

private:
    QSlider *addControl(QGridLayout *grid, int row, const QString &caption, const char *name, int minimum, int maximum,
                        const QString &suffix, const QString &help);
    void preview();

    ThemeEditor &editor;
    quint64 id;
    ReadabilityTarget target;
    QString name;
    // The verdict on the result, before it is applied.
    QLabel *verdict = nullptr;
    QSlider *lightness = nullptr;
    QSlider *contrast = nullptr;
    QSlider *chroma = nullptr;
    QSlider *hue = nullptr;
    bool settingUp = true;
};
