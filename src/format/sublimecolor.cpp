/*
 * Reads the colour expressions of Sublime Text colour schemes into ForeignColor values: hex, CSS
 * names, rgb()/rgba(), hsl()/hsla(), var() references, and color() with alpha and blend adjusters.
 * Parser is a one-pass recursive-descent reader over a string view. SublimeColors::read runs it on
 * one text. A var() calls back into SublimeColors::variable, which parses the variable's own text
 * with a fresh Parser one level deeper. Resolved variables, good or failed, are cached in `known`,
 * and `resolving` holds the chain in progress so that loops are caught. Nested color() calls and
 * variable chains share one depth counter bounded by ForeignLimits::maxNesting.
 */
#include "sublimecolor.h"

#include "themeassembly.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Holds rgb packed as 0xRRGGBB, which cssNamedColor unpacks by shifting. The table must stay in
// ascending strcmp order for its binary search.
struct NamedColor
{
    const char *name;
    quint32 rgb;
};

// CSS Color Module Level 4, sorted by name.
constexpr NamedColor namedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Clamps to 0 to 255 and rounds to the nearest integer, half away from zero, so 127.5 gives 128
// and 300 gives 255.
quint8 channel(double value)
{
    return quint8(std::lround(std::clamp(value, 0.0, 255.0)));
}

// A number as CSS writes it, with its unit ("%", "deg" or none).
struct Number
{
    // The unit is a view into the parsed text and is empty when no unit follows the number.
    double value = 0;
    QStringView unit;
};

// Reads one colour expression, left to right.
class Parser
{
public:
    // depth starts at the variable depth the text was reached at, so nesting inside a variable
    // continues counting from there.
    Parser(SublimeColors &colors, QStringView text, int depth)
        : colors(colors)
        , text(text)
        , depth(depth)
    {}

    // The whole text as one colour.
    std::optional<ForeignColor> readAll()
    {
        // Text left after a complete colour is an error; the message quotes at most 20 characters
        // of it.
        auto color = colour();
        skipSpace();
        if (color && at < text.size())
            return fail(QStringLiteral("\"%1\" after the colour").arg(text.sliced(at).left(20)));
        return color;
    }

    // Only the first failure is kept. Inner steps fail before the outer ones that return through
    // them, so the innermost, most specific reason is the one reported.
    QString problem;
    bool problemInVariable = false; // the problem is another variable's, already named

private:
    SublimeColors &colors;
    QStringView text;
    qsizetype at = 0;
    int depth;

    std::nullopt_t fail(const QString &what)
    {
        if (problem.isEmpty())
            problem = what;
        return std::nullopt;
    }

    void skipSpace()
    {
        while (at < text.size() && text[at].isSpace())
            ++at;
    }

