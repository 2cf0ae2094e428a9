/*
 * Stands in for the application's dialogs in tests. Each call records its arguments in a list for
 * later checks and returns the next queued answer, or a default such as false, empty or nullopt
 * when the queue is empty. Optional callbacks run while a dialog is open, so a test can act in the
 * middle of one.
 */
#include "fakedialogs.h"

#include <algorithm>

#include <utility>

void FakeDialogs::message(const QString &text)
{
    messages.append(text);
    if (whileTelling)
        std::exchange(whileTelling, nullptr)();
}

bool FakeDialogs::confirm(const Confirmation &question)
{
    confirmations.append(question);
    if (whileAsking)
        std::exchange(whileAsking, nullptr)();
    // With no queued answer, the confirmation is refused.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QStringList FakeDialogs::openFiles(const QString &nameFilter)
{
    openFilters.append(nameFilter);
    if (whileAsking)
        std::exchange(whileAsking, nullptr)();
    // With no queued answer, an empty list is returned.
    return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
}

QString FakeDialogs::saveFile(const QString &proposedName, const QString &nameFilter)
{
    proposedSaveNames.append(proposedName);
    saveFilters.append(nameFilter);
    if (whileAsking)
        std::exchange(whileAsking, nullptr)();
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

// No callback runs here; -1 is returned when no answer is queued.
int FakeDialogs::chooseItem(const QString &, const QString &, const QStringList &items)
{
    choices.append(items);
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.dequeue();
}

std::optional<double> FakeDialogs::askNumber(const QString &, const QString &prompt, double, double minimum,
                                             double maximum, int)
{
    numberPrompts.append(prompt);
    if (numberAnswers.isEmpty())
        return std::nullopt;
    const std::optional<double> answer = numberAnswers.dequeue();
    // The real dialog takes nothing outside its range.
    return answer ? std::optional<double>(std::clamp(*answer, minimum, maximum)) : std::nullopt;
}

void FakeDialogs::beep()
{
    ++beeps;
}

bool FakeDialogs::openUrl(const QUrl &url)
{
    openedUrls.append(url);
    // Returns the browserOpens flag set by the test, whatever the URL.
    return browserOpens;
}
