/*
 * Writes a Theme as a Sublime Text colour scheme, appending the JSON text by hand and returning it
 * as UTF-8. Each role's colour is written once under "variables", and the globals and scope rules
 * then name it through var(); only the derived colours (tints, shades, fades from ExportColors)
 * are written as literal hex. Members keeps the commas right within one object, and the rule
 * lambda does the same between rules. The sections always come in the order name, variables,
 * globals, rules.
 */
#include "themeexport.h"

#include "exportcolors.h"
#include "scopes.h"

namespace {

// The scheme names each role's colour once, in `variables`, and uses it by name.
struct Variable
{
    Role role;
    const char *name;
};
// The row order is the order of the variables in the output, and use() searches these rows, so
// every role handed to use() needs a row here.
constexpr Variable variables[] = {
    {Role::Background, "background"},
    {Role::Source, "source"},
    {Role::Keywords, "keywords"},
    {Role::Strings, "strings"},
    {Role::Integers, "integers"},
    {Role::Floats, "floats"},
    {Role::Comments, "comments"},
    {Role::Autocomplete, "autocomplete"},
    {Role::Cursor, "cursor"},
    {Role::Matched, "matched-braces"},
    {Role::Unmatched, "unmatched-braces"},
    {Role::Debugger, "debugger"},
    {Role::Urls, "urls"},
    {Role::Blocks, "block-highlights"},
};

// For example Role::Keywords gives "var(keywords)", found by a plain search of the rows above.
QString use(Role role)
{
    for (const Variable &v : variables) {
        if (v.role == role)
            return QStringLiteral("var(%1)").arg(QLatin1String(v.name));
    }
    // Only a role with no row in the table gets here; add the row before passing a new role to
    // use().
    Q_UNREACHABLE();
}

// Editor colours keep their translucency, as Sublime Text draws them over the
// text; colours of text are blended, as it draws text opaque.
bool keepsTranslucency(Role role)
{
    return role == Role::Cursor || role == Role::Matched || role == Role::Debugger || role == Role::Blocks;
}

// "key": "value" members of one object, each on its line.
class Members
{
public:
    // Members appends into the caller's string, so that string must outlive it; the comma state
    // belongs to one Members, so each JSON object needs its own.
    Members(QString &out, const char *indent)
        : out(out)
        , indent(indent)
    {}
    void put(const char *key, const QString &value)
    {
        // The first member gets only a line break and later ones a comma before it, so no comma is
        // left trailing.
        out += first ? QLatin1String("\n") : QLatin1String(",\n");
        first = false;
        out += QLatin1String(indent);
        appendJsonString(out, QString::fromLatin1(key));
        out += QLatin1String(": ");
        appendJsonString(out, value);
    }
    void put(const char *key, Color color)
    {
        QString hex;
        appendHex(hex, color);
        put(key, hex);
    }

private:
    QString &out;
    const char *indent;
    bool first = true;
};

} // namespace

QByteArray exportSublimeScheme(const Theme &theme)
{
    const ExportColors c(theme);
    QString out;
    // Only a guess at the size; a longer scheme simply grows the string.
    out.reserve(6 * 1024);
    out += QLatin1String("{\n  \"name\": ");
    appendJsonString(out, theme.name);

    out += QLatin1String(",\n  \"variables\": {");
    Members vars(out, "    ");
    for (const Variable &v : variables) {
        QString hex;
        // Editor roles are written with their alpha; text roles are written already blended, as
        // shown.
        if (keepsTranslucency(v.role))
            appendHex(hex, c.translucent(v.role));
        else
            appendHex(hex, c.shown(v.role));
        vars.put(v.name, hex);
    }

    out += QLatin1String("\n  },\n  \"globals\": {");
    Members globals(out, "    ");
    globals.put("background", use(Role::Background));
    globals.put("foreground", use(Role::Source));
    globals.put("caret", use(Role::Cursor));
    globals.put("line_highlight", use(Role::Debugger));
    globals.put("selection", use(Role::Blocks));
    // Derived colours have no role and so no variable; they go in as literal hex.
    globals.put("inactive_selection", c.tint(Role::Blocks, 0.6));
    globals.put("brackets_foreground", use(Role::Matched));
    globals.put("brackets_options", QStringLiteral("underline"));
    globals.put("bracket_contents_foreground", use(Role::Matched));
    globals.put("bracket_contents_options", QStringLiteral("underline"));
    globals.put("active_guide", use(Role::Matched));
    globals.put("guide", c.shade(0.15));
    globals.put("stack_guide", c.shade(0.1));
    globals.put("invisibles", c.shade(0.2));
    globals.put("gutter", use(Role::Background));
    globals.put("gutter_foreground", c.faded(Role::Source, 0.55));
    globals.put("find_highlight", c.tint(Role::Urls, 0.4));
    globals.put("find_highlight_foreground", use(Role::Source));
    globals.put("misspelling", use(Role::Unmatched));
    globals.put("accent", use(Role::Keywords));

    out += QLatin1String("\n  },\n  \"rules\": [");
    bool first = true;
    // Shares `first` with the array: only the first rule is written without a leading comma.
    auto rule = [&](const QString &name, const QString &scopes, Role role) {
        out += first ? QLatin1String("\n    {") : QLatin1String(",\n    {");
        first = false;
        Members m(out, "      ");
        m.put("name", name);
        m.put("scope", scopes);
        m.put("foreground", use(role));
        out += QLatin1String("\n    }");
    };
    for (const TokenRule &r : tokenRules)
        rule(r.name, r.scopes, r.role);
    // Of the extra role scopes, only the Autocomplete ones are written, each under this fixed rule
    // name.
    for (const RoleScope &s : roleScopes) {
        if (s.role == Role::Autocomplete)
            rule(QStringLiteral("Xojo autocomplete suggestion"), s.scope, s.role);
    }
    out += QLatin1String("\n  ]\n}\n");
    return out.toUtf8();
}
