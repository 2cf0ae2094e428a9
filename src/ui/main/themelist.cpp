#include "themelist.h"

#include "editing/themeeditor.h"
#include "editing/themelistmodel.h"
#include "library/themelibrary.h"
#include "library/themenames.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QUrl>

namespace {

constexpr int smallestRowHeight = 24;
constexpr QColor defaultRowColor(230, 230, 230);
// Where the hard-to-read dot sits, from the row's right edge.
constexpr int markInset = 8;

// Names containing the filter's text, and the default theme whatever is typed.
class ThemeFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        return row == 0 || QSortFilterProxyModel::filterAcceptsRow(row, parent);
    }
};

} // namespace

// Rows: the default theme's grey, themes from outside the library in italics,
// no focus ring, a mark on hard-to-read themes, the full name and the file as
// a tooltip, and a name editor with a frame that says what is wrong with a
// name while it is still open.
class ThemeListDelegate : public QStyledItemDelegate
{
public:
    explicit ThemeListDelegate(ThemeList *list)
        : QStyledItemDelegate(list)
        , list(list)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(ThemeListModel::BuiltInRole).toBool())
            painter->fillRect(option.rect, defaultRowColor);
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        if (!index.data(ThemeListModel::OutsideRole).toString().isEmpty())
            plain.font.setItalic(true);
        const bool marked = index.data(ThemeListModel::HardToReadRole).toBool();
        if (marked) {
            // The selection spans the whole row, the mark included; the name
            // stops before the mark.
            QStyleOptionViewItem whole(plain);
            initStyleOption(&whole, index);
            whole.text.clear();
            const QWidget *view = option.widget;
            (view ? view->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, view);
            plain.rect.setRight(plain.rect.right() - 2 * markInset);
        }
        QStyledItemDelegate::paint(painter, plain, index);
        if (marked) {
            // Quiet: a small dot in the text's own colour, not an alarm.
            const QColor ink = option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                          : QPalette::Text);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            painter->drawEllipse(markCentre(option.rect), 2.5, 2.5);
            painter->restore();
        }
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(ThemeListModel::OutsideRole).toString().isEmpty())
            option->font.setItalic(true);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height() + 6, smallestRowHeight));
        return size;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setFrame(true);
            line->setObjectName(QStringLiteral("nameEditor"));
        }
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const override
    {
        // The name goes to the editor of themes, not into the model.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            list->nameTyped(line->text());
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStringList tip;
        if (index.data(ThemeListModel::HardToReadRole).toBool()
            && QLineF(event->pos(), markCentre(option.rect)).length() <= markInset) {
            tip << QStringLiteral("Some text colours of this theme are too faint to read easily.");
        } else {
            const QString name = index.data().toString();
            const int room = option.rect.width() - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 8;
            if (option.fontMetrics.horizontalAdvance(name) > room)
                tip << name;
            tip << index.data(Qt::ToolTipRole).toString();
        }
        QToolTip::showText(event->globalPos(), tip.join(QLatin1Char('\n')), view);
        return true;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *line = qobject_cast<QLineEdit *>(object);
        if (line && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Tab ends the edit like Return; it must not walk on to the next row.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
                const QString problem = ThemeNames::problem(line->text());
                if (!problem.isEmpty() && line->text() != list->currentName()) {
                    // Said while the field is open, so the name can be mended.
                    QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), problem, line);
                    emit list->nameRefused(problem);
                    return true;
                }
                emit commitData(line);
                emit closeEditor(line, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static QPointF markCentre(const QRect &row) { return {row.right() - markInset + 0.0, row.center().y() + 0.5}; }

    ThemeList *list;
};

ThemeList::ThemeList(ThemeEditor &editor, QWidget *parent)
    : QListView(parent)
    , editor(editor)
    , listModel(new ThemeListModel(editor.library(), this))
    , filtered(new ThemeFilter(this))
{
    // Before the filter and the view hear of a removal, the list decides
    // where the selection goes.
    connect(listModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    rowsGoing(row);
            });
    filtered->setSourceModel(listModel);
    filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    setModel(filtered);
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
    // Rows of one height: the view never measures thousands of rows.
    setUniformItemSizes(true);
    // Rows as wide as the list whatever its width was when they were laid out.
    setResizeMode(QListView::Adjust);
    delegate = new ThemeListDelegate(this);
    setItemDelegate(delegate);
    // After the view's own connection, so the editor is gone when this runs.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &ThemeList::editorClosed);
    connect(listModel, &QAbstractItemModel::rowsRemoved, this, &ThemeList::rowsGone);
    connect(listModel, &QAbstractItemModel::modelReset, this, [this] {
        const quint64 before = lastSelected;
        lastSelected = 0;
        selectId(this->editor.library().indexOfId(before) >= 0 ? before : this->editor.library().idAt(0));
    });
}

ThemeList::~ThemeList() = default;

