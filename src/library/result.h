#pragma once

#include <QList>
#include <QString>

// What a library operation did: done (perhaps with something worth telling),
// or the message to show the user.
struct Result
{
    // Why an operation failed, where a caller may offer something instead.
    enum class Reason { None, Failed, ReadOnlyFile, ThemeGone };

    QString message; // empty when done
    QString note;    // when done: what the user may want to know ("Midnight is taken; saved as Midnight1")
    Reason reason = Reason::None;
    quint64 theme = 0; // for a read-only file: the theme it is the file of

    bool ok() const { return message.isEmpty(); }
    explicit operator bool() const { return ok(); }
    static Result done(const QString &note = QString()) { return {QString(), note, Reason::None}; }
    static Result failed(const QString &text, Reason why = Reason::Failed) { return {text, QString(), why}; }
};

// A file that could not be read, and why.
struct FileProblem
{
    QString file; // as given, or the library file's name
    QString message;
};

// One message for many problems: a single problem reads as it always did;
// several are listed with their files, the first few only when there are many.
QString describeProblems(const QList<FileProblem> &problems);
