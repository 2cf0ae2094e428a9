/*
 * Builds shell completion scripts for bash, zsh and fish from a list of commands and from the
 * formats that --to takes. Each command carries its options and the extensions of the files it
 * reads. optionsFromHelp turns a command's Qt --help text into those options. script picks a
 * generator by shell name, and each generator returns the whole script as one string. All three
 * generators sort an option's value name through valueOf, so FORMAT, DIR and OUT values complete
 * alike in every shell, and none of them keeps any state besides the shared header text.
 */
#include "completion.h"

#include <QRegularExpression>

namespace Cli::Completion {

namespace {

// None is for an option without a value; Other is for any value name besides the three known ones,
// which is offered a value but nothing to complete it with.
enum class Value { None, Format, Folder, Path, Other };

// The value name is compared exactly, case included, so "format" or "Dir" counts as Other.
Value valueOf(const Option &option)
{
    if (option.value.isEmpty())
        return Value::None;
    if (option.value == QLatin1String("FORMAT"))
        return Value::Format;
    if (option.value == QLatin1String("DIR"))
        return Value::Folder;
    if (option.value == QLatin1String("OUT"))
        return Value::Path;
    return Value::Other;
}

// The shells match the extensions as given and upper-cased; the table's are
// matched in any case, so the lower-case spelling goes too.
QStringList spellings(const QStringList &extensions)
{
    QStringList all;
    for (const QString &e : extensions) {
        // For "Theme" this gives "Theme" and then "theme"; for an already lower-case "json" both
        // spellings are the same and the contains check keeps one, so no extension is listed
        // twice.
        for (const QString &s : {e, e.toLower()}) {
            if (!all.contains(s))
                all.append(s);
        }
    }
    return all;
}

QStringList commandNames(const QList<Command> &commands)
{
    QStringList names;
    for (const Command &c : commands)
        names.append(c.name);
    return names;
}

// Each option that takes a value, once, with the first command's meaning of it.
QList<Option> valueOptions(const QList<Command> &commands)
{
    QList<Option> list;
    QStringList seen;
    for (const Command &c : commands) {
        for (const Option &o : c.options) {
            // Options are told apart by all their names joined with spaces, so "-o --output" and a
            // lone "--output" are two options; a later command's option with the same names is
            // skipped even if its value name differs, because bash gets one case arm per option.
            if (valueOf(o) == Value::None || seen.contains(o.names.join(QLatin1Char(' '))))
                continue;
            seen.append(o.names.join(QLatin1Char(' ')));
            list.append(o);
        }
    }
    return list;
}

// Every name of every option, short and long, in the order of the options; this is the word list a
// command offers when it completes no files.
QStringList optionWords(const Command &c)
{
    QStringList words;
    for (const Option &o : c.options)
        words += o.names;
    return words;
}

// Every shell's comments start with "#".
const QString generated = QStringLiteral("made by diravizi-cli from its own\n"
                                         "# commands and formats when it was built; changes here are lost.\n");

// At the first word the script offers the commands, or -h, -v and their long forms after a dash.
// After an option that takes a value it completes that value by its kind. Otherwise it offers the
// options or files of the command in words[1]. It relies on bash-completion's _init_completion and
// _filedir.
QString bash(const QList<Command> &commands, const QStringList &formats)
{
    QString out = QStringLiteral("# bash completion for diravizi-cli, ") + generated;
    // With -s, _init_completion splits "--output=x" so that prev is the option and split is true;
    // the "$split && return" after the case stops a value of an option no arm handled from being
    // completed as a file.
    out += QStringLiteral("\n_diravizi_cli()\n{\n"
                          "    local cur prev words cword split\n"
                          "    _init_completion -s || return\n\n"
                          "    if ((cword == 1)); then\n"
                          "        if [[ $cur == -* ]]; then\n"
                          "            COMPREPLY=($(compgen -W '-h --help -v --version' -- \"$cur\"))\n"
                          "        else\n"
                          "            COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n"
                          "        fi\n"
                          "        return\n"
                          "    fi\n\n"
                          "    case $prev in\n")
               .arg(commandNames(commands).join(QLatin1Char(' ')));
    // One arm per value-taking option with its names as alternatives, such as "-o | --output"; an
    // Other value gets an arm that only returns, so nothing is offered for it.
    for (const Option &o : valueOptions(commands)) {
        out += QStringLiteral("        %1)\n").arg(o.names.join(QStringLiteral(" | ")));
        switch (valueOf(o)) {
        case Value::Format:
            out += QStringLiteral("            COMPREPLY=($(compgen -W '%1' -- \"$cur\"))\n")
                       .arg(formats.join(QLatin1Char(' ')));
            break;
        case Value::Folder:
            out += QStringLiteral("            _filedir -d\n");
            break;
        case Value::Path:
            out += QStringLiteral("            _filedir\n");
            break;
        default:
            break;
        }
        out += QStringLiteral("            return\n            ;;\n");
    }
    out += QStringLiteral("    esac\n"
                          "    $split && return\n\n"
                          "    local options files\n"
                          "    case ${words[1]} in\n");
    // Each arm sets the command's option words and its extensions joined with "|" for _filedir;
    // files is empty for a command that reads no files, which makes the script fall back to the
    // options.
    for (const Command &c : commands) {
        out += QStringLiteral("        %1)\n            options='%2'\n            files='%3'\n            ;;\n")
                   .arg(c.name, optionWords(c).join(QLatin1Char(' ')), spellings(c.extensions).join(QLatin1Char('|')));
    }
    // A second word that is no known command ends completion with nothing offered.
    out += QStringLiteral("        *)\n"
                          "            return\n"
                          "            ;;\n"
                          "    esac\n\n"
                          "    # A command that reads no files offers its options.\n"
                          "    if [[ $cur == -* || -z $files ]]; then\n"
                          "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
                          "        return\n"
                          "    fi\n"
                          "    _filedir \"$files\"\n"
                          "}\n\n"
                          "complete -F _diravizi_cli diravizi-cli\n");
    return out;
}

// Text inside single quotes in zsh; in an option's brackets, they are escaped too.
QString zshQuoted(QString text, bool brackets = false)
{
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    if (brackets) {
        text.replace(QLatin1Char('['), QStringLiteral("\\["));
        text.replace(QLatin1Char(']'), QStringLiteral("\\]"));
    }
    return text;
}

// The first word goes to the command state, where _describe offers the commands with their
// summaries; later words go to the argument state, where curcontext gets the command's name and a
// separate _arguments spec is given for each command.
QString zsh(const QList<Command> &commands, const QStringList &formats)
{
    QString out = QStringLiteral("#compdef diravizi-cli\n# zsh completion for diravizi-cli, ") + generated;
    out += QStringLiteral("\n_diravizi-cli() {\n"
                          "  local curcontext=$curcontext state line\n"
                          "  local -a commands\n"
                          "  commands=(\n");
    // Each entry is 'name:summary' for _describe; only the summary is quoted, since names come
    // from the program's own table.
    for (const Command &c : commands)
        out += QStringLiteral("    '%1:%2'\n").arg(c.name, zshQuoted(c.summary));
    out += QStringLiteral("  )\n"
                          "  _arguments -C \\\n"
                          "    '(- :)'{-h,--help}'[this help]' \\\n"
                          "    '(- :)'{-v,--version}'[the version]' \\\n"
                          "    '1: :->command' \\\n"
                          "    '*:: :->argument' && return\n\n"
                          "  case $state in\n"
                          "    command)\n"
                          "      _describe -t commands 'diravizi-cli command' commands\n"
                          "      ;;\n"
                          "    argument)\n"
                          "      curcontext=${curcontext%:*:*}:diravizi-cli-$words[1]:\n"
                          "      case $words[1] in\n");
    for (const Command &c : commands) {
        out += QStringLiteral("        %1)\n          _arguments -s").arg(c.name);
        for (const Option &o : c.options) {
            const Value value = valueOf(o);
            QStringList names;
            for (const QString &n : o.names)
                names.append(n.startsWith(QLatin1String("--")) && value != Value::None ? n + QLatin1Char('=') : n);
            out += QStringLiteral(" \\\n            ");
            if (value != Value::None)
                out += QStringLiteral("'*'"); // an option with a value may be given again (--accent)
            // Several names become a brace group such as {-o,--output} outside the quotes, which
            // zsh expands into one spec per name, each with the same description and value part.
            out +=
                names.size() == 1 ? names.first() : QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}');
            // The quote opened before the description stays open through the value part and is
            // closed after the switch.
            out += QStringLiteral("'[%1]").arg(zshQuoted(o.description, true));
            switch (value) {
            case Value::None:
                break;
            case Value::Format:
                out += QStringLiteral(":format:(%1)").arg(formats.join(QLatin1Char(' ')));
                break;
            case Value::Folder:
                out += QStringLiteral(":folder:_files -/");
                break;
            case Value::Path:
                out += QStringLiteral(":file or folder:_files");
                break;
            case Value::Other:
                // Other values show their lower-cased name as the message and complete to nothing,
                // because the action after the last colon is blank.
                out += QStringLiteral(":%1: ").arg(o.value.toLower());
                break;
            }
            out += QLatin1Char('\'');
        }
        // The glob matches the extensions in any case through (#i) and keeps plain files through
        // (-.); for {"xojo_theme", "json"} it reads "*.(#i)(xojo_theme|json)(-.)".
        if (!c.extensions.isEmpty())
            out += QStringLiteral(" \\\n            '*:theme file:_files -g \"*.(#i)(%1)(-.)\"'")
                       .arg(c.extensions.join(QLatin1Char('|')));
        out += QStringLiteral("\n          ;;\n");
    }
    out += QStringLiteral("      esac\n"
                          "      ;;\n"
                          "  esac\n"
                          "}\n\n"
                          "_diravizi-cli \"$@\"\n");
    return out;
}

// Text inside single quotes in fish.
QString fishQuoted(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// File completion is switched off for the whole program with -f, so files appear only through
// __diravizi_cli_files, which lists folders and the paths whose lower-cased extension is one of
// its arguments. Top-level completions apply only when exactly one token precedes the cursor, and
// each command's completions apply only when the second word is that command.
QString fish(const QList<Command> &commands, const QStringList &formats)
{
    QString out = QStringLiteral("# fish completion for diravizi-cli, ") + generated;
    out += QStringLiteral(
        "\nfunction __diravizi_cli_using --description 'Whether the command line is of the given command'\n"
        "    set -l words (commandline -opc)\n"
        "    test (count $words) -ge 2; and test \"$words[2]\" = \"$argv[1]\"\n"
        "end\n\n"
        "function __diravizi_cli_files --description 'Folders, and files with one of the given extensions in any "
        "case'\n"
        "    set -l token (commandline -ct)\n"
        "    for path in $token*\n"
        "        if test -d $path\n"
        "            printf '%s/\\n' $path\n"
        "        else if contains -- (string lower -- (string replace -r '.*\\\\.' '' -- $path)) $argv\n"
        "            printf '%s\\n' $path\n"
        "        end\n"
        "    end\n"
        "end\n\n"
        "complete -c diravizi-cli -f\n"
        "set -l start 'test (count (commandline -opc)) -eq 1'\n"
        "complete -c diravizi-cli -n $start -s h -l help -d 'this help'\n"
        "complete -c diravizi-cli -n $start -s v -l version -d 'the version'\n");
    for (const Command &c : commands)
        out += QStringLiteral("complete -c diravizi-cli -n $start -a %1 -d %2\n").arg(c.name, fishQuoted(c.summary));
    for (const Command &c : commands) {
        const QString when = QStringLiteral("complete -c diravizi-cli -n '__diravizi_cli_using %1'").arg(c.name);
        out += QLatin1Char('\n');
        for (const Option &o : c.options) {
            out += when;
            // "--output" is written as "-l output" and "-o" as "-s o", the forms that fish's
            // complete takes.
            for (const QString &n : o.names)
                out += n.startsWith(QLatin1String("--")) ? QStringLiteral(" -l ") + n.mid(2)
                                                         : QStringLiteral(" -s ") + n.mid(1);
            // -x takes a value and blocks file completion, so Format offers only the formats and
            // Folder only directories; -r -F requires a value and allows files for Path.
            switch (valueOf(o)) {
            case Value::None:
                break;
            case Value::Format:
                out += QStringLiteral(" -x -a %1").arg(fishQuoted(formats.join(QLatin1Char(' '))));
                break;
            case Value::Folder:
                out += QStringLiteral(" -x -a '(__fish_complete_directories)'");
                break;
            case Value::Path:
                out += QStringLiteral(" -r -F");
                break;
            case Value::Other:
                out += QStringLiteral(" -x");
                break;
            }
            out += QStringLiteral(" -d %1\n").arg(fishQuoted(o.description));
        }
        // The extensions are lower-cased because the helper lower-cases each path's extension
        // before comparing, which makes the match case-blind; -k keeps the helper's order.
        if (!c.extensions.isEmpty()) {
            QStringList lower;
            for (const QString &e : c.extensions)
                lower.append(e.toLower());
            out += when + QStringLiteral(" -k -a '(__diravizi_cli_files %1)'\n").arg(lower.join(QLatin1Char(' ')));
        } else {
            // A command that reads no files offers its options, as the other shells do.
            out += when + QStringLiteral(" -a %1\n").arg(fishQuoted(optionWords(c).join(QLatin1Char(' '))));
        }
    }
    return out;
}

} // namespace

// Only lines after a line that is exactly "Options:" are read, and the first non-empty line that
// does not start with a space ends the section. "  -o, --output <OUT>  The folder. Or a file."
// gives the names -o and --output, the value OUT and the description "The folder". Indented lines
// that do not start with "  -" continue the previous description.
QList<Option> optionsFromHelp(const QString &help)
{
    QList<Option> options;
    const QStringList lines = help.split(QLatin1Char('\n'));
    bool inOptions = false;
    QString description;
    // Stores the gathered description in the last option and clears it; text met before any option
    // is kept, not stored.
    auto finish = [&] {
        if (options.isEmpty())
            return;
        // The first sentence, without its full stop.
        QString text = description.simplified();
        const qsizetype stop = text.indexOf(QLatin1String(". "));
        if (stop >= 0)
            text.truncate(stop);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        options.last().description = text;
        description.clear();
    };
    // One or two dashes, a letter or digit, then letters, digits or dashes, and optionally a space
    // and a value name in angle brackets, so "--help" and "-o <OUT>" both match.
    static const QRegularExpression name(QStringLiteral("^(-{1,2}[A-Za-z0-9][A-Za-z0-9-]*)(?: <([^>]+)>)?$"));
    for (const QString &line : lines) {
        if (line == QLatin1String("Options:")) {
            inOptions = true;
            continue;
        }
        if (!inOptions)
            continue;
        // Blank lines inside the section are skipped; any other unindented line begins the next
        // section.
        if (!line.startsWith(QLatin1Char(' '))) {
            if (!line.isEmpty())
                break;
            continue;
        }
        if (!line.startsWith(QLatin1String("  -"))) {
            description += QLatin1Char(' ') + line.trimmed();
            continue;
        }
        // finish must run before the new option is appended, since it writes into options.last().
        finish();
        const QString entry = line.trimmed();
        // Qt's layout puts at least two spaces between the names and the description; an entry
        // without such a gap has no description on its own line, and continuation lines alone fill
        // it.
        const qsizetype gap = entry.indexOf(QLatin1String("  "));
        const QString names = gap < 0 ? entry : entry.left(gap);
        Option option;
        for (const QString &part : names.split(QStringLiteral(", "))) {
            const QRegularExpressionMatch m = name.match(part.trimmed());
            if (!m.hasMatch())
                continue;
            option.names.append(m.captured(1));
            // When more than one name carries a value name, the last one is kept.
            if (!m.captured(2).isEmpty())
                option.value = m.captured(2);
        }
        if (option.names.isEmpty())
            continue;
        options.append(option);
        // mid(gap) keeps the leading spaces, which simplified() removes in finish.
        description = gap < 0 ? QString() : entry.mid(gap);
    }
    finish();
    return options;
}

// The shell name is compared exactly and case-sensitively, so "Bash" gives an empty script.
QString script(QStringView shell, const QList<Command> &commands, const QStringList &formats)
{
    if (shell == u"bash")
        return bash(commands, formats);
    if (shell == u"zsh")
        return zsh(commands, formats);
    if (shell == u"fish")
        return fish(commands, formats);
    return {};
}

} // namespace Cli::Completion
