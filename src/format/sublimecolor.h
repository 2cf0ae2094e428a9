#pragma once

#include "foreigncolor.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Colours as Sublime Text colour schemes write them: #RGB, #RGBA, #RRGGBB,
// #RRGGBBAA, rgb() and rgba(), hsl() and hsla(), CSS colour names, var(name)
// for the scheme's variables, and color(<colour> <adjuster>…) with the
// adjusters alpha(x) or a(x) (the opacity: 0 to 1, or a percentage) and
// blend(<colour> p%) (p% of the colour before it, the rest of the other).
class SublimeColors
{
public:
    // `variables` is the scheme's "variables" object; a variable may refer to
    // others. Each is worked out once, however often it is used.
    explicit SublimeColors(const QJsonObject &variables);

    // The colour `text` stands for, or nothing and *problem saying why (the
    // part that is not a colour, a missing variable, a loop of variables).
    std::optional<ForeignColor> read(QStringView text, QString *problem);

    struct Variable
    {
        std::optional<ForeignColor> color;
        QString problem;
    };
    // A variable's colour; `depth` is how deeply the text asking for it nests.
    Variable variable(const QString &name, int depth);

private:
    QJsonObject variables;
    QHash<QString, Variable> known;
    QStringList resolving; // the variables being worked out, each used by the one before
};

// The colour a CSS colour name stands for ("rebeccapurple"), in any case.
std::optional<ForeignColor> cssNamedColor(QStringView name);
