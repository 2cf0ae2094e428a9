/*
 * Makes a fixed, non-floating toolbar with four commands shown as large icons over their text,
 * then one spacer that takes the spare width and four narrow spacers of fixed width.
 */
#include "maintoolbar.h"

#include "windowactions.h"

#include <QAction>
#include <QWidget>

namespace {
// Width of a fixed space, about the gap between two buttons.
constexpr int fixedSpaceWidth = 8;
} // namespace

MainToolbar::MainToolbar(const WindowActions &actions, QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("mainToolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    addActions({actions.newTheme, actions.deleteTheme, actions.importTheme, actions.exportTheme});
    addSpace(true);
    for (int i = 0; i < 4; ++i)
        addSpace(false);
}

void MainToolbar::addSpace(bool flexible)
{
    auto *space = new QWidget(this);
    // An expanding spacer takes all the spare width, which pushes the fixed spacers after it to
    // the right end.
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(fixedSpaceWidth);
    addWidget(space)->setText(QStringLiteral("Untitled"));
}
