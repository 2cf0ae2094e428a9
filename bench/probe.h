// The start-up probes' common end: once the shown window has painted and the
// event loop has come back idle, print the time and the peak memory.
#pragma once

#include "benchclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace Bench {

// Line format read by bench_all:
// "ready <CLOCK_MONOTONIC ns> <VmHWM kB> <painted 0/1> <CPU ms used so far>".
inline void printReady(bool painted)
{
    const qint64 now = monotonicNs();
    std::printf("ready %lld %lld %d %.3f\n", static_cast<long long>(now), static_cast<long long>(peakResidentKb()),
                painted ? 1 : 0, cpuMs());
    std::fflush(stdout);
}

// Watches every widget of `window` for its first paint, then queues a zero
// timer: it runs when the events the show and the paint left behind are done.
class IdleAfterShow : public QObject
{
public:
    IdleAfterShow(QWidget *window, std::function<void()> whenIdle)
        : window(window)
        , whenIdle(std::move(whenIdle))
    {
        QCoreApplication::instance()->installEventFilter(this);
        // A platform that never paints must not hang the run.
        QTimer::singleShot(5000, this, [this] { fire(false); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!fired && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == window && !queued) {
            queued = true;
            QTimer::singleShot(0, this, [this] { fire(true); });
        }
        return false;
    }

private:
    void fire(bool painted)
    {
        if (fired)
            return;
        fired = true;
        QCoreApplication::instance()->removeEventFilter(this);
        printReady(painted);
        whenIdle();
    }

    QWidget *window;
    std::function<void()> whenIdle;
    bool queued = false;
    bool fired = false;
};

} // namespace Bench
