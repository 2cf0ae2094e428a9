#pragma once

#include <QString>

// What a theme's name may be. The name is the file's name in the library, and
// libraries and exported files travel between systems, so a name must be a
// file name on every one of them.
namespace ThemeNames {

// Why a typed name cannot be a theme's name, or an empty text.
QString problem(const QString &name);

// Why a name cannot be a file name here at all (it would reach outside the
// folder), or an empty text. A theme read from such a file can still be shown.
QString unsafeProblem(const QString &name);

// A name without problems made from one that may have some (another editor's
// name, a file's name): forbidden characters become "-", trailing dots and
// blanks go; `fallback` (then "Imported Theme") when nothing usable is left.
QString portable(const QString &name, const QString &fallback);

// The most a theme's file name holds, in the file system's bytes.
inline constexpr qsizetype longestFileName = 255;

// As much of a name as a file name `extension` (and `number`, when not 0)
// follow holds: cut by bytes, between characters, the number appended.
QString fitted(const QString &name, const QString &extension, qint64 number = 0);

// A name as a message quotes it: a long one only by its head.
QString quoted(const QString &name);

} // namespace ThemeNames
