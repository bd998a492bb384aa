#include "discharge_lines.h"
#include "figure.h"
#include "support/pseudo_terminal.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDefaultRounds = 10;
constexpr int kMinRounds = 5;
constexpr double kReadingsPerSecond = 190.0;
// One short of the readings that fill a run, so that the limit stop never ends it.
constexpr int kReadingsPerRound = 119;
// How long a process is left to finish its drawing after the last byte, and to rest before the
// first: no reading is then still in flight when its CPU time is read.
constexpr int kSettleMs = 150;
constexpr int kAnswerWaitMs = 10'000;
constexpr double kTargetMsPerReading = 0.15;
constexpr double kTargetRatio = 1.5;
constexpr double kNsPerMs = 1e6;
constexpr double kNsPerUs = 1e3;

void sleepMs(int ms)
{
    const timespec t{ms / 1000, (ms % 1000) * 1'000'000L};
    ::nanosleep(&t, nullptr);
}

double monotonicSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A process's CPU time in nanoseconds, all its threads (the display connection reads in one of
// its own) summed, from the scheduler's exact accounting.
long long cpuNs(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    DIR *tasks = ::opendir(dir.c_str());
    if (!tasks)
        return -1;
    while (const dirent *task = ::readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string path = dir + '/' + task->d_name + "/schedstat";
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            long long ns = 0;
            if (std::fscanf(f, "%lld", &ns) == 1)
                total += ns;
            std::fclose(f);
        }
    }
    ::closedir(tasks);
    return total;
}

// A benchmark child: one of the two readers, with its own pseudo-terminal and a command pipe.
class Reader {
public:
    Reader(const char *name, const char *path, const char *option = nullptr)
        : m_name(name)
    {
        int toChild[2];
        int fromChild[2];
        if (!m_unit.isValid() || ::pipe2(toChild, O_CLOEXEC) != 0 ||
            ::pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        const QByteArray device = m_unit.devicePath().toLocal8Bit();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            char *const argv[] = {const_cast<char *>(path), const_cast<char *>(device.constData()),
                                  const_cast<char *>(option), nullptr};
            ::execv(path, argv);
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_commands = toChild[1];
        m_answers = fromChild[0];
    }
    ~Reader()
    {
        if (m_commands >= 0)
            ::close(m_commands);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_answers >= 0)
            ::close(m_answers);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    const char *name() const { return m_name; }
    pid_t pid() const { return m_pid; }
    PseudoTerminal &unit() { return m_unit; }

    // Sends a command and waits for its one-line answer; empty when none came.
    std::string ask(const char *command)
    {
        const std::string line = std::string(command) + '\n';
        if (m_pid <= 0 || ::write(m_commands, line.data(), line.size()) != ssize_t(line.size()))
            return {};
        std::string answer;
        for (;;) {
            pollfd in{m_answers, POLLIN, 0};
            if (::poll(&in, 1, kAnswerWaitMs) <= 0)
                return {};
            char c = 0;
            if (::read(m_answers, &c, 1) != 1)
                return {};
            if (c == '\n')
                return answer;
            answer += c;
        }
    }

private:
    const char *m_name;
    PseudoTerminal m_unit;
    pid_t m_pid = -1;
    int m_commands = -1;
    int m_answers = -1;
};

// CPU nanoseconds per reading for one round of one reader, or a negative value when the reader
// did not take every reading.
double feedOnce(Reader &reader, const QList<QByteArray> &lines, bool burst)
{
    if (reader.ask("start") != "ready") {
        std::fprintf(stderr, "%s: the run did not start\n", reader.name());
        return -1;
    }
    sleepMs(kSettleMs);
    const double startS = monotonicSeconds();
    const long long before = cpuNs(reader.pid());
    if (burst) {
        QByteArray all;
        for (const QByteArray &line : lines)
            all += line;
        if (!reader.unit().send(all))
            return -1;
    } else {
        constexpr long kPeriodNs = long(1e9 / kReadingsPerSecond);
        timespec next{};
        ::clock_gettime(CLOCK_MONOTONIC, &next);
        for (const QByteArray &line : lines) {
            if (!reader.unit().send(line))
                return -1;
            next.tv_nsec += kPeriodNs;
            if (next.tv_nsec >= 1'000'000'000L) {
                next.tv_nsec -= 1'000'000'000L;
                ++next.tv_sec;
            }
            while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
            }
        }
    }
    sleepMs(kSettleMs);
    const long long after = cpuNs(reader.pid());
    // For a profile of the measured spans alone: perf record -k CLOCK_MONOTONIC, then
    // perf report --time with these spans.
    std::fprintf(stderr, "span %s %s %.6f,%.6f\n", reader.name(), burst ? "burst" : "paced", startS,
                 monotonicSeconds());
    const std::string count = reader.ask("count");
    reader.unit().takeReceived();
    if (std::atoi(count.c_str()) != lines.size()) {
        std::fprintf(stderr, "%s: %d readings sent, answer \"%s\"\n", reader.name(),
                     int(lines.size()), count.c_str());
        return -1;
    }
    return double(after - before) / double(lines.size());
}

