#pragma once

#include <QDialog>

class QListView;
class QSortFilterProxyModel;
class ThemeLibrary;
class ThemeListModel;

// View ▸ Compare With: which theme of the library to compare the shown one
// with, or a theme file. Accepted with a theme chosen (chosenId()), or closed
// with ChooseFile when a file is to be asked for instead.
class CompareChooser : public QDialog
{
    Q_OBJECT
public:
    enum { ChooseFile = 2 };

    // Every theme of the library but the one shown, in the library's order
    // and following its changes while open; the first of them is chosen.
    CompareChooser(ThemeLibrary &library, quint64 shownId, QWidget *parent = nullptr);

    // The theme chosen, or 0.
    quint64 chosenId() const;
    void choose(quint64 id);

private:
    ThemeListModel *themeRows = nullptr;
    QSortFilterProxyModel *others = nullptr;
    QListView *themes = nullptr;
};
