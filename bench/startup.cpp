#include "figure.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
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
constexpr double kTargetMenuFloorRatio = 1.1;
constexpr double kNsPerMs = 1e6;
constexpr double kTargetRssAboveFloorMb = 8.0;
constexpr double kKbPerMb = 1024.0;

struct Sample {
    double cpuMs = 0.0;
    double wallMs = 0.0;
    double peakRssMb = 0.0;
};

long long monotonicNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Starts the program and reads what it had spent at its first paint: its CPU time (all threads)
// and the wall time since the fork. Its peak resident size is the kernel's record at its exit.
// False when it did not end cleanly or never told.
bool runOnce(const char *path, const char *argument, Sample &sample)
{
    int out[2];
    if (::pipe(out) != 0)
        return false;
    const long long start = monotonicNs();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // The alarm survives exec.
        ::alarm(kWatchdogSeconds);
        char *const argv[] = {const_cast<char *>(path), const_cast<char *>(argument), nullptr};
        ::execv(path, argv);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string told;
    char chunk[256];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        told.append(chunk, size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    pid_t waited = 0;
    do
        waited = ::wait4(pid, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    // ru_maxrss is in kilobytes on Linux.
    sample.peakRssMb = double(usage.ru_maxrss) / kKbPerMb;
    long long cpuNs = 0;
    long long paintedAt = 0;
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(told.c_str(), "first-paint %lld %lld", &cpuNs, &paintedAt) != 2) {
        std::fprintf(stderr, "%s did not end cleanly at its first paint (status %d)\n", path,
                     status);
        return false;
    }
    sample.cpuMs = double(cpuNs) / kNsPerMs;
    sample.wallMs = double(paintedAt - start) / kNsPerMs;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// A figure's median against its target (or for reference), and its spread over the runs beside.
void reportSpread(const std::string &name, const std::vector<double> &values, int decimals,
                  Goal goal, double target = 0.0)
{
    reportFigure((name + ".median").c_str(), median(values), decimals, goal, target);
    reportFigure((name + ".min").c_str(), *std::min_element(values.begin(), values.end()), decimals,
                 Goal::Reference);
    reportFigure((name + ".max").c_str(), *std::max_element(values.begin(), values.end()), decimals,
                 Goal::Reference);
}

struct Contender {
    const char *path;
    const char *argument;
    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    double peakRssMb = 0.0;
};

} // namespace

// Starts the floor, the floor with menus and the program by turns, each to its first paint,
// offscreen. Usage: startup [runs of each, at least 10]
int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(kMinRuns, std::atoi(argv[1])) : kDefaultRuns;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::array<Contender, 3> contenders{Contender{FLOOR_EXE, nullptr, {}, {}},
                                        Contender{FLOOR_EXE, "--menus", {}, {}},
                                        Contender{PROGRAM_EXE, nullptr, {}, {}}};
    Contender &floor = contenders[0];
    Contender &menuFloor = contenders[1];
    Contender &program = contenders[2];

    // One untimed start of each fills the caches that every later start finds warm.
    for (const Contender &c : contenders) {
        Sample sample;
        if (!runOnce(c.path, c.argument, sample)) {
            reportMissingFigure("startup.cpu_ratio", "a program did not start");
            return 1;
        }
    }

    std::vector<double> ratios;
    std::vector<double> menuFloorRatios;
    std::vector<double> menusOverFloor;
    for (int i = 0; i < runs; ++i) {
        // Each goes first in turn, so that a trend in the machine's load hits all alike.
        for (size_t k = 0; k < contenders.size(); ++k) {
            Contender &c = contenders[(k + size_t(i)) % contenders.size()];
            Sample sample;
            if (!runOnce(c.path, c.argument, sample)) {
                reportMissingFigure("startup.cpu_ratio", "a program did not start");
                return 1;
            }
            c.cpuMs.push_back(sample.cpuMs);
            c.wallMs.push_back(sample.wallMs);
            c.peakRssMb = std::max(c.peakRssMb, sample.peakRssMb);
        }
        ratios.push_back(program.cpuMs.back() / floor.cpuMs.back());
        menuFloorRatios.push_back(program.cpuMs.back() / menuFloor.cpuMs.back());
        menusOverFloor.push_back(menuFloor.cpuMs.back() / floor.cpuMs.back());
        std::fprintf(stderr,
                     "run %2d, CPU (wall) to the first paint: floor %5.1f (%5.1f) ms, floor with "
                     "menus %5.1f (%5.1f) ms, program %5.1f (%5.1f) ms\n",
                     i + 1, floor.cpuMs.back(), floor.wallMs.back(), menuFloor.cpuMs.back(),
                     menuFloor.wallMs.back(), program.cpuMs.back(), program.wallMs.back());
    }

    std::printf("# startup: %d starts of each, offscreen; CPU time of the process from its start "
                "to its first paint, no teardown\n",
                runs);
    std::fflush(stdout);
    reportSpread("startup.floor.cpu_ms", floor.cpuMs, 1, Goal::Reference);
    reportSpread("startup.menu_floor.cpu_ms", menuFloor.cpuMs, 1, Goal::Reference);
    reportSpread("startup.program.cpu_ms", program.cpuMs, 1, Goal::Reference);
    reportSpread("startup.program.wall_ms", program.wallMs, 1, Goal::Reference);
    reportSpread("startup.cpu_ratio", ratios, 3, Goal::AtMost, kTargetTimeRatio);
    // What any window that shows text pays above the bare floor: a bound on the ratio above.
    reportSpread("startup.menu_floor_to_floor", menusOverFloor, 3, Goal::Reference);
    reportSpread("startup.cpu_ratio_vs_menu_floor", menuFloorRatios, 3, Goal::AtMost,
                 kTargetMenuFloorRatio);
    reportFigure("startup.floor.peak_rss_mb", floor.peakRssMb, 1, Goal::Reference);
    reportFigure("startup.program.peak_rss_mb", program.peakRssMb, 1, Goal::Reference);
    reportFigure("startup.rss_above_floor_mb", program.peakRssMb - floor.peakRssMb, 1, Goal::AtMost,
                 kTargetRssAboveFloorMb);
    return 0;
}
