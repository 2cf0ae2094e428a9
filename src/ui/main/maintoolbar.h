#pragma once

#include <QToolBar>

class QAction;
class QWidget;

// The main window's toolbar: New, Delete, Import and Export, then spaces.
// Items carry their names as object names; the window dispatches on them.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(QWidget *parent = nullptr);

    QAction *NewButton = nullptr;
    QAction *DeleteButton = nullptr;
    QAction *ImportButton = nullptr;
    QAction *ExportButton = nullptr;
    QWidget *ToolItem6 = nullptr;  // flexible space
    QWidget *ToolItem8 = nullptr;  // fixed spaces
    QWidget *ToolItem9 = nullptr;
    QWidget *ToolItem10 = nullptr;
    QWidget *ToolItem11 = nullptr;

private:
    QAction *addButton(const char *name, const QString &caption, const QString &helpTag, const QString &picture);
    QWidget *addSpace(const char *name, bool flexible);
};
