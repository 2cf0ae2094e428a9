#pragma once

#include <QMenuBar>

class QMenu;

// The program's one menu bar: File, Edit and Help. Every menu and item carries
// the name by which handlers find it (its objectName); separators too. The
// windows and the application attach their own handlers by name; the quit
// item and the Edit items act by themselves.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit MainMenuBar(QWidget *parent = nullptr);

    // The menu or item of this name (a menu as its menu action), or nullptr.
    QAction *item(const QString &name) const;
    QMenu *menu(const QString &name) const;

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Help

    QMenu *addNamedMenu(const QString &name, const QString &caption);
    QAction *addItem(const QString &menuName, const QString &name, const QString &caption,
                     const QString &shortcut = QString());
};
