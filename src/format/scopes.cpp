/*
 * Parses TextMate-style scope selectors into flat arrays of nodes, names and operand indices, and
 * matches them against scope paths with a specificity score. It also keeps, for a fixed set of
 * scope paths, the highest-scoring colour rule seen so far. SelectorParser fills a ScopeSelector's
 * three arrays by recursive descent, appending each node after its operands. evaluate walks the
 * nodes from `root`, and matchPath places each name on the path with backtracking. ScopeRules
 * parses each added selector once, matches it against every answered path, and replaces a kept
 * rule when the new score is not lower, so later rules win ties. offerScopes then hands the kept
 * colours for one role to a ThemeAssembly.
 */
#include "scopes.h"

#include "themeassembly.h"

#include <QVarLengthArray>
#include <algorithm>

// Reads a selector into the nodes of a ScopeSelector, one level of the
// grammar a function, loosest first.
class SelectorParser
{
public:
    explicit SelectorParser(ScopeSelector &s)
        : s(s)
        , text(s.text)
    {}

    // Returns the root node index, or -1 when parsing failed or text is left over. For example, in
    // "a )" the path a parses but ")" remains, so the result is -1.
    int parse()
    {
        const int root = selector();
        skip();
        return pos == text.size() ? root : -1;
    }

private:
    using Kind = ScopeSelector::Kind;
    ScopeSelector &s;
    QStringView text;
    qsizetype pos = 0;
    int depth = 0;

    void skip()
    {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    }
    bool at(char16_t c)
    {
        skip();
        return pos < text.size() && text[pos] == c;
    }
    static bool isNameChar(QChar c) { return !c.isSpace() && !QStringView(u",|&()>^$").contains(c); }

    // Real selectors have a few names; a hostile one of millions is refused
    // before it takes memory.
    static constexpr qsizetype maxNames = 4096;

    // A node's operands are stored contiguously in `operands`, and the node refers to them by
    // first and count. For example, items {0, 1} appended when operands already holds 3 entries
    // give first = 3 and count = 2.
    int node(Kind kind, const QVarLengthArray<int, 4> &items)
    {
        ScopeSelector::Node n;
        n.kind = kind;
        n.first = int(s.operands.size());
        n.count = int(items.size());
        s.operands.append(items.constData(), items.size());
        s.nodes.append(n);
        return int(s.nodes.size() - 1);
    }

    // Operands of `kind` separated by `op`; a single one stands for itself.
    // A long run stays one node, so nothing recurses once per operand.
    int list(Kind kind, char16_t op, int (SelectorParser::*operand)())
    {
        QVarLengthArray<int, 4> items;
        do {
            // Every operand after the first follows an operator that at() found but did not
            // consume; this step moves past it.
            if (!items.isEmpty())
                ++pos;
            const int n = (this->*operand)();
            if (n < 0)
                return -1;
            items.append(n);
        } while (at(op));
        return items.size() == 1 ? items.first() : node(kind, items);
    }
    int selector() { return list(Kind::Or, u',', &SelectorParser::either); }
    int either() { return list(Kind::Or, u'|', &SelectorParser::difference); }
    int difference() { return list(Kind::Minus, u'-', &SelectorParser::both); }
    int both() { return list(Kind::And, u'&', &SelectorParser::unary); }

    // Only unary recurses back to the top of the grammar, so counting depth here bounds the
    // recursion of both negations and groups.
    int unary()
    {
        // Negations and groups are the only ways to nest.
        if (++depth > ForeignLimits::maxNesting)
            return -1;
        int result = -1;
        skip();
        // A "-" where an operand is expected is a negation; "-comment" becomes a Not node, which
        // matches exactly when comment does not.
        if (at(u'-')) {
            ++pos;
            const int operand = unary();
            if (operand >= 0)
                result = node(Kind::Not, {operand});
        } else {
            // TextMate's side filters say which side of the caret counts; a theme has no caret.
            if (pos + 1 < text.size() && QStringView(u"LRB").contains(text[pos]) && text[pos + 1] == u':')
                pos += 2;
            // A group must end with its own ")"; "(a" and "(a b" both fail.
            if (at(u'(')) {
                ++pos;
                result = selector();
                if (result >= 0 && at(u')'))
                    ++pos;
                else
                    result = -1;
            } else {
                result = path();
            }
        }
        --depth;
        return result;
    }