quint64 ThemeList::selectedId() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return 0;
    return listModel->idAt(filtered->mapToSource(selected.first()));
}

QModelIndex ThemeList::viewIndexOf(quint64 id) const
{
    return filtered->mapFromSource(listModel->indexOfId(id));
}

void ThemeList::selectId(quint64 id)
{
    QModelIndex at = viewIndexOf(id);
    if (!at.isValid() && listModel->indexOfId(id).isValid()) {
        // A theme chosen from elsewhere is never hidden by the filter.
        selectedBeforeFilter = 0;
        filterText.clear();
        filtered->setFilterFixedString(QString());
        emit filterCleared();
        at = viewIndexOf(id);
    }
    if (!at.isValid())
        return;
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
    if (id != lastSelected) {
        lastSelected = id;
        emit selectedChanged(id);
    }
}

void ThemeList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // While rows go or a filter hides the selection, the view moves its
    // current row on its own; the list decides where the selection goes.
    if (!current.isValid() || selectAfterRemoval != 0)
        return;
    const quint64 id = listModel->idAt(filtered->mapToSource(current));
    if (id != lastSelected) {
        lastSelected = id;
        emit selectedChanged(id);
    }
}

void ThemeList::rowsGoing(int row)
{
    const quint64 id = editor.library().idAt(row);
    if (id == editingId)
        editingId = 0;
    if (id != lastSelected)
        return;
    // The shown theme goes: its neighbour above is shown, or the nearest
    // one above that the filter shows.
    for (int above = row - 1; above >= 0; --above) {
        if (filtered->mapFromSource(listModel->index(above)).isValid()) {
            selectAfterRemoval = editor.library().idAt(above);
            return;
        }
    }
}

void ThemeList::rowsGone()
{
    const quint64 next = std::exchange(selectAfterRemoval, 0);
    if (next != 0)
        selectId(next);
}

void ThemeList::setFilter(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text == filterText)
        return;
    filterText = text;
    const quint64 selected = lastSelected;
    if (!text.isEmpty() && selectedBeforeFilter == 0)
        selectedBeforeFilter = selected;
    filtered->setFilterFixedString(text);
    if (text.isEmpty()) {
        // Back to the whole list and the theme selected before.
        const quint64 before = std::exchange(selectedBeforeFilter, 0);
        selectId(editor.library().indexOfId(before) >= 0 ? before : selected);
    } else if (!viewIndexOf(selected).isValid()) {
        // The selection was filtered out: the first match, else the default theme.
        const QModelIndex first = filtered->index(filtered->rowCount() > 1 ? 1 : 0, 0);
        selectId(listModel->idAt(filtered->mapToSource(first)));
    } else {
        selectId(selected);
    }
}

QString ThemeList::filter() const
{
    return filterText;
}

QString ThemeList::currentName() const
{
    const int row = editor.library().indexOfId(editingId);
    return row < 0 ? QString() : editor.library().at(row).name;
}

void ThemeList::editName(quint64 id)
{
    const QModelIndex at = viewIndexOf(id);
    if (!at.isValid() || !(at.flags() & Qt::ItemIsEditable))
        return;
    editingId = id;
    scrollTo(at);
    edit(at);
}

void ThemeList::commitName()
{
    if (editingId == 0)
        return;
    QWidget *nameField = indexWidget(viewIndexOf(editingId));
    if (!nameField) {
        editingId = 0;
        return;
    }
    emit delegate->commitData(nameField);
    emit delegate->closeEditor(nameField, QAbstractItemDelegate::NoHint);
}

bool ThemeList::nameTyped(const QString &typed)
{
    const quint64 id = editingId;
    if (id == 0 || typed == currentName())
        return true;
    const QString problem = ThemeNames::problem(typed);
    if (!problem.isEmpty()) {
        emit nameRefused(problem);
        return false;
    }
    // The id was taken when the editor opened: rows that came and went
    // meanwhile cannot make the name go to another theme.
    editor.rename(id, typed);
    return true;
}

void ThemeList::editorClosed()
{
    if (editingId == 0)
        return;
    editingId = 0;
    setFocus(Qt::OtherFocusReason);
}

void ThemeList::setDropFilter(std::function<bool(const QString &)> accepts)
{
    dropFilter = std::move(accepts);
}

QItemSelectionModel::SelectionFlags ThemeList::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // One row stays selected: clicks on empty space and a control-click on
    // the selected row change nothing.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void ThemeList::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!isEditingName())
                emit renameRequested();
            return;
        case Qt::Key_Delete:
            emit deleteRequested();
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
            QListView::keyPressEvent(event);
        return;
    default:
        event->ignore(); // Tab moves the focus on
        return;
    }
}

void ThemeList::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu acts on the row it was opened on, so that row is selected first.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex under = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        if (!under.isValid())
            return;
        selectId(listModel->idAt(filtered->mapToSource(under)));
    }
    if (selectedId() != 0)
        emit menuRequested(event->globalPos());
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
