#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <termios.h>
#include <thread>

// The measuring unit's end of a pseudo-terminal: the program opens devicePath() as its serial
// port; this side sends it bytes, reads what it wrote and can make the device vanish. Free of
// QtTest, so that the benchmarks use it too.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return m_slave >= 0 && !m_devicePath.isEmpty(); }
    QString devicePath() const { return m_devicePath; }

    // False when not every byte could be written within a second.
    bool send(QByteArrayView bytes);
    // What the program has written since the last call.
    QByteArray takeReceived();
    // The line settings the program's side has put on the terminal.
    termios lineSettings() const;
    // The master closes, as when an adapter is unplugged.
    void vanish();

    // A unit that stops reading: the line towards it is filled until the program's writes would
    // block. After `pauseMs` a thread of its own (the program may be blocked in a wait by then)
    // either reads the filler back out, leaving what the program wrote after it for
    // takeReceived(), or makes the device vanish. False when the line could not be filled.
    enum class AfterPause { ReadAgain, Vanish };
    bool stopReading(int pauseMs, AfterPause after = AfterPause::ReadAgain);
    // Waits for the pause's end; false when the filler did not come back whole.
    bool finishPause();

    // Waits until bytes sent have reached the program's side of the line, unread: so that a test
    // can act while they are waiting there, without letting the event loop deliver them.
    bool waitUntilWaitingForProgram(int timeoutMs);

private:
    int m_master = -1;
    // Held open so that the terminal exists, and keeps what is sent, before the program opens it
    // and between its opens.
    int m_slave = -1;
    QString m_devicePath;
    std::thread m_pause;
    bool m_pauseFillerBack = true;
};
