// Measures the library's own cost against the bare file work it cannot avoid:
// loading N themes versus only reading the same files' bytes, and one colour
// change (ThemeLibrary::setColor) versus one bare atomic write of the same bytes.
//
//   build/bin/bench_library [N ...]      (default: 1000 10000)
#include "benchsupport.h"
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/themelibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bench::median;
using Bench::timeMs;

void benchLoad(int n)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Diravizi"));
    Bench::generateLibrary(folder, n);

    std::vector<double> load, read;
    std::unique_ptr<ThemeLibrary> library;
    for (int round = 0; round < 7; ++round) {
        read.push_back(timeMs([&] { Bench::bareRead(folder); }));
        library.reset();
        load.push_back(timeMs([&] {
            library = std::make_unique<ThemeLibrary>(folder);
            library->loadFolder();
        }));
    }
    if (library->count() != n + 1)
        qFatal("loaded %d of %d themes", library->count() - 1, n);
    const double l = median(load), r = median(read);
    std::printf("load %6d themes   %9.2f ms   bare read %9.2f ms   ratio %.2f  (target <= 1.50)\n", n, l, r, l / r);

    // One colour change of one theme in that library.
    const int i = n / 2 + 1;
    const QString path = library->filePath(i);
    std::vector<double> update, bare;
    for (int round = 0; round < 200; ++round) {
        const Color c = Color::fromPacked(quint32(round) * 77777u & 0xFFFFFFu);
        update.push_back(timeMs([&] {
            Theme values = library->at(i);
            values.setColor(Role::Comments, c);
            if (!library->setValues(i, values))
                qFatal("setValues failed");
        }));
        const QByteArray bytes = ThemeFormat::write(library->at(i));
        bare.push_back(timeMs([&] { AtomicFile::write(path, bytes, nullptr); }));
    }
    const double u = median(update), b = median(bare);
    std::printf("setColor   (%6d) %9.3f ms   bare write %8.3f ms   ratio %.2f  (target <= 1.30)\n", n, u, b, u / b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int a = 1; a < argc; ++a)
        sizes.push_back(std::atoi(argv[a]));
    if (sizes.empty())
        sizes = {1000, 10000};
    for (int n : sizes)
        benchLoad(n);
    return 0;
}
