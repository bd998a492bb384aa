#include "device_link/comm_x.h"

#include "device_link/stop_at_exit.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace {
// Enough for many readings per read, small enough that a handler closing the port leaves little
// behind unread.
constexpr qint64 kReadChunkBytes = 4096;
// The stop command must reach the unit before the port closes; a few bytes at 9600 baud take a
// few milliseconds, so this only bounds a device that stopped taking bytes.
constexpr int kSendBeforeCloseTimeoutMs = 500;
} // namespace

QString CommX::platformPortName(int portNumber)
{
    if (portNumber < 1)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

CommX::CommX(PortNameResolver resolver, QObject *parent)
    : QObject(parent)
    , m_resolver(std::move(resolver))
{
    connect(m_port, &QSerialPort::readyRead, this, &CommX::readAvailable);
    connect(m_port, &QSerialPort::errorOccurred, this, &CommX::handlePortError);
}

CommX::~CommX()
{
    ClosePort();
}

void CommX::OpenPort()
{
    if (m_port->isOpen())
        return;
    const QString portName = m_resolver ? m_resolver(m_commPort) : QString();
    if (portName.isEmpty())
        return;
    m_framer.clear();
    m_port->setPortName(portName);
    m_port->setBaudRate(m_baudRate);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite))
        return;
    // The unit speaks only after the start command: whatever the line kept from before belongs
    // to no run, and a fragment of it would join the first reading.
    m_port->clear(QSerialPort::Input);
#ifdef Q_OS_UNIX
    StopAtExit::watch(int(m_port->handle()));
#endif
}

bool CommX::IsOpen() const
{
    return m_port->isOpen();
}

void CommX::SendText(const QString &text)
{
    if (!m_port->isOpen() || text.isEmpty())
        return;
    m_port->write(text.toLatin1());
}

void CommX::ClosePort()
{
    if (!m_port->isOpen())
        return;
    // The wait for the outgoing bytes reads the port and signals readyRead; what it reads is
    // dropped with the rest of the port's input.
    const QScopedValueRollback closing(m_closing, true);
    pushOutPendingBytes();
    shutDown();
}

void CommX::readAvailable()
{
    const QPointer<CommX> alive(this);
    const quint64 openCount = m_openCount;
    // One line at a time: a handler may close the port, and then nothing more may be delivered.
    while (alive && openCount == m_openCount && !m_closing && m_port->isOpen()) {
        if (std::optional<QString> line = m_framer.takeLine()) {
            emit DataReceived(*line);
            continue;
        }
        const QByteArray chunk = m_port->read(kReadChunkBytes);
        if (chunk.isEmpty())
            return;
        m_framer.append(chunk);
    }
}

void CommX::handlePortError(QSerialPort::SerialPortError error)
{
    // NoError comes with every open and means nothing. A vanished device keeps reporting ReadError
    // until the port closes, so close on the first real error.
    if (error == QSerialPort::NoError || m_shuttingDown || !m_port->isOpen())
        return;
    // Qt keeps the bytes of a write that would block and writes them once the line takes them.
    if (lineIsFullForNow(error))
        return;
    shutDown();
}

bool CommX::lineIsFullForNow(QSerialPort::SerialPortError error) const
{
#ifdef Q_OS_UNIX
    // A write that would block comes as ResourceError with EAGAIN's text, its bytes still queued.
    // A failed read can come the same way, and Qt then stops reading the port: that is a failure.
    // So, too, are the empty reads of a hung-up device, which carry whatever errno was left: only
    // a line that is still there is merely full.
    if (error != QSerialPort::ResourceError || m_port->bytesToWrite() == 0 ||
        m_port->errorString() != qt_error_string(EAGAIN))
        return false;
    pollfd line{int(m_port->handle()), 0, 0};
    return ::poll(&line, 1, 0) == 0; // no hang-up, error or closed descriptor
#else
    Q_UNUSED(error);
    return false;
#endif
}

void CommX::pushOutPendingBytes()
{
    // write() only queues; without this the stop command would die with the port.
    const QDeadlineTimer deadline(kSendBeforeCloseTimeoutMs);
    m_port->flush();
    while (m_port->isOpen() && m_port->bytesToWrite() > 0 && !deadline.hasExpired())
        m_port->waitForBytesWritten(int(deadline.remainingTime()));
#ifdef Q_OS_UNIX
    // Closing puts the line's earlier settings back at once, under bytes the UART may still be
    // shifting out. tcdrain() would wait for them without a bound; this waits at most until the
    // deadline.
    int queuedBytes = 0;
    while (m_port->isOpen() && ::ioctl(int(m_port->handle()), TIOCOUTQ, &queuedBytes) == 0 &&
           queuedBytes > 0 && !deadline.hasExpired())
        QThread::msleep(1);
#endif
}

void CommX::shutDown()
{
    const QScopedValueRollback guard(m_shuttingDown, true);
    ++m_openCount;
    m_framer.clear();
    if (m_port->isOpen()) {
#ifdef Q_OS_UNIX
        StopAtExit::forget(int(m_port->handle()));
#endif
        m_port->close();
    }
}
