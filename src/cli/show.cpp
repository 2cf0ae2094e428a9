/*
 * Prints each theme file's colours, font and size, either as aligned text or as one JSON array
 * after all files are read. readForCommand reads each file and records failures; a file it cannot
 * read is skipped and the loop goes on. The text rows use labels built once and padded to a single
 * column.
 */
#include "commands.h"

#include "format/hexcolor.h"

#include <QJsonDocument>
#include <array>

namespace Cli {

namespace {

// "  <label>" padded to one width, for each value row: the colours in role
// order, then Font and Size.
const std::array<QString, roleCount + 2> &valueLabels()
{
    // Built on first use and kept. The width is the longest role label, and each label becomes two
    // spaces plus the label padded to that width plus two. For example, with a longest label of 10
    // characters, every value follows 14 characters of label.
    static const auto labels = [] {
        int width = 0;
        for (const RoleInfo &role : roleTable)
            width = std::max(width, int(QString(role.label).size()));
        std::array<QString, roleCount + 2> l;
        for (const RoleInfo &role : roleTable)
            l[size_t(role.role)] = QStringLiteral("  ") + QString(role.label).leftJustified(width + 2);
        // Font and Size take the two slots past the roles and are padded the same way, so their
        // values line up with the colours.
        l[roleCount] = QStringLiteral("  ") + QStringLiteral("Font").leftJustified(width + 2);
        l[roleCount + 1] = QStringLiteral("  ") + QStringLiteral("Size").leftJustified(width + 2);
        return l;
    }();
    return labels;
}

// Each file's text is put together and handed to the stream in one piece:
// over thousands of files, a stream write per piece costs more than reading
// the theme.
void printTheme(QTextStream &out, const QString &file, const Theme &theme)
{
    const auto &labels = valueLabels();
    QString text;
    // The extra 600 leaves room for the label and colour rows, so the string rarely grows while it
    // is built.
    text.reserve(file.size() + theme.name.size() + theme.font.size() + 600);
    text += shown(file);
    text += QLatin1String(": ");
    text += shown(theme.name);
    text += QLatin1Char('\n');
    for (const RoleInfo &role : roleTable) {
        text += labels[size_t(role.role)];
        text += UserColor::toText(theme.color(role.role));
        text += QLatin1Char('\n');
    }
    text += labels[roleCount];
    text += theme.font;
    text += QLatin1Char('\n');
    text += labels[roleCount + 1];
    text += QString::number(theme.size);
    text += QLatin1Char('\n');
    out << text;
}

} // namespace

int show(const QStringList &arguments, Streams &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the colours, font and size of theme files."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON array on standard output."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Theme files (.xojo_theme)."),
                                 QStringLiteral("FILE..."));
    int status = Success;
    const auto files = fileArguments(parser, arguments, QLatin1String("show"), io, &status);
    if (!files)
        return status;
    QJsonArray results;
    // A null report means plain text. readForCommand gets the same pointer, so failures land in
    // the array under --json.
    QJsonArray *report = parser.isSet(json) ? &results : nullptr;
    for (const QString &file : *files) {
        const auto theme = readForCommand(file, report, io, &status);
        if (!theme)
            continue;
        if (report)
            results.append(themeJson(file, *theme));
        else
            printTheme(io.out, file, *theme);
    }
    // Printed once, after every file, so the output stays a single JSON array even when some files
    // failed.
    if (report)
        io.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    return status;
}

} // namespace Cli
