#include "device_link/stop_at_exit.h"

#include "device_link/unit_commands.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// Two plotters, one port each; the rest is headroom.
constexpr int kMaxWatchedPorts = 8;
constexpr int kNoPort = -1;
// A few bytes normally leave at once; this bounds a line that takes nothing.
constexpr int kWriteWaitMs = 100;
constexpr int kWriteAttempts = 5;

// Lock-free, so that a signal handler can take a descriptor while the event loop's thread is
// in the middle of watching or forgetting one.
static_assert(std::atomic<int>::is_always_lock_free);
constinit std::atomic<int> g_watched[kMaxWatchedPorts] = {kNoPort, kNoPort, kNoPort, kNoPort,
                                                          kNoPort, kNoPort, kNoPort, kNoPort};

#ifdef Q_OS_UNIX
void writeStopCommand(int descriptor)
{
    const char *data = kStopCommand;
    size_t left = sizeof kStopCommand - 1;
    for (int attempt = 0; left > 0 && attempt < kWriteAttempts;) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written > 0) {
            data += written;
            left -= size_t(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            // The port is non-blocking; wait a little for room.
            pollfd out{descriptor, POLLOUT, 0};
            ::poll(&out, 1, kWriteWaitMs);
            ++attempt;
        } else {
            return;
        }
    }
}
#endif

} // namespace

namespace StopAtExit {

void watch(int descriptor)
{
    if (descriptor < 0)
        return;
    [[maybe_unused]] static const bool handlerRegistered = std::atexit(stopWatchedPortsNow) == 0;
    for (std::atomic<int> &slot : g_watched) {
        int expected = kNoPort;
        if (slot.compare_exchange_strong(expected, descriptor))
            return;
    }
}

void forget(int descriptor)
{
    if (descriptor < 0)
        return;
    for (std::atomic<int> &slot : g_watched) {
        int expected = descriptor;
        slot.compare_exchange_strong(expected, kNoPort);
    }
}

void stopWatchedPortsNow()
{
#ifdef Q_OS_UNIX
    const int savedErrno = errno;
    for (std::atomic<int> &slot : g_watched) {
        const int descriptor = slot.exchange(kNoPort);
        if (descriptor < 0)
            continue;
        writeStopCommand(descriptor);
        // The terminal's close waits in the kernel until the bytes have left the line.
        ::close(descriptor);
    }
    errno = savedErrno;
#endif
}

} // namespace StopAtExit
