#pragma once

#include <QList>
#include <QString>

// What a library operation did: done, or the message to show the user.
struct Result
{
    QString message; // empty when done

    bool ok() const { return message.isEmpty(); }
    explicit operator bool() const { return ok(); }
    static Result done() { return {}; }
    static Result failed(const QString &text) { return {text}; }
};

// A file that could not be read, and why.
struct FileProblem
{
    QString file; // as given, or the library file's name
    QString message;
};

// One message for many problems: a single problem reads as it always did;
// several are listed with their files.
QString describeProblems(const QList<FileProblem> &problems);
