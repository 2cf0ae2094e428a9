#include "maintoolbar.h"

#include "app/pictures.h"

#include <QAction>
#include <QWidget>

namespace {
// Width of a fixed space, about the gap between two buttons.
constexpr int fixedSpaceWidth = 8;
} // namespace

MainToolbar::MainToolbar(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("tolMain"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));

    NewButton = addButton("NewButton", QStringLiteral("New"),
                          QStringLiteral("Create a new theme based on the selected one"),
                          QStringLiteral("MainWindow_new"));
    DeleteButton = addButton("DeleteButton", QStringLiteral("Delete"), QStringLiteral("Delete the selected theme"),
                             QStringLiteral("MainWindow_delete"));
    ImportButton = addButton("ImportButton", QStringLiteral("Import"), QStringLiteral("Import a .xojo_theme file"),
                             QStringLiteral("MainWindow_import"));
    ExportButton = addButton("ExportButton", QStringLiteral("Export"),
                             QStringLiteral("Export a .xojo_theme file for use in the Xojo IDE or to share"),
                             QStringLiteral("MainWindow_export"));

    ToolItem6 = addSpace("ToolItem6", true);
    ToolItem8 = addSpace("ToolItem8", false);
    ToolItem9 = addSpace("ToolItem9", false);
    ToolItem10 = addSpace("ToolItem10", false);
    ToolItem11 = addSpace("ToolItem11", false);
}

QAction *MainToolbar::addButton(const char *name, const QString &caption, const QString &helpTag,
                                const QString &picture)
{
    // A missing picture leaves the button without an icon; it still works.
    auto *button = new QAction(Pictures::get(picture), caption, this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(helpTag);
    button->setEnabled(true);
    addAction(button);
    return button;
}

QWidget *MainToolbar::addSpace(const char *name, bool flexible)
{
    auto *space = new QWidget(this);
    space->setObjectName(QLatin1String(name));
    if (flexible)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(fixedSpaceWidth);
    QAction *item = addWidget(space);
    item->setObjectName(QLatin1String(name));
    item->setText(QStringLiteral("Untitled"));
    return space;
}
