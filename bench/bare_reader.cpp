#include "control_channel.h"

#include <QApplication>
#include <QLabel>
#include <QSerialPort>

#include <cstring>
#include <memory>

// The floors for a reading's cost. Bare: the least a Qt program does to take a reading off the
// line, a serial port read line by line and each line turned into a number; it draws nothing.
// With --label it also shows each number in a label of a window of its own: the least that
// drawing a reading on the display adds.
// Usage: bare-reader <device> [--label]; "start" opens the port, "count" tells the lines read
// since.
int main(int argc, char *argv[])
{
    const bool withLabel = argc > 2 && std::strcmp(argv[2], "--label") == 0;
    std::unique_ptr<QCoreApplication> app = withLabel
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    if (argc < 2)
        return 2;
    std::unique_ptr<QLabel> label;
    if (withLabel) {
        label = std::make_unique<QLabel>(QStringLiteral("0"));
        label->setMinimumSize(200, 50);
        label->show();
    }
    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    port.setBaudRate(9600);
    qint64 count = 0;
    qint64 sum = 0;
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        while (port.canReadLine()) {
            const int value = port.readLine().trimmed().toInt();
            sum += value;
            ++count;
            if (label)
                label->setText(QString::number(value));
        }
    });
    const ControlChannel control([&](const QByteArray &command) -> QByteArray {
        if (command == "start") {
            count = 0;
            return port.isOpen() || port.open(QIODevice::ReadWrite) ? "ready" : "failed";
        }
        // The sum too, so that the numbers are really made.
        if (command == "count")
            return QByteArray::number(count) + ' ' + QByteArray::number(sum);
        return "unknown";
    });
    return app->exec();
}
