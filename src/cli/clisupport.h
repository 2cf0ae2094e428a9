#pragma once

#include "library/files.h"
#include "model/readability.h"
#include "model/theme.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <set>

// What the commands of diravizi-cli share.
namespace Cli {

enum Exit { Success = 0, FileFailed = 1, UsageError = 2 };

inline constexpr QLatin1String program("diravizi-cli");

struct Streams
{
    QTextStream out;
    QTextStream err;
};

// A text as the tool prints it: file names whose bytes are not UTF-8 with
// those bytes as \xNN.
inline QString shown(const QString &text)
{
    return Files::displayPath(text);
}

// Adds --help to a command's parser and parses its arguments (the first is
// "diravizi-cli COMMAND"); false when the command is done: help was printed
// or the command line is wrong (said on err). *status gets the exit status.
bool parse(QCommandLineParser &parser, const QStringList &arguments, QLatin1String command, Streams &io, int *status);

// The files a command was given, or nothing (and the exit status) when the
// command line is wrong, asks for help, or names no file.
std::optional<QStringList> fileArguments(QCommandLineParser &parser, const QStringList &arguments,
                                         QLatin1String command, Streams &io, int *status);

// --json: every command that takes it prints one array of these.
QJsonObject themeJson(const QString &file, const Theme &theme);
QJsonObject failureJson(const QString &file, const QString &message);
// Preference name -> "RRGGBBAA", every role.
QJsonObject colorsJson(const Theme &theme);
// A report's contrast checks and look-alike pairs, as check --json gives them.
QJsonArray contrastJson(const ReadabilityReport &report);
QJsonArray lookAlikeJson(const ReadabilityReport &report);
// A measure as the reports give it.
double rounded(double value, int decimals);

// A file that failed: told on err, put into the JSON array when there is
// one, and the run fails.
void reportFailure(const QString &file, const QString &message, QJsonArray *json, Streams &io, int *status);

// Reads a theme file for a command that shows, checks or fixes it; one that
// cannot be read is reported. Another editor's theme is pointed to `convert`.
// *bytes, when given, gets the file as it was read.
std::optional<Theme> readForCommand(const QString &file, QJsonArray *json, Streams &io, int *status,
                                    QByteArray *bytes = nullptr);

// "Keywords, Strings", in role order as given.
QString roleLabels(const QList<Role> &roles);

// Where the files of a run that writes themes go (-o OUT, --force): into a
// folder (the current one unless -o names another) or, for a single input,
// into the file -o names. No output of a run replaces another of the same
// run nor one of its inputs: a name that is taken so gets the first free
// numbered name, as Import does. --force lets an output replace a file that
// was there before the run; without it, such an input fails.
class Outputs
{
public:
    struct Options
    {
        QCommandLineOption output;
        QCommandLineOption force;
    };
    static Options options();

    // Nothing (said on err; *status is a usage error) when -o names no folder
    // and there are several inputs.
    static std::optional<Outputs> make(const QCommandLineParser &parser, const Options &options,
                                       const QStringList &inputs, QLatin1String command, Streams &io, int *status);
    // For a run that reads no file and writes one: -o names its folder or
    // the file itself.
    static std::optional<Outputs> makeForOne(const QCommandLineParser &parser, const Options &options,
                                             QLatin1String command, Streams &io, int *status);

    // Where a theme named `name` is written (`extension` with its dot), or
    // an empty path and the reason in *problem.
    QString target(const QString &name, const QString &extension, QString *problem) const;
    // Once a target is written: later outputs of the run leave it alone.
    void written(const QString &path);

private:
    static std::optional<Outputs> build(const QCommandLineParser &parser, const Options &options,
                                        const QStringList &inputs, bool single, QLatin1String command, Streams &io,
                                        int *status);
    bool isTaken(const QString &path) const;

    QString out;
    bool intoFile = false;
    bool force = false;
    std::set<QString> inputs; // identities, as fileKey gives them
    std::set<QString> outputs;
};

} // namespace Cli
