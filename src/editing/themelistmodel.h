#pragma once

#include "model/readability.h"

#include <QAbstractListModel>
#include <QHash>

class ThemeLibrary;

// The library's themes as rows of a list, in the library's order, following
// its signals row by row: a change never rebuilds the list.
class ThemeListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum DataRole {
        IdRole = Qt::UserRole + 1, // quint64
        BuiltInRole,               // bool: the default theme
        HardToReadRole,            // bool: the readability verdict fails at the target
        OutsideRole,               // QString: the file outside the library it shows, if any
        FileRole,                  // QString: the library file it owns, if any
    };

    explicit ThemeListModel(ThemeLibrary &library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The target the hard-to-read mark judges by; every mark is redone.
    void setTarget(const ReadabilityTarget &target);

    QModelIndex indexOfId(quint64 id) const;
    quint64 idAt(const QModelIndex &index) const;

private:
    bool isHardToRead(int row) const;

    ThemeLibrary &library;
    ReadabilityTarget target;
    // Worked out only for rows that are drawn, then kept until the theme changes.
    mutable QHash<quint64, bool> hardToRead;
};
