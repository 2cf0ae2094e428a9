#pragma once

#include "foreigncolor.h"
#include "model/roles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <optional>

// How well a selector matches a scope path. For each scope name of the
// selector that matched, from the last (innermost) one outwards: how deep in
// the path it matched, then how many of its labels. The greater score is the
// more specific match, as TextMate ranks them: the deepest element matched
// first, then most of that element, then the same for the names before it.
// A match with no parts (a negation, "-comment") is the weakest there is.
struct ScopeScore
{
    QVarLengthArray<quint16, 8> parts;

    friend bool operator==(const ScopeScore &a, const ScopeScore &b) { return a.parts == b.parts; }
    friend bool operator<(const ScopeScore &a, const ScopeScore &b) { return a.parts < b.parts; }
};

// One scope selector of TextMate and Sublime Text, the whole grammar:
// "a.b c > d" (descendants, the direct child with ">", "^" and "$" anchoring
// the first and last name to the ends of the path, "*" for any one label),
// "(…)" groups, and from the tightest binding to the loosest: "-x" (not), "&"
// (and), "-" (but not), "|" and "," (or). A name matches a scope it equals or
// that it starts at a dot ("keyword" matches "keyword.control.if"). The
// "L:", "R:" and "B:" prefixes of TextMate are read and ignored.
//
// It refers to the text it was made from, which must outlive it.
class ScopeSelector
{
public:
    // Empty (matching nothing) when the text is not a selector: an operator
    // without its operand, a bracket without its pair, nothing at all,
    // groups and negations nested deeper than ForeignLimits::maxNesting, or
    // more than 4096 names.
    explicit ScopeSelector(QStringView text);

    bool isValid() const { return root >= 0; }
    // The score of the match with a path, outermost scope first; nothing when it does not match.
    std::optional<ScopeScore> match(const QStringList &path) const;

private:
    enum class Kind : quint8 { Path, Not, Or, And, Minus };
    struct Name
    {
        qsizetype start = 0;
        qsizetype length = 0;
        quint16 labels = 1;
        bool child = false; // must be the direct child of the name before it
        bool wildcard = false;
    };
    struct Node
    {
        Kind kind = Kind::Path;
        // A path's names in `names`, or the operands' nodes in `operands`
        // (for Minus the first is kept and the others taken away).
        int first = 0;
        int count = 0;
        bool anchorStart = false;
        bool anchorEnd = false;
    };
    QStringView text;
    QVarLengthArray<Node, 8> nodes;
    QVarLengthArray<Name, 8> names;
    QVarLengthArray<int, 8> operands;
    int root = -1;

    friend class SelectorParser;
    std::optional<ScopeScore> evaluate(int node, const QStringList &path) const;
    std::optional<ScopeScore> matchPath(const Node &node, const QStringList &path) const;
    bool nameMatches(const Name &name, QStringView scope) const;
};

// The comma-separated alternatives of a selector list, outside brackets,
// each trimmed; empty ones are left out.
QList<QStringView> selectorAlternatives(QStringView selectors);

// Token colour rules of VS Code, TextMate and Sublime Text themes, looked up
// the way the fixed scopes of the conversion need, with ScopeSelector: the
// most specific matching selector wins, and of equally specific ones the
// later rule.
//
// Only the scope paths given at construction are answered, and for each only
// the winning rule so far is kept: a theme may hold millions of selectors, the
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
    // Each a scope path, its scopes separated by blanks, outermost first.
    explicit ScopeRules(const QStringList &scopes);

    // Adds a rule for each alternative of a comma-separated list; one that is
    // not a selector is skipped.
    void add(QStringView selectors, ForeignColor color, const QString &origin);
    // Adds another theme's rules after these ones; both answer the same scopes.
    void append(const ScopeRules &later);
    // The winning rule for one of the scope paths given at construction;
    // nothing for any other.
    std::optional<Match> find(QStringView scope) const;
    // How many usable selectors were added, kept or not.
    qsizetype size() const { return added; }
    // How many rules are kept: at most one per scope answered.
    qsizetype kept() const;

private:
    struct Answer
    {
        QString scope;
        QStringList path;
        std::optional<Match> best;
        ScopeScore score;
    };
    QList<Answer> answers;
    qsizetype added = 0;

    void addOne(QStringView selector, ForeignColor color, const QString &origin);
};

// The scopes the roles are looked up by in VS Code, TextMate and Sublime Text
// rules, each a scope on its own, in no language: a selector that needs a
// surrounding scope ("source.js keyword") does not match it. A reader says
// where among its other sources for a role these come (see offerScopes).
struct RoleScope
{
    Role role;
    QLatin1String scope;
};
inline constexpr std::array<RoleScope, 8> roleScopes{{
    {Role::Keywords, QLatin1String("keyword.control")},
    {Role::Strings, QLatin1String("string.quoted.double")},
    {Role::Integers, QLatin1String("constant.numeric.integer.decimal")},
    {Role::Floats, QLatin1String("constant.numeric.float.decimal")},
    {Role::Comments, QLatin1String("comment.line.double-slash")},
    // No editor has a colour of its own for the autocomplete suggestion;
    // this program writes one under this scope and reads it back.
    {Role::Autocomplete, QLatin1String("meta.autocomplete.xojo")},
    {Role::Unmatched, QLatin1String("invalid.illegal")},
    {Role::Urls, QLatin1String("markup.underline.link")},
}};

// How a report names the rule a scope's colour came from: "scope keyword.control",
// or with the selector that matched when it is another, and the file it is in.
QString scopeSource(const QString &scope, const ScopeRules::Match &match);

class ThemeAssembly;
// Offers `role` the colour of each of its scopes in roleScopes that a rule matches.
void offerScopes(ThemeAssembly &assembly, const ScopeRules &rules, Role role);
