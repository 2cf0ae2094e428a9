#pragma once

#include "foreigncolor.h"
#include "model/roles.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Token colour rules of VS Code and TextMate themes, looked up the way the
// fixed scopes of the conversion need: a selector matches a scope it equals
// or that it starts at a dot boundary ("keyword" matches "keyword.control.if");
// the longest matching selector wins, and of equally long ones the later rule.
class ScopeRules
{
public:
    struct Match
    {
        ForeignColor color;
        QString selector;
        QString origin; // the file the rule is in, for reports; empty for the theme itself
    };

    // Adds a rule for each selector of a comma-separated list. Descendant
    // selectors (with spaces) and exclusions ("-…") are skipped: they depend
    // on a context a single scope does not have.
    void add(QStringView selectors, ForeignColor color, const QString &origin);
    // Adds another theme's rules after these ones.
    void append(const ScopeRules &other) { rules.append(other.rules); }
    std::optional<Match> find(QStringView scope) const;
    qsizetype size() const { return rules.size(); }

    static bool matches(QStringView selector, QStringView scope);
    static bool isUsable(QStringView selector);

private:
    struct Rule
    {
        QString selector;
        ForeignColor color;
        QString origin;
    };
    QList<Rule> rules;
};

// The scopes the roles are looked up by in VS Code and TextMate rules, in the
// order they are tried. A reader says where among its other sources for a
// role these come (see offerScopes).
struct RoleScope
{
    Role role;
    QLatin1String scope;
};
inline constexpr std::array<RoleScope, 7> roleScopes{{
    {Role::Keywords, QLatin1String("keyword.control")},
    {Role::Strings, QLatin1String("string.quoted.double")},
    {Role::Integers, QLatin1String("constant.numeric.integer.decimal")},
    {Role::Floats, QLatin1String("constant.numeric.float.decimal")},
    {Role::Comments, QLatin1String("comment.line.double-slash")},
    {Role::Unmatched, QLatin1String("invalid.illegal")},
    {Role::Urls, QLatin1String("markup.underline.link")},
}};

// How a report names the rule a scope's colour came from: "scope keyword.control",
// or with the selector that matched when it is shorter, and the file it is in.
QString scopeSource(const QString &scope, const ScopeRules::Match &match);

class ThemeAssembly;
// Offers `role` the colour of each of its scopes in roleScopes that a rule matches.
void offerScopes(ThemeAssembly &assembly, const ScopeRules &rules, Role role);
