#pragma once

#include "model/color.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Everything that asks the user something or tells them something modally.
// The program hands the windows an implementation made of real dialogs; tests
// hand them one that answers from a script.
class Dialogs
{
public:
    struct Confirmation
    {
        QString actionCaption;
        QString cancelCaption;
        QString message;
        QString explanation;
    };

    virtual ~Dialogs() = default;

    virtual void message(const QString &text) = 0;
    // true when the action button was pressed
    virtual bool confirm(const Confirmation &question) = 0;
    // empty when cancelled
    virtual QStringList openFiles(const QString &nameFilter) = 0;
    // nameFilter: ";;"-separated, the first one chosen at first.
    virtual QString saveFile(const QString &proposedName, const QString &nameFilter = QString()) = 0;
    virtual std::optional<Color> pickColor(Color initial, const QString &prompt) = 0;
    // One of the items, by its place; -1 when cancelled.
    virtual int chooseItem(const QString &title, const QString &prompt, const QStringList &items) = 0;
    // A number from minimum to maximum, `value` offered; none when cancelled.
    virtual std::optional<double> askNumber(const QString &title, const QString &prompt, double value, double minimum,
                                            double maximum, int decimals) = 0;
    virtual void beep() = 0;
    virtual bool openUrl(const QUrl &url) = 0;
};
