/*
 * Runs a batch of inputs as a pipeline. Slices of 1024 files are read, transformed and written to
 * temporary files on the thread pool, while this thread names, puts in place and reports the
 * oldest finished slice. At most three slices exist at once, and each slice's results reach the
 * writer in input order before the next slice is taken up; flush ends the run.
 */
#include "runner.h"

#include "library/atomicfile.h"

#include <QtConcurrent/QtConcurrentMap>
#include <deque>
#include <vector>

namespace Cli {

void runEach(const QStringList &files, const std::function<Made(const QString &file)> &make, Outputs *outputs,
             bool replace, RunWriter &writer)
{
    struct Input
    {
        QString file;
        Made made;
        std::optional<AtomicFile::Prepared> output; // none when nothing is to be written
    };
    const Outputs *into = outputs;
    // Runs on the pool. A failed or unchanged input gets no prepared output, which later sends it
    // to failed or say instead of write.
    const auto prepare = [&make, into](Input &in) {
        in.made = make(in.file);
        if (!in.made.message.isEmpty() || in.made.unchanged)
            return;
        // The likely target is a guess made ahead of time; the name actually used is decided later
        // on this thread and may differ.
        in.output = AtomicFile::prepare(into ? into->likelyTarget(in.made.name, in.made.extension) : in.file,
                                        in.made.bytes);
        // The bytes are cleared once prepared; nothing later reads them.
        in.made.bytes.clear();
    };
    // Slices go to the pool in order, two beyond the one being named: while
    // this thread puts a batch in place (thousands of renames), the pool goes on.
    constexpr qsizetype slice = 1024;
    constexpr size_t slicesAhead = 2;
    struct Slice
    {
        std::vector<Input> inputs;
        QFuture<void> preparing;
    };
    std::deque<Slice> slices; // a deque never moves what the pool is working on
    qsizetype queued = 0;
    const auto queueSlices = [&] {
        // For example, 3000 files first queue slices of 1024, 1024 and 952; later calls add one
        // slice each time the front slice is taken.
        while (queued < files.size() && slices.size() < 1 + slicesAhead) {
            Slice &s = slices.emplace_back();
            const qsizetype end = std::min(files.size(), queued + slice);
            for (; queued < end; ++queued)
                s.inputs.push_back({files.at(queued), {}, {}});
            s.preparing = QtConcurrent::map(s.inputs, prepare);
        }
    };
    queueSlices();
    while (!slices.empty()) {
        // The pool is refilled as soon as the front slice finishes, before this thread starts
        // naming it.
        slices.front().preparing.waitForFinished();
        queueSlices();
        for (Input &in : slices.front().inputs) {
            Made &made = in.made;
            if (!made.message.isEmpty()) {
                writer.failed(in.file, made.message);
                continue;
            }
            QString target = in.file;
            if (outputs) {
                target = outputs->target(made.name, made.extension, &made.message);
                if (target.isEmpty()) {
                    writer.failed(in.file, made.message);
                    continue;
                }
            }
            // Hands the writer a callback that passes the final target to made.done, and does
            // nothing when done is empty.
            auto done = [done = std::move(made.done), target] {
                if (done)
                    done(target);
            };
            if (in.output)
                writer.write(in.file, target, std::move(*in.output), replace, std::move(done));
            else
                writer.say(std::move(done));
        }
        slices.pop_front();
    }
    writer.flush();
}

} // namespace Cli
