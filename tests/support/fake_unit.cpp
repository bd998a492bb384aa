/*
 * Passes a test's traffic through a pseudo-terminal and fails the running test when bytes cannot
 * be sent or a pause goes wrong. Bytes taken from the terminal are appended to one buffer, which
 * received() returns whole.
 */
#include "support/fake_unit.h"

#include <QtTest>

FakeUnit::FakeUnit() = default;

FakeUnit::~FakeUnit() = default;

bool FakeUnit::isValid() const
{
    return m_terminal.isValid();
}

QString FakeUnit::devicePath() const
{
    return m_terminal.devicePath();
}

void FakeUnit::send(QByteArrayView bytes)
{
    QVERIFY2(m_terminal.send(bytes), "the fake unit could not send everything");
}

void FakeUnit::sendLine(QByteArrayView line)
{
    QByteArray bytes = line.toByteArray();
    bytes.append("\r\n");
    send(bytes);
}

QByteArray FakeUnit::received()
{
    // A pause has to be over before the bytes are taken, so that its filler can be kept apart from
    // them.
    if (!m_terminal.finishPause())
        QTest::qFail("the unit did not get back what piled up while it paused", __FILE__, __LINE__);
    m_received += m_terminal.takeReceived();
    return m_received;
}

termios FakeUnit::lineSettings() const
{
    return m_terminal.lineSettings();
}

void FakeUnit::vanish()
{
    // Taken before the terminal goes, so that received() can still return it.
    m_received += m_terminal.takeReceived();
    m_terminal.vanish();
}

void FakeUnit::stopReading(int pauseMs, PseudoTerminal::AfterPause after)
{
    QVERIFY2(m_terminal.stopReading(pauseMs, after), "the unit's end of the line did not fill");
}

void FakeUnit::sendUnread(QByteArrayView bytes)
{
    send(bytes);
    QVERIFY2(m_terminal.waitUntilWaitingForProgram(1000), "the bytes sent did not reach the line");
}
