#pragma once

#include "foreigntheme.h"

// Reads a Sublime Text colour scheme (.sublime-color-scheme: JSON with
// comments and trailing commas): its variables, globals and scope rules.
Conversion convertSublimeScheme(const QString &filePath, const QByteArray &bytes);
