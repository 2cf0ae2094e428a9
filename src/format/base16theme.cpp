/*
 * Converts a base16 YAML colour scheme into a Conversion. The bytes pass a size check first. A
 * cheap line-by-line scan (yamlFault) then rejects text that nests too deep or holds too many
 * entries, before yaml-cpp builds nodes for it. The parsed root picks the flat or the "palette"
 * layout, each baseXX key is offered to a ThemeAssembly for one role, and the assembly's finish
 * builds the result. Parser exceptions become errors prefixed with a line and column where the
 * mark has a position.
 */
#include "base16theme.h"

#include "jsonc.h"
#include "themeassembly.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/yaml.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Only space and tab count, so a carriage return is never skipped as indentation; a blank CRLF
// line is caught separately by the '\r' test in yamlFault.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::optional<QString> scalar(const YAML::Node &map, const char *key)
{
    // A missing key and any non-scalar value (a list, a mapping or a null) both give nothing, so
    // callers can tell "absent or structured" apart from an empty string.
    const YAML::Node node = map[key];
    if (!node.IsDefined() || !node.IsScalar())
        return std::nullopt;
    return QString::fromStdString(node.Scalar());
}

// "line L, column C: " for a yaml-cpp mark. Its byte offset is the one to
// trust (its line and column are 0 at the end of the text), and it does not
// count a byte order mark.
QString yamlPosition(QByteArrayView text, const YAML::Mark &mark)
{
    // A mark with a negative position gives no prefix, so the message is just the error text.
    if (mark.pos < 0)
        return {};
    // The mark's offset skips the three BOM bytes, so they are added back to index the raw bytes;
    // a parser offset of 10 in a file with a BOM becomes 13.
    const qsizetype bom = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return textPosition(text, bom + mark.pos) + QStringLiteral(": ");
}

// offset -1 means no fault was found; tooDeep tells a nesting fault from an entry-count fault.
struct YamlFault
{
    qsizetype offset = -1;
    bool tooDeep = false;
};

// One pass for both limits: how deep the text nests and how many entries
// ("- ", "? ", ": " indicators and commas in flow collections) it has.
YamlFault yamlFault(QByteArrayView text, int limit, qsizetype maxEntries)
{
    qsizetype entries = 0;
    // Strictly increasing columns, one per enclosing block line; its size is the block depth.
    std::vector<qsizetype> indents; // the block levels open at the current line
    // Depth of open '[' and '{', carried across lines so multi-line flow collections keep
    // counting.
    int flow = 0;
    for (qsizetype lineStart = 0; lineStart < text.size();) {
        qsizetype end = text.indexOf('\n', lineStart);
        // The last line may have no newline and then runs to the end of the text.
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(lineStart, end - lineStart);
        qsizetype indent = 0;
        while (indent < line.size() && isBlank(line[indent]))
            ++indent;
        // Blank, comment-only and CRLF-blank lines leave the level stack untouched, so they cannot
        // close or open a level.
        const bool empty = indent == line.size() || line[indent] == '#' || line[indent] == '\r';
        if (!empty) {
            // Indentation only counts outside flow collections. Levels at or beyond this line's
            // column are closed before it is pushed: indents 0, 2, 4, then a line at 2 leave [0,
            // 2].
            if (flow == 0) {
                while (!indents.empty() && indents.back() >= indent)
                    indents.pop_back();
                indents.push_back(indent);
            }
            // Counts inline indicators on this line; "- - a" opens two levels beyond the line's
            // own.
            int indicators = 0;
            char quote = 0;
            for (qsizetype i = indent; i < line.size(); ++i) {
                const char c = line[i];
                if (quote) {
                    if (quote == '"' && c == '\\')
                        ++i;
                    else if (c == quote)
                        quote = 0;
                    continue;
                }
                // A quote opens a scalar only at a token start, so an apostrophe inside a plain
                // word is not taken as a quote.
                const bool tokenStart = i == indent || isBlank(line[i - 1]) || line[i - 1] == '[' || line[i - 1] == '{'
                    || line[i - 1] == ',';
                if (c == '#' && (i == indent || isBlank(line[i - 1])))
                    break;
                if ((c == '"' || c == '\'') && tokenStart)
                    quote = c;
                else if (c == '[' || c == '{')
                    ++flow;
                else if ((c == ']' || c == '}') && flow > 0)
                    --flow;
                else if ((c == '-' || c == '?' || c == ':') && (i + 1 == line.size() || isBlank(line[i + 1]))) {
                    ++indicators;
                    ++entries;
                } else if (c == ',' && flow > 0)
                    ++entries;
                // Depth is block levels plus this line's indicators so far plus open brackets,
                // checked per character so the offset points at the one that crossed. With limit
                // 2, "a:" gives 1+1 = 2 and passes; a following "  b: x" gives 2+1 = 3 and faults
                // at its ':'.
                if (qsizetype(indents.size()) + indicators + flow > limit)
                    return {lineStart + i, true};
                if (entries > maxEntries)
                    return {lineStart + i, false};
            }
        }
        // Steps past the newline; when end is the text size this leaves the loop.
        lineStart = end + 1;
    }
    return {};
}

} // namespace

