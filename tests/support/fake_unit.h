#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "support/pseudo_terminal.h"

#include <termios.h>

// A stand-in for the measuring unit: the master side of a pseudo-terminal. The program opens the
// slave side (devicePath()) as its serial port; the test sends it lines and checks every byte it
// wrote.
class FakeUnit {
public:
    FakeUnit();
    ~FakeUnit();
    FakeUnit(const FakeUnit &) = delete;
    FakeUnit &operator=(const FakeUnit &) = delete;

    // True when the pseudo-terminal was created.
    bool isValid() const;
    QString devicePath() const;

    void send(QByteArrayView bytes);
    void sendLine(QByteArrayView line);

    // Everything the program has written so far, accumulated over the unit's life.
    QByteArray received();

    // The line settings the program's side has put on the terminal (read through the master).
    termios lineSettings() const;

    // The device disappears, as an unplugged adapter does.
    void vanish();

    // The unit stops reading until its end of the line is full, and after `pauseMs` reads again
    // (the filler it let pile up never shows in received()) or vanishes; the program may be
    // blocked meanwhile.
    void stopReading(int pauseMs,
                     PseudoTerminal::AfterPause after = PseudoTerminal::AfterPause::ReadAgain);
    // Sends, and returns once the bytes wait on the program's side, not yet read by it.
    void sendUnread(QByteArrayView bytes);

private:
    PseudoTerminal m_terminal;
    QByteArray m_received;
};
