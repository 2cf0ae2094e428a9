/*
 * Implements the check command: it parses options and a readability target, reads each named
 * theme, runs checkReadability on it, and decides pass or fail, where --strict also fails any
 * look-alike. Each theme is either printed as an aligned text block or collected into one JSON
 * array written at the end. The returned status is Success unless argument handling, reading or a
 * failing theme changes it.
 */
#include "commands.h"

#include "model/readability.h"

#include <QJsonDocument>

#include <cmath>

namespace Cli {

namespace {

QJsonObject checkJson(const QString &file, const Theme &theme, const ReadabilityReport &report, bool passes)
{
    // ok is true here because only a theme that was read reaches this record.
    return QJsonObject{{QStringLiteral("file"), shown(file)},
                       {QStringLiteral("ok"), true},
                       {QStringLiteral("name"), shown(theme.name)},
                       {QStringLiteral("target"), report.target.key()},
                       {QStringLiteral("contrast"), contrastJson(report)},
                       {QStringLiteral("highlights"), highlightJson(report)},
                       {QStringLiteral("lookalike"), lookAlikeJson(report)},
                       {QStringLiteral("passes"), passes}};
}

// Appends `piece`, then spaces up to `width`.
void appendPadded(QString &text, QLatin1String piece, qsizetype width)
{
    // Pads but never truncates: "Text" with width 6 gives "Text  ", while a piece longer than
    // width is appended whole.
    text += piece;
    if (piece.size() < width)
        text.resize(text.size() + width - piece.size(), u' ');
}

void printCheck(QTextStream &out, const QString &file, const Theme &theme, const ReadabilityReport &report,
                bool passes)
{
    QString text;
    // A rough guess of about 80 characters per printed line; it only sets capacity.
    text.reserve(file.size() + theme.name.size() + 80 * (report.contrast.size() + report.lookAlikes.size() + 1));
    text += shown(file);
    text += QLatin1String(": ");
    text += shown(theme.name);
    text += QLatin1String(passes ? " passes\n" : " fails\n");
    // Longest contrast role label; e.g. labels "Text" and "Comment" give width 7, so each label is
    // padded to 8. Highlight rows reuse this width.
    qsizetype width = 0;
    for (const ContrastCheck &c : report.contrast)
        width = std::max(width, roleInfo(c.role).label.size());
    const ReadabilityTarget &target = report.target;
    const bool apca = target.model() == ContrastModel::Apca;
    for (const ContrastCheck &c : report.contrast) {
        text += QLatin1String(c.passes ? "  ok    " : "  FAIL  ");
        appendPadded(text, roleInfo(c.role).label, width + 1);
        // APCA figures show rounded as "Lc 75", WCAG ones as "4.50:1"; the lines below right-align
        // them in 7 columns, so "4.50:1" gets one leading space and "Lc 75" two.
        const QString figure = apca ? QStringLiteral("Lc %1").arg(std::round(c.figure))
                                    : QString::number(c.figure, 'f', 2) + QLatin1String(":1");
        if (figure.size() < 7)
            text.resize(text.size() + 7 - figure.size(), u' ');
        text += figure;
        text += QLatin1String(" on ");
        text += roleInfo(c.against).label;
        text += QLatin1String(" (needs ");
        text += target.needText(c.needed);
        // The level key is added only for WCAG checks that pass.
        if (c.passes && !apca) {
            text += QLatin1String(", ");
            text += contrastLevelKey(c, target);
        }
        text += QLatin1String(")\n");
    }
    for (const HighlightCheck &h : report.highlights) {
        text += QLatin1String(h.passes ? "  ok    " : "  FAIL  ");
        appendPadded(text, roleInfo(h.role).label, width + 1);
        text += QStringLiteral("%1 from the background (needs %2)\n")
                    .arg(QString::number(h.distance, 'f', 3), QString::number(visibleHighlightDistance));
    }
    for (const LookAlike &l : report.lookAlikes) {
        // Look-alikes whose fails() is false are still listed, marked "alike" rather than FAIL.
        text += QLatin1String(l.fails() ? "  FAIL  " : "  alike ");
        text += lookAlikeText(l);
        text += QLatin1String(" (distance ");
        text += QString::number(l.distance, 'f', 3);
        text += QLatin1String(")\n");
    }
    out << text;
}

} // namespace

int check(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks each theme as the editor's readability verdict does: contrast at the target (WCAG 2 "
                       "or APCA), highlights that can be seen on the background, and colours that look alike "
                       "(OKLab, also with simulated protanopia, deuteranopia and tritanopia). Fails when a check "
                       "fails or two colours look alike with normal vision; look-alikes seen only with a "
                       "colour-vision deficiency fail only with --strict."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("Colours alike with a colour-vision deficiency fail too."));
    const QCommandLineOption targetChoice = targetOption();
    parser.addOptions({json, strict, targetChoice});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    // An empty result means the arguments could not be used; status already holds the code to
    // return.
    const auto files = fileArguments(parser, arguments, QLatin1String("check"), io, &status);
    if (!files)
        return status;
    const std::optional<ReadabilityTarget> target =
        targetFrom(parser, targetChoice, QLatin1String("check"), io, &status);
    if (!target)
        return status;
    QJsonArray results;
    // The pointer is both the JSON-mode flag and where readForCommand may add its own entries.
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    for (const QString &file : *files) {
        const auto theme = readForCommand(file, report, io, &status);
        if (!theme)
            continue;
        const ReadabilityReport readability = checkReadability(*theme, *target);
        // Without --strict the verdict is the report's own; with it, any entry in lookAlikes fails
        // the theme, e.g. one seen only under tritanopia.
        const bool passes = readability.passes() && (!parser.isSet(strict) || readability.lookAlikes.isEmpty());
        if (!passes)
            status = FileFailed;
        if (report)
            results.append(checkJson(file, *theme, readability, passes));
        else
            printCheck(io.out, file, *theme, readability, passes);
    }
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
