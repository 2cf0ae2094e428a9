#pragma once

#include "foreigncolor.h"

#include <QList>
#include <QString>
#include <QStringView>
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
