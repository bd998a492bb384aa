#include "device_link/comm_x.h"
#include "device_link/stop_at_exit.h"
#include "support/fake_unit.h"
#include "support/link_on_unit.h"

#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

// The program's end of the fake unit, opened as the serial port opens it.
int openPort(const FakeUnit &unit)
{
    return ::open(unit.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

bool isOpenDescriptor(int descriptor)
{
    return ::fcntl(descriptor, F_GETFD) != -1;
}

} // namespace

class TestStopAtExit : public QObject {
    Q_OBJECT
private slots:
    void nothingWatchedDoesNothing();
    void eachWatchedPortIsStoppedAndClosedOnce();
    void forgottenPortIsLeftAlone();
    void portClosedByTheControlIsForgotten();
};

void TestStopAtExit::nothingWatchedDoesNothing()
{
    errno = EINTR;
    StopAtExit::stopWatchedPortsNow();
    // A signal handler must leave errno as it found it.
    QCOMPARE(errno, EINTR);
}

void TestStopAtExit::eachWatchedPortIsStoppedAndClosedOnce()
{
    FakeUnit first;
    FakeUnit second;
    QVERIFY(first.isValid() && second.isValid());
    const int firstPort = openPort(first);
    const int secondPort = openPort(second);
    QVERIFY(firstPort >= 0 && secondPort >= 0);
    StopAtExit::watch(firstPort);
    StopAtExit::watch(secondPort);

    // Once from a signal handler, once more from the exit handler, say.
    StopAtExit::stopWatchedPortsNow();
    StopAtExit::stopWatchedPortsNow();
    QCOMPARE(first.received(), QByteArray("Stop\r"));
    QCOMPARE(second.received(), QByteArray("Stop\r"));
    QVERIFY(!isOpenDescriptor(firstPort));
    QVERIFY(!isOpenDescriptor(secondPort));
}

void TestStopAtExit::forgottenPortIsLeftAlone()
{
    FakeUnit unit;
    QVERIFY(unit.isValid());
    const int port = openPort(unit);
    QVERIFY(port >= 0);
    StopAtExit::watch(port);
    StopAtExit::forget(port);

    StopAtExit::stopWatchedPortsNow();
    QCOMPARE(unit.received(), QByteArray());
    QVERIFY(isOpenDescriptor(port));
    ::close(port);
}

void TestStopAtExit::portClosedByTheControlIsForgotten()
{
    FakeUnit unit;
    FakeUnit later;
    QVERIFY(unit.isValid() && later.isValid());
    {
        CommX link(portOneIs(unit));
        openAsAtRunStart(link);
        QVERIFY(link.IsOpen());
        link.ClosePort();
    }
    // The closed port's descriptor number goes to the next files opened: none of them may get
    // the stop command, or be closed, on the way out.
    std::vector<int> reused;
    for (int i = 0; i < 8; ++i)
        reused.push_back(openPort(later));
    StopAtExit::stopWatchedPortsNow();
    QCOMPARE(unit.received(), QByteArray());
    QCOMPARE(later.received(), QByteArray());
    for (int descriptor : reused) {
        QVERIFY(isOpenDescriptor(descriptor));
        ::close(descriptor);
    }
}

QTEST_GUILESS_MAIN(TestStopAtExit)
#include "tst_stop_at_exit.moc"
