#include "support/pseudo_terminal.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {
constexpr int kWriteWaitMs = 1000;
// The kernel moves a terminal's bytes on in steps of its own, later still on a loaded machine:
// the line counts as full once no room has shown up for this long.
constexpr int kFullLineSettleMs = 150;
constexpr int kFillerBackWaitMs = 2000;
constexpr char kFiller = '~';
} // namespace

PseudoTerminal::PseudoTerminal()
{
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // At once: until the program's port sets raw mode, the terminal would echo what the unit
    // sends and turn its CR into LF.
    termios raw{};
    ::tcgetattr(m_master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_master, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // A program the test starts opens the device by its path; inheriting these ends would keep
    // the line from hanging up when the unit vanishes.
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    if (const char *name = ::ttyname(m_slave))
        m_devicePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    finishPause();
    vanish();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PseudoTerminal::send(QByteArrayView bytes)
{
    finishPause();
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0 && m_master >= 0) {
        const ssize_t written = ::write(m_master, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{m_master, POLLOUT, 0};
            if (::poll(&out, 1, kWriteWaitMs) <= 0)
                return false;
        } else if (written < 0 && errno != EINTR) {
            return false;
        }
    }
    return left == 0;
}

QByteArray PseudoTerminal::takeReceived()
{
    finishPause();
    QByteArray received;
    char buffer[4096];
    while (m_master >= 0) {
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got > 0)
            received.append(buffer, got);
        else if (!(got < 0 && errno == EINTR))
            break;
    }
    return received;
}

termios PseudoTerminal::lineSettings() const
{
    // Through the terminal's own end, which both sides' settings are, and which a pause that
    // makes the unit vanish leaves alone.
    termios settings{};
    if (m_slave >= 0)
        ::tcgetattr(m_slave, &settings);
    return settings;
}

void PseudoTerminal::vanish()
{
    finishPause();
    if (m_master < 0)
        return;
    ::close(m_master);
    m_master = -1;
}

bool PseudoTerminal::stopReading(int pauseMs, AfterPause after)
{
    finishPause();
    if (m_master < 0 || m_slave < 0)
        return false;
    // The terminal's own end writes towards the unit, beside the program's open of it.
    const int flags = ::fcntl(m_slave, F_GETFL);
    ::fcntl(m_slave, F_SETFL, flags | O_NONBLOCK);
    QByteArray filler(256, kFiller);
    qint64 filled = 0;
    for (;;) {
        const ssize_t written = ::write(m_slave, filler.constData(), size_t(filler.size()));
        if (written > 0) {
            filled += written;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{m_slave, POLLOUT, 0};
            if (::poll(&out, 1, kFullLineSettleMs) <= 0)
                break;
        } else if (!(written < 0 && errno == EINTR)) {
            filled = 0;
            break;
        }
    }
    ::fcntl(m_slave, F_SETFL, flags);
    if (filled == 0)
        return false;

    m_pauseFillerBack = false;
    m_pause = std::thread([this, pauseMs, after, filled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        if (after == AfterPause::Vanish) {
            ::close(m_master);
            m_master = -1;
            m_pauseFillerBack = true; // nothing to give back
            return;
        }
        qint64 left = filled;
        bool allFiller = true;
        char buffer[4096];
        while (left > 0) {
            pollfd in{m_master, POLLIN, 0};
            if (::poll(&in, 1, kFillerBackWaitMs) <= 0)
                break;
            const ssize_t got = ::read(m_master, buffer, size_t(qMin<qint64>(left, sizeof buffer)));
            if (got > 0) {
                left -= got;
                allFiller = allFiller && QByteArrayView(buffer, got).count(kFiller) == got;
            } else if (!(got < 0 && (errno == EINTR || errno == EAGAIN))) {
                break;
            }
        }
        m_pauseFillerBack = left == 0 && allFiller;
    });
    return true;
}

bool PseudoTerminal::finishPause()
{
    if (m_pause.joinable())
        m_pause.join();
    return m_pauseFillerBack;
}

bool PseudoTerminal::waitUntilWaitingForProgram(int timeoutMs)
{
    if (m_slave < 0)
        return false;
    pollfd in{m_slave, POLLIN, 0};
    return ::poll(&in, 1, timeoutMs) > 0 && (in.revents & POLLIN);
}
