/*
 * Offers the library's themes, minus the shown one, in a list that a filtering proxy builds over a
 * ThemeListModel of the library. Because the proxy follows the model, rows come and go while the
 * dialog is open, and the Compare button and the current row are kept valid as they do. Compare or
 * activating a row accepts the dialog, Theme File closes it with ChooseFile, and chosenId reads
 * the id from whichever row is current.
 */
#include "comparechooser.h"

#include "editing/themelistmodel.h"
#include "library/themelibrary.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// The library's themes but one.
class AllBut : public QSortFilterProxyModel
{
public:
    // leftOut is the id whose row is hidden; every other row passes.
    AllBut(quint64 leftOut, QObject *parent)
        : QSortFilterProxyModel(parent)
        , leftOut(leftOut)
    {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // Each source row is kept unless its id role equals leftOut.
        return sourceModel()->index(row, 0, parent).data(ThemeListModel::IdRole).toULongLong() != leftOut;
    }

private:
    quint64 leftOut;
};

} // namespace

CompareChooser::CompareChooser(ThemeLibrary &library, quint64 shownId, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("compareChooser"));
    setWindowTitle(QStringLiteral("Compare With"));
    auto *column = new QVBoxLayout(this);
    // If the shown id is not in the library, the index is negative and the intro names no theme.
    const int shown = library.indexOfId(shownId);
    auto *intro = new QLabel(shown >= 0 ? QStringLiteral("Compare %1 with:").arg(library.at(shown).name)
                                        : QStringLiteral("Compare with:"),
                             this);
    column->addWidget(intro);
    others = new AllBut(shownId, this);
    themeRows = new ThemeListModel(library, this);
    others->setSourceModel(themeRows);
    themes = new QListView(this);
    themes->setObjectName(QStringLiteral("compareThemes"));
    themes->setModel(others);
    themes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    themes->setUniformItemSizes(true);
    // With no other theme, index(0, 0) is invalid, so no row is current and chosenId() returns 0.
    themes->setCurrentIndex(others->index(0, 0));
    intro->setBuddy(themes);
    column->addWidget(themes);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *compare = buttons->addButton(QStringLiteral("Compare"), QDialogButtonBox::AcceptRole);
    compare->setObjectName(QStringLiteral("compareButton"));
    compare->setDefault(true);
    // Compare stays disabled while there is nothing to compare with.
    compare->setEnabled(others->rowCount() > 0);
    // Themes may come and go while the dialog is open.
    const auto updateCompare = [this, compare] {
        compare->setEnabled(others->rowCount() > 0);
        // If the current theme is removed, no row is current any more, so the first remaining row
        // is taken.
        if (!themes->currentIndex().isValid())
            themes->setCurrentIndex(others->index(0, 0));
    };
    connect(others, &QAbstractItemModel::rowsInserted, this, updateCompare);
    connect(others, &QAbstractItemModel::rowsRemoved, this, updateCompare);
    connect(others, &QAbstractItemModel::modelReset, this, updateCompare);
    QPushButton *file = buttons->addButton(QStringLiteral("Theme File\u2026"), QDialogButtonBox::ActionRole);
    file->setObjectName(QStringLiteral("compareFileButton"));
    file->setToolTip(QStringLiteral("Compare with a theme file (or another editor's theme) without importing it"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // ChooseFile is 2, which keeps it apart from Rejected (0) and Accepted (1) for whoever reads
    // the result.
    connect(file, &QPushButton::clicked, this, [this] { done(ChooseFile); });
    // Activating a row (a double click or Enter) makes it current first, so accept sees it through
    // chosenId().
    connect(themes, &QListView::activated, this, &QDialog::accept);
    column->addWidget(buttons);
}

quint64 CompareChooser::chosenId() const
{
    return themes->currentIndex().data(ThemeListModel::IdRole).toULongLong();
}

void CompareChooser::choose(quint64 id)
{
    // The id is found in the source model and mapped through the filter; the shown theme or an
    // unknown id maps to an invalid index, and the current choice then stays as it is.
    const QModelIndex at = others->mapFromSource(themeRows->indexOfId(id));
    if (at.isValid())
        themes->setCurrentIndex(at);
}
