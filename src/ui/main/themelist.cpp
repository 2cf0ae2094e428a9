#include "themelist.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QUrl>

namespace {
constexpr int smallestRowHeight = 24;
constexpr QColor defaultRowColor(230, 230, 230);
} // namespace

// Rows: the default theme's grey, no focus ring, a mark on hard-to-read
// themes, the full name as a tooltip when it is cut off, and a name editor
// with a frame whose commits reach the list.
class ThemeListDelegate : public QStyledItemDelegate
{
public:
    explicit ThemeListDelegate(ThemeList *list)
        : QStyledItemDelegate(list)
        , list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() == 0)
            painter->fillRect(option.rect, defaultRowColor);
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        const bool marked = list->isMarked(index.row());
        QStyledItemDelegate::paint(painter, plain, index);
        if (marked) {
            // Quiet: a small dot in the text's own colour, not an alarm.
            const QColor ink = option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                           : QPalette::Text);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            const QPointF centre(option.rect.right() - 8, option.rect.center().y() + 0.5);
            painter->drawEllipse(centre, 2.5, 2.5);
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height() + 6, smallestRowHeight));
        return size;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setFrame(true);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        list->editorCommitted(index.row());
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString name = index.data().toString();
            const int room = option.rect.width() - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 8;
            if (option.fontMetrics.horizontalAdvance(name) > room) {
                QToolTip::showText(event->globalPos(), name, view);
                return true;
            }
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Tab ends the edit like Return; it must not walk on to the next row.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                if (auto *editor = qobject_cast<QWidget *>(object)) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ThemeList *list;
};

ThemeList::ThemeList(QWidget *parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setUniformItemSizes(true);
    delegate = new ThemeListDelegate(this);
    setItemDelegate(delegate);
    // After the view's own connection, so the editor is gone when this runs.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &ThemeList::editorClosed);
}

int ThemeList::selectedRow() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ThemeList::selectRow(int row)
{
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void ThemeList::editName(int row)
{
    QListWidgetItem *it = item(row);
    if (!it)
        return;
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    editingRow = row;
    committed = false;
    scrollToItem(it);
    editItem(it);
}

void ThemeList::commitName()
{
    if (editingRow < 0)
        return;
    QWidget *editor = indexWidget(model()->index(editingRow, 0));
    if (!editor) {
        editingRow = -1;
        committed = false;
        return;
    }
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ThemeList::editorCommitted(int row)
{
    if (row == editingRow)
        committed = true;
}

void ThemeList::editorClosed()
{
    const int row = editingRow;
    const bool typed = committed;
    editingRow = -1;
    committed = false;
    QListWidgetItem *it = item(row);
    if (!it)
        return;
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    // A close without a commit (Escape) leaves the name as it was.
    if (typed)
        emit nameCommitted(row, it->text());
    setFocus(Qt::OtherFocusReason);
}

QItemSelectionModel::SelectionFlags ThemeList::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // One row stays selected: clicks on empty space and a control-click on
    // the selected row change nothing.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void ThemeList::keyPressEvent(QKeyEvent *event)
{
    const int row = selectedRow();
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!isEditingName())
                emit renameRequested(row);
            return;
        case Qt::Key_Delete:
            emit deleteRequested(row);
            return;
        default:
            break;
        }
    }
    // Typing a letter would jump to a matching name: only the movement keys
    // move the selection.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)
            QListWidget::keyPressEvent(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        event->ignore(); // the focus moves on
        return;
    default:
        event->ignore();
        return;
    }
}

void ThemeList::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu acts on the row it was opened on, so that row is selected first.
    int row = selectedRow();
    if (event->reason() == QContextMenuEvent::Mouse) {
        QListWidgetItem *under = itemAt(viewport()->mapFromGlobal(event->globalPos()));
        if (!under)
            return;
        row = this->row(under);
        if (row != selectedRow())
            selectRow(row);
    }
    if (row >= 0)
        emit menuRequested(row, event->globalPos());
}

void ThemeList::setMarked(std::function<bool(int)> rowIsMarked)
{
    marked = std::move(rowIsMarked);
    viewport()->update();
}

void ThemeList::setDropFilter(std::function<bool(const QString &)> accepts)
{
    dropFilter = std::move(accepts);
}

QStringList ThemeList::droppedFiles(const QMimeData *mime) const
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (dropFilter && dropFilter(QFileInfo(path).fileName()))
            paths << path;
    }
    return paths;
}

void ThemeList::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ThemeList::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void ThemeList::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(paths);
}
