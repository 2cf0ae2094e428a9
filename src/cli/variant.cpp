/*
 * Makes a light or dark variant of each theme file at a readability target and writes it through
 * runEach, which reads and converts files on the thread pool and reports them in order. The make
 * lambda reads the file, builds the variant and its bytes, and leaves a done callback that runs on
 * this thread once the output is in place. Only done touches status and the JSON results. A
 * variant that is still not readable is written, but it sets FileFailed.
 */
#include "commands.h"
#include "runner.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "library/themefiles.h"
#include "library/themenames.h"
#include "model/themeadjust.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <memory>

namespace Cli {

int variant(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a light or dark version of each theme, as the editor's Make Light Version and Make "
                       "Dark Version do, named like the new theme (\"Night\" gives \"Night Light\"). Takes theme "
                       "files and other editors' themes, read as convert reads them. Nothing is replaced without "
                       "--force."));
    const QCommandLineOption light(QStringLiteral("light"), QStringLiteral("Make light versions."));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Make dark versions."));
    const Outputs::Options outputOptions = Outputs::options();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    const QCommandLineOption targetChoice = targetOption();
    parser.addOptions({light, dark, outputOptions.output, outputOptions.force, json, targetChoice});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files."), QStringLiteral("FILE..."));
    int status = Success;
    const QLatin1String command("variant");
    const auto files = fileArguments(parser, arguments, command, io, &status);
    if (!files)
        return status;
    // The two flags are equal when both or neither is set, and the message says which case it is.
    if (parser.isSet(light) == parser.isSet(dark)) {
        io.err << program << " " << command << ": "
               << (parser.isSet(light) ? QStringLiteral("--light and --dark cannot go together")
                                       : QStringLiteral("--light or --dark is needed"))
               << "\n";
        return UsageError;
    }
    // Exactly one of the two flags is set by this point.
    const VariantKind kind = parser.isSet(light) ? VariantKind::Light : VariantKind::Dark;
    const std::optional<ReadabilityTarget> aim = targetFrom(parser, targetChoice, command, io, &status);
    if (!aim)
        return status;
    auto outputs = Outputs::make(parser, outputOptions, *files, command, io, &status);
    if (!outputs)
        return status;
    QJsonArray results;
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    // The writer shares report and status with the done callbacks below.
    RunWriter writer(io, report, &status, &*outputs);
    // A copy that the pool lambda captures by value.
    const ReadabilityTarget target = *aim;
    runEach(
        *files,
        [&, kind, target](const QString &file) {
            Made made;
            const ThemeFiles::Read read = ThemeFiles::readAny(file);
            if (!read.theme) {
                made.message = read.message;
                return made;
            }
            // Shared with done, which runs after this lambda has returned and reads what
            // makeVariant recorded.
            auto finish = std::make_shared<ReadableOutcome>();
            const Theme variantTheme = makeVariant(*read.theme, kind, target, finish.get());
            // The variant's own name, made portable; the second argument is built from the file's
            // base name.
            made.name =
                ThemeNames::portable(variantTheme.name, variantName(QFileInfo(file).completeBaseName(), kind));
            made.extension = ThemeFormat::extension;
            made.bytes = ThemeFormat::write(variantTheme);
            // Runs in input order on the run thread, so appending to results and setting status
            // need no lock.
            made.done = [&, file, finish](const QString &output) {
                // An output that is still not readable has already been written, but the run's
                // status becomes FileFailed.
                if (!finish->readable)
                    status = FileFailed;
                if (report) {
                    // The name the written file gives the theme: numbered where taken.
                    QJsonArray moved;
                    // One entry per colour that makeVariant moved: the role's preference name, the
                    // new hex value, and the reason at this target.
                    for (const ColourChange &c : finish->changed)
                        moved.append(QJsonObject{{QStringLiteral("role"), QString(roleInfo(c.role).prefName)},
                                                 {QStringLiteral("to"), HexColor::toText(c.to)},
                                                 {QStringLiteral("why"), changeWhy(c, target)}});
                    // ok is true even when readable is false, because the file was written;
                    // readable tells the two cases apart.
                    results.append(QJsonObject{
                        {QStringLiteral("file"), shown(file)},
                        {QStringLiteral("ok"), true},
                        {QStringLiteral("output"), shown(output)},
                        {QStringLiteral("name"),
                         shown(ThemeFormat::themeNameFromFileName(QFileInfo(output).fileName()))},
                        {QStringLiteral("target"), target.key()},
                        {QStringLiteral("moved"), moved},
                        {QStringLiteral("readable"), finish->readable}});
                } else {
                    // In text form, each input gets one line, followed by each moved colour and,
                    // if the result is still unreadable, the summary.
                    io.out << shown(file) << " -> " << shown(output) << "\n";
                    // What placing the colours left for Make Readable, and what remains.
                    for (const ColourChange &c : finish->changed)
                        io.out << "  moved " << roleInfo(c.role).label << ": " << UserColor::toText(c.to) << " ("
                               << changeWhy(c, target) << ")\n";
                    if (!finish->readable)
                        io.out << "  not readable at " << target.label() << ": " << finish->summary << "\n";
                }
            };
            return made;
        },
        &*outputs, parser.isSet(outputOptions.force), writer);
    // The array is printed once, after runEach has finished every input.
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
