/*
 * Exercises CommX against a FakeUnit, which plays the device at the other end of the line. init()
 * gives each test a new unit, and the link finds its device through a resolver that turns a port
 * number into a name. The tests cover the line settings, the bytes in both directions, what is
 * dropped or still sent around opening and closing, and failures: a port that cannot open and a
 * unit that disappears. Much of this is asynchronous, so they wait with QTRY macros, or for a
 * fixed time when nothing should happen.
 */
#include "device_link/comm_x.h"
#include "device_link/unit_commands.h"
#include "support/fake_unit.h"
#include "support/link_on_unit.h"
#include "support/process_cpu_time.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

namespace {
// errorOccurred can also carry NoError, so a plain count of the signals would overstate the
// failures.
int realErrors(const QSignalSpy &errors)
{
    int count = 0;
    for (const QList<QVariant> &arguments : errors)
        if (arguments.at(0).value<QSerialPort::SerialPortError>() != QSerialPort::NoError)
            ++count;
    return count;
}

// Long enough for bytes that should not come to have come.
constexpr int kSettleMs = 150;
} // namespace

class TestCommX : public QObject {
    Q_OBJECT
private slots:
    void init();

    void opensPortOneWithLineSettings();
    void sendTextWritesBytesUnchanged_data();
    void sendTextWritesBytesUnchanged();
    void deliversLinesInOrder();
    void nothingAfterClosePortFromHandler();
    void partialLineDroppedAtClose();
    void bytesBeforeOpenAreDiscarded_data();
    void bytesBeforeOpenAreDiscarded();
    void bytesSentJustBeforeCloseArrive_data();
    void bytesSentJustBeforeCloseArrive();
    void callsOnClosedPortAreHarmless_data();
    void callsOnClosedPortAreHarmless();
    void openFailureLeavesPortClosed_data();
    void openFailureLeavesPortClosed();
    void vanishedUnitClosesPortOnce();
    void stopSentToVanishedUnitIsHarmless();
    void platformPortName_data();
    void platformPortName();

private:
    // Outlives the links, which are local to the test functions, so a link closes while its unit
    // still exists.
    std::unique_ptr<FakeUnit> m_unit;
};

void TestCommX::init()
{
    // The new unit is made before the assignment destroys the one from the previous row.
    m_unit = std::make_unique<FakeUnit>();
    QVERIFY(m_unit->isValid());
}

void TestCommX::opensPortOneWithLineSettings()
{
    QList<int> asked;
    const QString path = m_unit->devicePath();
    // The resolver records each request, which lets the test show that opening asks once, and for
    // port 1. The path is captured by value, so the resolver does not depend on the unit.
    CommX link([&asked, path](int portNumber) {
        asked.append(portNumber);
        return path;
    });
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    QCOMPARE(asked, QList<int>{1});

    // Read from the terminal itself and not from the link, so this shows what was really applied:
    // 9600 baud both ways, eight data bits, no parity, one stop bit, and neither hardware nor
    // software flow control.
    const termios line = m_unit->lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(cfgetispeed(&line), speed_t(B9600));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_iflag & (IXON | IXOFF), tcflag_t(0));
}

void TestCommX::sendTextWritesBytesUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("10-minute start") << startCommand(kTenMinutePlotSuffix) << QByteArray("Go1\r");
    QTest::newRow("20-minute start")
        << startCommand(kTwentyMinutePlotSuffix) << QByteArray("Go2\r");
    QTest::newRow("start, no suffix") << startCommand(QString()) << QByteArray("Go\r");
    QTest::newRow("stop") << QString(kStopCommand) << QByteArray("Stop\r");
    // SendText() adds nothing of its own: the CR in the rows above comes from the commands.
    QTest::newRow("no ending added") << QStringLiteral("Go1") << QByteArray("Go1");
    QTest::newRow("line feeds kept") << QStringLiteral("a\r\nb\n") << QByteArray("a\r\nb\n");
    QTest::newRow("Latin-1") << QStringLiteral("\u00b5\u00ff") << QByteArray("\xb5\xff");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCommX::sendTextWritesBytesUnchanged()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    CommX link(portOneIs(*m_unit));
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    link.SendText(text);
    // The marker shows that everything before it has come through.
    link.SendText(QStringLiteral("|"));
    // Without the marker the empty row would pass at once, before any stray byte could have
    // arrived.
    QTRY_COMPARE(m_unit->received(), bytes + '|');
}

