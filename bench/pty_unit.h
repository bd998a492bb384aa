#pragma once

#include <QByteArrayView>
#include <QString>

// The measuring unit's end of a pseudo-terminal: the program opens devicePath() as its serial
// port, the benchmark sends readings on the master and can make the device vanish.
class PtyUnit {
public:
    PtyUnit();
    ~PtyUnit();
    PtyUnit(const PtyUnit &) = delete;
    PtyUnit &operator=(const PtyUnit &) = delete;

    bool isValid() const { return m_slave >= 0 && !m_devicePath.isEmpty(); }
    QString devicePath() const { return m_devicePath; }

    // False when not every byte could be written within a second.
    bool send(QByteArrayView bytes);
    // Throws away what the program has written, so that its stop commands never fill the line.
    void discardReceived();
    // The master closes, as when an adapter is unplugged.
    void vanish();

private:
    int m_master = -1;
    // Held open so that the terminal outlives the program's opens and closes.
    int m_slave = -1;
    QString m_devicePath;
};
