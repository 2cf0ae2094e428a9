/*
 * Builds one theme from a background and one to three accent colours, checks its readability at
 * the chosen target, and writes it atomically only if the generator reports that every promise was
 * kept. Options are checked in turn; each refusal prints through the usage lambda and returns
 * UsageError. After that the JSON result is assembled with ok set to false, and the done and fail
 * lambdas share it with status. A refused target name, unkept promises or a failed write go
 * through fail, which sets FileFailed; only a successful write sets ok and adds output and name.
 */
#include "commands.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/themenames.h"
#include "model/themeadjust.h"
#include "model/themegenerator.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace Cli {

namespace {

// What the window's New from Colours calls a theme before it is renamed.
constexpr QLatin1String defaultName("New Theme");

// Matches the three accent roles the description names: keywords, strings and numbers. A fourth
// accent is refused before any colour is read.
constexpr qsizetype mostAccents = 3;

} // namespace

int generate(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a theme from a background and one to three accent colours, as the editor's New from "
                       "Colours does: keywords take the first accent's hue, strings the second's, numbers the "
                       "third's; an accent that passes its checks is kept as given, one that had to change is named "
                       "with why. Writes it only when the readability verdict passes at the target, no colours look "
                       "alike with protanopia or deuteranopia either, and the accents' hues are kept; else fails "
                       "and says what could not be kept. Colours are RRGGBB or #RRGGBB (also #RGB, #RRGGBBAA). Nothing "
                       "is replaced without --force."));
    const QCommandLineOption background(QStringLiteral("background"), QStringLiteral("The background colour."),
                                        QStringLiteral("HEX"));
    const QCommandLineOption accent(QStringLiteral("accent"),
                                    QStringLiteral("An accent colour: keywords, then strings, then numbers; one to "
                                                   "three."),
                                    QStringLiteral("HEX"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("The theme's name, which names the file written into a folder "
                                                 "(default: %1).")
                                      .arg(defaultName),
                                  QStringLiteral("NAME"));
    // A copy of the shared output options, so only this command's -o help says it may be a folder
    // or a file.
    Outputs::Options outputOptions = Outputs::options();
    outputOptions.output.setDescription(QStringLiteral("The folder to write into, or the file to write."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object on standard output."));
    const QCommandLineOption targetChoice = targetOption();
    parser.addOptions({background, accent, name, outputOptions.output, outputOptions.force, json, targetChoice});
    int status = Success;
    const QLatin1String command("generate");
    if (!parse(parser, arguments, command, io, &status))
        return status;

    // Prints "<program> generate: <problem>" to standard error and returns UsageError; every
    // command-line refusal below goes through it.
    const auto usage = [&io, command](const QString &problem) {
        io.err << program << " " << command << ": " << shown(problem) << "\n";
        return UsageError;
    };
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));
    if (!parser.isSet(background))
        return usage(QStringLiteral("--background is needed"));
    if (!parser.isSet(accent))
        return usage(QStringLiteral("--accent is needed (one to three)"));
    // Zero accents were refused just above, so past this check there are one, two or three. Four
    // values give "at most three accents are taken, not 4".
    if (parser.values(accent).size() > mostAccents)
        return usage(QStringLiteral("at most three accents are taken, not %1").arg(parser.values(accent).size()));
    if (!parser.isSet(outputOptions.output))
        return usage(QStringLiteral("-o OUT is needed"));
    // The target is read before the colours; on a bad target, targetFrom has already reported it
    // and set status, which is returned unchanged.
    const std::optional<ReadabilityTarget> aim = targetFrom(parser, targetChoice, command, io, &status);
    if (!aim)
        return status;
    // QCommandLineParser::value returns only the last of repeated values, so a second --background
    // is refused rather than quietly used.
    if (parser.values(background).size() > 1)
        return usage(QStringLiteral("one --background is taken"));
    const auto colour = [](const QString &text) { return UserColor::fromText(text); };
    const auto back = colour(parser.value(background));
    if (!back)
        return usage(QStringLiteral("\"%1\" is not a colour (RRGGBB or #RRGGBB)").arg(parser.value(background)));
    // Accents keep the order given, which decides whether each one colours keywords, strings or
    // numbers; the first text that is not a colour stops the command.
    QList<Color> accents;
    for (const QString &text : parser.values(accent)) {
        const auto c = colour(text);
        if (!c)
            return usage(QStringLiteral("\"%1\" is not a colour (RRGGBB or #RRGGBB)").arg(text));
        accents << *c;
    }
    // On failure, makeForOne has already reported the problem and set status.
    auto outputs = Outputs::makeForOne(parser, outputOptions, command, io, &status);
    if (!outputs)
        return status;

    // The default name also serves as portable's second argument; with no --name, both arguments
    // are the default.
    const QString themeName =
        ThemeNames::portable(parser.isSet(name) ? parser.value(name) : QString(defaultName), defaultName);
    const GeneratedTheme generated = generateTheme(*back, accents, themeName, *aim);
    const ReadabilityReport checks = checkReadability(generated.theme, *aim);
    // The result starts with ok false, so every fail path below prints a result saying nothing was
    // written; the readability fields are filled now, so they appear in failures too.
    QJsonObject result{{QStringLiteral("ok"), false},
                       {QStringLiteral("target"), aim->key()},
                       {QStringLiteral("changedAccents"), QJsonArray::fromStringList(generated.changedAccents)},
                       {QStringLiteral("highlights"), highlightJson(checks)},
                       {QStringLiteral("promisesHold"), generated.promisesHold},
                       {QStringLiteral("unmet"), QJsonArray::fromStringList(generated.unmet)},
                       {QStringLiteral("tritanopiaSeparated"), generated.tritanopiaSeparated},
                       {QStringLiteral("light"), isLightBackground(*back)},
                       {QStringLiteral("colors"), colorsJson(generated.theme)},
                       {QStringLiteral("contrast"), contrastJson(checks)},
                       {QStringLiteral("lookalike"), lookAlikeJson(checks)}};
    // Prints the result only under --json, and returns status, which stays Success unless fail has
    // changed it.
    const auto done = [&] {
        if (parser.isSet(json))
            io.out << QJsonDocument(result).toJson(QJsonDocument::Indented);
        return status;
    };
    // The message goes to standard error even under --json, and also into the result's message
    // field, before done prints the result.
    const auto fail = [&](const QString &message) {
        status = FileFailed;
        result.insert(QStringLiteral("message"), shown(message));
        io.err << shown(message) << "\n";
        return done();
    };

    QString problem;
    // An empty target means the output rules refused the name; problem then holds why.
    const QString target = outputs->target(themeName, ThemeFormat::extension, &problem);
    if (target.isEmpty())
        return fail(problem);
    // For example, with unmet ["a", "b"] the message ends "promise:\n  a\n  b", one unkept promise
    // per indented line.
    if (!generated.promisesHold)
        return fail(QStringLiteral("%1: nothing was written: these colours cannot keep every promise:\n  %2")
                        .arg(target, generated.unmet.join(QStringLiteral("\n  "))));
    QString error;
    // Clears earlier runs' leftover temporaries in the target's folder before this write makes its
    // own.
    AtomicFile::removeOldLeftovers(QFileInfo(target).absolutePath());
    // What was there when looked at is replaced (--force); a name that was
    // free never replaces a file that came there since.
    const bool written = Files::entryExists(target)
                             ? AtomicFile::write(target, ThemeFormat::write(generated.theme), &error)
                             : AtomicFile::writeNew(target, ThemeFormat::write(generated.theme), &error);
    // error carries what AtomicFile reported, and it is printed after the target.
    if (!written)
        return fail(QStringLiteral("%1 cannot be written: %2").arg(target, error));
    // ok and output are set only once the file is in place.
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("output"), shown(target));
    // The name is read back from the file name actually written, rather than taken from themeName.
    result.insert(QStringLiteral("name"), shown(ThemeFormat::themeNameFromFileName(QFileInfo(target).fileName())));
    // Without --json, a summary line gives the target, whether the background counts as light, and
    // the target's label, followed by each changed accent's note.
    if (!parser.isSet(json)) {
        io.out << shown(target) << ": "
               << (isLightBackground(*back) ? QStringLiteral("a light theme") : QStringLiteral("a dark theme"))
               << "; readable at " << aim->label() << "\n";
        for (const QString &note : generated.changedAccents)
            io.out << "  " << note << "\n";
        // The write is not held back for tritanopia, so any look-alike pairs left under it are
        // listed as a warning, each shown as its two role labels joined by "and".
        if (!generated.tritanopiaSeparated) {
            QStringList pairs;
            for (const LookAlike &l : checks.lookAlikes) {
                if (l.vision == ColourScience::Vision::Tritanopia)
                    pairs << QStringLiteral("%1 and %2").arg(roleInfo(l.first).label, roleInfo(l.second).label);
            }
            io.out << "  with tritanopia these still look alike: " << pairs.join(QStringLiteral("; ")) << "\n";
        }
    }
    return done();
}

} // namespace Cli