void TestCommX::deliversLinesInOrder()
{
    CommX link(portOneIs(*m_unit));
    QSignalSpy readings(&link, &CommX::DataReceived);
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());

    // Two whole lines, an empty one that gives no signal, and a "4" without an ending. The "4"
    // waits in the link until "11" and a CR complete it to 411.
    m_unit->send("409\r\n410\r\n\r\n4");
    QTRY_COMPARE(readings.count(), 2);
    m_unit->send("11\r");
    m_unit->sendLine("-3");
    QTRY_COMPARE(readings.count(), 4);
    QCOMPARE(receivedTexts(readings), (QStringList{"409", "410", "411", "-3"}));
}

void TestCommX::nothingAfterClosePortFromHandler()
{
    CommX link(portOneIs(*m_unit));
    QStringList delivered;
    // The handler closes the port while the link is still delivering, so the link has to notice
    // after each signal that it was closed and drop the lines it already holds.
    connect(&link, &CommX::DataReceived, &link, [&](const QString &text) {
        delivered.append(text);
        // As the cut-off does: the run ends inside the reading's handler.
        link.SendText(QString(kStopCommand));
        link.ClosePort();
    });
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());

    // One write, so the later lines arrive in the same chunk as the one that closes the port.
    m_unit->send("300\r\n299\r\n298\r\n");
    // This is met as soon as the first line arrives. The wait further down gives 299 and 298 from
    // the same chunk, and 297 sent after closing, the time to show up if they were going to.
    QTRY_COMPARE(delivered.count(), 1);
    QVERIFY(!link.IsOpen());
    m_unit->sendLine("297");
    QTest::qWait(kSettleMs);
    QCOMPARE(delivered, QStringList{"300"});
    // Exactly one Stop: it was written although the port closed right after it, and no second
    // delivery sent another.
    QCOMPARE(m_unit->received(), QByteArray("Stop\r"));
}

void TestCommX::partialLineDroppedAtClose()
{
    CommX link(portOneIs(*m_unit));
    QSignalSpy readings(&link, &CommX::DataReceived);
    openAsAtRunStart(link);
    m_unit->send("12");
    // Let the fragment reach the link before it closes.
    QTest::qWait(kSettleMs);
    // Closing must drop the "12"; if it survived, the reading after reopening would be "123".
    link.ClosePort();

    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    m_unit->sendLine("3");
    QTRY_COMPARE(readings.count(), 1);
    QCOMPARE(readings.at(0).at(0).toString(), QStringLiteral("3"));
}

void TestCommX::bytesBeforeOpenAreDiscarded_data()
{
    QTest::addColumn<QByteArray>("stale");
    QTest::newRow("whole lines") << QByteArray("300\r\n301\r\n302\r\n");
    // This row has two ways to fail: a stale "300" delivered first, or the "12" joined to the new
    // line as "123".
    QTest::newRow("a line left unfinished") << QByteArray("300\r\n12");
}

void TestCommX::bytesBeforeOpenAreDiscarded()
{
    QFETCH(QByteArray, stale);
    CommX link(portOneIs(*m_unit));
    QSignalSpy readings(&link, &CommX::DataReceived);
    // The unit talked while nobody listened: the terminal kept it.
    m_unit->send(stale);

    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    // Sent after the port is open, so this line is new and must get through; discarding has to
    // happen during the opening and not later.
    m_unit->sendLine("3");
    // Anything kept from before would have come first.
    QTRY_VERIFY(!readings.isEmpty());
    QCOMPARE(readings.at(0).at(0).toString(), QStringLiteral("3"));
}

