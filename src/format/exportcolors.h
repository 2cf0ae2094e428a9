#pragma once

#include "foreigncolor.h"

#include "model/theme.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <array>

// The theme's colours as the writers of other editors' formats need them.
class ExportColors
{
public:
    explicit ExportColors(const Theme &theme);

    // The background without its alpha, as the readers take it.
    Color background() const { return bg; }
    // A role's colour as it shows over the background, opaque. The readers
    // blend a translucent colour the same way, so writing this reads back the same.
    Color shown(Role role) const { return shownColors[size_t(role)]; }
    // A role's colour with its opacity, for the places of a format that keep
    // one; the background's is opaque.
    ForeignColor translucent(Role role) const;
    // `fraction` of the way from the background to the source code colour:
    // the quieter surfaces around the editor and its lines.
    Color shade(double fraction) const;
    // `fraction` of the way from the background to a role's colour.
    Color tint(Role role, double fraction) const;
    // `fraction` of the way from a role's colour to the background: a fainter text colour.
    Color faded(Role role, double fraction) const;
    // Whether light text on it reads better than dark text.
    bool isDark() const { return dark; }

private:
    Theme theme;
    Color bg;
    std::array<Color, roleCount> shownColors;
    bool dark = false;
};

// A colour with the given opacity (255 opaque).
ForeignColor withOpacity(Color c, quint8 opacity);

// "#RRGGBB".
void appendHex(QString &out, Color c);
// "#RRGGBB", or "#RRGGBBAA" with the opacity last when it is not opaque.
void appendHex(QString &out, ForeignColor c);

// The text as a JSON string, in quotes.
void appendJsonString(QString &out, QStringView text);

// Text as XML character data, or as an attribute's value in double quotes
// (without the quotes) where blanks other than spaces are escaped, as a
// parser would turn them into spaces. Characters XML cannot hold at all,
// even escaped (most control characters, lone surrogates), become U+FFFD; a
// carriage return is escaped, as a parser would turn it into a line feed.
void appendXmlText(QString &out, QStringView text, bool attribute = false);

// A property list's <key> and its <string> value, each on a line after `indent`.
void appendKeyString(QString &out, const char *indent, const QString &key, const QString &value);

// The scope rules VS Code and TextMate themes get: the scopes grammars of
// most languages use, each in the role Xojo's editor colours the same thing
// with. Scopes are comma-separated.
struct TokenRule
{
    QLatin1String name;
    QLatin1String scopes;
    Role role;
};
extern const std::array<TokenRule, 11> tokenRules;
