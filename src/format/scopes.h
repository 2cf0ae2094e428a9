#pragma once

#include "foreigncolor.h"
#include "model/roles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// Token colour rules of VS Code, TextMate and Sublime Text themes, looked up
// the way the fixed scopes of the conversion need: a selector matches a scope
// it equals or that it starts at a dot boundary ("keyword" matches
// "keyword.control.if"); "A -B -C" matches what A matches unless B or C
// matches it too. The longest matching selector wins (of "A -B…", A counts),
// and of equally long ones the later rule.
//
// Only the scopes given at construction are answered, and for each only the
// winning rule so far is kept: a theme may hold millions of selectors, the
// conversion asks about a few scopes.
class ScopeRules
{
public:
    struct Match
    {
        ForeignColor color;
        QString selector;
        QString origin; // the file the rule is in, for reports; empty for the theme itself
    };

    // For the scopes of roleScopes.
    ScopeRules();
    explicit ScopeRules(const QStringList &scopes);

    // Adds a rule for each selector of a comma-separated list. Descendant
    // selectors (with spaces) are skipped: they depend on a context a single
    // scope does not have.
    void add(QStringView selectors, ForeignColor color, const QString &origin);
    // Adds another theme's rules after these ones; both answer the same scopes.
    void append(const ScopeRules &later);
    // The winning rule for one of the scopes given at construction; nothing
    // for any other scope.
    std::optional<Match> find(QStringView scope) const;
    // How many usable selectors were added, kept or not.
    qsizetype size() const { return added; }
    // How many rules are kept: at most one per scope answered.
    qsizetype kept() const;

    static bool matches(QStringView selector, QStringView scope);

private:
    struct Answer
    {
        QString scope;
        std::optional<Match> best;
        qsizetype length = 0; // of the best selector's matching part
    };
    QList<Answer> answers;
    qsizetype added = 0;

    void addOne(QStringView selector, ForeignColor color, const QString &origin);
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