void TestCommX::bytesSentJustBeforeCloseArrive_data()
{
    QTest::addColumn<bool>("destroyInstead");
    QTest::newRow("ClosePort") << false;
    QTest::newRow("link destroyed") << true;
}

void TestCommX::bytesSentJustBeforeCloseArrive()
{
    QFETCH(bool, destroyInstead);

    // Held by pointer so that one row can destroy the link in mid-test and check that its
    // destructor also lets the written bytes out.
    auto link = std::make_unique<CommX>(portOneIs(*m_unit));
    openAsAtRunStart(*link);
    QVERIFY(link->IsOpen());
    // No event loop runs in between: the bytes must leave before the port closes.
    link->SendText(startCommand(kTenMinutePlotSuffix));
    link->SendText(QString(kStopCommand));
    if (destroyInstead) {
        link.reset();
    } else {
        link->ClosePort();
        QVERIFY(!link->IsOpen());
    }
    // The link is closed or gone by now, so the bytes can come only from what was written before.
    QTRY_COMPARE(m_unit->received(), QByteArray("Go1\rStop\r"));
}

void TestCommX::callsOnClosedPortAreHarmless_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("never opened") << QStringLiteral("never opened");
    QTest::newRow("open failed") << QStringLiteral("open failed");
    QTest::newRow("closed after a run") << QStringLiteral("closed after a run");
}

void TestCommX::callsOnClosedPortAreHarmless()
{
    QFETCH(QString, state);

    // The unusable path makes opening fail, which must leave the link just as harmless as one that
    // was not opened at all.
    const bool failOpen = state == QLatin1String("open failed");
    const QString path = m_unit->devicePath();
    CommX link(
        [path, failOpen](int) { return failOpen ? QStringLiteral("/nonexistent/tty") : path; });
    QSignalSpy readings(&link, &CommX::DataReceived);
    if (state != QLatin1String("never opened"))
        openAsAtRunStart(link);
    if (state == QLatin1String("closed after a run")) {
        QVERIFY(link.IsOpen());
        link.SendText(QString(kStopCommand));
        link.ClosePort();
        // Waits for the Stop of the finished run, so that it is part of the snapshot below and is
        // not mistaken for one sent on the closed port.
        QTRY_COMPARE(m_unit->received(), QByteArray("Stop\r"));
    }
    const QByteArray before = m_unit->received();

    // What closing a plotter does in every state.
    link.SendText(QString(kStopCommand));
    // Closing twice in a row must do nothing more than closing once.
    link.ClosePort();
    link.ClosePort();
    QVERIFY(!link.IsOpen());
    // The unit talks to a closed port, and the link must not pass this on as a reading.
    m_unit->sendLine("500");
    QTest::qWait(kSettleMs);
    QCOMPARE(m_unit->received(), before);
    QCOMPARE(readings.count(), 0);
}

void TestCommX::openFailureLeavesPortClosed_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("missing path") << QStringLiteral("/nonexistent/tty");
    QTest::newRow("no name") << QString();
    QTest::newRow("not a terminal") << QStringLiteral("regular file");
    QTest::newRow("no resolver") << QStringLiteral("no resolver");
}

void TestCommX::openFailureLeavesPortClosed()
{
    QFETCH(QString, device);

    QTemporaryFile file;
    // The device is captured by reference, so the resolver returns the temporary file's name
    // although that is filled in later.
    CommX::PortNameResolver resolver = [&device](int) { return device; };
    if (device == QLatin1String("regular file")) {
        QVERIFY(file.open());
        device = file.fileName();
    } else if (device == QLatin1String("no resolver")) {
        // Leaves the link with no function to call, which must count as a failed opening like the
        // others.
        resolver = nullptr;
    }
    CommX link(resolver);
    openAsAtRunStart(link);
    QVERIFY(!link.IsOpen());
}

