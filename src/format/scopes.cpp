#include "scopes.h"

#include "themeassembly.h"

bool ScopeRules::matches(QStringView selector, QStringView scope)
{
    if (!scope.startsWith(selector))
        return false;
    return scope.size() == selector.size() || scope[selector.size()] == u'.';
}

bool ScopeRules::isUsable(QStringView selector)
{
    if (selector.isEmpty() || selector.startsWith(u'-'))
        return false;
    for (QChar c : selector) {
        if (c.isSpace())
            return false;
    }
    return true;
}

void ScopeRules::add(QStringView selectors, ForeignColor color, const QString &origin)
{
    for (QStringView part : selectors.tokenize(u',')) {
        part = part.trimmed();
        if (isUsable(part))
            rules.append({part.toString(), color, origin});
    }
}

std::optional<ScopeRules::Match> ScopeRules::find(QStringView scope) const
{
    const Rule *best = nullptr;
    for (const Rule &rule : rules) {
        if (matches(rule.selector, scope) && (!best || rule.selector.size() >= best->selector.size()))
            best = &rule;
    }
    if (!best)
        return std::nullopt;
    return Match{best->color, best->selector, best->origin};
}

QString scopeSource(const QString &scope, const ScopeRules::Match &match)
{
    QString s = QStringLiteral("scope ") + scope;
    if (match.selector != scope)
        s += QStringLiteral(" (rule \"%1\")").arg(match.selector);
    if (!match.origin.isEmpty())
        s += QStringLiteral(" in ") + match.origin;
    return s;
}

void offerScopes(ThemeAssembly &assembly, const ScopeRules &rules, Role role)
{
    for (const RoleScope &entry : roleScopes) {
        if (entry.role != role || assembly.has(role))
            continue;
        const QString scope = entry.scope;
        if (const auto match = rules.find(scope))
            assembly.offer(role, match->color, scopeSource(scope, *match));
    }
}
