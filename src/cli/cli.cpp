#include "cli.h"

#include "commands.h"
#include "completion.h"

#include "format/themeformats.h"
#include "model/version.h"

#include <QBuffer>
#include <QIODevice>

namespace {

using namespace Cli;

// Which files a command reads, for shell completion.
enum class Reads { Nothing, XojoThemes, OtherThemes, AnyThemes };

// The commands: the overview lists them in this order, and a command is
// found here by its name.
struct Command
{
    QLatin1String name;
    QLatin1String synopsis; // its options and files, as the overview shows them
    QString (*summary)();
    Reads reads;
    int (*run)(const QStringList &arguments, Streams &io);
};

// "VS Code, TextMate, …": the other editors' formats, as a summary names them.
QString otherEditors()
{
    QStringList names;
    for (const ThemeFormatInfo &f : themeFormats()) {
        if (f.read)
            names.append(f.exportMenuName.isEmpty() ? QString(f.label) : QString(f.exportMenuName));
    }
    return names.join(QStringLiteral(", "));
}

// "vscode, textmate or xcode": what export --to takes.
QString exportKeys()
{
    QStringList keys;
    for (const ThemeFormatInfo *f : writableThemeFormats()) {
        if (f->id != FormatId::Xojo)
            keys.append(f->key);
    }
    const QString last = keys.takeLast();
    return keys.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

const Command commands[] = {
    {QLatin1String("show"), QLatin1String("[--json] FILE..."),
     [] { return QStringLiteral("the colours, font and size of each theme file"); }, Reads::XojoThemes, show},
    {QLatin1String("check"), QLatin1String("[--json] [--strict] FILE..."),
     [] { return QStringLiteral("contrast and look-alike checks of each theme file"); }, Reads::XojoThemes, check},
    {QLatin1String("list"), QLatin1String("[--library DIR]"),
     [] { return QStringLiteral("the themes of a theme library, one a line"); }, Reads::Nothing, list},
    {QLatin1String("convert"), QLatin1String("[-o OUT] [--force] [--json] FILE..."),
     [] { return QStringLiteral("other editors' themes (%1) to .xojo_theme files").arg(otherEditors()); },
     Reads::OtherThemes, convert},
    {QLatin1String("export"), QLatin1String("--to FORMAT [-o OUT] [--force] [--json] FILE..."),
     [] { return QStringLiteral("theme files as another editor's themes: %1").arg(exportKeys()); }, Reads::AnyThemes,
     exportThemes},
    {QLatin1String("import"), QLatin1String("[--library DIR] FILE..."),
     [] {
         return QStringLiteral(
             "adds theme files (or other editors' themes) to a theme library, as the editor's Import does");
     },
     Reads::AnyThemes, import},
    {QLatin1String("fix"), QLatin1String("(-o OUT | --in-place) [--force] [--json] FILE..."),
     [] {
         return QStringLiteral(
             "makes each theme readable as the editor's Make Readable does; fails when a check still fails");
     },
     Reads::XojoThemes, fix},
    {QLatin1String("variant"), QLatin1String("(--light | --dark) [-o OUT] [--force] [--json] FILE..."),
     [] {
         return QStringLiteral(
             "a light or dark version of each theme, as Make Light Version and Make Dark Version make it");
     },
     Reads::AnyThemes, variant},
    {QLatin1String("generate"),
     QLatin1String("--background HEX --accent HEX... [--name NAME] -o OUT [--force] [--json]"),
     [] { return QStringLiteral("a theme from a background and one to three accents, as New from Colours makes it"); },
     Reads::Nothing, generate},
    {QLatin1String("diff"), QLatin1String("[--json] A B"),
     [] { return QStringLiteral("the colours, font and size in which two themes differ (exit 1 when they do)"); },
     Reads::AnyThemes, diff},
};

// The completion script for a shell, from the commands' own --help.
QString completionScript(const QString &shell)
{
    QList<Completion::Command> list;
    for (const Command &c : commands) {
        QBuffer help;
        help.open(QIODevice::WriteOnly);
        {
            QBuffer ignored;
            ignored.open(QIODevice::WriteOnly);
            Streams quiet{QTextStream(&help), QTextStream(&ignored)};
            c.run({program + QLatin1Char(' ') + c.name, QStringLiteral("--help")}, quiet);
        }
        QStringList extensions;
        for (const ThemeFormatInfo &f : themeFormats()) {
            const bool xojo = f.id == FormatId::Xojo;
            if (c.reads == Reads::AnyThemes || (c.reads == Reads::XojoThemes && xojo)
                || (c.reads == Reads::OtherThemes && !xojo)) {
                for (QLatin1String e : f.extensions)
                    extensions.append(e);
            }
        }
        list.append({c.name, c.summary(), Completion::optionsFromHelp(QString::fromUtf8(help.data())), extensions});
    }
    QStringList formats;
    for (const ThemeFormatInfo *f : writableThemeFormats()) {
        if (f->id != FormatId::Xojo)
            formats.append(f->key);
    }
    return Completion::script(shell, list, formats);
}

// Two columns: what to type, then what it does, wrapped.
QString overview()
{
    constexpr qsizetype column = 32, width = 80;
    auto row = [](const QString &left, const QString &right) {
        QString text = QStringLiteral("  ") + left;
        text += text.size() < column ? QString(column - text.size(), QLatin1Char(' '))
                                     : QLatin1Char('\n') + QString(column, QLatin1Char(' '));
        qsizetype lineLength = column;
        bool first = true;
        for (const QString &word : right.split(QLatin1Char(' '))) {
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
        text += row(c.name + QLatin1Char(' ') + c.synopsis, c.summary());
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
    const QString command = arguments.value(1);
    if (command.isEmpty()) {
        io.err << overview();
        return UsageError;
    }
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
            rest.prepend(program + QLatin1Char(' ') + command);
            return c.run(rest, io);
        }
    }
    io.err << program << ": unknown command \"" << shown(command) << "\"\n\n" << overview();
    return UsageError;
}