    // Letters, digits, "-" and "_", possibly none; the same scan also takes the hex digits after
    // "#".
    QStringView name()
    {
        const qsizetype start = at;
        while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'-' || text[at] == u'_'))
            ++at;
        return text.sliced(start, at - start);
    }

    bool take(QChar c)
    {
        skipSpace();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    std::optional<Number> number()
    {
        skipSpace();
        const qsizetype start = at;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
            ++at;
        while (at < text.size() && (text[at].isDigit() || text[at] == u'.'))
            ++at;
        bool ok = false;
        const double value = text.sliced(start, at - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        const qsizetype unitStart = at;
        if (at < text.size() && text[at] == u'%') {
            ++at;
        } else {
            while (at < text.size() && text[at].isLetter())
                ++at;
        }
        return Number{value, text.sliced(unitStart, at - unitStart)};
    }

    // An opacity: 0 to 1, or a percentage.
    static std::optional<double> opacity(const Number &n)
    {
        // "50%" and "0.5" both give 0.5; "2", "150%" and a number with another unit are refused.
        double value = n.value;
        if (n.unit == u"%")
            value /= 100;
        else if (!n.unit.isEmpty())
            return std::nullopt;
        if (value < 0 || value > 1)
            return std::nullopt;
        return value;
    }

    // The numbers of rgb() or hsl() up to the closing parenthesis, apart by
    // commas or blanks, the opacity perhaps after a slash.
    std::optional<QList<Number>> arguments()
    {
        // Numbers may be separated by a comma, by a slash, or by blanks alone, since number()
        // skips blanks. A fifth number fails. The loop ends only at ")", so unclosed text fails
        // when number() finds nothing. For example, "255, 0, 0 / 50%)" gives four numbers.
        QList<Number> list;
        while (!take(u')')) {
            if (!list.isEmpty() && !take(u','))
                take(u'/');
            const auto n = number();
            if (!n || list.size() == 4)
                return std::nullopt;
            list.append(*n);
        }
        return list;
    }

    std::optional<ForeignColor> withOpacity(ForeignColor color, const QList<Number> &args, QStringView function)
    {
        // Only a fourth number sets opacity; 0.5 becomes channel(127.5), which is 128.
        if (args.size() == 4) {
            const auto a = opacity(args.at(3));
            if (!a)
                return fail(QStringLiteral("%1(): the opacity is not from 0 to 1").arg(function));
            color.opacity = channel(*a * 255);
        }
        return color;
    }

    std::optional<ForeignColor> rgb(QStringView function)
    {
        const auto args = arguments();
        // The name as written, rgb or rgba, is passed on only so that messages repeat it; both
        // accept three or four numbers.
        if (!args || args->size() < 3)
            return fail(QStringLiteral("%1() needs three or four numbers").arg(function));
        quint8 c[3];
        for (int i = 0; i < 3; ++i) {
            const Number &n = args->at(i);
            // A percentage channel is scaled to 0 to 255, so 50% gives 127.5 and then 128; plain
            // numbers are only clamped.
            if (n.unit == u"%")
                c[i] = channel(n.value * 255 / 100);
            else if (n.unit.isEmpty())
                c[i] = channel(n.value);
            else
                return fail(QStringLiteral("%1(): \"%2\" is no unit of a colour channel").arg(function, n.unit));
        }
        return withOpacity(ForeignColor{c[0], c[1], c[2], 255}, *args, function);
    }

    std::optional<ForeignColor> hsl(QStringView function)
    {
        const auto args = arguments();
        if (!args || args->size() < 3)
            return fail(QStringLiteral("%1() needs three or four numbers").arg(function));
        const Number &hue = args->at(0);
        if (!hue.unit.isEmpty() && hue.unit != u"deg")
            return fail(QStringLiteral("%1(): \"%2\" is no unit of a hue").arg(function, hue.unit));
        for (int i = 1; i < 3; ++i) {
            if (!args->at(i).unit.isEmpty() && args->at(i).unit != u"%")
                return fail(QStringLiteral("%1(): saturation and lightness are percentages").arg(function));
        }
        // CSS Color 4's conversion, by sextants of the hue circle.
        const double h = std::fmod(std::fmod(hue.value, 360.0) + 360.0, 360.0) / 60.0;
        const double s = std::clamp(args->at(1).value / 100, 0.0, 1.0);
        const double l = std::clamp(args->at(2).value / 100, 0.0, 1.0);
        const double chroma = (1 - std::abs(2 * l - 1)) * s;
        const double x = chroma * (1 - std::abs(std::fmod(h, 2.0) - 1));
        const double m = l - chroma / 2;
        double r = 0, g = 0, b = 0;
        // h lies in [0, 6), so the default takes only sextant 5.
        switch (int(h)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
        }
        const ForeignColor color{channel((r + m) * 255), channel((g + m) * 255), channel((b + m) * 255), 255};
        return withOpacity(color, *args, function);
    }

    std::optional<ForeignColor> variable()
    {
        skipSpace();
        const QString variableName = name().toString();
        if (variableName.isEmpty() || !take(u')'))
            return fail(QStringLiteral("var() needs a variable's name"));
        // Looks the variable up one level deeper, so that a chain of variables counts against the
        // same limit as nesting.
        const SublimeColors::Variable v = colors.variable(variableName, depth + 1);
        if (!v.color) {
            // The variable's message already names the variable, so the flag tells
            // SublimeColors::variable not to wrap it again. It is set only when no earlier problem
            // exists, because fail keeps just the first.
            problemInVariable = problem.isEmpty();
            return fail(v.problem);
        }
        return v.color;
    }

    // The inside of color(<colour> alpha(x) blend(<colour> p%) …).
    std::optional<ForeignColor> adjusted()
    {
        // color() starts with one colour; its adjusters then apply in order until the closing
        // parenthesis.
        auto color = nested();
        if (!color)
            return std::nullopt;
        // Real schemes use one or two; a file of millions is refused at once.
        for (int adjusters = 0; !take(u')'); ++adjusters) {
            if (adjusters == ForeignLimits::maxNesting)
                return fail(QStringLiteral("color() with more than %1 adjusters").arg(ForeignLimits::maxNesting));
            skipSpace();
            const QStringView adjuster = name();
            if (adjuster.isEmpty() || !take(u'('))
                return fail(at < text.size() ? QStringLiteral("\"%1\" in color()").arg(text.sliced(at).left(20))
                                             : QStringLiteral("color() is not closed"));
            // alpha and a replace the opacity outright rather than multiplying it.
            if (adjuster.compare(u"alpha", Qt::CaseInsensitive) == 0
                || adjuster.compare(u"a", Qt::CaseInsensitive) == 0) {
                const auto n = number();
                const auto a = n ? opacity(*n) : std::nullopt;
                if (!a || !take(u')'))
                    return fail(QStringLiteral("%1() needs an opacity from 0 to 1").arg(adjuster));
                color->opacity = channel(*a * 255);
            } else if (adjuster.compare(u"blend", Qt::CaseInsensitive) == 0) {
                // The percentage is the share of the colour built so far, with the rest taken from
                // the other colour, and the base opacity is kept. For example, a black base
                // blended with white at 25% gives channel(0 * 0.25 + 255 * 0.75) = 191. Only an
                // empty or "rgb" colour space is accepted.
                const auto other = nested();
                if (!other)
                    return std::nullopt;
                const auto n = number();
                skipSpace();
                const QStringView space = name();
                if (!n || n->unit != u"%" || n->value < 0 || n->value > 100
                    || !(space.isEmpty() || space.compare(u"rgb", Qt::CaseInsensitive) == 0) || !take(u')'))
                    return fail(QStringLiteral("blend() needs a colour and a percentage"));
                const double p = n->value / 100;
                auto mix = [p](quint8 base, quint8 with) { return channel(base * p + with * (1 - p)); };
                color = ForeignColor{mix(color->red, other->red), mix(color->green, other->green),
                                     mix(color->blue, other->blue), color->opacity};
            } else {
                return fail(QStringLiteral("%1() is not an adjuster this program knows").arg(adjuster));
            }
        }
        return color;
    }

    // A colour inside another's parentheses.
    std::optional<ForeignColor> nested()
    {
        // Checked before recursing, so color() inside color() cannot exceed the shared depth
        // limit.
        if (depth >= ForeignLimits::maxNesting)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(ForeignLimits::maxNesting));
        ++depth;
        auto color = colour();
        --depth;
        return color;
    }

    std::optional<ForeignColor> colour()
    {
        skipSpace();
        if (at >= text.size())
            return fail(QStringLiteral("no colour"));
        if (text[at] == u'#') {
            // name() consumes the hex digits after "#", and parseHexColor with the CSS layout
            // decides whether they form a colour.
            const qsizetype start = at++;
            name();
            const QStringView hex = text.sliced(start, at - start);
            if (const auto color = parseHexColor(hex, HexLayout::Css))
                return color;
            return fail(QStringLiteral("\"%1\" is not a colour").arg(hex.left(20)));
        }
        const QStringView word = name();
        if (word.isEmpty())
            return fail(QStringLiteral("\"%1\" is not a colour").arg(text.sliced(at).left(20)));
        // A word without "(" must be a CSS colour name. take() skips blanks first, so a blank
        // between a function name and "(" is accepted.
        if (!take(u'(')) {
            if (const auto color = cssNamedColor(word))
                return color;
            return fail(QStringLiteral("\"%1\" is not a colour").arg(word.left(20)));
        }
        // Function names are matched without regard to case.
        if (word.compare(u"rgb", Qt::CaseInsensitive) == 0 || word.compare(u"rgba", Qt::CaseInsensitive) == 0)
            return rgb(word);
        if (word.compare(u"hsl", Qt::CaseInsensitive) == 0 || word.compare(u"hsla", Qt::CaseInsensitive) == 0)
            return hsl(word);
        if (word.compare(u"var", Qt::CaseInsensitive) == 0)
            return variable();
        if (word.compare(u"color", Qt::CaseInsensitive) == 0)
            return adjusted();
        return fail(QStringLiteral("%1() is not a colour this program knows").arg(word.left(20)));
    }
};

} // namespace

