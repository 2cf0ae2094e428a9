#include "commands.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "model/readablefix.h"

#include <QJsonDocument>

namespace Cli {

namespace {

// The check an unfixed role still fails: the role on the background, or for
// a highlight, Source Code on it.
std::optional<ContrastCheck> failingCheck(const ReadabilityReport &report, Role role)
{
    const bool highlight = role == Role::Debugger || role == Role::Blocks;
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes && (highlight ? c.against == role : c.role == role && c.against == Role::Background))
            return c;
    }
    return std::nullopt;
}

QString unfixedText(const ReadabilityReport &report, Role role)
{
    QString text = QStringLiteral("  not fixed: ") + roleInfo(role).label;
    if (const auto c = failingCheck(report, role)) {
        text += c->role == role
                    ? QStringLiteral(", %1:1 on %2").arg(c->ratio, 0, 'f', 2).arg(roleInfo(c->against).label)
                    : QStringLiteral(", %1 on it %2:1").arg(roleInfo(c->role).label).arg(c->ratio, 0, 'f', 2);
        text += QStringLiteral(" (needs %1:1)").arg(c->needed);
    }
    return text + QLatin1Char('\n');
}

void printFix(QTextStream &out, const QString &file, const QString &target, const ReadableOutcome &fixed,
              const ReadabilityReport &after)
{
    QString text = shown(file) + QStringLiteral(" -> ") + shown(target);
    if (fixed.changed.isEmpty() && fixed.unfixed.isEmpty() && fixed.stillAlike.isEmpty())
        text += QStringLiteral(" (readable already: nothing changed)");
    text += QLatin1Char('\n');
    for (const ColourChange &c : fixed.changed) {
        const bool highlight = c.role == Role::Debugger || c.role == Role::Blocks;
        text += QStringLiteral("  changed %1: %2 -> %3 (%4%5:1)\n")
                    .arg(roleInfo(c.role).label, UserColor::toText(c.from), UserColor::toText(c.to),
                         highlight ? roleInfo(Role::Source).label + QStringLiteral(" on it ") : QString())
                    .arg(c.ratio, 0, 'f', 2);
    }
    for (const Role role : fixed.unfixed)
        text += unfixedText(after, role);
    for (const RolePair &pair : fixed.stillAlike)
        text +=
            QStringLiteral("  still alike: %1 and %2\n").arg(roleInfo(pair.first).label, roleInfo(pair.second).label);
    out << text;
}

QJsonObject fixJson(const QString &file, const QString &target, const ReadableOutcome &fixed)
{
    QJsonArray changed;
    for (const ColourChange &c : fixed.changed)
        changed.append(QJsonObject{{QStringLiteral("role"), QString(roleInfo(c.role).prefName)},
                                   {QStringLiteral("from"), HexColor::toText(c.from)},
                                   {QStringLiteral("to"), HexColor::toText(c.to)},
                                   {QStringLiteral("ratio"), rounded(c.ratio, 2)}});
    QJsonArray unfixed;
    for (const Role role : fixed.unfixed)
        unfixed.append(QString(roleInfo(role).prefName));
    return QJsonObject{{QStringLiteral("file"), shown(file)},
                       {QStringLiteral("ok"), true},
                       {QStringLiteral("output"), shown(target)},
                       {QStringLiteral("changed"), changed},
                       {QStringLiteral("unfixed"), unfixed}};
}

} // namespace

int fix(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes each theme readable as the editor's Make Readable does: every failing contrast check "
                       "is fixed by moving colours in lightness, hue kept, and look-alike colours are moved apart. "
                       "Colours that already pass keep their values; a theme that needs nothing is copied as it is. "
                       "Fails when any check still fails afterwards. Nothing is replaced without --force, but for "
                       "--in-place."));
    Outputs::Options outputOptions = Outputs::options();
    outputOptions.output.setDescription(
        QStringLiteral("The folder to write into, or the file to write when there is one input."));
    const QCommandLineOption inPlace(QStringLiteral("in-place"), QStringLiteral("Replace each input with its fix."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    parser.addOptions({outputOptions.output, inPlace, outputOptions.force, json});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const QLatin1String command("fix");
    const auto files = fileArguments(parser, arguments, command, io, &status);
    if (!files)
        return status;
    const bool replacing = parser.isSet(inPlace);
    if (replacing == parser.isSet(outputOptions.output)) {
        io.err << program << " " << command << ": "
               << (replacing ? QStringLiteral("-o and --in-place cannot go together")
                             : QStringLiteral("-o OUT or --in-place is needed"))
               << "\n";
        return UsageError;
    }
    std::optional<Outputs> outputs;
    if (!replacing) {
        outputs = Outputs::make(parser, outputOptions, *files, command, io, &status);
        if (!outputs)
            return status;
    }
    QJsonArray results;
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    for (const QString &file : *files) {
        QByteArray bytes;
        const auto theme = readForCommand(file, report, io, &status, &bytes);
        if (!theme)
            continue;
        const ReadableOutcome fixed = makeReadable(*theme);
        const ReadabilityReport after = checkReadability(fixed.theme);
        const bool changed = fixed.theme.colors != theme->colors;
        QString target = file;
        if (outputs) {
            QString problem;
            target = outputs->target(theme->name, ThemeFormat::extension, &problem);
            if (target.isEmpty()) {
                reportFailure(file, problem, report, io, &status);
                continue;
            }
        }
        // A readable theme is copied as it is; in place it is left alone.
        if (changed || !replacing) {
            QString error;
            if (!AtomicFile::write(target, changed ? ThemeFormat::write(fixed.theme) : bytes, &error)) {
                reportFailure(file, QStringLiteral("%1 cannot be written: %2").arg(target, error), report, io, &status);
                continue;
            }
        }
        if (outputs)
            outputs->written(target);
        if (!after.passes() || !fixed.unfixed.isEmpty())
            status = FileFailed;
        if (report)
            results.append(fixJson(file, target, fixed));
        else
            printFix(io.out, file, target, fixed, after);
    }
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
