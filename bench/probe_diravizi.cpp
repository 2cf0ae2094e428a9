// Diravizi brought up through its real start-up. Prints the "ready" line once
// the main window is shown and idle, then, if asked, times work in that window:
//
//   bench_probe_diravizi                 start-up only (App::start, as the program)
//   bench_probe_diravizi edits N         N colour edits of one theme, each followed
//                                        by a bare atomic write of the same bytes
//                                        and a bare QTextEdit restyling one run
//   bench_probe_diravizi undos N         N colour edits, each undone
//   bench_probe_diravizi simulated N     N colour edits with deuteranopia simulated
//   bench_probe_diravizi refills N       N refills of the theme list
//   bench_probe_diravizi drags N         N drags of the colour editor's lightness
//                                        slider, each of several steps and the
//                                        release that writes it; after each, a
//                                        bare atomic write and a bare QTextEdit
//                                        restyling one run, as for edits
//
// The edit modes need dialogs that answer, which App keeps to itself: they
// build the window as App::start does, with dialogs of their own.
// Samples are printed as "sample <name> <ms>" for bench_all.
#include "benchclock.h"
#include "probe.h"

#include "app/app.h"
#include "editing/showntheme.h"
#include "editing/themeeditor.h"
#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/startup.h"
#include "library/themelibrary.h"
#include "model/colourscience.h"
#include "ui/common/dialogs.h"
#include "ui/common/pictures.h"
#include "ui/common/qtcolor.h"
#include "ui/main/codepreview.h"
#include "ui/main/codesample.h"
#include "ui/main/mainwindow.h"
#include "ui/main/themelist.h"
#include "model/readability.h"
#include "ui/swatches/coloureditor.h"
#include "ui/swatches/colourtrack.h"
#include "ui/swatches/swatch.h"
#include "ui/swatches/swatchpanel.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QUndoStack>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

