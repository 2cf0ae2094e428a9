/*
 * Runs the convert command, which parses its options and files, prepares the outputs and then
 * hands each file to runEach through a callback. The callback reads the file with
 * ThemeFiles::readAny and returns a Made that holds the theme's name, the .xojo_theme extension
 * and the bytes, or only the read's message when reading fails. Made's done callback takes the
 * output path and reports it, either as one line of text or as an object added to one JSON array
 * that is printed after all files.
 */
#include "commands.h"
#include "runner.h"

#include "format/themeformat.h"
#include "format/themeformats.h"
#include "library/themefiles.h"

#include <QJsonDocument>

namespace Cli {

int convert(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts other editors' colour themes into .xojo_theme files: %1. Nothing is replaced "
                       "without --force.")
            .arg(foreignFormatSummary()));
    const Outputs::Options outputOptions = Outputs::options();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    parser.addOptions({outputOptions.output, outputOptions.force, json});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files of other editors."),
                                 QStringLiteral("FILE..."));
    // The helpers below lower this status through the pointer; it is returned as it stands, so a
    // later file's success does not clear an earlier failure.
    int status = Success;
    const QLatin1String command("convert");
    const auto files = fileArguments(parser, arguments, command, io, &status);
    if (!files)
        return status;
    auto outputs = Outputs::make(parser, outputOptions, *files, command, io, &status);
    if (!outputs)
        return status;
    QJsonArray results;
    // A null report means text output; the done callback checks it on every file.
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    RunWriter writer(io, report, &status, &*outputs);
    runEach(
        *files,
        [&](const QString &file) {
            Made made;
            ThemeFiles::Read read = ThemeFiles::readAny(file);
            if (!read.theme) {
                made.message = read.message;
                return made;
            }
            made.name = read.theme->name;
            made.extension = ThemeFormat::extension;
            made.bytes = std::move(read.bytes);
            // The theme, format and guessed roles are captured by value because read is local to
            // this call; report, results and io are captured by reference and outlive runEach.
            made.done = [&, file, theme = *read.theme, format = read.format,
                         guessedRoles = read.guessed](const QString &target) {
                if (report) {
                    QJsonObject o = themeJson(file, theme);
                    // Convert's entries leave out the font and size keys that themeJson gives, and
                    // add the output path and the source format instead.
                    o.remove(QStringLiteral("font"));
                    o.remove(QStringLiteral("size"));
                    o.insert(QStringLiteral("output"), shown(target));
                    o.insert(QStringLiteral("format"), format);
                    QJsonArray guessed;
                    // Roles whose colours the reader had to guess are listed by their preference
                    // names in JSON and by their labels in text.
                    for (const Role role : guessedRoles)
                        guessed.append(QString(roleInfo(role).prefName));
                    o.insert(QStringLiteral("guessed"), guessed);
                    results.append(o);
                } else {
                    io.out << shown(file) << " -> " << shown(target) << "\n";
                    if (!guessedRoles.isEmpty())
                        io.out << "  guessed: " << roleLabels(guessedRoles) << "\n";
                }
            };
            return made;
        },
        &*outputs, parser.isSet(outputOptions.force), writer);
    // The array is printed once after every file, and it is printed even when no file produced an
    // entry.
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
