/*
 * Adds each named file to a theme library folder through ThemeLibrary::importFile, then prints the
 * name the theme got, its path, and any roles that had to be guessed. A file that fails is
 * reported and skipped, so later files are still tried and the exit status records the failure.
 */
#include "commands.h"

#include "library/startup.h"
#include "library/themelibrary.h"

#include <QDir>

namespace Cli {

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
    const auto given = fileArguments(parser, arguments, QLatin1String("import"), io, &status);
    if (!given)
        return status;
    const QStringList &files = *given;
    // Without --library, this is the editor's own library folder as StartUp gives it for an empty
    // argument.
    const QString folder = parser.isSet(library) ? parser.value(library) : StartUp::libraryFolderIn(QString());
    if (!Files::isFolder(folder)) {
        io.err << shown(folder) << ": there is no theme library folder here\n";
        return FileFailed;
    }
    ThemeLibrary themes(QDir(folder).absolutePath());
    for (const QString &file : files) {
        // importFile sets added to the new theme's index on success; the -1 is read only after r
        // has succeeded.
        int added = -1;
        QList<Role> guessed;
        const Result r = themes.importFile(file, &added, &guessed);
        if (!r) {
            // No JSON report is passed here; reportFailure prints the failure and updates status.
            reportFailure(file, r.message, nullptr, io, &status);
            continue;
        }
        io.out << shown(file) << " -> " << shown(themes.at(added).name) << "\t"
               << shown(QDir::toNativeSeparators(themes.filePath(added))) << "\n";
        // Printed only when importFile filled guessed with roles.
        if (!guessed.isEmpty())
            io.out << "  guessed: " << roleLabels(guessed) << "\n";
    }
    return status;
}

} // namespace Cli
