#pragma once

#include <QToolBar>

struct WindowActions;

// The main window's toolbar: New, Delete, Import and Export with their
// pictures, then a flexible space and four fixed ones.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    MainToolbar(const WindowActions &actions, QWidget *parent = nullptr);

private:
    void addSpace(bool flexible);
};