void TestCommX::vanishedUnitClosesPortOnce()
{
    CommX link(portOneIs(*m_unit));
    QSignalSpy readings(&link, &CommX::DataReceived);
    // The link exposes no errors of its own here, so the test reaches for the serial port among
    // its child objects. The spy is attached before opening to miss nothing.
    auto *port = link.findChild<QSerialPort *>();
    QVERIFY(port);
    QSignalSpy errors(port, &QSerialPort::errorOccurred);
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    m_unit->sendLine("420");
    QTRY_COMPARE(readings.count(), 1);

    // An unfinished line at the moment of the loss: it must not be delivered as a reading, so the
    // count below stays at 1 with 420 as its text.
    m_unit->send("41");
    m_unit->vanish();
    QTRY_VERIFY(!link.IsOpen());

    // A port left open on a vanished device reports errors in a tight loop and takes a whole core.
    const double cpuBefore = processCpuSeconds();
    // qWait() runs the event loop, so repeated error notifications would be handled here and show
    // up as processor time.
    QTest::qWait(1000);
    const double cpuSpent = processCpuSeconds() - cpuBefore;
    QVERIFY2(cpuSpent < 0.3, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(cpuSpent)));
    // One real error in all: closing on the first one stops those that would follow.
    QCOMPARE(realErrors(errors), 1);
    QCOMPARE(readings.count(), 1);
    QCOMPARE(readings.at(0).at(0).toString(), QStringLiteral("420"));

    // A plotter still sends its Stop and closes after the link has closed itself, and both calls
    // must be harmless.
    link.SendText(QString(kStopCommand));
    link.ClosePort();
    QVERIFY(!link.IsOpen());
}

void TestCommX::stopSentToVanishedUnitIsHarmless()
{
    CommX link(portOneIs(*m_unit));
    openAsAtRunStart(link);
    QVERIFY(link.IsOpen());
    m_unit->vanish();
    // Before the event loop has noticed: as a plotter closing at that moment would do.
    link.SendText(QString(kStopCommand));
    // Nothing has run the event loop since the unit vanished, so the port still counts as open and
    // the Stop is written to a dead device.
    link.ClosePort();
    QVERIFY(!link.IsOpen());

    const double cpuBefore = processCpuSeconds();
    // Only now can late notifications about the loss arrive; they must neither keep the processor
    // busy nor reopen the port.
    QTest::qWait(500);
    QVERIFY(processCpuSeconds() - cpuBefore < 0.2);
    QVERIFY(!link.IsOpen());
}

void TestCommX::platformPortName_data()
{
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QString>("name");
#ifdef Q_OS_WIN
    QTest::newRow("port 1") << 1 << QStringLiteral("COM1");
    QTest::newRow("port 12") << 12 << QStringLiteral("COM12");
#else
    // Serial devices are numbered from 0 here and ports from 1, so port 1 is ttyS0 and port 12 is
    // ttyS11.
    QTest::newRow("port 1") << 1 << QStringLiteral("/dev/ttyS0");
    QTest::newRow("port 12") << 12 << QStringLiteral("/dev/ttyS11");
#endif
    // Numbers below 1 give an empty name, which a link cannot open, instead of something like
    // "ttyS-1".
    QTest::newRow("port 0") << 0 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestCommX::platformPortName()
{
    QFETCH(int, portNumber);
    QFETCH(QString, name);
    // Only the name: a test never opens a real port.
    QCOMPARE(CommX::platformPortName(portNumber), name);
}

// Creates an application object without a GUI: the serial port and the waits need an event loop,
// but no display.
QTEST_GUILESS_MAIN(TestCommX)
#include "tst_comm_x.moc"
