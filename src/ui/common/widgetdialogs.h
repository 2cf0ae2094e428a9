/*
 * Declares the production dialogs, which replace each pure virtual of the dialog interface with a
 * blocking Qt widget dialog. A default argument is not inherited through the virtual call, so it
 * is repeated in this declaration.
 */
#pragma once

#include "dialogs.h"

// The real dialogs, shown modally over the active window.
class WidgetDialogs : public Dialogs
{
public:
    void message(const QString &text) override;
    bool confirm(const Confirmation &question) override;
    QStringList openFiles(const QString &nameFilter) override;
    QString saveFile(const QString &proposedName, const QString &nameFilter = QString()) override;
    std::optional<Color> pickColor(Color initial, const QString &prompt) override;
    int chooseItem(const QString &title, const QString &prompt, const QStringList &items) override;
    std::optional<double> askNumber(const QString &title, const QString &prompt, double value, double minimum,
                                    double maximum, int decimals) override;
    void beep() override;
    bool openUrl(const QUrl &url) override;
};
