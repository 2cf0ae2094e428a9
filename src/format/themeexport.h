#pragma once

#include "model/theme.h"

#include <QByteArray>
#include <QString>

// Writes a theme as another editor's theme file, UTF-8. Each is a complete
// theme its editor loads as it is, and the reader of the same format reads it
// back to the theme's colours (translucent ones as they show over the
// background) for every role the format can hold; see the README for the
// roles each one cannot hold and the colours made up for the editor's other
// surfaces. The names in the files are the theme's name.

// A VS Code colour theme (.json): name, type, colors and tokenColors.
QByteArray exportVsCodeTheme(const Theme &theme);

// A TextMate theme (.tmTheme): a property list with a uuid made from the name.
QByteArray exportTextMateTheme(const Theme &theme);

// A KDE syntax-highlighting theme (.theme): every text style and editor colour.
QByteArray exportKdeTheme(const Theme &theme);

// A base16 scheme in the tinted-theming layout (.yaml).
QByteArray exportBase16Scheme(const Theme &theme, const QString &author = QString());

// A JetBrains IDE colour scheme (.icls): <colors>, <attributes>, the font and
// size, and as parent the IDEs' dark scheme or their light one.
QByteArray exportJetBrainsScheme(const Theme &theme);

// A Sublime Text colour scheme (.sublime-color-scheme): variables, globals and rules.
QByteArray exportSublimeScheme(const Theme &theme);

// An Xcode colour theme (.xccolortheme): a property list of colours and fonts.
QByteArray exportXcodeTheme(const Theme &theme);
