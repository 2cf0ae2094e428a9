#include "fakedialogs.h"

FakeDialogs::FakeDialogs()
{
    Dialogs::install(this);
}

FakeDialogs::~FakeDialogs()
{
    Dialogs::install(nullptr);
}

void FakeDialogs::message(const QString &text)
{
    messages.append(text);
}

bool FakeDialogs::confirm(const Confirmation &question)
{
    confirmations.append(question);
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QString FakeDialogs::openFile(const QString &nameFilter)
{
    openFilters.append(nameFilter);
    return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
}

QString FakeDialogs::saveFile(const QString &proposedName)
{
    proposedSaveNames.append(proposedName);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
}

std::optional<Color> FakeDialogs::pickColor(Color, const QString &prompt)
{
    colorPrompts.append(prompt);
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

void FakeDialogs::beep()
{
    ++beeps;
}

bool FakeDialogs::openUrl(const QUrl &url)
{
    openedUrls.append(url);
    return true;
}
