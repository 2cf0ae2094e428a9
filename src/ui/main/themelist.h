#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <functional>

class QSortFilterProxyModel;
class ThemeEditor;
class ThemeListModel;

// The list of themes: one row per theme of the library, in its order, with
// the read-only default theme on a grey first row, narrowed by a filter that
// never hides the default theme. One row is always selected; the selection
// is a theme (by id), kept while rows come and go around it. A name is
// renamed in place through the editor (Return or leaving the field commits,
// Escape cancels; a name that cannot be a file name is said while the field
// is still open), theme files can be dropped on it, and right-clicking a row
// selects it before its menu opens.
class ThemeList : public QListView
{
    Q_OBJECT
public:
    ThemeList(ThemeEditor &editor, QWidget *parent = nullptr);
    ~ThemeList() override;

    quint64 selectedId() const;
    // Selects a theme, clearing a filter that hides it.
    void selectId(quint64 id);

    // Narrows the list to names containing the text; clearing it brings back
    // the whole list and the theme selected before.
    void setFilter(const QString &text);
    QString filter() const;

    // Opens the name editor on a theme.
    void editName(quint64 id);
    bool isEditingName() const { return editingId != 0; }
    // What was typed counts, as when the editor loses the focus.
    void commitName();

    // Which dropped files are taken, by file name.
    void setDropFilter(std::function<bool(const QString &fileName)> accepts);

    ThemeListModel *themes() const { return listModel; }
    // The view's index of a theme, or an invalid one while it is filtered out.
    QModelIndex viewIndexOf(quint64 id) const;

signals:
    void selectedChanged(quint64 id);
    // The filter was cleared to show a theme selected from elsewhere.
    void filterCleared();
    void renameRequested();
    void deleteRequested();
    void filesDropped(const QStringList &paths);
    void menuRequested(const QPoint &globalPos);
    // What is wrong with a typed name, while its editor stays open.
    void nameRefused(const QString &problem);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class ThemeListDelegate;
    // The typed name is taken, or refused (false: the editor stays open).
    bool nameTyped(const QString &typed);
    // The stored name of the theme whose name is being edited.
    QString currentName() const;
    void editorClosed();
    void rowsGoing(int row);
    void rowsGone();
    QStringList droppedFiles(const QMimeData *mime) const;

    ThemeEditor &editor;
    ThemeListModel *listModel;
    QSortFilterProxyModel *filtered;
    class ThemeListDelegate *delegate = nullptr;
    std::function<bool(const QString &)> dropFilter;
    // The theme whose name editor is open.
    quint64 editingId = 0;
    QString filterText;
    // The theme selected before a filter hid it, to come back to.
    quint64 selectedBeforeFilter = 0;
    // The selected theme is going: the one above it is selected next.
    quint64 selectAfterRemoval = 0;
    quint64 lastSelected = 0;
};
