#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <ctime>

// Ends the event loop once the watched widget has painted for the first time, and tells on
// stdout what the process had spent until then: "first-paint <cpu ns> <monotonic ns>". The
// start-up measurement stops there, so no program is charged for its teardown. The paint itself
// still completes.
class QuitOnFirstPaint : public QObject {
public:
    explicit QuitOnFirstPaint(QObject *watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            timespec cpu{};
            timespec now{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld %lld\n", nanoseconds(cpu), nanoseconds(now));
            std::fflush(stdout);
            // exit() rather than quit(): quit() would close every window first.
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static long long nanoseconds(const timespec &t)
    {
        return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
    }
};
