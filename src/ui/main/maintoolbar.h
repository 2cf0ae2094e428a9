#pragma once

#include <QToolBar>

class Pictures;
class QAction;

// The main window's toolbar: New, Delete, Import and Export, then a flexible
// space and four fixed ones. The window connects each button to its command.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(Pictures &pictures, QWidget *parent = nullptr);

    QAction *newButton = nullptr;
    QAction *deleteButton = nullptr;
    QAction *importButton = nullptr;
    QAction *exportButton = nullptr;

private:
    QAction *addButton(Pictures &pictures, const QString &caption, const QString &helpTag, const QString &picture);
    void addSpace(bool flexible);
};
