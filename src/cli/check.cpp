#include "commands.h"

#include "model/readability.h"

#include <QJsonDocument>

namespace Cli {

namespace {

QJsonObject checkJson(const QString &file, const Theme &theme, const ReadabilityReport &report, bool passes)
{
    return QJsonObject{{QStringLiteral("file"), shown(file)},
                       {QStringLiteral("ok"), true},
                       {QStringLiteral("name"), shown(theme.name)},
                       {QStringLiteral("contrast"), contrastJson(report)},
                       {QStringLiteral("lookalike"), lookAlikeJson(report)},
                       {QStringLiteral("passes"), passes}};
}

// How QTextStream writes a needed contrast. There are only a few, and
// turning a double into text costs more than checking the theme.
const QString &neededText(double needed)
{
    static QList<std::pair<double, QString>> known;
    for (const auto &[value, text] : std::as_const(known)) {
        if (value == needed)
            return text;
    }
    known.append({needed, QString::number(needed, 'g', 6)});
    return known.last().second;
}

// Appends `piece`, then spaces up to `width`.
void appendPadded(QString &text, QLatin1String piece, qsizetype width)
{
    text += piece;
    if (piece.size() < width)
        text.resize(text.size() + width - piece.size(), u' ');
}

void printCheck(QTextStream &out, const QString &file, const Theme &theme, const ReadabilityReport &report,
                bool passes)
{
    QString text;
    text.reserve(file.size() + theme.name.size() + 80 * (report.contrast.size() + report.lookAlikes.size() + 1));
    text += shown(file);
    text += QLatin1String(": ");
    text += shown(theme.name);
    text += QLatin1String(passes ? " passes\n" : " fails\n");
    qsizetype width = 0;
    for (const ContrastCheck &c : report.contrast)
        width = std::max(width, roleInfo(c.role).label.size());
    for (const ContrastCheck &c : report.contrast) {
        text += QLatin1String(c.passes ? "  ok    " : "  FAIL  ");
        appendPadded(text, roleInfo(c.role).label, width + 1);
        const QString ratio = QString::number(c.ratio, 'f', 2);
        if (ratio.size() < 5)
            text.resize(text.size() + 5 - ratio.size(), u' ');
        text += ratio;
        text += QLatin1String(":1 on ");
        text += roleInfo(c.against).label;
        text += QLatin1String(" (needs ");
        text += neededText(c.needed);
        text += QLatin1String(":1");
        if (c.passes) {
            text += QLatin1String(", ");
            text += contrastLevelKey(contrastLevel(c));
        }
        text += QLatin1String(")\n");
    }
    for (const LookAlike &l : report.lookAlikes) {
        text += QLatin1String("  alike ");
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
        QStringLiteral("Checks each theme's contrast (WCAG 2) and look-alike colours (OKLab, also with simulated "
                       "protanopia, deuteranopia and tritanopia). Fails when a contrast check fails; look-alike "
                       "colours fail only with --strict."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Look-alike colours fail too."));
    parser.addOptions({json, strict});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const auto files = fileArguments(parser, arguments, QLatin1String("check"), io, &status);
    if (!files)
        return status;
    QJsonArray results;
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    for (const QString &file : *files) {
        const auto theme = readForCommand(file, report, io, &status);
        if (!theme)
            continue;
        const ReadabilityReport readability = checkReadability(*theme);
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