qsizetype yamlTooDeepAt(QByteArrayView text, int limit)
{
    // The entry limit is the largest qsizetype, so only a depth fault can be reported.
    const YamlFault fault = yamlFault(text, limit, std::numeric_limits<qsizetype>::max());
    return fault.tooDeep ? fault.offset : -1;
}

Conversion convertBase16Scheme(const QString &filePath, const QByteArray &bytes)
{
    const FormatId format = FormatId::Base16;
    // The general byte check runs first, then the tighter YAML limit; either refusal ends the
    // conversion with its message.
    if (const QString refusal = refuseBytes(bytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    if (const QString refusal = refuseBytes(bytes, ForeignLimits::maxYamlBytes); !refusal.isEmpty())
        return conversionError(format, refusal);
    // Built once because both the pre-scan and the parser's DeepRecursion report it.
    const QString tooDeep = QStringLiteral("nested deeper than %1 levels").arg(ForeignLimits::maxNesting);
    // The YAML parser takes hundreds of bytes and microseconds per node.
    if (const YamlFault fault = yamlFault(bytes, ForeignLimits::maxNesting, ForeignLimits::maxValues);
        fault.offset >= 0)
        return conversionError(format, textPosition(bytes, fault.offset) + QStringLiteral(": ")
                                           + (fault.tooDeep ? tooDeep
                                                            : QStringLiteral("more than %1 entries")
                                                                  .arg(ForeignLimits::maxValues)));

    ThemeAssembly assembly(format);
    // Kept outside the try block so the name survives to finish.
    QString name;
    try {
        const YAML::Node root = YAML::Load(bytes.toStdString());
        // An empty document loads as a null node and is refused here too.
        if (!root.IsMap())
            return conversionError(format, QStringLiteral("the top level is not a mapping"));
        // The newer layout keeps the colours under "palette" and the name in "name".
        const YAML::Node palette = root["palette"];
        // A "palette" that is not a mapping leaves the flat layout, with colours read from the
        // root.
        const bool newLayout = palette.IsDefined() && palette.IsMap();
        const YAML::Node colors = newLayout ? palette : root;
        const auto schemeName = scalar(root, newLayout ? "name" : "scheme");
        // Each layout's own key wins, and the other layout's key is the fallback; with neither,
        // the name stays empty.
        name = schemeName ? *schemeName : scalar(root, newLayout ? "scheme" : "name").value_or(QString());

        auto base = [&](Role role, const char *key) {
            // A role the assembly already holds is not offered again.
            if (assembly.has(role))
                return;
            const YAML::Node node = colors[key];
            // A missing or null key is skipped without a warning.
            if (!node.IsDefined() || node.IsNull())
                return;
            // The bare key, e.g. "base0E", is what the assembly records as the colour's source.
            const QString where = QLatin1String(key);
            const auto text = scalar(colors, key);
            // Bare layout takes exactly six hex digits with an optional "#": "ff0000" is read,
            // while "f00" becomes a warning.
            if (const auto color = text ? parseHexColor(*text, HexLayout::Bare) : std::nullopt)
                assembly.offer(role, *color, where);
            else
                assembly.warn(where + QStringLiteral(": ")
                              + (text ? describeValue(*text) : QStringLiteral("a list or mapping"))
                              + QStringLiteral(" is not a colour"));
        };
        // Several keys serve two roles: base09 gives integers and floats, base05 source and
        // cursor, and base03 comments and matched.
        base(Role::Background, "base00");
        base(Role::Source, "base05");
        base(Role::Keywords, "base0E");
        base(Role::Strings, "base0B");
        base(Role::Integers, "base09");
        base(Role::Floats, "base09");
        base(Role::Comments, "base03");
        base(Role::Autocomplete, "base04");
        base(Role::Cursor, "base05");
        base(Role::Matched, "base03");
        base(Role::Unmatched, "base08");
        base(Role::Debugger, "base01");
        base(Role::Urls, "base0D");
        base(Role::Blocks, "base02");
    } catch (const YAML::DeepRecursion &e) {
        // yaml-cpp's DeepRecursion derives from ParserException, so it must be caught first to get
        // the nesting message.
        return conversionError(format, yamlPosition(bytes, e.mark) + tooDeep);
    } catch (const YAML::ParserException &e) {
        return conversionError(format, yamlPosition(bytes, e.mark) + QString::fromStdString(e.msg));
    } catch (const std::exception &e) {
        // Any other exception yields its text without a position.
        return conversionError(format, QString::fromStdString(e.what()));
    }
    // Missing roles and the file path are left to finish.
    return assembly.finish(name, filePath);
}
