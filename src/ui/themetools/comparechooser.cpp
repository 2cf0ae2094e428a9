#include "comparechooser.h"

#include "library/themelibrary.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int idRole = Qt::UserRole;
}

CompareChooser::CompareChooser(const ThemeLibrary &library, quint64 shownId, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("compareChooser"));
    setWindowTitle(QStringLiteral("Compare With"));
    auto *column = new QVBoxLayout(this);
    const int shown = library.indexOfId(shownId);
    auto *intro = new QLabel(shown >= 0 ? QStringLiteral("Compare %1 with:").arg(library.at(shown).name)
                                        : QStringLiteral("Compare with:"),
                             this);
    column->addWidget(intro);
    themes = new QListWidget(this);
    themes->setObjectName(QStringLiteral("compareThemes"));
    for (int i = 0; i < library.count(); ++i) {
        if (i == shown)
            continue;
        auto *item = new QListWidgetItem(library.at(i).name, themes);
        item->setData(idRole, library.idAt(i));
    }
    themes->setCurrentRow(0);
    intro->setBuddy(themes);
    column->addWidget(themes);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *compare = buttons->addButton(QStringLiteral("Compare"), QDialogButtonBox::AcceptRole);
    compare->setObjectName(QStringLiteral("compareButton"));
    compare->setDefault(true);
    compare->setEnabled(themes->count() > 0);
    QPushButton *file = buttons->addButton(QStringLiteral("Theme File\u2026"), QDialogButtonBox::ActionRole);
    file->setObjectName(QStringLiteral("compareFileButton"));
    file->setToolTip(QStringLiteral("Compare with a theme file (or another editor's theme) without importing it"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(file, &QPushButton::clicked, this, [this] { done(ChooseFile); });
    connect(themes, &QListWidget::itemActivated, this, &QDialog::accept);
    column->addWidget(buttons);
}

quint64 CompareChooser::chosenId() const
{
    const QListWidgetItem *item = themes->currentItem();
    return item ? item->data(idRole).toULongLong() : 0;
}

void CompareChooser::choose(quint64 id)
{
    for (int row = 0; row < themes->count(); ++row) {
        if (themes->item(row)->data(idRole).toULongLong() == id)
            themes->setCurrentRow(row);
    }
}
