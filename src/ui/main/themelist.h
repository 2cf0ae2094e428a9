#pragma once

#include <QListWidget>
#include <functional>

class QStyledItemDelegate;

// The list of themes: one row per theme of the library, in its order, with
// the read-only default theme on a grey first row. One row is always
// selected. A name is renamed in place (Return or leaving the field commits,
// Escape cancels), theme files can be dropped on it, and right-clicking a row
// selects it before its menu opens.
class ThemeList : public QListWidget
{
    Q_OBJECT
public:
    explicit ThemeList(QWidget *parent = nullptr);

    int selectedRow() const;
    void selectRow(int row);

    // Opens the name editor on a row.
    void editName(int row);
    bool isEditingName() const { return editingRow >= 0; }
    // What was typed counts, as when the editor loses the focus.
    void commitName();

    // Which rows get the quiet mark of a theme whose text is hard to read;
    // asked only for the rows on screen.
    void setMarked(std::function<bool(int row)> marked);
    bool isMarked(int row) const { return marked && marked(row); }

    // Which dropped files are taken, by file name.
    void setDropFilter(std::function<bool(const QString &fileName)> accepts);

signals:
    // The user ended a rename with Return or by leaving the field.
    void nameCommitted(int row, const QString &typed);
    void renameRequested(int row);
    void deleteRequested(int row);
    void filesDropped(const QStringList &paths);
    void menuRequested(int row, const QPoint &globalPos);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class ThemeListDelegate;
    void editorCommitted(int row);
    void editorClosed();
    QStringList droppedFiles(const QMimeData *mime) const;

    QStyledItemDelegate *delegate = nullptr;
    std::function<bool(const QString &)> dropFilter;
    std::function<bool(int)> marked;
    // The row whose name editor is open, and whether its text was committed.
    int editingRow = -1;
    bool committed = false;
};
