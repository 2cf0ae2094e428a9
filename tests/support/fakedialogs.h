#pragma once

#include "ui/common/dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>
#include <functional>

// Answers dialogs from queues the test fills, and records what was asked.
// An empty queue answers "cancel". Handed to a window's constructor.
class FakeDialogs : public Dialogs
{
public:
    QStringList messages;
    QList<Confirmation> confirmations;
    QStringList proposedSaveNames;
    QStringList saveFilters;
    QStringList openFilters;
    QStringList colorPrompts;
    QList<Color> initialColors;
    int beeps = 0;
    QList<QUrl> openedUrls;
    bool browserOpens = true; // whether openUrl finds a browser

    QQueue<bool> confirmAnswers;
    QQueue<QStringList> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<std::optional<Color>> colorAnswers;
    QList<QStringList> choices; // the items offered by each chooseItem
    QQueue<int> choiceAnswers;
    QStringList numberPrompts;
    QQueue<std::optional<double>> numberAnswers;
    // Runs while the colour picker is open, before it answers: what the
    // user or the system does meanwhile.
    std::function<void()> whilePicking;
    // Runs while a confirmation or a file dialog is open, before it answers.
    std::function<void()> whileAsking;
    // Runs while a message box is open: its event loop lets the program's
    // timers and file-system notices run meanwhile.
    std::function<void()> whileTelling;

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
