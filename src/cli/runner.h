#pragma once

#include "clisupport.h"

#include <functional>

namespace Cli {

// What one input of a run that writes themes gave: the bytes to write and the
// name its output is called by, or why it failed.
struct Made
{
    QString message;  // why the input failed; empty when it did not
    QString name;     // the theme name the output file is named after
    QString extension; // the output's, with its dot
    QByteArray bytes;
    // In place, a theme that needs nothing is left as it is: nothing written.
    bool unchanged = false;
    // What to say of the input once its output is in place; called in the
    // order of the inputs, on the thread that runs the run.
    std::function<void(const QString &target)> done;
};

// The loop every command that turns input files into output files shares:
// read and transform each input (`make`, called for many inputs at once on
// every core: it must touch nothing but its input), name its output, write
// it and say what happened, in the order of the inputs. With `outputs` the
// outputs are named by its rules; without, each replaces its input.
//
// Reading and transforming are most of a run: a slice of inputs goes through
// them on the pool, writing its output to a temporary file beside the name
// it will most likely get, while the slice before it is named, put in place
// and reported here. (So a crash may leave three slices' temporary files
// besides the batch's; the next run removes them.)
void runEach(const QStringList &files, const std::function<Made(const QString &file)> &make, Outputs *outputs,
             bool replace, RunWriter &writer);

} // namespace Cli
