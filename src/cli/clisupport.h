#pragma once

#include "library/atomicfile.h"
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
#include <functional>
#include <map>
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
// A report's contrast checks, highlight checks and look-alike pairs, as
// check --json gives them: each figure in the target's model.
QJsonArray contrastJson(const ReadabilityReport &report);
QJsonArray highlightJson(const ReadabilityReport &report);
QJsonArray lookAlikeJson(const ReadabilityReport &report);

// --target aa|aaa|RATIO|apca60|apca75, for the commands that judge or make
// themes readable.
QCommandLineOption targetOption();
// The target the command line asks for (WCAG AA when none), or nothing (said
// on err; *status is a usage error) when it names none.
std::optional<ReadabilityTarget> targetFrom(const QCommandLineParser &parser, const QCommandLineOption &option,
                                            QLatin1String command, Streams &io, int *status);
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
// The same, the reason it cannot be read put into *message rather than told.
std::optional<Theme> readTheme(const QString &file, QString *message, QByteArray *bytes = nullptr);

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
    QString target(const QString &name, const QString &extension, QString *problem);
    // Where the output of a theme named `name` goes unless the run has taken
    // that name (target() starts from it): beside it, that output may be
    // written ahead (AtomicFile::prepare) before target() names it. Reads only
    // what make() fixed, so any thread may ask.
    QString likelyTarget(const QString &name, const QString &extension) const;
    // Once a target is to be written: later outputs of the run leave it
    // alone, whether it is in place yet or not.
    void written(const QString &path);
    // Puts what the run has queued in place (see RunWriter): where a name
    // differs from a queued one only in case, only the file system can tell
    // whether it is the same file.
    std::function<void()> settle;

private:
    static std::optional<Outputs> build(const QCommandLineParser &parser, const Options &options,
                                        const QStringList &inputs, bool single, QLatin1String command, Streams &io,
                                        int *status);
    bool isQueued(const QString &path);

    QString out;
    bool intoFile = false;
    bool force = false;
    std::set<QString> inputs;                    // identities, as fileKey gives them
    std::set<QString> queued;                    // absolute paths of the outputs
    std::map<QString, QStringList> queuedFolded; // the same by their case-folded form
    std::map<QString, qint64> lastNumber;        // by unnumbered path: the number last given
};

// What a run that writes files says about each input, in the order of the
// inputs, and its writes, which reach the disk together, a batch at a time
// (AtomicFile::Batch): what is said about an input waits until its file is in
// place, or says why it could not be put there.
class RunWriter
{
public:
    // `outputs`, when given, learns of each target as it is queued and placed.
    RunWriter(Streams &io, QJsonArray *json, int *status, Outputs *outputs = nullptr);
    ~RunWriter();
    RunWriter(const RunWriter &) = delete;
    RunWriter &operator=(const RunWriter &) = delete;

    // An input that failed before anything was to be written for it.
    void failed(const QString &file, const QString &message);
    // Writes `bytes` to `target` for the input `file`, replacing a file that
    // is there only when `replace`; `done` says so once it is in place.
    void write(const QString &file, const QString &target, const QByteArray &bytes, bool replace,
               std::function<void()> done);
    // The same with the bytes written ahead.
    void write(const QString &file, const QString &target, AtomicFile::Prepared &&prepared, bool replace,
               std::function<void()> done);
    // What to say about an input that needs nothing written.
    void say(std::function<void()> done);
    // Puts everything queued in place and says what there is to say.
    void flush();

private:
    // What is said of an entry the batch took (entry >= 0) or refused.
    void added(int entry, const QString &file, const QString &target, const QString &error, const QString &written,
               std::function<void()> done);

    struct Item
    {
        QString file;
        QString message;            // a failure, when not empty
        QString target;             // the file being written, if any
        int entry = -1;             // in the batch
        std::function<void()> done; // for a success
    };
    Streams &io;
    QJsonArray *json;
    int *status;
    Outputs *outputs;
    AtomicFile::Batch batch;
    QList<Item> items;
};

} // namespace Cli
