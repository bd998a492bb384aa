#include "main_window/banner_area.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/process_cpu_time.h"
#include "support/readings.h"
#include "support/run_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <thread>
#include <unistd.h>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A pseudo-terminal holds about 20 kB, and the unit's writes and the program's reads share this
// thread: anything larger goes in pieces with the event loop running between them.
constexpr qsizetype kPieceBytes = 4096;

// The event loop left to itself: QTest::qWait wakes every 10 ms, which costs more CPU time than
// the idle program does.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <qsizetype N> QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void vanishedDeviceLeavesTheRunToEnd_data() { addPlotterRows(); }
    void vanishedDeviceLeavesTheRunToEnd();
    void garbageOnTheLine_data();
    void garbageOnTheLine();
    void burstIsHandledUpToTheRunsEndOnly_data();
    void burstIsHandledUpToTheRunsEndOnly();
    void ignoredReadingsDoNotShiftTheCells_data() { addPlotterRows(); }
    void ignoredReadingsDoNotShiftTheCells();
    void extremeCutoffs_data();
    void extremeCutoffs();
};

void TestFaults::vanishedDeviceLeavesTheRunToEnd()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.1");
    QVERIFY(run.waitForStartCommand());
    run.unit().send(lines({400, 401, 402}));
    ReadingsGrid &grid = run.main().Form2().grid();
    QTRY_COMPARE(cellsInFillOrder(grid).size(), 2);
    const QStringList kept = cellsInFillOrder(grid);

    // Half a reading, then the adapter is pulled.
    run.unit().send("40");
    const double cpuBefore = processCpuSeconds();
    run.unit().vanish();
    idleFor(2000);
    const double cpuSpent = processCpuSeconds() - cpuBefore;
    QVERIFY2(cpuSpent < 0.05,
             qPrintable(QStringLiteral("%1 ms of CPU in 2 s").arg(cpuSpent * 1e3)));
    QVERIFY(!plotter.CommX1().IsOpen());

    PlotterWindow &w = plotter.ui();
    QVERIFY(w.Command3->isEnabled());
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    QCOMPARE(cellsInFillOrder(grid), kept);
    QCOMPARE(w.Label28->text(), shown(402, single));
    QVERIFY(!grid.isEnabled());
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QCOMPARE(w.runState->text(), QStringLiteral("STOPPED"));
    QVERIFY(!w.Command3->isEnabled());

    // The close box, as the user would; the stop goes nowhere and nothing breaks.
    plotter.window()->close();
    QVERIFY(!plotter.isLoaded());
    QVERIFY(run.main().mnuPlotType->menuAction()->isEnabled());
    QVERIFY(!run.main().mnuPrint->menuAction()->isEnabled());
    QTRY_VERIFY(run.main().area().subWindowList().isEmpty());
    QCOMPARE(run.unit().received(), QByteArray("Go1\r"));
}

void TestFaults::garbageOnTheLine_data()
{
    // Single cell: between the run's first reading and a last one of 410 (" 2.00").
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("cells"); // what the garbage adds to the table

    QTest::newRow("NUL bytes") << QList<QByteArray>{bytes("\0\0\0\r\n5\0"
                                                          "12\r\n")}
                               << QStringList{" 0", " .024"};
    QTest::newRow("bytes above 127")
        << QList<QByteArray>{bytes("\xb5\xff\xe9\r\n12\xe9\xff\r\n")} << QStringList{" 0", " .058"};
    QList<QByteArray> longLine(100'000 / kPieceBytes, QByteArray(kPieceBytes, '0'));
    longLine << QByteArray(100'000 % kPieceBytes, '0') << "5\r\n";
    QTest::newRow("100 kB line, ended at last") << longLine << QStringList{};
    QTest::newRow("line of only blanks")
        << QList<QByteArray>{bytes("   \t  \r\n")} << QStringList{" 0"};
    QTest::newRow("CR and LF in every combination")
        << QList<QByteArray>{bytes("100\r200\n300\r\n50\n\r150\r\r250\n\n350\r\n\r\n\n\r\r\n")}
        << QStringList{" .488", " .977", " 1.46", " .244", " .733", " 1.22", " 1.71"};
    QTest::newRow("text around the number")
        << QList<QByteArray>{lines(QList<QByteArray>{"12abc", "  7 ", "+5", "--3"})}
        << QStringList{" .058", " .034", " .024", " 0"};
}

void TestFaults::garbageOnTheLine()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, cells);
    RunFixture run;
    // Low enough that no reading, not even 0 V, ends the run.
    PlotterForm &plotter = run.start(true, "-1000");
    QVERIFY(run.waitForStartCommand());
    run.unit().sendLine("400");
    QTRY_COMPARE(plotter.check(), 1);

    for (const QByteArray &piece : pieces)
        run.sendAndSettle(piece, 2);
    run.unit().sendLine("410");
    QTRY_COMPARE(plotter.ui().Label28->text(), QStringLiteral(" 2.00"));
    QCOMPARE(cellsInFillOrder(run.main().Form2().grid()), cells + QStringList{" 2.00"});
    QCOMPARE(plotter.ReadingCount(), cells.size() + 1);
    QVERIFY(plotter.CommX1().IsOpen());
    QCOMPARE(run.unit().received(), QByteArray("Go1\r"));
}

void TestFaults::burstIsHandledUpToTheRunsEndOnly_data()
{
    QTest::addColumn<int>("lastHandled"); // the reading that ends the run
    QTest::addColumn<bool>("byCutoff");   // or the limit stop does
    QTest::newRow("limit stop at the 121st") << 121 << false;
    QTest::newRow("cut-off at the 60th") << 60 << true;
}

