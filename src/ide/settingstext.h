#pragma once

#include <QString>
#include <QVariant>

class QSettings;

// What the two kinds of IDE settings built on QSettings share.
namespace IdeSettingsText {
// A stored value as text; a value that is there is never a null text.
QString textOf(const QVariant &stored);
// Puts back in memory what a refused write changed there.
void takeBack(QSettings &settings, const QString &name, const QVariant &before);
} // namespace IdeSettingsText
