/*
 * Loads a theme library folder without writing to it, and prints each theme's name and native file
 * path, tab-separated, in the library's order. Problems found while scanning go to standard error
 * after the list. Any one of them makes the exit status FileFailed, even though the readable
 * themes were still listed.
 */
#include "commands.h"

#include "library/startup.h"
#include "library/themelibrary.h"

#include <QDir>

namespace Cli {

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
    if (!parse(parser, arguments, QLatin1String("list"), io, &status))
        return status;
    if (!parser.positionalArguments().isEmpty()) {
        io.err << program << " list: unexpected argument \"" << shown(parser.positionalArguments().first()) << "\"\n";
        return UsageError;
    }
    const QString folder = parser.isSet(library) ? parser.value(library) : StartUp::libraryFolderIn(QString());
    if (!Files::isFolder(folder)) {
        io.err << shown(folder) << ": there is no theme library folder here\n";
        return FileFailed;
    }
    ThemeLibrary themes(QDir(folder).absolutePath());
    // The scan collects its problems instead of stopping, so every readable theme is still
    // available to list.
    const QList<FileProblem> problems = themes.loadFolder(ThemeLibrary::Scan::ReadOnly);
    // The loop starts at 1, so the library's entry at index 0 is never printed.
    for (int i = 1; i < themes.count(); ++i)
        io.out << shown(themes.at(i).name) << "\t" << shown(QDir::toNativeSeparators(themes.filePath(i))) << "\n";
    for (const FileProblem &p : problems)
        io.err << shown(QDir(folder).filePath(p.file)) << ": " << shown(p.message) << "\n";
    // The exit status reflects scan problems only.
    return problems.isEmpty() ? Success : FileFailed;
}

} // namespace Cli
