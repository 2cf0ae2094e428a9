#pragma once

#include <QMenuBar>

class QMenu;
struct WindowActions;

// The program's one menu bar: File, Edit, View, Theme and Help, made of the
// window's actions. The View menu's simulations are the window's to add.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    MainMenuBar(const WindowActions &actions, QWidget *parent = nullptr);

    QMenu *fileMenu = nullptr;
    QMenu *exportAsMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *simulateMenu = nullptr;
    QMenu *themeMenu = nullptr;
    QMenu *targetMenu = nullptr;
    QMenu *helpMenu = nullptr;
};
