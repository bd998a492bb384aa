#include "fake_unit.h"

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {
constexpr int kWriteWaitMs = 1000;
}

FakeUnit::FakeUnit()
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

FakeUnit::~FakeUnit()
{
    vanish();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool FakeUnit::isValid() const
{
    return m_slave >= 0 && !m_devicePath.isEmpty();
}

QString FakeUnit::devicePath() const
{
    return m_devicePath;
}

void FakeUnit::send(QByteArrayView bytes)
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
                break;
        } else if (written < 0 && errno != EINTR) {
            break;
        }
    }
    QVERIFY2(left == 0, "the fake unit could not send everything");
}

void FakeUnit::sendLine(QByteArrayView line)
{
    QByteArray bytes = line.toByteArray();
    bytes.append("\r\n");
    send(bytes);
}

QByteArray FakeUnit::received()
{
    drain();
    return m_received;
}

termios FakeUnit::lineSettings() const
{
    termios settings{};
    if (m_master >= 0)
        ::tcgetattr(m_master, &settings);
    return settings;
}

void FakeUnit::vanish()
{
    if (m_master < 0)
        return;
    drain();
    ::close(m_master);
    m_master = -1;
}

void FakeUnit::drain()
{
    if (m_master < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got > 0)
            m_received.append(buffer, got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
}