struct Spread {
    double min;
    double median;
    double max;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    const double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
    return {values.front(), median, values.back()};
}

// One figure's median against its target (or for reference), its spread over the rounds beside.
void reportSpread(const std::string &name, const std::vector<double> &values, double scale,
                  int decimals, Goal goal, double target = 0.0)
{
    const Spread s = spread(values);
    reportFigure((name + ".median").c_str(), s.median / scale, decimals, goal, target);
    reportFigure((name + ".min").c_str(), s.min / scale, decimals, Goal::Reference);
    reportFigure((name + ".max").c_str(), s.max / scale, decimals, Goal::Reference);
}

} // namespace

// Feeds the program's real windows and the bare reader from the measuring unit's side of a
// pseudo-terminal each, by turns, with the event loop of each running on the display in DISPLAY:
// kReadingsPerRound readings paced at kReadingsPerSecond, then as many in one write. The figure
// is the reader's whole CPU time (every thread) from just before the first byte until it has
// settled after the last, over the readings: conversion, label, segment, cell, painting and
// flushing to the display all fall inside. Usage: live-readings [rounds, at least 5]
int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(kMinRounds, std::atoi(argv[1])) : kDefaultRounds;
    if (!std::getenv("DISPLAY")) {
        reportMissingFigure("live.paced.program_ms_per_reading", "no DISPLAY to draw on");
        return 1;
    }
    // Both children are to draw on the display, not offscreen.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::signal(SIGPIPE, SIG_IGN);

    Reader bare("bare reader", BARE_READER_EXE);
    Reader labelFloor("label floor", BARE_READER_EXE, "--label");
    Reader program("program", RECORDER_FED_EXE);
    Reader *const readers[] = {&bare, &labelFloor, &program};
    constexpr size_t kReaders = std::size(readers);
    QList<QByteArray> lines;
    for (const QByteArray &count :
         dischargeCounts(ReadingScale::SingleCell).first(kReadingsPerRound))
        lines.append(count + "\r\n");

    // Per reader, per kind of feed (paced, burst): nanoseconds a reading, one value a round.
    std::vector<double> ns[kReaders][2];
    std::vector<double> ratioToBare[2];
    std::vector<double> ratioToLabelFloor[2];
    // An untimed round of each first: fonts, the plotter's first load and the X server's caches.
    for (Reader *reader : readers) {
        if (feedOnce(*reader, lines, false) < 0) {
            reportMissingFigure("live.paced.program_ms", "a reader did not take its readings");
            return 1;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (int kind : {0, 1}) {
            double got[kReaders] = {};
            // Each goes first in turn, so that a trend in the machine's load hits all alike.
            for (size_t k = 0; k < kReaders; ++k) {
                const size_t r = (k + size_t(round)) % kReaders;
                got[r] = feedOnce(*readers[r], lines, kind == 1);
                if (got[r] < 0) {
                    reportMissingFigure("live.paced.program_ms",
                                        "a reader did not take its readings");
                    return 1;
                }
                ns[r][kind].push_back(got[r]);
            }
            ratioToBare[kind].push_back(got[2] / got[0]);
            ratioToLabelFloor[kind].push_back(got[2] / got[1]);
            std::fprintf(stderr,
                         "round %2d %s: bare %7.1f us, label floor %7.1f us, program %7.1f us a "
                         "reading\n",
                         round + 1, kind ? "burst" : "paced", got[0] / kNsPerUs, got[1] / kNsPerUs,
                         got[2] / kNsPerUs);
        }
    }

    std::printf("# live: %d rounds of %d readings on %s, paced at %.0f/s and in one write; CPU "
                "time of every thread a reading, bytes in to flushed on the display\n",
                rounds, kReadingsPerRound, std::getenv("DISPLAY"), kReadingsPerSecond);
    std::printf("# live: the label floor is the bare reader showing each number in a label of "
                "its own window\n");
    std::fflush(stdout);
    reportSpread("live.paced.program_ms", ns[2][0], kNsPerMs, 4, Goal::AtMost, kTargetMsPerReading);
    reportSpread("live.paced.bare_reader_ms", ns[0][0], kNsPerMs, 4, Goal::Reference);
    reportSpread("live.paced.label_floor_ms", ns[1][0], kNsPerMs, 4, Goal::Reference);
    reportSpread("live.paced.ratio_to_bare", ratioToBare[0], 1.0, 2, Goal::AtMost, kTargetRatio);
    reportSpread("live.paced.ratio_to_label_floor", ratioToLabelFloor[0], 1.0, 2, Goal::Reference);
    reportSpread("live.burst.program_us", ns[2][1], kNsPerUs, 2, Goal::Reference);
    reportSpread("live.burst.bare_reader_us", ns[0][1], kNsPerUs, 2, Goal::Reference);
    reportSpread("live.burst.label_floor_us", ns[1][1], kNsPerUs, 2, Goal::Reference);
    reportSpread("live.burst.ratio_to_bare", ratioToBare[1], 1.0, 1, Goal::Reference);
    return 0;
}
