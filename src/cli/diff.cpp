/*
 * Runs the diff command, which compares exactly two themes read with ThemeFiles::readAny and
 * prints one line, or one JSON entry, per difference that compareThemes finds. keyOf names each
 * difference: colours by their preference name, the font and size by fixed words. differenceJson
 * and differenceText both build on keyOf, so the JSON keys and the text labels agree. The command
 * returns Success when there are no differences, FileFailed when there are some, and UsageError
 * for bad arguments or a file it cannot read.
 */
#include "commands.h"

#include "format/hexcolor.h"
#include "library/themefiles.h"
#include "model/themediff.h"

#include <QJsonDocument>

namespace Cli {

namespace {

// The font and the size go by short keys; colours by their preference names.
QString keyOf(const ThemeDifference &d)
{
    // Colours are keyed by their preference names, so a JSON key names the same setting as the
    // theme file.
    switch (d.kind) {
    case ThemeDifference::Kind::Colour:
        return d.prefName();
    case ThemeDifference::Kind::Font:
        return QStringLiteral("font");
    case ThemeDifference::Kind::Size:
        return QStringLiteral("size");
    }
    // Reached only for a kind value outside the three handled cases.
    return {};
}

QJsonObject differenceJson(const ThemeDifference &d)
{
    // "a" holds the first theme's value and "b" the second's: colours as hex text, the font as a
    // string, the size as a number.
    QJsonObject o{{QStringLiteral("key"), keyOf(d)}};
    switch (d.kind) {
    case ThemeDifference::Kind::Colour:
        o.insert(QStringLiteral("a"), HexColor::toText(d.firstColour));
        o.insert(QStringLiteral("b"), HexColor::toText(d.secondColour));
        break;
    case ThemeDifference::Kind::Font:
        o.insert(QStringLiteral("a"), d.firstFont);
        o.insert(QStringLiteral("b"), d.secondFont);
        break;
    case ThemeDifference::Kind::Size:
        o.insert(QStringLiteral("a"), d.firstSize);
        o.insert(QStringLiteral("b"), d.secondSize);
        break;
    }
    return o;
}

QString differenceText(const ThemeDifference &d)
{
    const auto quoted = [](const QString &font) { return QLatin1Char('"') + font + QLatin1Char('"'); };
    switch (d.kind) {
    case ThemeDifference::Kind::Colour:
        return QStringLiteral("%1: %2 -> %3\n")
            .arg(keyOf(d), HexColor::toText(d.firstColour), HexColor::toText(d.secondColour));
    case ThemeDifference::Kind::Font:
        return QStringLiteral("font: %1 -> %2\n").arg(quoted(d.firstFont), quoted(d.secondFont));
    case ThemeDifference::Kind::Size:
        // A size going from 12 to 14 gives "size: 12 -> 14"; fonts are quoted so that a name with
        // spaces stays readable.
        return QStringLiteral("size: %1 -> %2\n").arg(d.firstSize).arg(d.secondSize);
    }
    return {};
}

} // namespace

int diff(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compares two themes as the editor's Compare With does: one line for each colour (all four "
                       "bytes, RRGGBBAA), the font and the size in which A and B differ; names are not compared. "
                       "Takes theme files and other editors' themes, read as convert reads them. Exit status as "
                       "diff's: 0 the same, 1 they differ, 2 a usage error or a file that cannot be read."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object on standard output."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("A theme file."));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("The theme file to compare it with."));
    int status = Success;
    const QLatin1String command("diff");
    if (!parse(parser, arguments, command, io, &status))
        return status;
    const QStringList files = parser.positionalArguments();
    // The count is checked after parsing, so both one file and three files are usage errors.
    if (files.size() != 2) {
        io.err << program << " " << command << ": two theme files are needed, not " << files.size() << "\n";
        return UsageError;
    }
    std::array<Theme, 2> themes;
    QJsonArray failures;
    // Both files are read before the status is checked, so each file that cannot be read is
    // reported, not only the first one.
    for (size_t i = 0; i < themes.size(); ++i) {
        ThemeFiles::Read read = ThemeFiles::readAny(files.at(qsizetype(i)));
        if (read.theme)
            themes[i] = std::move(*read.theme);
        else
            reportFailure(files.at(qsizetype(i)), read.message, &failures, io, &status);
    }
    // Within this loop only reportFailure changes the status, so anything besides Success means a
    // file could not be read.
    if (status != Success) {
        // As every command reports a file it cannot read.
        if (parser.isSet(json))
            io.out << QJsonDocument(failures).toJson(QJsonDocument::Indented);
        return UsageError; // trouble, as diff(1) has it
    }
    // The comparison runs only when both themes were read, so neither slot is still a
    // default-constructed Theme.
    const QList<ThemeDifference> differences = compareThemes(themes[0], themes[1]);
    if (parser.isSet(json)) {
        QJsonArray list;
        for (const ThemeDifference &d : differences)
            list.append(differenceJson(d));
        io.out << QJsonDocument(QJsonObject{{QStringLiteral("equal"), differences.isEmpty()},
                                            {QStringLiteral("differences"), list}})
                      .toJson(QJsonDocument::Indented);
    } else {
        QString text;
        for (const ThemeDifference &d : differences)
            text += differenceText(d);
        io.out << text;
    }
    // Differences make the exit status FileFailed, even though every file was read.
    return differences.isEmpty() ? Success : FileFailed;
}

} // namespace Cli
