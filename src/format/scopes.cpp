#include "scopes.h"

#include "themeassembly.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {

QStringList roleScopeNames()
{
    QStringList names;
    for (const RoleScope &entry : roleScopes) {
        if (!names.contains(entry.scope))
            names.append(entry.scope);
    }
    return names;
}

} // namespace

ScopeRules::ScopeRules()
    : ScopeRules(roleScopeNames())
{}

ScopeRules::ScopeRules(const QStringList &scopes)
{
    for (const QString &scope : scopes)
        answers.append({scope, std::nullopt, 0});
}

bool ScopeRules::matches(QStringView selector, QStringView scope)
{
    if (selector.size() > scope.size() || (selector.size() < scope.size() && scope[selector.size()] != u'.'))
        return false;
    return scope.first(selector.size()) == selector;
}

void ScopeRules::add(QStringView selectors, ForeignColor color, const QString &origin)
{
    for (QStringView part : selectors.tokenize(u',')) {
        part = part.trimmed();
        if (!part.isEmpty())
            addOne(part, color, origin);
    }
}

void ScopeRules::addOne(QStringView selector, ForeignColor color, const QString &origin)
{
    // "A -B -C" (or "A - B"): a first name, then names each after a minus;
    // any other name after the first makes a descendant selector.
    QStringView first;
    QVarLengthArray<QStringView, 4> excluded;
    bool minus = false;
    for (qsizetype i = 0; i < selector.size();) {
        if (selector[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < selector.size() && !selector[end].isSpace())
            ++end;
        QStringView word = selector.sliced(i, end - i);
        i = end;
        if (first.isEmpty()) {
            if (word.startsWith(u'-'))
                return;
            first = word;
            continue;
        }
        if (!minus && word.startsWith(u'-')) {
            word = word.sliced(1);
            minus = true;
            if (word.isEmpty())
                continue;
        }
        if (!minus || word.startsWith(u'-'))
            return;
        excluded.append(word);
        minus = false;
    }
    if (first.isEmpty() || minus)
        return;
    ++added;
    for (Answer &answer : answers) {
        if (!matches(first, answer.scope) || (answer.best && first.size() < answer.length))
            continue;
        if (std::any_of(excluded.begin(), excluded.end(), [&](QStringView e) { return matches(e, answer.scope); }))
            continue;
        // A run of equal selectors rewrites one rule rather than allocating again.
        if (answer.best && answer.best->selector == selector && answer.best->origin == origin) {
            answer.best->color = color;
            continue;
        }
        answer.best = Match{color, selector.toString(), origin};
        answer.length = first.size();
    }
}

void ScopeRules::append(const ScopeRules &later)
{
    Q_ASSERT(later.answers.size() == answers.size());
    for (qsizetype i = 0; i < answers.size() && i < later.answers.size(); ++i) {
        const Answer &other = later.answers.at(i);
        Answer &mine = answers[i];
        if (other.best && (!mine.best || other.length >= mine.length)) {
            mine.best = other.best;
            mine.length = other.length;
        }
    }
    added += later.added;
}

std::optional<ScopeRules::Match> ScopeRules::find(QStringView scope) const
{
    for (const Answer &answer : answers) {
        if (answer.scope == scope)
            return answer.best;
    }
    return std::nullopt;
}

qsizetype ScopeRules::kept() const
{
    return std::count_if(answers.begin(), answers.end(), [](const Answer &s) { return s.best.has_value(); });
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
