/*
 * Runs a command line: it prints the general help, the version or a shell completion script, or it
 * passes the arguments to one command from a fixed table. Each table row pairs a command name with
 * its synopsis, a summary template and the function that runs it. runCli finds the row by the
 * first argument and gives that function the remaining arguments, behind a "program command"
 * label. The summary templates get their format names from the theme format table, so help and
 * completion list the formats as that table has them. The completion script is built by running
 * each command with --help into a buffer and reading its options back out of that text.
 */
#include "cli.h"

#include "commands.h"
#include "completion.h"

#include "format/themeformats.h"
#include "model/version.h"

#include <QBuffer>
#include <QIODevice>

namespace {

using namespace Cli;

// The commands: the overview lists them in this order, and a command is
// found here by its name.
struct Command
{
    QLatin1String name;
    QLatin1String synopsis; // its options and files, as the overview shows them
    QLatin1String summary;  // "{read}" and "{written}" stand for the formats, from their table
    // Each command parses its own arguments, the first being the "program command" label, and
    // returns the exit status. It writes only through the given streams, which is how
    // completionScript captures its help.
    int (*run)(const QStringList &arguments, Streams &io);
};

// The order of the rows is the order of the overview and of the completion list. runCli takes the
// first row whose name matches.
constexpr Command commands[] = {
    {QLatin1String("show"), QLatin1String("[--json] FILE..."),
     QLatin1String("the colours, font and size of each theme file"), show},
    {QLatin1String("check"), QLatin1String("[--target T] [--json] [--strict] FILE..."),
     QLatin1String("the readability verdict on each theme file: contrast, highlights, look-alikes"), check},
    {QLatin1String("list"), QLatin1String("[--library DIR]"),
     QLatin1String("the themes of a theme library, one a line"), list},
    {QLatin1String("convert"), QLatin1String("[-o OUT] [--force] [--json] FILE..."),
     QLatin1String("other editors' themes ({read}) to .xojo_theme files"), convert},
    {QLatin1String("export"), QLatin1String("--to FORMAT [-o OUT] [--force] [--json] FILE..."),
     QLatin1String("theme files as another editor's themes: {written}"), exportThemes},
    {QLatin1String("import"), QLatin1String("[--library DIR] FILE..."),
     QLatin1String("adds theme files (or other editors' themes) to a theme library, as the editor's Import does"),
     import},
    {QLatin1String("fix"), QLatin1String("(-o OUT | --in-place) [--target T] [--force] [--json] FILE..."),
     QLatin1String("makes each theme readable as the editor's Make Readable does; fails when a check still fails"),
     fix},
    {QLatin1String("variant"), QLatin1String("(--light | --dark) [--target T] [-o OUT] [--force] [--json] FILE..."),
     QLatin1String("a light or dark version of each theme, as Make Light Version and Make Dark Version make it"),
     variant},
    {QLatin1String("generate"),
     QLatin1String("--background HEX --accent HEX... -o OUT [--name NAME] [--target T]"),
     QLatin1String("a theme from a background and one to three accents, as New from Colours makes it"), generate},
    {QLatin1String("diff"), QLatin1String("[--json] A B"),
     QLatin1String("the colours, font and size in which two themes differ (exit 1 when they do)"), diff},
};

// A command's summary with the formats filled in: the other editors' as
// their menus name them ("VS Code, TextMate, …"), and what export --to
// takes ("vscode, textmate or xcode").
QString summary(const Command &c)
{
    QStringList read, written;
    for (const ThemeFormatInfo &f : themeFormats()) {
        if (f.read)
            read.append(f.exportMenuName.isEmpty() ? QString(f.label) : QString(f.exportMenuName));
        // The tool's own format is not listed as an export target.
        if (f.write && f.id != FormatId::Xojo)
            written.append(f.key);
    }
    // The last key is split off so that the list reads "a, b or c". For example, keys vscode,
    // textmate and xcode leave "vscode, textmate" in written and "xcode" in last.
    const QString last = written.takeLast();
    QString text = c.summary;
    text.replace(QLatin1String("{read}"), read.join(QStringLiteral(", ")));
    text.replace(QLatin1String("{written}"), written.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last);
    return text;
}

// Which files a command reads, by the formats they are in; for shell completion.
QStringList extensionsRead(QLatin1String command)
{
    // There are three groups: commands that read only the own format, convert, which reads only
    // the others, and commands that read every format. A command in none of them, such as list or
    // generate, gets no extensions.
    const bool xojo = QStringList{"show", "check", "fix"}.contains(command);
    const bool others = command == QLatin1String("convert");
    const bool all = QStringList{"export", "import", "variant", "diff"}.contains(command);
    QStringList extensions;
    for (const ThemeFormatInfo &f : themeFormats()) {
        const bool own = f.id == FormatId::Xojo;
        if (all || (xojo && own) || (others && !own)) {
            for (QLatin1String e : f.extensions)
                extensions.append(e);
        }
    }
    return extensions;
}

// The completion script for a shell, from the commands' own --help.
QString completionScript(const QString &shell)
{
    QList<Completion::Command> list;
    for (const Command &c : commands) {
        QBuffer help;
        // The command's help text is captured here. Its error output goes to a second buffer that
        // is then dropped.
        help.open(QIODevice::WriteOnly);
        {
            QBuffer ignored;
            ignored.open(QIODevice::WriteOnly);
            // The streams live only inside this block, so they are destroyed and flushed into the
            // buffers before help.data() is read below.
            Streams quiet{QTextStream(&help), QTextStream(&ignored)};
            // The arguments mirror what runCli passes, so the usage line of the help names the
            // command.
            c.run({program + QLatin1Char(' ') + c.name, QStringLiteral("--help")}, quiet);
        }
        list.append(
            {c.name, summary(c), Completion::optionsFromHelp(QString::fromUtf8(help.data())), extensionsRead(c.name)});
    }
    QStringList formats;
    // The formats that export --to completes: the writable ones without the own format, as in
    // summary().
    for (const ThemeFormatInfo *f : writableThemeFormats()) {
        if (f->id != FormatId::Xojo)
            formats.append(f->key);
    }
    return Completion::script(shell, list, formats);
}

// Two columns: what to type, then what it does, wrapped.
QString overview()
{
    // The left column is 32 characters wide, including its two-space indent. For example, "show
    // [--json] FILE..." takes 23 characters with the indent and is padded with 9 spaces. A left
    // part that reaches the column gets a line to itself, and the summary starts on the next line,
    // indented to the column.
    constexpr qsizetype column = 32, width = 80;
    auto row = [](const QString &left, const QString &right) {
        QString text = QStringLiteral("  ") + left;
        text += text.size() < column ? QString(column - text.size(), QLatin1Char(' '))
                                     : QLatin1Char('\n') + QString(column, QLatin1Char(' '));
        qsizetype lineLength = column;
        bool first = true;
        for (const QString &word : right.split(QLatin1Char(' '))) {
            // A word goes to a new line when it, plus the space before it, would pass column 80.
            // The first word is never moved, so a single overlong word can still run past.
            if (!first && lineLength + 1 + word.size() > width) {
                text += QLatin1Char('\n') + QString(column, QLatin1Char(' '));
                lineLength = column;
            } else if (!first) {
                text += QLatin1Char(' ');
                ++lineLength;
            }
            text += word;
            lineLength += word.size();
            first = false;
        }
        return text + QLatin1Char('\n');
    };
    QString text = QStringLiteral("Usage: %1 COMMAND [options] FILE...\n"
                                  "\n"
                                  "Reads and checks Xojo IDE colour themes (.xojo_theme) with the same code as\n"
                                  "the Diravizi editor.\n"
                                  "\n"
                                  "Commands:\n")
                       .arg(program);
    for (const Command &c : commands)
        text += row(c.name + QLatin1Char(' ') + c.synopsis, summary(c));
    text += QStringLiteral("\nOptions:\n");
    text += row(QStringLiteral("-h, --help"), QStringLiteral("this help; COMMAND --help for a command's own"));
    text += row(QStringLiteral("-v, --version"), QStringLiteral("the version"));
    text += QStringLiteral("\nExit status: 0 when all went well, 1 when any file failed, 2 for a usage error.\n");
    return text;
}

} // namespace

