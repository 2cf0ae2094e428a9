#include "fakedialogs.h"

#include <utility>

void FakeDialogs::message(const QString &text)
{
    messages.append(text);
}

bool FakeDialogs::confirm(const Confirmation &question)
{
    confirmations.append(question);
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QStringList FakeDialogs::openFiles(const QString &nameFilter)
{
    openFilters.append(nameFilter);
    return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
}

QString FakeDialogs::saveFile(const QString &proposedName)
{
    proposedSaveNames.append(proposedName);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
}

std::optional<Color> FakeDialogs::pickColor(Color initial, const QString &prompt)
{
    colorPrompts.append(prompt);
    initialColors.append(initial);
    if (whilePicking)
        std::exchange(whilePicking, nullptr)();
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
