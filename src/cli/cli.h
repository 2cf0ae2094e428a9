#pragma once

#include <QStringList>

class QIODevice;

// diravizi-cli: the library's own code without a window. `arguments` are the
// whole command line, program name first; what it prints goes to `out` and
// `err`. Returns the exit status: 0 all went well, 1 a file failed, 2 the
// command line is wrong.
int runCli(const QStringList &arguments, QIODevice &out, QIODevice &err);
