#pragma once

#include "library/result.h"
#include "model/theme.h"

#include <QWidget>
#include <functional>
#include <optional>

class CodePreview;
class QLabel;
class QToolButton;
class ShownTheme;
class SwatchPanel;
class ThemeLibrary;

// View ▸ Compare With: another theme in a preview of its own, beside the
// shown one, with a heading naming it and a button that ends the comparison.
// The swatches mark the colours in which the shown theme differs from it,
// whichever theme is shown. The other theme is one of the library, followed
// as it changes (the comparison ends when it leaves the library), or one read
// from a file, which the library never sees.
class ComparePane : public QWidget
{
    Q_OBJECT
public:
    ComparePane(ThemeLibrary &library, ShownTheme &shown, SwatchPanel &swatches, QWidget *parent = nullptr);

    void compareWithTheme(quint64 id);
    // Read as Import reads it (another editor's theme converted); when it
    // cannot be, says why and nothing changes.
    Result compareWithFile(const QString &path);
    void stop();

    bool isComparing() const { return other.has_value(); }
    // The library theme compared with; 0 for a file or no comparison.
    quint64 comparedId() const { return otherId; }
    const std::optional<Theme> &comparedTheme() const { return other; }

    CodePreview *preview() const { return otherPreview; }
    // How colours are drawn (a colour-vision simulation); values stay real.
    void setColorView(std::function<Color(Color)> view);

signals:
    // A comparison started (or moved to another theme), or ended.
    void comparingChanged(bool comparing);
    // The theme compared with left the library, which ended the comparison.
    void comparedGone(const QString &note);

private:
    void start(const Theme &theme, quint64 id);
    void followLibrary();
    void refresh();
    void refreshSummary();

    ThemeLibrary &library;
    ShownTheme &shown;
    SwatchPanel &swatches;
    std::optional<Theme> other;
    quint64 otherId = 0;
    QString fileName; // for a theme read from a file
    QLabel *heading = nullptr;
    QLabel *summary = nullptr;
    QToolButton *closer = nullptr;
    CodePreview *otherPreview = nullptr;
};
