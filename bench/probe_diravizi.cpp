// Diravizi brought up through its real start-up, with silent dialogs. Prints
// the "ready" line once the main window is shown and idle, then, if asked,
// times work in that window:
//
//   bench_probe_diravizi                 start-up only
//   bench_probe_diravizi edits N         N colour edits of one theme, each
//                                        followed by a bare atomic write of
//                                        the same bytes
//   bench_probe_diravizi refills N       N refills of the theme list
//
// Samples are printed as "sample <name> <ms>" for bench_all.
#include "benchsupport.h"
#include "probe.h"

#include "app/app.h"
#include "app/startup.h"
#include "library/atomicfile.h"
#include "library/library.h"
#include "model/globalmodule.h"
#include "model/themes.h"
#include "ui/main/mainwindow.h"
#include "ui/swatches/swatchescontainer.h"

#include <QListWidget>
#include <QTextEdit>
#include <cstdio>

namespace {

// Every colour asked for is a new one, so every edit really changes the theme.
class PickingDialogs : public Bench::SilentDialogs
{
public:
    std::optional<Color> pickColor(Color initial, const QString &) override
    {
        Color c = Color::fromPacked((++picks * 2654435761u) & 0x00FFFFFFu);
        if (c == initial)
            c.blue ^= 1;
        return c;
    }
    quint32 picks = 0;
};

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What the event loop would do next: deliver the posted updates, which lay
// out and paint the changed widgets.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void sample(const char *name, double ms)
{
    std::printf("sample %s %.4f\n", name, ms);
}

void fail(const char *what)
{
    std::fprintf(stderr, "bench_probe_diravizi: %s\n", what);
    std::fflush(stderr);
    std::_Exit(2);
}

void benchEdits(MainWindow &window, PickingDialogs &dialogs, int n)
{
    const int row = int(Themes::count() / 2);
    if (row <= 0)
        fail("the library has no theme to edit");
    window.lstThemes->setCurrentRow(row);
    settle();
    if (GlobalModule::currentTheme != row)
        fail("selecting a theme did not make it current");

    auto *swatch = window.conSwatches->findChild<QWidget *>(QStringLiteral("canComments"));
    if (!swatch)
        fail("no Comments swatch");
    PaintCounter swatchPaints(swatch);
    PaintCounter textPaints(window.txtExample->viewport());

    const QString path = Library::themeFilePath(Themes::names.at(row));
    const int warmUp = 10;
    for (int k = 0; k < warmUp + n; ++k) {
        const double edit = Bench::timeMs([&] {
            window.conSwatches->swatchClicked(QStringLiteral("Comments"));
            settle();
        });
        const QByteArray bytes = ThemeFormat::write(Themes::at(row));
        const double write = Bench::timeMs([&] { AtomicFile::write(path, bytes, nullptr); });
        if (k >= warmUp) {
            sample("edit", edit);
            sample("write", write);
        }
    }
    // The edits must have done all their work, or the times mean nothing.
    if (dialogs.messages != 0)
        fail(qPrintable(QStringLiteral("an edit reported: ") + dialogs.lastMessage));
    QFile stored(path);
    if (!stored.open(QIODevice::ReadOnly) || stored.readAll() != ThemeFormat::write(Themes::at(row)))
        fail("the theme file does not hold the last edit");
    if (swatchPaints.paints < warmUp + n || textPaints.paints < warmUp + n)
        fail(qPrintable(QStringLiteral("not every edit painted: swatch %1, text %2 of %3")
                            .arg(swatchPaints.paints)
                            .arg(textPaints.paints)
                            .arg(warmUp + n)));
    std::printf("paints swatch %d text %d edits %d\n", swatchPaints.paints, textPaints.paints, warmUp + n);
}

void benchRefills(MainWindow &window, int n)
{
    for (int k = 0; k < 2 + n; ++k) {
        double call = 0;
        const double total = Bench::timeMs([&] {
            call = Bench::timeMs([&] { window.updateNames(); });
            settle();
        });
        if (window.lstThemes->count() != Themes::count())
            fail("the refill did not list every theme");
        if (k >= 2) {
            sample("refill", total);
            sample("refillcall", call);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    const int n = args.value(1).toInt();

    PickingDialogs dialogs;
    Dialogs::install(&dialogs);
    const auto window = startUp(app, {});
    std::printf("themes %lld\n", static_cast<long long>(Themes::count()));

    Bench::IdleAfterShow idle(window.get(), [&] {
        if (mode == QLatin1String("edits"))
            benchEdits(*window, dialogs, n);
        else if (mode == QLatin1String("refills"))
            benchRefills(*window, n);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    const int result = app.exec();
    Dialogs::install(nullptr);
    return result;
}
