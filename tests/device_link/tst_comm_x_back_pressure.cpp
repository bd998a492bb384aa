// The serial control on a line that takes its bytes slowly: one byte per write, or none at all
// for a while.
#include "device_link/comm_x.h"
#include "device_link/unit_commands.h"
#include "support/fake_unit.h"
#include "support/link_on_unit.h"
#include "support/one_byte_writes.h"
#include "support/process_cpu_time.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// As a run's end does it: the stop command, then ClosePort; how long that took, in ms.
qint64 stopAndCloseMs(CommX &link)
{
    QElapsedTimer closing;
    closing.start();
    link.SendText(QString(kStopCommand));
    link.ClosePort();
    return closing.elapsed();
}

constexpr int kSettleMs = 150;
// What ClosePort gives the stop command at most, and a margin for a loaded machine.
constexpr int kCloseWaitMs = 500;
constexpr int kCloseWaitSlackMs = 900;

} // namespace

class TestCommXBackPressure : public QObject {
    Q_OBJECT
private slots:
    void init();

    void nothingDeliveredWhileClosePortWaits_data();
    void nothingDeliveredWhileClosePortWaits();
    void stopWaitsForAFullLine_data();
    void stopWaitsForAFullLine();
    void startCommandWaitsForAFullLine();
    void realFailureDuringTheWaitClosesAtOnce_data();
    void realFailureDuringTheWaitClosesAtOnce();

private:
    std::unique_ptr<FakeUnit> m_unit;
};

void TestCommXBackPressure::init()
{
    m_unit = std::make_unique<FakeUnit>();
    QVERIFY(m_unit->isValid());
}

void TestCommXBackPressure::nothingDeliveredWhileClosePortWaits_data()
{
    QTest::addColumn<bool>("destroyInstead");
    QTest::newRow("ClosePort") << false;
    QTest::newRow("link destroyed") << true;
}

void TestCommXBackPressure::nothingDeliveredWhileClosePortWaits()
{
    QFETCH(bool, destroyInstead);

    const OneBytePerWrite slowLine(m_unit->devicePath());
    QVERIFY(slowLine.isActive());
    auto link = std::make_unique<CommX>(portOneIs(*m_unit));
    QSignalSpy readings(link.get(), &CommX::DataReceived);
    openAsAtRunStart(*link);
    QVERIFY(link->IsOpen());
    m_unit->sendLine("300");
    QTRY_COMPARE(readings.count(), 1);

    // Waiting unread while the stop command goes out a byte at a time.
    m_unit->sendUnread("301\r\n302\r\n0\r\n");
    link->SendText(QString(kStopCommand));
    if (destroyInstead)
        link.reset();
    else
        link->ClosePort();
    QCOMPARE(receivedTexts(readings), QStringList{"300"});
    QTRY_COMPARE(m_unit->received(), QByteArray("Stop\r"));
    if (link)
        QVERIFY(!link->IsOpen());
    QTest::qWait(kSettleMs);
    QCOMPARE(receivedTexts(readings), QStringList{"300"});
}

void TestCommXBackPressure::stopWaitsForAFullLine_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<QByteArray>("arrives");
    QTest::addColumn<int>("minCloseMs");
    QTest::addColumn<int>("maxCloseMs");
    // The pause has begun before ClosePort does, so a stall in between shortens what ClosePort
    // waits: the lower bound only tells a wait from none (a dropped stop returns in a few ms).
    QTest::newRow("unit reads again within the wait")
        << 100 << QByteArray("Stop\r") << 40 << kCloseWaitSlackMs;
    QTest::newRow("unit stays away: the wait is bounded")
        << 1500 << QByteArray() << kCloseWaitMs - 100 << kCloseWaitMs + kCloseWaitSlackMs;
}

void TestCommXBackPressure::stopWaitsForAFullLine()
{
    QFETCH(int, pauseMs);
    QFETCH(QByteArray, arrives);
    QFETCH(int, minCloseMs);
    QFETCH(int, maxCloseMs);

    CommX link(portOneIs(*m_unit));
    QSignalSpy readings(&link, &CommX::DataReceived);
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    m_unit->sendUnread("301\r\n");
    m_unit->stopReading(pauseMs);

    const qint64 closeMs = stopAndCloseMs(link);
    QVERIFY(!link.IsOpen());
    QVERIFY2(closeMs >= minCloseMs && closeMs <= maxCloseMs,
             qPrintable(QStringLiteral("ClosePort took %1 ms").arg(closeMs)));
    QCOMPARE(m_unit->received(), arrives);
    QTest::qWait(kSettleMs);
    QCOMPARE(m_unit->received(), arrives);
    QCOMPARE(readings.count(), 0);
}

void TestCommXBackPressure::startCommandWaitsForAFullLine()
{
    CommX link(portOneIs(*m_unit));
    QSignalSpy readings(&link, &CommX::DataReceived);
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    m_unit->stopReading(100);
    link.SendText(startCommand(kTenMinutePlotSuffix));

    QTRY_COMPARE(m_unit->received(), QByteArray("Go1\r"));
    QVERIFY(link.IsOpen());
    m_unit->sendLine("300");
    QTRY_COMPARE(receivedTexts(readings), QStringList{"300"});
}

void TestCommXBackPressure::realFailureDuringTheWaitClosesAtOnce_data()
{
    QTest::addColumn<int>("vanishAfterMs");
    QTest::newRow("vanished before ClosePort") << -1;
    QTest::newRow("vanishes while ClosePort waits") << 50;
}

void TestCommXBackPressure::realFailureDuringTheWaitClosesAtOnce()
{
    QFETCH(int, vanishAfterMs);

    CommX link(portOneIs(*m_unit));
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    m_unit->stopReading(qMax(vanishAfterMs, 0), PseudoTerminal::AfterPause::Vanish);
    if (vanishAfterMs < 0)
        m_unit->received(); // the device has gone

    const qint64 closeMs = stopAndCloseMs(link);
    QVERIFY(!link.IsOpen());
    // Well before the wait's bound: the failure ended it.
    QVERIFY2(closeMs < qMax(vanishAfterMs, 0) + kCloseWaitMs / 2,
             qPrintable(QStringLiteral("ClosePort took %1 ms").arg(closeMs)));

    const double cpuBefore = processCpuSeconds();
    QTest::qWait(500);
    QVERIFY(processCpuSeconds() - cpuBefore < 0.2);
    QVERIFY(!link.IsOpen());
}

QTEST_GUILESS_MAIN(TestCommXBackPressure)
#include "tst_comm_x_back_pressure.moc"