    // The path's names are appended contiguously to s.names from `first`. A "-" at the start of a
    // name ends the path so that the difference operator can take it, while a "-" inside a name is
    // kept, so "a-b" is one name and "a - b" is a difference.
    int path()
    {
        ScopeSelector::Node n;
        n.kind = Kind::Path;
        n.first = int(s.names.size());
        if (at(u'^')) {
            ++pos;
            n.anchorStart = true;
        }
        bool child = false;
        for (;;) {
            skip();
            if (pos < text.size() && text[pos] == u'>') {
                // ">" must stand between two names: a leading ">" (no name yet) or a doubled ">"
                // fails here, and a trailing one fails after the loop.
                if (n.count == 0 || child)
                    return -1;
                child = true;
                ++pos;
                continue;
            }
            if (pos == text.size() || !isNameChar(text[pos]) || text[pos] == u'-')
                break;
            // Every name of the whole selector shares one array, so this cap bounds the memory of
            // a single selector.
            if (s.names.size() == maxNames)
                return -1;
            ScopeSelector::Name name;
            name.start = pos;
            while (pos < text.size() && isNameChar(text[pos]))
                ++pos;
            name.length = pos - name.start;
            const QStringView word = text.sliced(name.start, name.length);
            // Counts the dot-separated labels for the score, capped to 16 bits; "keyword.control"
            // gives 2.
            name.labels = quint16(std::min<qsizetype>(word.count(u'.') + 1, 0xFFFF));
            name.wildcard = word.contains(u'*');
            // The ">" flag belongs to the name after it, and is cleared so that it does not carry
            // over to the next name.
            name.child = child;
            child = false;
            s.names.append(name);
            ++n.count;
        }
        if (child || n.count == 0)
            return -1;
        if (pos < text.size() && text[pos] == u'$') {
            ++pos;
            n.anchorEnd = true;
        }
        s.nodes.append(n);
        return int(s.nodes.size() - 1);
    }
};

ScopeSelector::ScopeSelector(QStringView text)
    : text(text)
{
    root = SelectorParser(*this).parse();
}

// An invalid selector (root -1) never matches.
std::optional<ScopeScore> ScopeSelector::match(const QStringList &path) const
{
    if (root < 0)
        return std::nullopt;
    return evaluate(root, path);
}

std::optional<ScopeScore> ScopeSelector::evaluate(int index, const QStringList &path) const
{
    const Node &n = nodes[index];
    const int *ops = operands.constData() + n.first;
    switch (n.kind) {
    case Kind::Path:
        return matchPath(n, path);
    case Kind::Not:
        // A successful negation scores an empty ScopeScore, which compares below any non-empty
        // one, so a pure negation loses to any positive match.
        return evaluate(ops[0], path) ? std::nullopt : std::optional<ScopeScore>(ScopeScore{});
    // Or keeps the highest score among the operands that match.
    case Kind::Or: {
        std::optional<ScopeScore> best;
        for (int i = 0; i < n.count; ++i) {
            auto score = evaluate(ops[i], path);
            if (score && (!best || *best < *score))
                best = std::move(score);
        }
        return best;
    }
    // And needs every operand to match and scores as its highest operand.
    case Kind::And: {
        std::optional<ScopeScore> best;
        for (int i = 0; i < n.count; ++i) {
            auto score = evaluate(ops[i], path);
            if (!score)
                return std::nullopt;
            if (!best || *best < *score)
                best = std::move(score);
        }
        return best;
    }
    // Minus keeps the first operand's score unless any later operand also matches, in which case
    // the whole node fails.
    case Kind::Minus: {
        auto kept = evaluate(ops[0], path);
        for (int i = 1; kept && i < n.count; ++i) {
            if (evaluate(ops[i], path))
                return std::nullopt;
        }
        return kept;
    }
    }
    return std::nullopt;
}

// Without a wildcard, the selector name must be the scope itself or a prefix of it that ends at a
// dot: "keyword" matches "keyword" and "keyword.control" but not "keywords". With a wildcard, the
// labels are compared one by one, "*" taking any single label, and the scope may have more labels
// than the selector. For example, "string.*" matches "string.quoted.double".
bool ScopeSelector::nameMatches(const Name &name, QStringView scope) const
{
    const QStringView selector = text.sliced(name.start, name.length);
    if (!name.wildcard) {
        return selector.size() <= scope.size() && scope.startsWith(selector)
               && (selector.size() == scope.size() || scope[selector.size()] == u'.');
    }
    auto labels = scope.tokenize(u'.');
    auto label = labels.begin();
    for (QStringView wanted : selector.tokenize(u'.')) {
        if (label == labels.end() || (wanted != u"*" && wanted != *label))
            return false;
        ++label;
    }
    return true;
}