int runCli(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    Streams io{QTextStream(&out), QTextStream(&err)};
    // value(1) is empty when no command is given; the overview then goes to err as a usage error.
    const QString command = arguments.value(1);
    if (command.isEmpty()) {
        io.err << overview();
        return UsageError;
    }
    // Asking for help prints the overview on out and succeeds.
    if (command == QLatin1String("-h") || command == QLatin1String("--help") || command == QLatin1String("help")) {
        io.out << overview();
        return Success;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        io.out << program << " " << Version::text << "\n";
        return Success;
    }
    // Not in the overview: the build makes the shells' completion with it.
    if (command == QLatin1String("--completion")) {
        // An empty script is refused, as is any argument count other than three: program,
        // --completion and the shell.
        const QString script = completionScript(arguments.value(2));
        if (script.isEmpty() || arguments.size() != 3) {
            io.err << program << ": --completion takes one of bash, zsh, fish\n";
            return UsageError;
        }
        io.out << script;
        return Success;
    }
    for (const Command &c : commands) {
        if (command == c.name) {
            // The command's own parser sees the program and the command's options.
            QStringList rest = arguments.mid(2);
            // For example, "show --json a" reaches show as ["<program> show", "--json", "a"].
            rest.prepend(program + QLatin1Char(' ') + command);
            return c.run(rest, io);
        }
    }
    // The unknown name is printed through shown(), so bytes that are not UTF-8 appear escaped, and
    // the overview follows.
    io.err << program << ": unknown command \"" << shown(command) << "\"\n\n" << overview();
    return UsageError;
}
