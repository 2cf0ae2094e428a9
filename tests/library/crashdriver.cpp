// Works on a theme library without end, the way a busy user would: colour
// edits, renames, new themes and deletions. The crash test kills it at random
// moments and then checks what is left on disk.
//
//   crashdriver <library folder> <seed>
//
// Themes whose URL colour has red 0xA0 are "anchors" (green is their id): the
// driver never deletes them, so each must survive every kill. Themes it
// creates itself carry red 0x5C and may come and go.
#include "library/library.h"
#include "model/dialogs.h"
#include "model/themes.h"

#include <QRandomGenerator>
#include <cstdio>

namespace {
class ToStderr : public Dialogs
{
public:
    void message(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

constexpr quint8 anchorMark = 0xA0;
constexpr quint8 scratchMark = 0x5C;
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    ToStderr dialogs;
    Dialogs::install(&dialogs);
    Library::setDataFolder(QString::fromLocal8Bit(argv[1]));
    Themes::createDefault();
    Library::loadFolder();
    QRandomGenerator rng(quint32(QByteArray(argv[2]).toUInt()));
    std::printf("ready\n");
    std::fflush(stdout);

    for (quint32 step = 0;; ++step) {
        QList<qint64> anchors, scratch;
        for (qint64 i = 1; i < Themes::count(); ++i) {
            if (Themes::urls.at(i).red == anchorMark)
                anchors << i;
            else if (Themes::urls.at(i).red == scratchMark)
                scratch << i;
        }
        const quint32 op = scratch.size() > 12 ? 3 : rng.bounded(4);
        if (op == 0 && !anchors.isEmpty()) {
            const qint64 i = anchors.at(rng.bounded(int(anchors.size())));
            Themes::comments[i] = Color::fromPacked(rng.generate() & 0xFFFFFFu);
            Themes::updateFile(i, false);
        } else if (op == 1 && !anchors.isEmpty()) {
            const qint64 i = anchors.at(rng.bounded(int(anchors.size())));
            Themes::oldThemeName = Themes::names.at(i);
            Themes::names[i] = QStringLiteral("Anchor %1 %2").arg(Themes::urls.at(i).green).arg(step % 5);
            Themes::updateFile(i, true);
        } else if (op == 2) {
            Themes::addThemeBasedOn(0);
            Themes::urls.last() = Color::rgb(scratchMark, 0, 0);
            Themes::save(Themes::count() - 1);
        } else if (!scratch.isEmpty()) {
            Themes::deleteTheme(scratch.at(rng.bounded(int(scratch.size()))));
        }
    }
}
