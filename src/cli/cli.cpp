#include "cli.h"
#include "library/themefiles.h"

#include "format/hexcolor.h"
#include "library/atomicfile.h"
#include "library/files.h"
#include "format/themeformat.h"
#include "library/startup.h"
#include "library/themelibrary.h"
#include "model/readability.h"
#include "model/version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cmath>
#include <optional>

namespace {

enum Exit { Success = 0, FileFailed = 1, UsageError = 2 };

const QString program = QStringLiteral("diravizi-cli");

struct Streams
{
    QTextStream out;
    QTextStream err;
};

const char *const overview =
    "Usage: diravizi-cli COMMAND [options] FILE...\n"
    "\n"
    "Reads and checks Xojo IDE colour themes (.xojo_theme) with the same code as\n"
    "the Diravizi editor.\n"
    "\n"
    "Commands:\n"
    "  show [--json] FILE...         the colours, font and size of each theme file\n"
    "  check [--json] [--strict] FILE...\n"
    "                                contrast and look-alike checks of each theme file\n"
    "  list [--library DIR]          the themes of a theme library, one a line\n"
    "  convert [-o OUT] [--force] [--json] FILE...\n"
    "                                other editors' themes (VS Code, TextMate, base16,\n"
    "                                KDE) to .xojo_theme files\n"
    "  import [--library DIR] FILE...\n"
    "                                adds theme files (or other editors' themes) to a\n"
    "                                theme library, as the editor's Import does\n"
    "\n"
    "Options:\n"
    "  -h, --help                    this help; COMMAND --help for a command's own\n"
    "  -v, --version                 the version\n"
    "\n"
    "Exit status: 0 when all went well, 1 when any file failed, 2 for a usage error.\n";

// A parser for one command, with --help; false (and a message) for a bad
// command line.
bool parse(QCommandLineParser &parser, const QStringList &arguments, Streams &io, int *status)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        io.err << program << ": " << parser.errorText() << "\n";
        *status = UsageError;
        return false;
    }
    if (parser.isSet(help)) {
        io.out << parser.helpText();
        *status = Success;
        return false;
    }
    return true;
}

QJsonObject themeJson(const QString &file, const Theme &theme)
{
    QJsonObject colors;
    for (const RoleInfo &role : roleTable)
        colors.insert(role.prefName, HexColor::toText(theme.color(role.role)));
    return QJsonObject{{QStringLiteral("file"), file},          {QStringLiteral("ok"), true},
                       {QStringLiteral("name"), theme.name},    {QStringLiteral("colors"), colors},
                       {QStringLiteral("font"), theme.font},    {QStringLiteral("size"), theme.size}};
}

