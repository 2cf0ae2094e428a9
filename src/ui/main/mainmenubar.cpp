/*
 * Builds the menu bar from the window's shared actions, so a single QAction can sit in several
 * menus. New, Duplicate, Import and Export appear in both File and Theme, and both Export As
 * submenus hold the same format actions. Enabling, disabling or hiding an action therefore changes
 * it everywhere it appears. The Simulate and Readability Target submenus are kept as members;
 * Simulate is left empty here for the window to fill.
 */
#include "mainmenubar.h"

#include "windowactions.h"

#include <QAction>
#include <QMenu>

MainMenuBar::MainMenuBar(const WindowActions &a, QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("menuBar"));
    fileMenu = addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileMenu->addActions({a.newTheme, a.newFromColours, a.duplicateTheme});
    fileMenu->addSeparator();
    fileMenu->addActions({a.importTheme, a.exportTheme});
    exportAsMenu = fileMenu->addMenu(QStringLiteral("Export &As"));
    exportAsMenu->setObjectName(QStringLiteral("exportAsMenu"));
    // One action per export format, added in the list's order; each action's data names its
    // format.
    exportAsMenu->addActions(a.exportAs);
    fileMenu->addSeparator();
    fileMenu->addActions({a.closeWindow, a.quit});

    editMenu = addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    editMenu->addActions({a.undo, a.redo});
    editMenu->addSeparator();
    editMenu->addActions({a.cut, a.copy, a.paste, a.clear});
    editMenu->addSeparator();
    editMenu->addAction(a.selectAll);
    editMenu->addSeparator();
    editMenu->addAction(a.find);

    viewMenu = addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    simulateMenu = viewMenu->addMenu(QStringLiteral("&Simulate"));
    simulateMenu->setObjectName(QStringLiteral("simulateMenu"));
    viewMenu->addSeparator();
    // Stop Comparing sits next to Compare With and is enabled only while a comparison runs.
    viewMenu->addActions({a.compareWith, a.stopComparing});

    themeMenu = addMenu(QStringLiteral("&Theme"));
    themeMenu->setObjectName(QStringLiteral("themeMenu"));
    themeMenu->addActions({a.newTheme, a.duplicateTheme, a.renameTheme});
    themeMenu->addSeparator();
    themeMenu->addActions({a.makeReadable, a.adjustColours, a.makeLightVersion, a.makeDarkVersion});
    targetMenu = themeMenu->addMenu(tr("Readability &Target"));
    targetMenu->setObjectName(QStringLiteral("targetMenu"));
    targetMenu->addActions(a.readabilityTargets);
    themeMenu->addSeparator();
    themeMenu->addActions({a.importTheme, a.exportTheme});
    // The same commands as File > Export As: a theme's commands are all here.
    QMenu *themeExportAs = themeMenu->addMenu(QStringLiteral("Export &As"));
    themeExportAs->setObjectName(QStringLiteral("themeExportAsMenu"));
    themeExportAs->addActions(a.exportAs);
    // The IDE commands follow the Export As submenu directly, without a separator.
    themeMenu->addActions({a.applyToIde, a.restoreIdeColours});
    themeMenu->addSeparator();
    themeMenu->addAction(a.deleteTheme);

    helpMenu = addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addActions({a.help, a.website});
    helpMenu->addSeparator();
    helpMenu->addAction(a.about);
}