void TestFaults::burstIsHandledUpToTheRunsEndOnly()
{
    QFETCH(int, lastHandled);
    QFETCH(bool, byCutoff);
    constexpr int kBurstReadings = 10'000;
    // Single cell, 10 V and up in steps above 0.1 V: every reading's text differs from the last.
    const auto count = [&](int reading) {
        return byCutoff && reading == lastHandled ? 0 : 2050 + 21 * ((reading - 1) % 150);
    };
    QList<int> counts;
    for (int reading = 1; reading <= kBurstReadings; ++reading)
        counts << count(reading);
    const QByteArray burst = lines(counts);

    RunFixture run;
    PlotterForm &plotter = run.start(true, "1");
    QVERIFY(run.waitForStartCommand());

    // All in one write, which blocks until the program has read what does not fit in the
    // terminal; what is left after the run's end is drained from the terminal here.
    std::atomic<bool> written = false;
    std::thread unit([&] {
        run.unit().send(burst);
        written = true;
    });
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    const int device = ::open(qPrintable(run.unit().devicePath()), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QElapsedTimer draining;
    draining.start();
    while (!written && draining.elapsed() < 10'000) {
        char sink[4096];
        if (device < 0 || ::read(device, sink, sizeof sink) <= 0)
            QThread::msleep(1);
    }
    unit.join();
    if (device >= 0)
        ::close(device);
    QVERIFY(written);
    QTest::qWait(200);

    QStringList expected;
    for (int reading = 2; reading <= lastHandled; ++reading)
        expected << shown(count(reading), true);
    QCOMPARE(cellsInFillOrder(run.main().Form2().grid()), expected);
    QCOMPARE(plotter.ui().Label28->text(), shown(count(lastHandled), true));
    QCOMPARE(plotter.ReadingCount(), byCutoff ? lastHandled - 1 : 0);
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QVERIFY(!plotter.CommX1().IsOpen());
}

void TestFaults::ignoredReadingsDoNotShiftTheCells()
{
    QFETCH(bool, single);
    // None of these is placed; -5483 and -40000 would also end the run if tested against the
    // cut-off of 0.
    const QList<QByteArray> ignored =
        single ? QList<QByteArray>{"40000", "-40000", "1e9", "32767.5", "-32769"}
               : QList<QByteArray>{"6711", "-5483", "40000", "-40000", "1e9", "32767.5"};
    // 121 readings with texts that all differ, each followed by one that is ignored.
    const auto count = [](int reading) { return 100 + 3 * reading; };
    QList<QByteArray> texts;
    for (int reading = 0; reading <= 120; ++reading)
        texts << QByteArray::number(count(reading)) << ignored[reading % ignored.size()];

    RunFixture run;
    PlotterForm &plotter = run.start(single, "0");
    QVERIFY(run.waitForStartCommand());
    run.unit().send(lines(texts));
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));

    QStringList expected;
    for (int reading = 1; reading <= 120; ++reading)
        expected << shown(count(reading), single);
    ReadingsGrid &grid = run.main().Form2().grid();
    QCOMPARE(cellsInFillOrder(grid), expected);
    QCOMPARE(grid.cellText(12, 10), shown(count(120), single));
    QCOMPARE(plotter.ui().pen().x(), 7000.0);
    QCOMPARE(plotter.Tc(), 11);
    QCOMPARE(plotter.ReadingCount(), 0);
}

void TestFaults::extremeCutoffs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("cutoff");
    QTest::addColumn<int>("endsAt"); // the reading that ends the run; 0: none does
    // Single cell: 400 is 1.95 V, 205 shows " 1.00", 0 shows " 0", -100 shows "-.488".
    QTest::newRow("1e999") << "1e999" << kInfinity << 1;
    QTest::newRow("-1e999") << "-1e999" << -kInfinity << 0;
    QTest::newRow("nan") << "nan" << 0.0f << 3;
    QTest::newRow("5,000 letters") << QString(5000, u'x') << 0.0f << 3;
    QTest::newRow("5,000 nines") << QString(5000, u'9') << kInfinity << 1;
    QTest::newRow("0. and 4,998 nines") << "0." + QString(4998, u'9') << 1.0f << 2;
}

void TestFaults::extremeCutoffs()
{
    QFETCH(QString, typed);
    QFETCH(float, cutoff);
    QFETCH(int, endsAt);
    const QList<int> readings{400, 205, 0, -100, 400};
    RunFixture run;
    PlotterForm &plotter = run.open(true);
    PlotterWindow &w = plotter.ui();
    // A long text is pasted rather than typed key by key.
    if (typed.size() > 100)
        w.Text1->insert(typed);
    else
        QTest::keyClicks(w.Text1, typed);
    QCOMPARE(w.Text1->text(), typed);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(plotter.Cutoff(), cutoff);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));

    run.unit().send(lines(readings));
    if (endsAt == 0) {
        // The last reading's text shows once all of them have been handled.
        QTRY_COMPARE(w.Label28->text(), shown(readings.last(), true));
        QCOMPARE(plotter.ReadingCount(), readings.size() - 1);
        QVERIFY(plotter.CommX1().IsOpen());
        QTest::mouseClick(w.Command3, Qt::LeftButton);
    } else {
        QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
        // Time for the readings after the end to show, were they handled.
        QTest::qWait(100);
        QCOMPARE(w.Label28->text(), shown(readings[endsAt - 1], true));
        QCOMPARE(cellsInFillOrder(run.main().Form2().grid()).size(), endsAt - 1);
    }
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
