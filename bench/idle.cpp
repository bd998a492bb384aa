#include "figure.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "recorder_rig.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>

#include <sys/resource.h>

namespace {

constexpr int kIdleMs = 10'000;
constexpr int kAfterVanishMs = 2'000;
constexpr int kSettleMs = 500;
constexpr int kReadingWaitMs = 5'000;
constexpr double kTargetCpuMs = 20.0;

double processCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The process's own CPU time while its event loop runs for a period.
double cpuMsOver(int ms)
{
    const double before = processCpuMs();
    RecorderRig::settle(ms);
    return processCpuMs() - before;
}

// Sends a reading over the line and waits until the plotter has handled it.
bool sendReading(RecorderRig &rig, const QByteArray &line, qint16 plottedAfter)
{
    if (!rig.unit().send(line))
        return false;
    const QDeadlineTimer deadline(kReadingWaitMs);
    while (rig.plotter().ReadingCount() != plottedAfter || rig.plotter().check() != 1) {
        if (deadline.hasExpired())
            return false;
        RecorderRig::settle(10);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    RecorderRig rig;
    // A first run of two readings, ended with End Plot: the program is then between runs.
    if (!rig.isValid() || !rig.startRun() || !sendReading(rig, "290\r\n", 0) ||
        !sendReading(rig, "289\r\n", 1)) {
        reportMissingFigure("idle.between_runs.cpu_ms_10s", "no run could be started");
        return 1;
    }
    rig.plotter().ui().Command3->click();
    RecorderRig::settle(kSettleMs);
    reportFigure("idle.between_runs.cpu_ms_10s", cpuMsOver(kIdleMs), 2, Goal::Below, kTargetCpuMs);

    // A second run with its first reading in, waiting for the next.
    rig.closePlotter();
    if (!rig.startRun() || !sendReading(rig, "290\r\n", 0)) {
        reportMissingFigure("idle.waiting_for_reading.cpu_ms_10s", "no second run");
        return 1;
    }
    RecorderRig::settle(kSettleMs);
    reportFigure("idle.waiting_for_reading.cpu_ms_10s", cpuMsOver(kIdleMs), 2, Goal::Below,
                 kTargetCpuMs);

    // The device goes in the middle of that run; the program must notice once and then rest.
    const double before = processCpuMs();
    rig.unit().vanish();
    RecorderRig::settle(kAfterVanishMs);
    const double afterVanish = processCpuMs() - before;
    if (rig.plotter().CommX1().IsOpen())
        std::fprintf(stderr, "the port is still open after the device vanished\n");
    reportFigure("idle.device_vanished.cpu_ms_2s", afterVanish, 2, Goal::Below, kTargetCpuMs);
    return 0;
}
