#include "dialogs.h"

#include <QDebug>

// Without a user interface nothing can be asked: every question is answered
// "cancel", and messages go to the log so they are not lost.
void Dialogs::message(const QString &text)
{
    qWarning().noquote() << text;
}

bool Dialogs::confirm(const Confirmation &)
{
    return false;
}

QString Dialogs::openFile(const QString &)
{
    return {};
}

QString Dialogs::saveFile(const QString &)
{
    return {};
}

std::optional<Color> Dialogs::pickColor(Color, const QString &)
{
    return std::nullopt;
}

void Dialogs::beep() {}

bool Dialogs::openUrl(const QUrl &)
{
    return false;
}

namespace {
Dialogs silent;
Dialogs *current = &silent;
} // namespace

Dialogs &Dialogs::instance()
{
    return *current;
}

void Dialogs::install(Dialogs *dialogs)
{
    current = dialogs ? dialogs : &silent;
}
