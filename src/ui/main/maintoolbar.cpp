#include "maintoolbar.h"

#include "ui/common/pictures.h"

#include <QAction>
#include <QWidget>

namespace {
// Width of a fixed space, about the gap between two buttons.
constexpr int fixedSpaceWidth = 8;
} // namespace

MainToolbar::MainToolbar(Pictures &pictures, QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("mainToolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));

    newButton = addButton(pictures, QStringLiteral("New"), QStringLiteral("Create a new theme based on the selected one"),
                          QStringLiteral("MainWindow_new"));
    deleteButton = addButton(pictures, QStringLiteral("Delete"), QStringLiteral("Delete the selected theme"),
                             QStringLiteral("MainWindow_delete"));
    importButton = addButton(pictures, QStringLiteral("Import"), QStringLiteral("Import a .xojo_theme file"),
                             QStringLiteral("MainWindow_import"));
    exportButton = addButton(pictures, QStringLiteral("Export"),
                             QStringLiteral("Export a .xojo_theme file for use in the Xojo IDE or to share"),
                             QStringLiteral("MainWindow_export"));
    addSpace(true);
    for (int i = 0; i < 4; ++i)
        addSpace(false);
}

QAction *MainToolbar::addButton(Pictures &pictures, const QString &caption, const QString &helpTag,
                                const QString &picture)
{
    // A missing picture leaves the button without an icon; it still works.
    auto *button = new QAction(pictures.get(picture), caption, this);
    button->setToolTip(helpTag);
    addAction(button);
    return button;
}

void MainToolbar::addSpace(bool flexible)
{
    auto *space = new QWidget(this);
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(fixedSpaceWidth);
    addWidget(space)->setText(QStringLiteral("Untitled"));
}