std::optional<ForeignColor> cssNamedColor(QStringView name)
{
    // The name is lower-cased before the binary search, since the table holds only lower-case
    // names. For example, "Red" finds "red" and gives (255, 0, 0).
    const QByteArray key = name.toString().toLower().toLatin1();
    const auto it =
        std::lower_bound(std::begin(namedColors), std::end(namedColors), key,
                         [](const NamedColor &c, const QByteArray &k) { return std::strcmp(c.name, k) < 0; });
    // lower_bound returns the first entry not below the key, so the exact comparison is still
    // needed to turn away names that are missing from the table.
    if (it == std::end(namedColors) || key != it->name)
        return std::nullopt;
    return ForeignColor{quint8(it->rgb >> 16), quint8(it->rgb >> 8), quint8(it->rgb), 255};
}

SublimeColors::SublimeColors(const QJsonObject &variables)
    : variables(variables)
{}

std::optional<ForeignColor> SublimeColors::read(QStringView text, QString *problem)
{
    Parser parser(*this, text, 0);
    const auto color = parser.readAll();
    // problem is written only on failure.
    if (!color)
        *problem = parser.problem;
    return color;
}

SublimeColors::Variable SublimeColors::variable(const QString &name, int depth)
{
    // A cached result, colour or failure, is returned without parsing again, however deep the
    // current lookup is.
    if (const auto it = known.constFind(name); it != known.cend())
        return *it;
    // Neither is remembered: they belong to the way the variable was reached.
    if (resolving.contains(name))
        return {std::nullopt, QStringLiteral("variables refer to each other in a loop: ")
                                  + chainText(resolving.mid(resolving.indexOf(name)) << name)};
    if (depth > ForeignLimits::maxNesting)
        return {std::nullopt, QStringLiteral("nested deeper than %1 levels").arg(ForeignLimits::maxNesting)};
    Variable v;
    // A missing entry and a value that is not a string each get their own message; only string
    // values are parsed.
    const QJsonValue value = variables.value(name);
    if (value.isUndefined()) {
        v.problem = QStringLiteral("there is no variable \"%1\"").arg(name.left(40));
    } else if (!value.isString()) {
        v.problem = QStringLiteral("variable %1 is %2").arg(name.left(40), describeValue(value));
    } else {
        // The name stays on `resolving` while its text is parsed, so a reference back to it
        // anywhere in that parse is seen as a loop; it is removed afterwards.
        resolving.append(name);
        const QString text = value.toString();
        Parser parser(*this, text, depth);
        v.color = parser.readAll();
        resolving.removeLast();
        if (!v.color)
            v.problem = parser.problemInVariable ? parser.problem
                                                 : QStringLiteral("variable %1: %2").arg(name.left(40), parser.problem);
    }
    // Failures are cached too, so a broken variable used by many rules is parsed, and reported,
    // with the same result every time.
    known.insert(name, v);
    return v;
}