namespace {

void fail(const QString &what)
{
    std::fprintf(stderr, "bench_probe_diravizi: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::_Exit(2);
}

// Every colour asked for is a new one, so every edit really changes the
// theme; nothing else is answered or shown, so no modal dialog stops a run.
class PickingDialogs : public Dialogs
{
public:
    void message(const QString &text) override { fail(QStringLiteral("the window reported: ") + text); }
    bool confirm(const Confirmation &) override { return false; }
    QStringList openFiles(const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &) override { return {}; }
    int chooseItem(const QString &, const QString &, const QStringList &) override { return -1; }
    std::optional<double> askNumber(const QString &, const QString &, double, double, double, int) override
    {
        return std::nullopt;
    }
    std::optional<Color> pickColor(Color initial, const QString &) override
    {
        Color c = Color::fromPacked((++picks * 2654435761u) & 0x00FFFFFFu);
        if (c == initial)
            c.blue ^= 1;
        last = c;
        return c;
    }
    void beep() override {}
    bool openUrl(const QUrl &) override { return false; }

    quint32 picks = 0;
    Color last;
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

// The edits' floor besides the write: a plain QTextEdit of the preview's size
// holding the same text in the same font and colours, one run of which gets
// a new colour and is painted.
class BareText
{
public:
    BareText(const Theme &theme, QSize size)
    {
        edit.setAttribute(Qt::WA_ShowWithoutActivating);
        edit.setFocusPolicy(Qt::NoFocus);
        edit.setReadOnly(true);
        edit.setFont(CodePreview::codeFont(theme.font, theme.size));
        edit.setPlainText(CodeSample::text.toString() + CodeSample::extraText.toString());
        QTextCursor cursor(edit.document());
        const auto apply = [&cursor](const CodeSample::ColorRun &run, const QTextCharFormat &format) {
            cursor.setPosition(run.start);
            cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        };
        const auto paintRuns = [&](const auto &runs) {
            for (const CodeSample::ColorRun &run : runs) {
                QTextCharFormat f;
                f.setForeground(toQColor(theme.color(run.role)));
                apply(run, f);
            }
        };
        paintRuns(CodeSample::colorRuns);
        paintRuns(CodeSample::extraRuns);
        const Color background = theme.color(Role::Background);
        for (const CodeSample::ColorRun &run : CodeSample::backgroundRuns) {
            QTextCharFormat f;
            f.setBackground(toQColor(ColourScience::blendOver(theme.color(run.role), background)));
            apply(run, f);
        }
        QPalette p = edit.palette();
        p.setColor(QPalette::Base, toQColor(background));
        edit.setPalette(p);
        edit.resize(size);
        edit.show();
        settle();
    }

    double restyle(Color c)
    {
        const CodeSample::ColorRun &run = CodeSample::colorRuns.front();
        return Bench::timeMs([&] {
            QTextCursor cursor(edit.document());
            cursor.setPosition(run.start);
            cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setForeground(toQColor(c));
            cursor.mergeCharFormat(f);
            settle();
        });
    }

    QTextEdit edit;
};

SwatchPanel *swatchesOf(MainWindow &window)
{
    return window.findChild<SwatchPanel *>(QStringLiteral("swatchPanel"));
}

CodePreview *previewOf(MainWindow &window)
{
    return window.findChild<CodePreview *>(QStringLiteral("preview"));
}

// Watches that every timed action painted what it changed.
class Painted
{
public:
    explicit Painted(MainWindow &window)
        : swatch(swatchesOf(window)->swatch(Role::Comments))
        , text(previewOf(window)->viewport())
    {
    }
    void expectBoth(const char *what)
    {
        if (swatch.paints == swatchBefore || text.paints == textBefore)
            fail(QStringLiteral("%1 did not paint: swatch %2, preview %3")
                     .arg(QLatin1String(what))
                     .arg(swatch.paints - swatchBefore)
                     .arg(text.paints - textBefore));
        swatchBefore = swatch.paints;
        textBefore = text.paints;
    }
    PaintCounter swatch;
    PaintCounter text;

private:
    int swatchBefore = 0;
    int textBefore = 0;
};

// What the window shows of the Comments colour: the swatch and the first
// comment of the preview, both as drawn (simulated when a simulation is on).
void expectShown(MainWindow &window, Color real, const char *what)
{
    const Color drawn = window.simulation() == ColourScience::Vision::Normal
                            ? real
                            : ColourScience::simulate(real, window.simulation());
    QTextCursor at(previewOf(window)->document());
    at.setPosition(CodeSample::colorRuns.front().start + 1);
    if (swatchesOf(window)->swatch(Role::Comments)->color() != drawn
        || at.charFormat().foreground().color() != toQColor(drawn))
        fail(QStringLiteral("%1: the window does not show the colour").arg(QLatin1String(what)));
}

int selectMiddle(MainWindow &window, const ThemeLibrary &library)
{
    const int row = library.count() / 2;
    if (row <= 0)
        fail(QStringLiteral("the library has no theme to edit"));
    window.selectTheme(library.idAt(row));
    settle();
    if (window.selectedId() != library.idAt(row) || window.findChild<ShownTheme *>()->id() != library.idAt(row))
        fail(QStringLiteral("selecting a theme did not show it"));
    return row;
}

void expectStored(const ThemeLibrary &library, int row, Color comments)
{
    if (library.at(row).color(Role::Comments) != comments)
        fail(QStringLiteral("the library does not hold the colour"));
    QFile stored(library.filePath(row));
    if (!stored.open(QIODevice::ReadOnly) || stored.readAll() != ThemeFormat::write(library.at(row)))
        fail(QStringLiteral("the theme file does not hold the colour"));
}

constexpr int warmUp = 10;

double timedEdit(MainWindow &window, PickingDialogs &dialogs, const ThemeLibrary &library, int row)
{
    const double ms = Bench::timeMs([&] {
        swatchesOf(window)->pickColor(Role::Comments);
        settle();
    });
    if (library.at(row).color(Role::Comments) != dialogs.last)
        fail(QStringLiteral("an edit did not reach the library"));
    return ms;
}

// Edits, each followed by what it cannot avoid: the write of the same bytes
// and a bare text view restyling one run.
void benchEdits(MainWindow &window, PickingDialogs &dialogs, const ThemeLibrary &library, int n, bool simulated)
{
    if (simulated) {
        window.simulate(ColourScience::Vision::Deuteranopia);
        settle();
        if (window.simulation() != ColourScience::Vision::Deuteranopia || window.findChild<QLabel *>(QStringLiteral("simulationNote"))->isHidden())
            fail(QStringLiteral("the simulation is not on"));
    }
    const int row = selectMiddle(window, library);
    const QString path = library.filePath(row);
    Painted painted(window);
    std::unique_ptr<BareText> bare;
    std::unique_ptr<PaintCounter> barePaints;
    if (!simulated) {
        bare = std::make_unique<BareText>(library.at(row), previewOf(window)->size());
        barePaints = std::make_unique<PaintCounter>(bare->edit.viewport());
    }
    for (int k = 0; k < warmUp + n; ++k) {
        const double edit = timedEdit(window, dialogs, library, row);
        painted.expectBoth("an edit");
        if (k % 50 == 0)
            expectShown(window, dialogs.last, "an edit");
        const QByteArray bytes = ThemeFormat::write(library.at(row));
        const double write = Bench::timeMs([&] { AtomicFile::write(path, bytes, nullptr); });
        double text = 0;
        if (bare) {
            const int before = barePaints->paints;
            text = bare->restyle(dialogs.last);
            if (barePaints->paints == before)
                fail(QStringLiteral("the bare text did not paint"));
        }
        if (k >= warmUp) {
            sample(simulated ? "simedit" : "edit", edit);
            sample(simulated ? "simwrite" : "write", write);
            if (bare)
                sample("text", text);
        }
    }
    expectShown(window, dialogs.last, "the last edit");
    expectStored(library, row, dialogs.last);
    std::printf("paints swatch %d text %d edits %d\n", painted.swatch.paints, painted.text.paints, warmUp + n);
}

// An edit and its undo, both timed and both painted.
void benchUndos(MainWindow &window, ThemeEditor &editor, PickingDialogs &dialogs, const ThemeLibrary &library, int n)
{
    const int row = selectMiddle(window, library);
    Painted painted(window);
    for (int k = 0; k < warmUp + n; ++k) {
        const Color before = library.at(row).color(Role::Comments);
        const double edit = timedEdit(window, dialogs, library, row);
        painted.expectBoth("an edit");
        const double undo = Bench::timeMs([&] {
            if (!editor.undo())
                fail(QStringLiteral("an undo failed"));
            settle();
        });
        painted.expectBoth("an undo");
        if (library.at(row).color(Role::Comments) != before)
            fail(QStringLiteral("an undo did not bring the colour back"));
        if (k % 50 == 0)
            expectShown(window, before, "an undo");
        if (k >= warmUp) {
            sample("undoedit", edit);
            sample("undo", undo);
        }
    }
    expectShown(window, library.at(row).color(Role::Comments), "the last undo");
    expectStored(library, row, library.at(row).color(Role::Comments));
}

void sendMouse(QWidget *w, QEvent::Type type, int x)
{
    const QPointF at(x, w->height() / 2);
    QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Drags of the colour editor's lightness slider on Comments. A step is one
// mouse move and what it shows: the colour live in the swatch, the preview
// and the badge, painted, nothing written. The release writes once.
constexpr int dragSteps = 10;

// Apart, so that a profiler can be pointed at them (see docs/performance.md).
Q_NEVER_INLINE double timedDragStep(QWidget *track, int x)
{
    return Bench::timeMs([&] {
        sendMouse(track, QEvent::MouseMove, x);
        settle();
    });
}

Q_NEVER_INLINE double timedDragEnd(QWidget *track, int x)
{
    return Bench::timeMs([&] {
        sendMouse(track, QEvent::MouseButtonRelease, x);
        settle();
    });
}

void benchDrags(MainWindow &window, ThemeEditor &editor, const ThemeLibrary &library, int n)
{
    const int row = selectMiddle(window, library);
    auto *colours = window.findChild<ColourEditor *>(QStringLiteral("colourEditor"));
    SwatchPanel *swatches = swatchesOf(window);
    swatches->highlightRole(Role::Comments);
    settle();
    if (!colours || colours->role() != Role::Comments)
        fail(QStringLiteral("the colour editor did not take Comments"));
    ColourTrack *track = colours->track(ColourEditor::Channel::Lightness);
    const ShownTheme &shown = *window.findChild<ShownTheme *>();
    QLabel *badge = swatches->badge(Role::Comments);
    Painted painted(window);
    PaintCounter badgePaints(badge);
    int writes = 0;
    QObject::connect(&library, &ThemeLibrary::themeChanged, [&writes] { ++writes; });
    const QString path = library.filePath(row);
    BareText bare(library.at(row), previewOf(window)->size());
    PaintCounter barePaints(bare.edit.viewport());
    const ContrastRule &onBackground = contrastRules[5];
    if (onBackground.role != Role::Comments)
        fail(QStringLiteral("the rule of Comments moved"));

    for (int k = 0; k < warmUp + n; ++k) {
        const Color stored = library.at(row).color(Role::Comments);
        const int steps = editor.stack()->count();
        // 4 pixels a step, in the half of the track away from the stored
        // colour, so that every drag ends on a new colour; up and down in turn.
        const bool up = k % 2 == 0;
        const bool darker = ColourScience::toOkLch(stored).L > 0.5;
        int x = track->xOf((darker ? 0.1 : 0.6) + (up ? 0 : 0.3));
        sendMouse(track, QEvent::MouseButtonPress, x);
        settle();
        Color last = shown.theme().color(Role::Comments);
        writes = 0;
        for (int step = 0; step < dragSteps; ++step) {
            x += up ? 4 : -4;
            const int badgeBefore = badgePaints.paints;
            const QString badgeText = badge->text();
            const double ms = timedDragStep(track, x);
            const Color now = shown.theme().color(Role::Comments);
            if (now == last)
                fail(QStringLiteral("a drag step did not change the colour"));
            last = now;
            painted.expectBoth("a drag step");
            const QString ratio = QString::number(measureContrast(shown.theme(), onBackground), 'f', 1);
            if (badge->text() != ratio || (ratio != badgeText && badgePaints.paints == badgeBefore))
                fail(QStringLiteral("a drag step did not show its badge"));
            if (writes != 0 || library.at(row).color(Role::Comments) != stored)
                fail(QStringLiteral("a drag step wrote the theme"));
            if (k % 50 == 0 && step == 0)
                expectShown(window, now, "a drag step");
            if (k >= warmUp)
                sample("dragstep", ms);
        }
        const double end = timedDragEnd(track, x);
        if (writes != 1 || library.at(row).color(Role::Comments) != last || editor.stack()->count() != steps + 1)
            fail(QStringLiteral("the end of a drag did not write it once as one step: %1 writes, %2 steps").arg(writes).arg(editor.stack()->count() - steps));
        const QByteArray bytes = ThemeFormat::write(library.at(row));
        const double write = Bench::timeMs([&] { AtomicFile::write(path, bytes, nullptr); });
        const int bareBefore = barePaints.paints;
        const double text = bare.restyle(last);
        if (barePaints.paints == bareBefore)
            fail(QStringLiteral("the bare text did not paint"));
        if (k >= warmUp) {
            sample("dragend", end);
            sample("dragwrite", write);
            sample("dragtext", text);
        }
    }
    expectStored(library, row, library.at(row).color(Role::Comments));
    std::printf("paints swatch %d text %d drags %d\n", painted.swatch.paints, painted.text.paints, warmUp + n);
}

void benchRefills(MainWindow &window, ThemeLibrary &library, int n)
{
    for (int k = 0; k < 2 + n; ++k) {
        double call = 0;
        const double total = Bench::timeMs([&] {
            call = Bench::timeMs([&] {
                emit library.themesAboutToBeReset();
                emit library.themesReset();
            });
            settle();
        });
        if (window.findChild<ThemeList *>()->model()->rowCount() != library.count())
            fail(QStringLiteral("the refill did not list every theme"));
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
    const bool edits = mode == QLatin1String("edits") || mode == QLatin1String("undos")
                       || mode == QLatin1String("simulated") || mode == QLatin1String("drags");

    PickingDialogs dialogs;
    std::unique_ptr<Pictures> pictures;
    std::unique_ptr<ThemeEditor> editor;
    std::unique_ptr<MainWindow> ownWindow;
    MainWindow *window = nullptr;
    if (!edits) {
        app.start({});
        window = app.window();
    } else {
        pictures = std::make_unique<Pictures>(App::resourcesBesideExecutable());
        StartUp startUp(QString(), App::resourcesBesideExecutable());
        const QString problems = startUp.openLibrary(app.library());
        if (!problems.isEmpty())
            fail(problems);
        app.library().setWatching(true);
        editor = std::make_unique<ThemeEditor>(app.library());
        ownWindow = std::make_unique<MainWindow>(*editor, dialogs, *pictures, nullptr);
        ownWindow->show();
        window = ownWindow.get();
    }
    std::printf("themes %d\n", app.library().count());

    Bench::IdleAfterShow idle(window, [&] {
        if (mode == QLatin1String("edits"))
            benchEdits(*window, dialogs, app.library(), n, false);
        else if (mode == QLatin1String("simulated"))
            benchEdits(*window, dialogs, app.library(), n, true);
        else if (mode == QLatin1String("undos"))
            benchUndos(*window, *editor, dialogs, app.library(), n);
        else if (mode == QLatin1String("refills"))
            benchRefills(*window, app.library(), n);
        else if (mode == QLatin1String("drags"))
            benchDrags(*window, *editor, app.library(), n);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
