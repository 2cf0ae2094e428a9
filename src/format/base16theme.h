#pragma once

#include "foreigntheme.h"

#include <QByteArrayView>

// Reads a base16 (tinted-theming) colour scheme in YAML: the flat layout
// (scheme, author, base00 … base0F) and the newer one (system, name, variant,
// palette holding base00 … base0F).
Conversion convertBase16Scheme(const QString &filePath, const QByteArray &bytes);

// Where a YAML text first nests deeper than `limit` as far as its
// indentation, brackets and "- ", "? ", ": " indicators show, or -1. An
// estimate that errs on the deep side for ordinary files; it keeps deep
// structures away from the YAML parser's recursion.
qsizetype yamlTooDeepAt(QByteArrayView text, int limit);
