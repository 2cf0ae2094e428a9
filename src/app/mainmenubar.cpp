/*
 * Builds the one menu bar as three named menus, File, Edit and Help, whose items carry objectNames
 * that item() and menu() look up. Untitled0, Untitled1 and Untitled2 each add one menu through
 * addNamedMenu and fill it through addItem, which needs that menu to exist already. Quit and the
 * Edit items are wired here: quit is queued to the application, and each Edit item sends its
 * command to editFocused, which works on whichever text control has focus. Other items get no
 * handler in this file.
 */
#include "mainmenubar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

enum class Edit { Undo, Cut, Copy, Paste, Clear, SelectAll };

// The standard editing commands, applied to whatever text control has the
// keyboard focus; anything else ignores them.
void editFocused(Edit command)
{
    // A focused combo box forwards the command to its line edit; a combo box that is not editable
    // has none, so focused becomes null and the command is ignored.
    QWidget *focused = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(focused))
        focused = combo->lineEdit();
    if (!focused)
        return;

    if (auto *line = qobject_cast<QLineEdit *>(focused)) {
        const bool editable = !line->isReadOnly();
        switch (command) {
        case Edit::Undo: if (editable) line->undo(); break;
        case Edit::Cut: if (editable) line->cut(); break;
        case Edit::Copy: line->copy(); break;
        case Edit::Paste: if (editable) line->paste(); break;
        // Only with a selection: QLineEdit::del with nothing selected would delete the character
        // after the cursor.
        case Edit::Clear: if (editable && line->hasSelectedText()) line->del(); break;
        case Edit::SelectAll: line->selectAll(); break;
        }
        return;
    }

    // QTextEdit and QPlainTextEdit share these slots but no base class.
    const auto editText = [command](auto *text) {
        const bool editable = !text->isReadOnly();
        switch (command) {
        case Edit::Undo: if (editable) text->undo(); break;
        case Edit::Cut: if (editable) text->cut(); break;
        case Edit::Copy: text->copy(); break;
        case Edit::Paste: if (editable) text->paste(); break;
        case Edit::Clear:
            if (editable) {
                // The cursor is a copy, so the removal is made on it and then set back; with
                // nothing selected, nothing is removed.
                QTextCursor cursor = text->textCursor();
                cursor.removeSelectedText();
                text->setTextCursor(cursor);
            }
            break;
        case Edit::SelectAll: text->selectAll(); break;
        }
    };
    // Any other kind of focused widget leaves the command without effect.
    if (auto *text = qobject_cast<QTextEdit *>(focused))
        editText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        editText(plain);
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    Untitled0();
    Untitled1();
    Untitled2();
}

QAction *MainMenuBar::item(const QString &name) const
{
    // Menus are searched first, so a menu's name yields its menu action rather than the QMenu.
    if (QMenu *m = menu(name))
        return m->menuAction();
    return findChild<QAction *>(name);
}

QMenu *MainMenuBar::menu(const QString &name) const
{
    // Direct children only: the menus addNamedMenu parented to the bar, not actions or submenus
    // further down.
    return findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

QMenu *MainMenuBar::addNamedMenu(const QString &name, const QString &caption)
{
    auto *m = new QMenu(caption, this);
    m->setObjectName(name);
    // The menu action gets the same name, so item() and handlers can reach the menu through either
    // object.
    m->menuAction()->setObjectName(name);
    addMenu(m);
    return m;
}

QAction *MainMenuBar::addItem(const QString &menuName, const QString &name, const QString &caption,
                              const QString &shortcut)
{
    // menuName must name a menu already made by addNamedMenu; m is used without a null check.
    QMenu *m = menu(menuName);
    auto *action = new QAction(m);
    action->setObjectName(name);
    // A caption of "-" makes a separator; its shortcut, if any, is ignored.
    if (caption == QLatin1String("-")) {
        action->setSeparator(true);
    } else {
        action->setText(caption);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    }
    action->setVisible(true);
    m->addAction(action);
    return action;
}

void MainMenuBar::Untitled0()
{
    const QString file = QStringLiteral("FileMenu");
    addNamedMenu(file, QStringLiteral("&File"));
    addItem(file, QStringLiteral("FileNew"), QStringLiteral("New"), QStringLiteral("Ctrl+N"));
    addItem(file, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"));
    addItem(file, QStringLiteral("FileImport"), QStringLiteral("Import"), QStringLiteral("Ctrl+O"));
    addItem(file, QStringLiteral("FileExport"), QStringLiteral("Export"), QStringLiteral("Ctrl+E"));
    addItem(file, QStringLiteral("UntitledSeparator"), QStringLiteral("-"));
    addItem(file, QStringLiteral("WindowClose"), QStringLiteral("Close"), QStringLiteral("Ctrl+W"));
    QAction *quit = addItem(file, QStringLiteral("FileQuit"), QStringLiteral("E&xit"));
    // QuitRole lets Qt move the item into the application menu on macOS.
    quit->setMenuRole(QAction::QuitRole);
    // Queued, so the menu has closed before the event loop ends. Nothing needs
    // saving: every change is already on disk.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainMenuBar::Untitled1()
{
    const QString edit = QStringLiteral("EditMenu");
    addNamedMenu(edit, QStringLiteral("&Edit"));
    // Separator rows carry Edit::Undo only to fill the field; the isSeparator test below keeps
    // them unconnected.
    const struct
    {
        const char *name;
        const char *caption;
        const char *shortcut;
        Edit command;
    } items[] = {
        {"EditUndo", "&Undo", "Ctrl+Z", Edit::Undo},
        {"EditSeparator1", "-", "", Edit::Undo},
        {"EditCut", "Cu&t", "Ctrl+X", Edit::Cut},
        {"EditCopy", "&Copy", "Ctrl+C", Edit::Copy},
        {"EditPaste", "&Paste", "Ctrl+V", Edit::Paste},
        {"EditClear", "&Delete", "", Edit::Clear},
        {"EditSeparator2", "-", "", Edit::Undo},
        {"EditSelectAll", "Select &All", "Ctrl+A", Edit::SelectAll},
    };
    for (const auto &it : items) {
        QAction *action = addItem(edit, QLatin1String(it.name), QString::fromUtf8(it.caption),
                                  QLatin1String(it.shortcut));
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [command = it.command] { editFocused(command); });
    }
}

void MainMenuBar::Untitled2()
{
    const QString help = QStringLiteral("HelpMenu");
    addNamedMenu(help, QStringLiteral("Help"));
    addItem(help, QStringLiteral("HelpDiraviziWebsite"), QStringLiteral("Diravizi Website"));
    addItem(help, QStringLiteral("UntitledSeparator0"), QStringLiteral("-"));
    QAction *about = addItem(help, QStringLiteral("AboutItem"), QStringLiteral("About Diravizi"));
    // AboutRole lets Qt place the item in the application menu on macOS.
    about->setMenuRole(QAction::AboutRole);
}
