#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Shell completion for diravizi-cli, made from the program's own tables
// (its commands, each command's options as its --help lists them, the
// formats) when the program is built, so that it never lists a command,
// option or format the program does not have.
namespace Cli::Completion {

struct Option
{
    QStringList names;   // "-o", "--output"
    QString value;       // the value's name ("OUT"), empty for an option without one
    QString description; // its first sentence
};

struct Command
{
    QString name;
    QString summary;
    QList<Option> options;
    // The extensions of the files it reads, without the dot; none when it reads no files.
    QStringList extensions;
};

// The options of a command's --help text (Qt's layout: "  -o, --output <OUT>  What it is.").
QList<Option> optionsFromHelp(const QString &help);

// The completion script for "bash", "zsh" or "fish"; empty for another shell.
// `formats` are what --to takes. Values of options named FORMAT complete to
// them, DIR to folders, OUT to files and folders; other values to nothing.
QString script(QStringView shell, const QList<Command> &commands, const QStringList &formats);

} // namespace Cli::Completion
