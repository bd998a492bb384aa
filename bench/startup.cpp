#include "figure.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDefaultRuns = 21;
constexpr int kMinRuns = 10;
// A program that never paints is killed rather than hanging the benchmark.
constexpr unsigned kWatchdogSeconds = 30;
constexpr double kTargetTimeRatio = 1.3;
constexpr double kTargetRssAboveFloorMb = 8.0;
constexpr double kKbPerMb = 1024.0;

struct Sample {
    double ms = 0.0;
    double peakRssMb = 0.0;
};

double nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Starts the program, waits for it to end at its first paint, and takes its wall time and the
// peak resident size the kernel recorded for it. False when it did not end cleanly.
bool runOnce(const char *path, const char *argument, Sample &sample)
{
    const double start = nowMs();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The alarm survives exec.
        ::alarm(kWatchdogSeconds);
        char *const argv[] = {const_cast<char *>(path), const_cast<char *>(argument), nullptr};
        ::execv(path, argv);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    do
        waited = ::wait4(pid, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    sample.ms = nowMs() - start;
    // ru_maxrss is in kilobytes on Linux.
    sample.peakRssMb = double(usage.ru_maxrss) / kKbPerMb;
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly at its first paint (status %d)\n", path,
                     status);
        return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

struct Contender {
    const char *path;
    const char *argument;
    std::vector<double> ms;
    double peakRssMb = 0.0;
};

} // namespace

// Starts the floor, the floor with menus and the program by turns, each to its first paint,
// offscreen. Usage: startup [runs of each, at least 10]
int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(kMinRuns, std::atoi(argv[1])) : kDefaultRuns;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::array<Contender, 3> contenders{Contender{FLOOR_EXE, nullptr, {}},
                                        Contender{FLOOR_EXE, "--menus", {}},
                                        Contender{PROGRAM_EXE, nullptr, {}}};
    Contender &floor = contenders[0];
    Contender &menuFloor = contenders[1];
    Contender &program = contenders[2];

    // One untimed start of each fills the caches that every later start finds warm.
    for (const Contender &c : contenders) {
        Sample sample;
        if (!runOnce(c.path, c.argument, sample)) {
            reportMissingFigure("startup.time_ratio", "a program did not start");
            return 1;
        }
    }

    std::vector<double> ratios;
    std::vector<double> menuFloorRatios;
    for (int i = 0; i < runs; ++i) {
        // Each goes first in turn, so that a trend in the machine's load hits all alike.
        for (size_t k = 0; k < contenders.size(); ++k) {
            Contender &c = contenders[(k + size_t(i)) % contenders.size()];
            Sample sample;
            if (!runOnce(c.path, c.argument, sample)) {
                reportMissingFigure("startup.time_ratio", "a program did not start");
                return 1;
            }
            c.ms.push_back(sample.ms);
            c.peakRssMb = std::max(c.peakRssMb, sample.peakRssMb);
        }
        ratios.push_back(program.ms.back() / floor.ms.back());
        menuFloorRatios.push_back(program.ms.back() / menuFloor.ms.back());
        std::fprintf(stderr,
                     "run %2d: floor %6.1f ms, floor with menus %6.1f ms, program %6.1f ms\n",
                     i + 1, floor.ms.back(), menuFloor.ms.back(), program.ms.back());
    }

    reportFigure("startup.floor.median_ms", median(floor.ms), 1, Goal::Reference);
    reportFigure("startup.menu_floor.median_ms", median(menuFloor.ms), 1, Goal::Reference);
    reportFigure("startup.program.median_ms", median(program.ms), 1, Goal::Reference);
    reportFigure("startup.time_ratio", median(ratios), 3, Goal::AtMost, kTargetTimeRatio);
    reportFigure("startup.time_ratio_vs_menu_floor", median(menuFloorRatios), 3, Goal::Reference);
    reportFigure("startup.floor.peak_rss_mb", floor.peakRssMb, 1, Goal::Reference);
    reportFigure("startup.program.peak_rss_mb", program.peakRssMb, 1, Goal::Reference);
    reportFigure("startup.rss_above_floor_mb", program.peakRssMb - floor.peakRssMb, 1, Goal::AtMost,
                 kTargetRssAboveFloorMb);
    return 0;
}
