#pragma once

#include "color.h"

#include <QString>
#include <QUrl>
#include <optional>

// Everything that asks the user something or tells them something modally.
// The program installs an implementation made of real dialogs; tests install
// one that answers from a script. The core never opens a window itself.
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

    virtual void message(const QString &text);
    // true when the action button was pressed
    virtual bool confirm(const Confirmation &question);
    // empty when cancelled
    virtual QString openFile(const QString &nameFilter);
    virtual QString saveFile(const QString &proposedName);
    virtual std::optional<Color> pickColor(Color initial, const QString &prompt);
    virtual void beep();
    virtual bool openUrl(const QUrl &url);

    static Dialogs &instance();
    // Not owned; pass nullptr to go back to the silent default.
    static void install(Dialogs *dialogs);
};