std::optional<ScopeScore> ScopeSelector::matchPath(const Node &n, const QStringList &path) const
{
    const qsizetype k = n.count;
    // Each name needs its own path element, so a path shorter than the selector can never match.
    if (k > path.size())
        return std::nullopt;
    const Name *pathNames = names.constData() + n.first;
    QVarLengthArray<qsizetype, 8> at(k);
    // Each name at the deepest place it can take with room for the ones
    // before it: the first placement found is the most specific one.
    auto place = [&](auto &self, qsizetype j, qsizetype highest, bool exact) -> bool {
        const qsizetype lowest = exact ? highest : j;
        for (qsizetype i = highest; i >= lowest; --i) {
            if (j == k - 1 && n.anchorEnd && i != path.size() - 1)
                continue;
            if (j == 0 && n.anchorStart && i != 0)
                continue;
            if (!nameMatches(pathNames[j], path.at(i)))
                continue;
            at[j] = i;
            if (j == 0 || self(self, j - 1, i - 1, pathNames[j].child))
                return true;
        }
        return false;
    };
    // Path matching starts from the innermost name at the innermost element. For example, "source
    // keyword" on the path "source.js meta.fn keyword.control" puts keyword at 2 and source at 0,
    // which gives the parts [2, 1, 0, 1].
    if (!place(place, k - 1, path.size() - 1, false))
        return std::nullopt;
    ScopeScore score;
    for (qsizetype j = k - 1; j >= 0; --j) {
        score.parts.append(quint16(std::min<qsizetype>(at[j], 0xFFFF)));
        score.parts.append(pathNames[j].labels);
    }
    return score;
}

// Commas are cut only at bracket depth 0, and a stray ")" never drives the depth below 0. For
// example, "a, (b, c), d" gives "a", "(b, c)" and "d". The final cut at the end of the text takes
// the last part.
QList<QStringView> selectorAlternatives(QStringView selectors)
{
    QList<QStringView> parts;
    int depth = 0;
    qsizetype start = 0;
    auto cut = [&](qsizetype end) {
        const QStringView part = selectors.sliced(start, end - start).trimmed();
        if (!part.isEmpty())
            parts.append(part);
        start = end + 1;
    };
    for (qsizetype i = 0; i < selectors.size(); ++i) {
        const QChar c = selectors[i];
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(0, depth - 1);
        else if (c == u',' && depth == 0)
            cut(i);
    }
    cut(selectors.size());
    return parts;
}

namespace {

// roleScopes may name the same scope for several roles; a duplicate is dropped so that each scope
// is answered once, in order of first appearance.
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

// Each scope string becomes a path by splitting it on blanks, outermost scope first.
ScopeRules::ScopeRules(const QStringList &scopes)
{
    for (const QString &scope : scopes)
        answers.append({scope, scope.split(QLatin1Char(' '), Qt::SkipEmptyParts), std::nullopt, {}});
}

void ScopeRules::add(QStringView selectors, ForeignColor color, const QString &origin)
{
    // The common case, one plain scope name, without a list.
    if (!selectors.contains(u',')) {
        selectors = selectors.trimmed();
        if (!selectors.isEmpty())
            addOne(selectors, color, origin);
        return;
    }
    for (QStringView part : selectorAlternatives(selectors))
        addOne(part, color, origin);
}

// A selector that does not parse is dropped without counting toward size().
void ScopeRules::addOne(QStringView selector, ForeignColor color, const QString &origin)
{
    const ScopeSelector parsed(selector);
    if (!parsed.isValid())
        return;
    ++added;
    for (Answer &answer : answers) {
        auto score = parsed.match(answer.path);
        // A new rule is skipped only when it scores strictly lower than the one kept, so of
        // equally specific rules the later one wins.
        if (!score || (answer.best && *score < answer.score))
            continue;
        // A run of equal selectors rewrites one rule rather than allocating again.
        if (answer.best && answer.best->selector == selector && answer.best->origin == origin) {
            answer.best->color = color;
            continue;
        }
        answer.best = Match{color, selector.toString(), origin};
        answer.score = std::move(*score);
    }
}

void ScopeRules::append(const ScopeRules &later)
{
    Q_ASSERT(later.answers.size() == answers.size());
    // Q_ASSERT checks only in debug builds; the loop bounds itself by both sizes regardless. A
    // later rule takes over when its score is not lower, the same tie rule as addOne.
    for (qsizetype i = 0; i < answers.size() && i < later.answers.size(); ++i) {
        const Answer &other = later.answers.at(i);
        Answer &mine = answers[i];
        if (other.best && (!mine.best || !(other.score < mine.score))) {
            mine.best = other.best;
            mine.score = other.score;
        }
    }
    added += later.added;
}

std::optional<ScopeRules::Match> ScopeRules::find(QStringView scope) const
{
    // An answered scope without any matching rule returns an empty best, which is the same result
    // as an unknown scope.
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

// For example, scope "keyword.control", selector "keyword" and origin "x.json" give: scope
// keyword.control (rule "keyword") in x.json.
QString scopeSource(const QString &scope, const ScopeRules::Match &match)
{
    QString s = QStringLiteral("scope ") + scope;
    if (match.selector != scope)
        s += QStringLiteral(" (rule \"%1\")").arg(match.selector);
    if (!match.origin.isEmpty())
        s += QStringLiteral(" in ") + match.origin;
    return s;
}

// assembly.has(role) is checked before each entry, so later scopes of the role are not offered
// once it reports true; otherwise each scope of the role with a kept rule is offered, in
// roleScopes order.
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
