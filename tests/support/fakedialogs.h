#pragma once

#include "model/dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Answers dialogs from queues the test fills, and records what was asked.
// An empty queue answers "cancel".
class FakeDialogs : public Dialogs
{
public:
    FakeDialogs();
    ~FakeDialogs() override;

    QStringList messages;
    QList<Confirmation> confirmations;
    QStringList proposedSaveNames;
    QStringList openFilters;
    QStringList colorPrompts;
    int beeps = 0;
    QList<QUrl> openedUrls;

    QQueue<bool> confirmAnswers;
    QQueue<QString> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<std::optional<Color>> colorAnswers;

    void message(const QString &text) override;
    bool confirm(const Confirmation &question) override;
    QString openFile(const QString &nameFilter) override;
    QString saveFile(const QString &proposedName) override;
    std::optional<Color> pickColor(Color initial, const QString &prompt) override;
    void beep() override;
    bool openUrl(const QUrl &url) override;
};
