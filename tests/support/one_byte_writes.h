#pragma once

#include <QString>

// While one lives, every write() of this process to the given terminal device takes at most one
// byte, as a back-pressured USB adapter does: the program's outgoing bytes then leave over many
// writes, and a wait for them runs. Only programs that link the recorder_one_byte_writes library
// have it: it replaces write() for the whole process.
class OneBytePerWrite {
public:
    explicit OneBytePerWrite(const QString &devicePath);
    ~OneBytePerWrite();
    OneBytePerWrite(const OneBytePerWrite &) = delete;
    OneBytePerWrite &operator=(const OneBytePerWrite &) = delete;

    // False when the device could not be found.
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};
