/*
 * Presents the library's themes as list rows, turning each library signal into the matching begin
 * and end row calls or a dataChanged, with a full model reset only when the library resets.
 * Besides the name, tooltip and flags, it serves id, built-in, outside and file roles straight
 * from the library. It also serves a hard-to-read verdict kept per id in a cache. A theme's cache
 * entry is dropped on each change or removal of that theme, and the whole cache on a reset or a
 * new target.
 */
#include "themelistmodel.h"

#include "library/themelibrary.h"
#include "model/readability.h"

#include <QDir>
#include <QFileInfo>

ThemeListModel::ThemeListModel(ThemeLibrary &library, QObject *parent)
    : QAbstractListModel(parent)
    , library(library)
{
    connect(&library, &ThemeLibrary::themesAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&library, &ThemeLibrary::themesInserted, this, [this] { endInsertRows(); });
    // The cache entry is dropped while the row still exists, since idAt needs the row before it is
    // removed.
    connect(&library, &ThemeLibrary::themeAboutToBeRemoved, this, [this](int row) {
        hardToRead.remove(this->library.idAt(row));
        beginRemoveRows(QModelIndex(), row, row);
    });
    connect(&library, &ThemeLibrary::themeRemoved, this, [this] { endRemoveRows(); });
    connect(&library, &ThemeLibrary::themeChanged, this, [this](int row) {
        hardToRead.remove(this->library.idAt(row));
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    });
    connect(&library, &ThemeLibrary::themesAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&library, &ThemeLibrary::themesReset, this, [this] {
        hardToRead.clear();
        endResetModel();
    });
}

int ThemeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : library.count();
}

bool ThemeListModel::isHardToRead(int row) const
{
    const quint64 id = library.idAt(row);
    auto found = hardToRead.constFind(id);
    if (found == hardToRead.constEnd())
        found = hardToRead.insert(id, !library.isBuiltIn(row) && !checkReadability(library.at(row), target).passes());
    return *found;
}

void ThemeListModel::setTarget(const ReadabilityTarget &newTarget)
{
    if (newTarget == target)
        return;
    target = newTarget;
    hardToRead.clear();
    // Only HardToReadRole is announced, and nothing on an empty list, where index(rowCount() - 1)
    // would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {HardToReadRole});
}

QVariant ThemeListModel::data(const QModelIndex &index, int role) const
{
    // A row the library no longer has gives an empty value.
    if (!index.isValid() || !library.isValidIndex(index.row()))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return library.at(row).name;
    case Qt::ToolTipRole: {
        if (library.isBuiltIn(row))
            return QStringLiteral("The Xojo IDE's own theme; it can be copied and exported, not changed.");
        const QString outside = library.outsideFile(row);
        if (!outside.isEmpty())
            return QStringLiteral("Opened from %1; it is copied into the library when you change it.")
                .arg(QDir::toNativeSeparators(QFileInfo(outside).path()));
        return QDir::toNativeSeparators(library.filePath(row));
    }
    case IdRole:
        return library.idAt(row);
    case BuiltInRole:
        return library.isBuiltIn(row);
    case HardToReadRole:
        return isHardToRead(row);
    case OutsideRole:
        return library.outsideFile(row);
    case FileRole:
        return library.filePath(row);
    default:
        return {};
    }
}

Qt::ItemFlags ThemeListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    // Built-in themes cannot be edited in place, so their names are not editable in the list.
    if (index.isValid() && !library.isBuiltIn(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

QModelIndex ThemeListModel::indexOfId(quint64 id) const
{
    const int row = library.indexOfId(id);
    return row < 0 ? QModelIndex() : index(row);
}

quint64 ThemeListModel::idAt(const QModelIndex &index) const
{
    // An invalid index gives 0, the id that ShownTheme treats as no theme.
    return index.isValid() ? library.idAt(index.row()) : 0;
}
