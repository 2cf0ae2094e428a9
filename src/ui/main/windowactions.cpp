/*
 * Builds every main-window command once as a QAction owned by the given object, each with an
 * object name and, for some, a keyboard shortcut. The initializer list makes the fixed commands
 * through make(). The constructor's body then adds two generated groups, each action carrying its
 * key as data so one handler can tell them apart: a checkable command per readability target and
 * an export command per writable theme format. It then widens Redo's shortcuts, gives Quit and
 * About their menu roles, and gives four commands a toolbar picture and tooltip.
 * changingCommands() hands back the commands that need a changeable selected theme.
 */
#include "windowactions.h"

#include "format/themeformats.h"
#include "ui/common/pictures.h"

#include <QAction>
#include <QKeySequence>
#include <array>

namespace {

// Makes one command with owner as its parent, so it is deleted with that object. Only a non-empty
// shortcut is set; the default empty one leaves the action without a shortcut.
QAction *make(QObject *owner, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A command the toolbar shows with its picture; menus show only its caption.
void picture(QAction *action, Pictures &pictures, const QString &name, const QString &help)
{
    action->setIcon(pictures.get(name));
    action->setIconVisibleInMenu(false);
    action->setToolTip(help);
}

} // namespace

// Shortcuts given as text are parsed by QKeySequence in its portable form, so Ctrl becomes Command
// on macOS, while Undo takes the platform's standard sequence. An '&' in a caption marks the
// letter used as its menu mnemonic.
WindowActions::WindowActions(QObject *owner, Pictures &pictures)
    : newTheme(make(owner, "newTheme", QStringLiteral("New"), QKeySequence(QStringLiteral("Ctrl+N"))))
    , duplicateTheme(make(owner, "duplicateTheme", QStringLiteral("Duplicate"), QKeySequence(QStringLiteral("Ctrl+D"))))
    , renameTheme(make(owner, "renameTheme", QStringLiteral("Rename"), QKeySequence(Qt::Key_F2)))
    , deleteTheme(make(owner, "deleteTheme", QStringLiteral("Delete")))
    , importTheme(make(owner, "importTheme", QStringLiteral("Import"), QKeySequence(QStringLiteral("Ctrl+O"))))
    , exportTheme(make(owner, "exportTheme", QStringLiteral("Export"), QKeySequence(QStringLiteral("Ctrl+E"))))
    , applyToIde(make(owner, "applyToIde", QStringLiteral("Apply to Xojo IDE")))
    , restoreIdeColours(make(owner, "restoreIdeColours", QStringLiteral("Restore IDE Colours…")))
    , newFromColours(make(owner, "newFromColours", QStringLiteral("New from Colours\u2026")))
    , makeReadable(make(owner, "makeReadable", QStringLiteral("Make Readable")))
    , adjustColours(make(owner, "adjustColours", QStringLiteral("Adjust Colours\u2026")))
    , makeLightVersion(make(owner, "makeLightVersion", QStringLiteral("Make Light Version")))
    , makeDarkVersion(make(owner, "makeDarkVersion", QStringLiteral("Make Dark Version")))
    , compareWith(make(owner, "compareWith", QStringLiteral("Compare With\u2026")))
    , stopComparing(make(owner, "stopComparing", QStringLiteral("Stop Comparing")))
    , closeWindow(make(owner, "closeWindow", QStringLiteral("Close"), QKeySequence(QStringLiteral("Ctrl+W"))))
    , quit(make(owner, "quit", QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Ctrl+Q"))))
    , undo(make(owner, "undo", QStringLiteral("&Undo"), QKeySequence::Undo))
    , redo(make(owner, "redo", QStringLiteral("&Redo")))
    , cut(make(owner, "cut", QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X"))))
    , copy(make(owner, "copy", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C"))))
    , paste(make(owner, "paste", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V"))))
    , clear(make(owner, "clear", QStringLiteral("&Delete")))
    , selectAll(make(owner, "selectAll", QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A"))))
    , find(make(owner, "findTheme", QStringLiteral("&Find Theme"), QKeySequence(QStringLiteral("Ctrl+F"))))
    , help(make(owner, "help", QStringLiteral("Diravizi Help"), QKeySequence(Qt::Key_F1)))
    , website(make(owner, "website", QStringLiteral("Diravizi Website")))
    , about(make(owner, "about", QStringLiteral("About Diravizi")))
{
    // Key and caption pairs. The key becomes both part of the object name and the action's data,
    // so the key "aa" gives "target-aa" with data "aa".
    const std::array<std::pair<const char *, QString>, 5> targets{{
        {"aa", QObject::tr("WCAG &AA")},
        {"aaa", QObject::tr("WCAG AA&A")},
        {"ratio", QObject::tr("WCAG &Ratio\u2026")},
        {"apca60", QObject::tr("APCA Lc &60")},
        {"apca75", QObject::tr("APCA Lc &75")},
    }};
    // Each target is checkable, but nothing here makes them exclusive of one another.
    for (const auto &[key, caption] : targets) {
        auto *action = new QAction(caption, owner);
        action->setObjectName(QStringLiteral("target-") + QLatin1String(key));
        action->setData(QLatin1String(key));
        action->setCheckable(true);
        readabilityTargets.append(action);
    }
    // One Export As command per writable format, in the order writableThemeFormats() returns them.
    // The object name capitalises the key's first letter, so a key "abc" gives "exportAsAbc". The
    // caption is the format's export menu name plus an ellipsis.
    for (const ThemeFormatInfo *format : writableThemeFormats()) {
        QString key = format->key;
        key[0] = key[0].toUpper();
        auto *action = new QAction(format->exportMenuName + QStringLiteral("\u2026"), owner);
        action->setObjectName(QStringLiteral("exportAs") + key);
        action->setData(QString(format->key));
        exportAs.append(action);
    }
    // The platform's Redo plus the other common one, so both work everywhere.
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    // These menu roles let Qt move Quit and About into the application menu on macOS; on other
    // platforms they stay in the menus they are added to.
    quit->setMenuRole(QAction::QuitRole);
    about->setMenuRole(QAction::AboutRole);
    picture(newTheme, pictures, QStringLiteral("MainWindow_new"),
            QStringLiteral("Create a new theme based on the selected one"));
    picture(deleteTheme, pictures, QStringLiteral("MainWindow_delete"), QStringLiteral("Delete the selected theme"));
    picture(importTheme, pictures, QStringLiteral("MainWindow_import"), QStringLiteral("Import a .xojo_theme file"));
    picture(exportTheme, pictures, QStringLiteral("MainWindow_export"),
            QStringLiteral("Export a .xojo_theme file for use in the Xojo IDE or to share"));
}

// Four commands, in this order. The light and dark versions are left out; the struct's comment
// says those make a new theme beside the selected one rather than change it.
QList<QAction *> WindowActions::changingCommands() const
{
    return {renameTheme, deleteTheme, makeReadable, adjustColours};
}
