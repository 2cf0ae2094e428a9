/*
 * Runs the fix command, which applies makeReadable to each theme at the chosen readability target.
 * It writes the result either into -o's folder or file, or over each input with --in-place, and it
 * requires exactly one of the two. The Made for each file holds the bytes to write, and its done
 * callback prints a text report through printFix or adds a fixJson object to one array.
 * failingCheck and unfixedText explain why a role is still unfixed, using the checks made after
 * the fix. The status becomes FileFailed for every theme that is still not readable afterwards.
 */
#include "commands.h"
#include "runner.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "model/readablefix.h"

#include <QJsonDocument>
#include <cmath>
#include <memory>

namespace Cli {

namespace {

// The check an unfixed role still fails: the role on the background, or for
// a highlight, Source Code on it.
std::optional<ContrastCheck> failingCheck(const ReadabilityReport &report, Role role)
{
    // For an ordinary role, the check of that role on Background is the one sought; for a
    // highlight, a check of some role against the highlight is sought. The first failing one in
    // report order is returned.
    const bool highlight = isHighlight(role);
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes && (highlight ? c.against == role : c.role == role && c.against == Role::Background))
            return c;
    }
    return std::nullopt;
}

QString unfixedText(const ReadabilityReport &report, Role role)
{
    const ReadabilityTarget &target = report.target;
    QString text = QStringLiteral("  not fixed: ") + roleInfo(role).label;
    if (const auto c = failingCheck(report, role)) {
        // An APCA figure of 61.6 prints as "Lc 62"; a WCAG 2 ratio of 4.496 prints as "4.50:1".
        const QString figure = target.model() == ContrastModel::Apca
                                   ? QStringLiteral("Lc %1").arg(std::round(c->figure))
                                   : QString::number(c->figure, 'f', 2) + QLatin1String(":1");
        // When the role was checked itself, the text reads ", figure on" and the label of what it
        // was checked against; for a highlight it reads ", label on it figure", naming the role
        // drawn on it.
        text += c->role == role ? QStringLiteral(", %1 on %2").arg(figure, roleInfo(c->against).label)
                                : QStringLiteral(", %1 on it %2").arg(roleInfo(c->role).label, figure);
        text += QStringLiteral(" (needs %1)").arg(target.needText(c->needed));
    }
    return text + QLatin1Char('\n');
}

void printFix(QTextStream &out, const QString &file, const QString &target, const ReadableOutcome &fixed,
              const ReadabilityReport &after)
{
    // Appended piece by piece: a run prints ten lines for each of thousands of themes.
    QString text;
    // The space is a rough guess of 64 characters for each changed colour plus two more lines, so
    // most appends need no reallocation.
    text.reserve(file.size() + target.size() + 64 * (fixed.changed.size() + 2));
    text += shown(file);
    text += QLatin1String(" -> ");
    text += shown(target);
    // The "readable already" note appears only when nothing changed and the outcome is readable; a
    // theme that still fails gets no note.
    if (fixed.changed.isEmpty() && fixed.readable)
        text += QLatin1String(" (readable already: nothing changed)");
    text += QLatin1Char('\n');
    for (const ColourChange &c : fixed.changed) {
        text += QLatin1String("  changed ");
        text += roleInfo(c.role).label;
        text += QLatin1String(": ");
        text += UserColor::toText(c.from);
        text += QLatin1String(" -> ");
        text += UserColor::toText(c.to);
        text += QLatin1String(" (");
        text += changeWhy(c, after.target);
        text += QLatin1String(")\n");
    }
    // Unfixed roles are explained with the checks made after the fix, which is the report that
    // printFix receives.
    for (const Role role : fixed.unfixed)
        text += unfixedText(after, role);
    for (const Role role : fixed.hidden)
        text += QStringLiteral("  not fixed: %1, too close to the background to see\n").arg(roleInfo(role).label);
    for (const RolePair &pair : fixed.stillAlike)
        text +=
            QStringLiteral("  still alike: %1 and %2\n").arg(roleInfo(pair.first).label, roleInfo(pair.second).label);
    out << text;
}

QString reasonKey(ChangeReason reason)
{
    switch (reason) {
    case ChangeReason::Contrast:
        return QStringLiteral("contrast");
    case ChangeReason::Highlight:
        return QStringLiteral("highlight");
    case ChangeReason::LookAlike:
        return QStringLiteral("lookalike");
    }
    return {};
}

