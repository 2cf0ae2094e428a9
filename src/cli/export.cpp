/*
 * Runs the export command, which writes each input theme in one other editor's format chosen with
 * --to. targets lists the writable formats without Xojo's own; targetKeys and targetSummary build
 * the help and error text from it, so the choices shown always match the choices accepted. The
 * command parses its files, resolves --to against the target keys and prepares the outputs.
 * runEach then reads each file, names the output after the theme, encodes it with writeTheme and
 * reports what the format could not keep.
 */
#include "commands.h"
#include "runner.h"

#include "format/themeformats.h"
#include "library/themefiles.h"
#include "library/themenames.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace Cli {

namespace {

// The formats export writes: every writable one but Xojo's own, which
// convert writes.
QList<const ThemeFormatInfo *> targets()
{
    QList<const ThemeFormatInfo *> list = writableThemeFormats();
    // Xojo's format is taken out by its id, so it can never be chosen with --to here.
    list.removeIf([](const ThemeFormatInfo *f) { return f->id == FormatId::Xojo; });
    return list;
}

// The keys joined with ", " are shown both in the --to description and in the error for a missing
// or unknown format.
QString targetKeys()
{
    QStringList keys;
    for (const ThemeFormatInfo *f : targets())
        keys << f->key;
    return keys.join(QStringLiteral(", "));
}

// Each entry reads as the format's filter name followed by its extension in brackets, such as
// "Name (.ext)".
QString targetSummary()
{
    QStringList formats;
    for (const ThemeFormatInfo *f : targets())
        formats << QStringLiteral("%1 (.%2)").arg(f->filterName, f->exportExtension);
    return formats.join(QStringLiteral(", "));
}

} // namespace

int exportThemes(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes theme files (.xojo_theme, or other editors' themes read as convert reads them) as "
                       "another editor's: %1. Each file is named after its theme. What the format cannot hold is "
                       "named (\"not kept\"). Nothing is replaced without --force.")
            .arg(targetSummary()));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("The format to write: %1.").arg(targetKeys()), QStringLiteral("FORMAT"));
    const Outputs::Options outputOptions = Outputs::options();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    parser.addOptions({to, outputOptions.output, outputOptions.force, json});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files."), QStringLiteral("FILE..."));
    int status = Success;
    const QLatin1String command("export");
    const auto files = fileArguments(parser, arguments, command, io, &status);
    if (!files)
        return status;
    const ThemeFormatInfo *target = nullptr;
    for (const ThemeFormatInfo *f : targets()) {
        // --to must equal a key exactly, case included; when --to is not given the value is empty
        // and matches no key.
        if (parser.value(to) == f->key)
            target = f;
    }
    // A missing --to and an unknown value both end here, and isSet tells the two messages apart;
    // "--to foo" gives 'unknown format "foo"' followed by the accepted keys.
    if (!target) {
        io.err << program << " " << command << ": "
               << (parser.isSet(to) ? QStringLiteral("unknown format \"%1\"").arg(shown(parser.value(to)))
                                    : QStringLiteral("--to is needed"))
               << " (" << targetKeys() << ")\n";
        return UsageError;
    }
    auto outputs = Outputs::make(parser, outputOptions, *files, command, io, &status);
    if (!outputs)
        return status;
    QJsonArray results;
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    RunWriter writer(io, report, &status, &*outputs);
    runEach(
        *files,
        [&, target](const QString &file) {
            Made made;
            const ThemeFiles::Read read = ThemeFiles::readAny(file);
            if (!read.theme) {
                made.message = read.message;
                return made;
            }
            // The output name comes from the theme's name through ThemeNames::portable, which is
            // also given the file's complete base name.
            made.name = ThemeNames::portable(read.theme->name, QFileInfo(file).completeBaseName());
            // The target's export extension is stored without a dot, so the dot is added here.
            made.extension = QLatin1Char('.') + target->exportExtension;
            WrittenTheme written = writeTheme(*target, *read.theme);
            made.bytes = std::move(written.bytes);
            // The lost text and keys are taken out of written before the lambda, because written
            // is local to this call; the text form goes to the text report and the key list to the
            // JSON one.
            made.done = [&, file, lost = written.lostText(), lostKeys = written.lostKeys()](const QString &path) {
                if (report) {
                    results.append(QJsonObject{{QStringLiteral("file"), shown(file)},
                                               {QStringLiteral("ok"), true},
                                               {QStringLiteral("output"), shown(path)},
                                               {QStringLiteral("format"), QString(target->key)},
                                               {QStringLiteral("lost"), QJsonArray::fromStringList(lostKeys)}});
                } else {
                    io.out << shown(file) << " -> " << shown(path) << "\n";
                    if (!lost.isEmpty())
                        io.out << "  not kept: " << lost << "\n";
                }
            };
            return made;
        },
        &*outputs, parser.isSet(outputOptions.force), writer);
    // The JSON array is printed once after every file has been handled.
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
