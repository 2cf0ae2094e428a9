// Works on a theme library without end, the way a busy user would: colour
// edits, renames, new themes and deletions. The crash test kills it at random
// moments and then checks what is left on disk.
//
//   crashdriver <library folder> <seed>
//
// Themes whose URL colour has red 0xA0 are "anchors" (green is their id): the
// driver never deletes them, so each must survive every kill. Themes it
// creates itself carry red 0x5C and may come and go.
#include "library/themelibrary.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {
constexpr quint8 anchorMark = 0xA0;
constexpr quint8 scratchMark = 0x5C;

void report(const Result &r)
{
    if (!r)
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    ThemeLibrary library(QString::fromLocal8Bit(argv[1]));
    for (const FileProblem &p : library.loadFolder())
        std::fprintf(stderr, "%s: %s\n", qPrintable(p.file), qPrintable(p.message));
    QRandomGenerator rng(quint32(QByteArray(argv[2]).toUInt()));
    std::printf("ready\n");
    std::fflush(stdout);

    for (quint32 step = 0;; ++step) {
        QList<int> anchors, scratch;
        for (int i = 1; i < library.count(); ++i) {
            const Color urls = library.at(i).color(Role::Urls);
            if (urls.red == anchorMark)
                anchors << i;
            else if (urls.red == scratchMark)
                scratch << i;
        }
        const quint32 op = scratch.size() > 12 ? 3 : rng.bounded(4);
        if (op == 0 && !anchors.isEmpty()) {
            const int i = anchors.at(rng.bounded(int(anchors.size())));
            Theme values = library.at(i);
            values.setColor(Role::Comments, Color::fromPacked(rng.generate() & 0xFFFFFFu));
            report(library.setValues(i, values));
        } else if (op == 1 && !anchors.isEmpty()) {
            const int i = anchors.at(rng.bounded(int(anchors.size())));
            report(library.rename(i, QStringLiteral("Anchor %1 %2").arg(library.at(i).color(Role::Urls).green)
                                         .arg(step % 5)));
        } else if (op == 2) {
            Theme t = Theme::defaults();
            t.name = QStringLiteral("New Theme");
            t.setColor(Role::Urls, Color::rgb(scratchMark, 0, 0));
            report(library.add(t));
        } else if (!scratch.isEmpty()) {
            report(library.remove(scratch.at(rng.bounded(int(scratch.size())))));
        }
    }
}