// The figure is rounded to one decimal for APCA and to two for WCAG 2, and the reasons are listed
// in a fixed order: contrast, highlight, lookalike.
QJsonObject fixJson(const QString &file, const QString &target, const ReadableOutcome &fixed,
                    const ReadabilityTarget &aim)
{
    QJsonArray changed;
    for (const ColourChange &c : fixed.changed) {
        QJsonArray reasons;
        // A change may have been moved for several reasons, so each reason is tested separately
        // and every one that applies is listed.
        for (ChangeReason r : {ChangeReason::Contrast, ChangeReason::Highlight, ChangeReason::LookAlike}) {
            if (c.movedFor(r))
                reasons.append(reasonKey(r));
        }
        QJsonArray apart;
        for (Role r : c.apartFrom)
            apart.append(QString(roleInfo(r).prefName));
        QJsonObject change{{QStringLiteral("role"), QString(roleInfo(c.role).prefName)},
                           {QStringLiteral("from"), HexColor::toText(c.from)},
                           {QStringLiteral("to"), HexColor::toText(c.to)},
                           {QStringLiteral("figure"), rounded(c.figure, aim.model() == ContrastModel::Apca ? 1 : 2)},
                           {QStringLiteral("reasons"), reasons}};
        // The WCAG 2 ratio as before, whatever the target's model.
        if (aim.model() == ContrastModel::Wcag2)
            change.insert(QStringLiteral("ratio"), rounded(c.figure, 2));
        if (!apart.isEmpty())
            change.insert(QStringLiteral("apartFrom"), apart);
        changed.append(change);
    }
    QJsonArray unfixed;
    for (const Role role : fixed.unfixed)
        unfixed.append(QString(roleInfo(role).prefName));
    QJsonArray hidden;
    for (const Role role : fixed.hidden)
        hidden.append(QString(roleInfo(role).prefName));
    QJsonArray alike;
    for (const RolePair &pair : fixed.stillAlike)
        alike.append(QJsonArray{QString(roleInfo(pair.first).prefName), QString(roleInfo(pair.second).prefName)});
    return QJsonObject{{QStringLiteral("file"), shown(file)},       {QStringLiteral("ok"), true},
                       {QStringLiteral("output"), shown(target)},   {QStringLiteral("target"), aim.key()},
                       {QStringLiteral("changed"), changed},        {QStringLiteral("unfixed"), unfixed},
                       {QStringLiteral("hidden"), hidden},          {QStringLiteral("stillAlike"), alike},
                       {QStringLiteral("readable"), fixed.readable}};
}

} // namespace

int fix(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes each theme readable at the target as the editor's Make Readable does: every failing "
                       "contrast check is fixed by moving colours in lightness, hue kept; highlights too close to the "
                       "background are moved off it; look-alike colours are moved apart (lightness, then chroma). "
                       "Colours that already pass keep their values; a theme that needs nothing is copied as it is. "
                       "Fails when anything still fails afterwards. Nothing is replaced without --force, but for "
                       "--in-place."));
    Outputs::Options outputOptions = Outputs::options();
    outputOptions.output.setDescription(
        QStringLiteral("The folder to write into, or the file to write when there is one input."));
    const QCommandLineOption inPlace(QStringLiteral("in-place"), QStringLiteral("Replace each input with its fix."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    const QCommandLineOption targetChoice = targetOption();
    parser.addOptions({outputOptions.output, inPlace, outputOptions.force, json, targetChoice});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const QLatin1String command("fix");
    const auto files = fileArguments(parser, arguments, command, io, &status);
    if (!files)
        return status;
    const std::optional<ReadabilityTarget> aim = targetFrom(parser, targetChoice, command, io, &status);
    if (!aim)
        return status;
    const bool replacing = parser.isSet(inPlace);
    // Setting both options and setting neither give the same result here, and both are usage
    // errors; the message tells them apart.
    if (replacing == parser.isSet(outputOptions.output)) {
        io.err << program << " " << command << ": "
               << (replacing ? QStringLiteral("-o and --in-place cannot go together")
                             : QStringLiteral("-o OUT or --in-place is needed"))
               << "\n";
        return UsageError;
    }
    const bool force = parser.isSet(outputOptions.force);
    // Outputs exist only when writing elsewhere; when replacing in place, RunWriter and runEach
    // get a null pointer instead.
    std::optional<Outputs> outputs;
    if (!replacing) {
        outputs = Outputs::make(parser, outputOptions, *files, command, io, &status);
        if (!outputs)
            return status;
    }
    QJsonArray results;
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    RunWriter writer(io, report, &status, outputs ? &*outputs : nullptr);
    const ReadabilityTarget target = *aim;
    runEach(
        *files,
        [&, replacing, target](const QString &file) {
            Made made;
            QByteArray bytes;
            const std::optional<Theme> theme = readTheme(file, &made.message, &bytes);
            if (!theme)
                return made;
            // The outcome is held through a shared pointer so that the done callback can keep it
            // without copying it.
            const auto fixed = std::make_shared<const ReadableOutcome>(makeReadable(*theme, target));
            // Only the colours are compared, so a theme whose colours all pass counts as
            // unchanged.
            const bool changed = fixed->theme.colors != theme->colors;
            made.name = theme->name;
            made.extension = ThemeFormat::extension;
            // A readable theme is copied as it is; in place it is left alone.
            made.unchanged = replacing && !changed;
            // An unchanged theme is given the input's bytes exactly as they were read, not a
            // rewritten copy of them.
            made.bytes = changed ? ThemeFormat::write(fixed->theme) : bytes;
            made.done = [&, file, fixed](const QString &output) {
                // A theme that still fails sets the run's status to FileFailed, while its bytes
                // stay in made as usual.
                if (!fixed->readable)
                    status = FileFailed;
                if (report)
                    results.append(fixJson(file, output, *fixed, target));
                else
                    printFix(io.out, file, output, *fixed, checkReadability(fixed->theme, target));
            };
            return made;
        },
        outputs ? &*outputs : nullptr, replacing || force, writer);
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
