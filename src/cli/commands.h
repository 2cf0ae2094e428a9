#pragma once

#include "clisupport.h"

// Each command of diravizi-cli: `arguments` start with "diravizi-cli COMMAND"
// and hold the command's options and files; returns the exit status.
namespace Cli {

int show(const QStringList &arguments, Streams &io);
int check(const QStringList &arguments, Streams &io);
int list(const QStringList &arguments, Streams &io);
int convert(const QStringList &arguments, Streams &io);
int exportThemes(const QStringList &arguments, Streams &io);
int import(const QStringList &arguments, Streams &io);
int fix(const QStringList &arguments, Streams &io);
int variant(const QStringList &arguments, Streams &io);
int generate(const QStringList &arguments, Streams &io);
int diff(const QStringList &arguments, Streams &io);

} // namespace Cli