QJsonObject failureJson(const QString &file, const QString &message)
{
    return QJsonObject{{QStringLiteral("file"), file}, {QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

// Each file's text is put together and handed to the stream in one piece:
// over thousands of files, a stream write per piece costs more than reading
// the theme.

// "  <label>" padded to one width, for each value row of show: the colours
// in role order, then Font and Size.
const std::array<QString, roleCount + 2> &valueLabels()
{
    static const auto labels = [] {
        int width = 0;
        for (const RoleInfo &role : roleTable)
            width = std::max(width, int(QString(role.label).size()));
        std::array<QString, roleCount + 2> l;
        for (const RoleInfo &role : roleTable)
            l[size_t(role.role)] = QStringLiteral("  ") + QString(role.label).leftJustified(width + 2);
        l[roleCount] = QStringLiteral("  ") + QStringLiteral("Font").leftJustified(width + 2);
        l[roleCount + 1] = QStringLiteral("  ") + QStringLiteral("Size").leftJustified(width + 2);
        return l;
    }();
    return labels;
}

void printTheme(QTextStream &out, const QString &file, const Theme &theme)
{
    const auto &labels = valueLabels();
    QString text;
    text.reserve(file.size() + theme.name.size() + theme.font.size() + 600);
    text += file;
    text += QLatin1String(": ");
    text += theme.name;
    text += QLatin1Char('\n');
    for (const RoleInfo &role : roleTable) {
        text += labels[size_t(role.role)];
        text += UserColor::toText(theme.color(role.role));
        text += QLatin1Char('\n');
    }
    text += labels[roleCount];
    text += theme.font;
    text += QLatin1Char('\n');
    text += labels[roleCount + 1];
    text += QString::number(theme.size);
    text += QLatin1Char('\n');
    out << text;
}

// The files a command was given, or nothing (and the exit status) when the
// command line is wrong, asks for help, or names no file.
std::optional<QStringList> fileArguments(QCommandLineParser &parser, const QStringList &arguments,
                                         const char *command, Streams &io, int *status)
{
    if (!parse(parser, arguments, io, status))
        return std::nullopt;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        io.err << program << " " << command << ": no theme file given\n";
        *status = UsageError;
        return std::nullopt;
    }
    return files;
}

// Reads a theme file for a command; one that cannot be read is told, goes
// into the JSON array and fails the run.
std::optional<Theme> readForCommand(const QString &file, bool json, QJsonArray &results, Streams &io, int *status)
{
    ThemeFiles::Read read = ThemeFiles::read(file);
    if (read.theme)
        return std::move(read.theme);
    *status = FileFailed;
    if (json)
        results.append(failureJson(file, read.message));
    io.err << file << ": " << read.message << "\n";
    return std::nullopt;
}

int show(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the colours, font and size of theme files."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const auto files = fileArguments(parser, arguments, "show", io, &status);
    if (!files)
        return status;
    QJsonArray results;
    for (const QString &file : *files) {
        const auto theme = readForCommand(file, parser.isSet(json), results, io, &status);
        if (!theme)
            continue;
        if (parser.isSet(json))
            results.append(themeJson(file, *theme));
        else
            printTheme(io.out, file, *theme);
    }
    if (parser.isSet(json))
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QJsonObject checkJson(const QString &file, const Theme &theme, const ReadabilityReport &report, bool passes)
{
    QJsonArray contrast;
    for (const ContrastCheck &c : report.contrast)
        contrast.append(QJsonObject{{QStringLiteral("role"), QString(roleInfo(c.role).prefName)},
                                    {QStringLiteral("against"), QString(roleInfo(c.against).prefName)},
                                    {QStringLiteral("ratio"), rounded(c.ratio, 2)},
                                    {QStringLiteral("needed"), c.needed},
                                    {QStringLiteral("passes"), c.passes}});
    QJsonArray lookAlikes;
    for (const LookAlike &l : report.lookAlikes)
        lookAlikes.append(QJsonObject{
            {QStringLiteral("roles"),
             QJsonArray{QString(roleInfo(l.first).prefName), QString(roleInfo(l.second).prefName)}},
            {QStringLiteral("vision"), QString(ColourScience::visionKey(l.vision))},
            {QStringLiteral("distance"), rounded(l.distance, 3)}});
    return QJsonObject{{QStringLiteral("file"), file},       {QStringLiteral("ok"), true},
                       {QStringLiteral("name"), theme.name}, {QStringLiteral("contrast"), contrast},
                       {QStringLiteral("lookalike"), lookAlikes}, {QStringLiteral("passes"), passes}};
}

// How QTextStream writes a needed contrast. There are only a few, and
// turning a double into text costs more than checking the theme.
const QString &neededText(double needed)
{
    static QList<std::pair<double, QString>> known;
    for (const auto &[value, text] : std::as_const(known)) {
        if (value == needed)
            return text;
    }
    known.append({needed, QString::number(needed, 'g', 6)});
    return known.last().second;
}

// Appends `piece`, then spaces up to `width`.
void appendPadded(QString &text, QLatin1String piece, qsizetype width)
{
    text += piece;
    if (piece.size() < width)
        text.resize(text.size() + width - piece.size(), u' ');
}

void printCheck(QTextStream &out, const QString &file, const Theme &theme, const ReadabilityReport &report,
                bool passes)
{
    QString text;
    text.reserve(file.size() + theme.name.size() + 80 * (report.contrast.size() + report.lookAlikes.size() + 1));
    text += file;
    text += QLatin1String(": ");
    text += theme.name;
    text += QLatin1String(passes ? " passes\n" : " fails\n");
    qsizetype width = 0;
    for (const ContrastCheck &c : report.contrast)
        width = std::max(width, roleInfo(c.role).label.size());
    for (const ContrastCheck &c : report.contrast) {
        text += QLatin1String(c.passes ? "  ok    " : "  FAIL  ");
        appendPadded(text, roleInfo(c.role).label, width + 1);
        const QString ratio = QString::number(c.ratio, 'f', 2);
        if (ratio.size() < 5)
            text.resize(text.size() + 5 - ratio.size(), u' ');
        text += ratio;
        text += QLatin1String(":1 on ");
        text += roleInfo(c.against).label;
        text += QLatin1String(" (needs ");
        text += neededText(c.needed);
        text += QLatin1String(":1");
        if (c.passes) {
            text += QLatin1String(", ");
            text += contrastLevelKey(contrastLevel(c));
        }
        text += QLatin1String(")\n");
    }
    for (const LookAlike &l : report.lookAlikes) {
        text += QLatin1String("  alike ");
        text += lookAlikeText(l);
        text += QLatin1String(" (distance ");
        text += QString::number(l.distance, 'f', 3);
        text += QLatin1String(")\n");
    }
    out << text;
}

int check(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks each theme's contrast (WCAG 2) and look-alike colours (OKLab, also with simulated "
                       "protanopia, deuteranopia and tritanopia). Fails when a contrast check fails; look-alike "
                       "colours fail only with --strict."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Look-alike colours fail too."));
    parser.addOptions({json, strict});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const auto files = fileArguments(parser, arguments, "check", io, &status);
    if (!files)
        return status;
    QJsonArray results;
    for (const QString &file : *files) {
        const auto theme = readForCommand(file, parser.isSet(json), results, io, &status);
        if (!theme)
            continue;
        const ReadabilityReport report = checkReadability(*theme);
        const bool passes = report.passes() && (!parser.isSet(strict) || report.lookAlikes.isEmpty());
        if (!passes)
            status = FileFailed;
        if (parser.isSet(json))
            results.append(checkJson(file, *theme, report, passes));
        else
            printCheck(io.out, file, *theme, report, passes);
    }
    if (parser.isSet(json))
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

QString roleLabels(const QList<Role> &roles)
{
    QStringList labels;
    for (const Role role : roles)
        labels << roleInfo(role).label;
    return labels.join(QStringLiteral(", "));
}

int convert(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts other editors' colour themes (VS Code .json, TextMate .tmTheme, base16 .yaml/.yml, "
                       "KDE .theme) into .xojo_theme files. Nothing is replaced without --force."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The folder to write into (default: the current folder), or the "
                                                   "file to write when there is one input."),
                                    QStringLiteral("OUT"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace files that exist."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    parser.addOptions({output, force, json});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files of other editors."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const auto given = fileArguments(parser, arguments, "convert", io, &status);
    if (!given)
        return status;
    const QStringList &files = *given;
    const QString out = parser.isSet(output) ? parser.value(output) : QDir::currentPath();
    const bool intoFile = files.size() == 1 && parser.isSet(output) && !QFileInfo(out).isDir();
    if (!intoFile && !QFileInfo(out).isDir()) {
        io.err << program << " convert: " << out << ": there is no such folder\n";
        return UsageError;
    }
    QJsonArray results;
    for (const QString &file : files) {
        const auto fail = [&](const QString &message) {
            status = FileFailed;
            if (parser.isSet(json))
                results.append(failureJson(file, message));
            io.err << file << ": " << message << "\n";
        };
        const ThemeFiles::Read read = ThemeFiles::readAny(file);
        if (!read.theme) {
            fail(read.message);
            continue;
        }
        const QString target = intoFile ? out : QDir(out).filePath(read.theme->name + ThemeFormat::extension);
        if (Files::entryExists(target) && !parser.isSet(force)) {
            fail(QStringLiteral("%1 exists; nothing was written (--force replaces it)").arg(target));
            continue;
        }
        QString error;
        if (!AtomicFile::write(target, read.bytes, &error)) {
            fail(QStringLiteral("%1 cannot be written: %2").arg(target, error));
            continue;
        }
        if (parser.isSet(json)) {
            QJsonObject o = themeJson(file, *read.theme);
            o.remove(QStringLiteral("font"));
            o.remove(QStringLiteral("size"));
            o.insert(QStringLiteral("output"), target);
            o.insert(QStringLiteral("format"), read.format);
            QJsonArray guessed;
            for (const Role role : read.guessed)
                guessed.append(QString(roleInfo(role).prefName));
            o.insert(QStringLiteral("guessed"), guessed);
            results.append(o);
        } else {
            io.out << file << " -> " << target << "\n";
            if (!read.guessed.isEmpty())
                io.out << "  guessed: " << roleLabels(read.guessed) << "\n";
        }
    }
    if (parser.isSet(json))
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

int import(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Adds theme files, or other editors' themes converted, to a theme library, as the editor's "
                       "Import does: a name that is taken gets a number; nothing is replaced. A running editor "
                       "shows them."));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("The library folder (default: the editor's own)."),
                                     QStringLiteral("DIR"));
    parser.addOption(library);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files."), QStringLiteral("FILE..."));
    int status = Success;
    const auto given = fileArguments(parser, arguments, "import", io, &status);
    if (!given)
        return status;
    const QStringList &files = *given;
    const QString folder = parser.isSet(library) ? parser.value(library) : StartUp::libraryFolderIn(QString());
    if (!QFileInfo(folder).isDir()) {
        io.err << folder << ": there is no theme library folder here\n";
        return FileFailed;
    }
    ThemeLibrary themes(QDir(folder).absolutePath());
    for (const QString &file : files) {
        int added = -1;
        QList<Role> guessed;
        const Result r = themes.importFile(file, &added, &guessed);
        if (!r) {
            status = FileFailed;
            io.err << file << ": " << r.message << "\n";
            continue;
        }
        io.out << file << " -> " << themes.at(added).name << "\t" << QDir::toNativeSeparators(themes.filePath(added))
               << "\n";
        if (!guessed.isEmpty())
            io.out << "  guessed: " << roleLabels(guessed) << "\n";
    }
    return status;
}

int list(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the themes of a theme library in the editor's order: "
                                                    "name, a tab, the file. Writes nothing."));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("The library folder (default: the editor's own)."),
                                     QStringLiteral("DIR"));
    parser.addOption(library);
    int status = Success;
    if (!parse(parser, arguments, io, &status))
        return status;
    if (!parser.positionalArguments().isEmpty()) {
        io.err << program << " list: unexpected argument \"" << parser.positionalArguments().first() << "\"\n";
        return UsageError;
    }
    const QString folder = parser.isSet(library) ? parser.value(library) : StartUp::libraryFolderIn(QString());
    if (!QFileInfo(folder).isDir()) {
        io.err << folder << ": there is no theme library folder here\n";
        return FileFailed;
    }
    ThemeLibrary themes(QDir(folder).absolutePath());
    const QList<FileProblem> problems = themes.loadFolder(ThemeLibrary::Scan::ReadOnly);
    for (int i = 1; i < themes.count(); ++i)
        io.out << themes.at(i).name << "\t" << QDir::toNativeSeparators(themes.filePath(i)) << "\n";
    for (const FileProblem &p : problems)
        io.err << QDir(folder).filePath(p.file) << ": " << p.message << "\n";
    return problems.isEmpty() ? Success : FileFailed;
}

} // namespace

int runCli(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    Streams io{QTextStream(&out), QTextStream(&err)};
    const QString command = arguments.value(1);
    if (command.isEmpty()) {
        io.err << overview;
        return UsageError;
    }
    if (command == QLatin1String("-h") || command == QLatin1String("--help") || command == QLatin1String("help")) {
        io.out << overview;
        return Success;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        io.out << program << " " << Version::text << "\n";
        return Success;
    }
    // The command's own parser sees the program and the command's options.
    QStringList rest = arguments.mid(2);
    rest.prepend(program + QLatin1Char(' ') + command);
    if (command == QLatin1String("show"))
        return show(rest, io);
    if (command == QLatin1String("list"))
        return list(rest, io);
    if (command == QLatin1String("check"))
        return check(rest, io);
    if (command == QLatin1String("convert"))
        return convert(rest, io);
    if (command == QLatin1String("import"))
        return import(rest, io);
    io.err << program << ": unknown command \"" << command << "\"\n\n" << overview;
    return UsageError;
}
