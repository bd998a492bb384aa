#include "support/pseudo_terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {
constexpr int kWriteWaitMs = 1000;
}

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
    if (const char *name = ::ttyname(m_slave))
        m_devicePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    vanish();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PseudoTerminal::send(QByteArrayView bytes)
{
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
    termios settings{};
    if (m_master >= 0)
        ::tcgetattr(m_master, &settings);
    return settings;
}

void PseudoTerminal::vanish()
{
    if (m_master < 0)
        return;
    ::close(m_master);
    m_master = -1;
}
