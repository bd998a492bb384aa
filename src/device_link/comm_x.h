#pragma once

#include "core/line_framer.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

// The plotter's serial-communications control: opens the measuring unit's port, sends it text and
// raises DataReceived once for every line it sends back.
//
// None of its calls reports a failure or throws. SendText and ClosePort on a port that is not open
// do nothing. Nothing is delivered from the moment ClosePort begins, not even what the port reads
// while ClosePort waits for the outgoing bytes, and also when it is called from a DataReceived
// handler. A port that fails while open (the device vanished) is closed at once, so IsOpen reads
// false; a line that takes no bytes for a moment is no failure.
class CommX : public QObject {
    Q_OBJECT
public:
    // Turns a port number into the device to open; tests hand in a pseudo-terminal here.
    using PortNameResolver = std::function<QString(int portNumber)>;

    // Port N is the platform's Nth serial port: "/dev/ttyS{N-1}", or "COM{N}" on Windows. Empty
    // for a number below 1.
    static QString platformPortName(int portNumber);

    explicit CommX(PortNameResolver resolver, QObject *parent = nullptr);
    ~CommX() override;

    // Both take effect at the next OpenPort.
    int CommPort() const { return m_commPort; }
    void setCommPort(int portNumber) { m_commPort = portNumber; }
    int BaudRate() const { return m_baudRate; }
    void setBaudRate(int bitsPerSecond) { m_baudRate = bitsPerSecond; }

    void OpenPort();
    bool IsOpen() const;
    // Sends the text's Latin-1 bytes, unchanged.
    void SendText(const QString &text);
    void ClosePort();

signals:
    void DataReceived(const QString &text);

private:
    void readAvailable();
    void handlePortError(QSerialPort::SerialPortError error);
    // The error is a line that takes no more bytes for the moment, no failure of the port.
    bool lineIsFullForNow(QSerialPort::SerialPortError error) const;
    void pushOutPendingBytes();
    void shutDown();

    PortNameResolver m_resolver;
    int m_commPort = 1;
    int m_baudRate = 9600;
    QSerialPort *m_port = new QSerialPort(this);
    LineFramer m_framer;
    // Bumped whenever the port closes, so a delivery loop notices that a handler closed it.
    quint64 m_openCount = 0;
    bool m_shuttingDown = false;
    // While ClosePort runs: the port still reads as it waits, but the port is as good as closed.
    bool m_closing = false;
};
