// A run that ends while the line to the unit takes its bytes slowly, with readings waiting: the
// end must stay one end, whether End Plot, the plotter's closing or the main window's closing
// brings it.
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/one_byte_writes.h"
#include "support/run_fixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

enum class RunEnd { EndPlot, PlotterClosed, MainWindowClosed };

// A run with one cell written, readings (the last of them under the cut-off) waiting unread when
// the run ends on a line that takes one byte per write.
void endWithReadingsWaiting(bool single, RunEnd end)
{
    RunFixture run;
    const OneBytePerWrite slowLine(run.unit().devicePath());
    QVERIFY(slowLine.isActive());
    PlotterForm &plotter = run.start(single, "0.1");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
    ReadingsGrid &grid = run.main().Form2().grid();
    run.unit().send("300\r\n301\r\n");
    QTRY_COMPARE(grid.cellText(1, 1).isEmpty(), false);
    QCOMPARE(plotter.ReadingCount(), 1);
    int clockReads = 0;
    plotter.setClock([&clockReads] {
        ++clockReads;
        return QDateTime::currentDateTime();
    });

    QSignalSpy cellWrites(grid.model(), &QAbstractItemModel::dataChanged);
    run.unit().sendUnread("302\r\n303\r\n0\r\n");
    switch (end) {
    case RunEnd::EndPlot:
        // The button's own signal, so that no event is handled before the run ends.
        plotter.ui().Command3->click();
        break;
    case RunEnd::PlotterClosed:
        QVERIFY(plotter.window()->close());
        break;
    case RunEnd::MainWindowClosed:
        QVERIFY(run.main().close());
        break;
    }
    QVERIFY(!plotter.CommX1().IsOpen());
    QCOMPARE(cellWrites.count(), 0);
    QCOMPARE(plotter.ReadingCount(), 1);
    // End Plot stamps the two captions once each; closing stamps none.
    QCOMPARE(clockReads, end == RunEnd::EndPlot ? 2 : 0);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));

    QTest::qWait(150);
    QCOMPARE(cellWrites.count(), 0);
    QCOMPARE(plotter.ReadingCount(), 1);
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    if (end == RunEnd::EndPlot)
        QVERIFY(grid.cellText(2, 1).isEmpty());
    else
        QVERIFY(!run.main().Form2().isLoaded());
}

} // namespace

class TestRunEndBackPressure : public QObject {
    Q_OBJECT
private slots:
    void endPlotWithReadingsWaiting_data() { addPlotterRows(); }
    void endPlotWithReadingsWaiting();
    void plotterClosedWithReadingsWaiting_data() { addPlotterRows(); }
    void plotterClosedWithReadingsWaiting();
    void mainWindowClosedWithReadingsWaiting_data() { addPlotterRows(); }
    void mainWindowClosedWithReadingsWaiting();
    void endPlotWaitsForAUnitThatStoppedReading_data() { addPlotterRows(); }
    void endPlotWaitsForAUnitThatStoppedReading();
};

void TestRunEndBackPressure::endPlotWithReadingsWaiting()
{
    QFETCH(bool, single);
    endWithReadingsWaiting(single, RunEnd::EndPlot);
}

void TestRunEndBackPressure::plotterClosedWithReadingsWaiting()
{
    QFETCH(bool, single);
    endWithReadingsWaiting(single, RunEnd::PlotterClosed);
}

void TestRunEndBackPressure::mainWindowClosedWithReadingsWaiting()
{
    QFETCH(bool, single);
    endWithReadingsWaiting(single, RunEnd::MainWindowClosed);
}

void TestRunEndBackPressure::endPlotWaitsForAUnitThatStoppedReading()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.1");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
    run.unit().send("300\r\n301\r\n");
    QTRY_COMPARE(plotter.ReadingCount(), 1);

    run.unit().stopReading(100);
    plotter.ui().Command3->click();
    QVERIFY(!plotter.CommX1().IsOpen());
    QVERIFY(!plotter.ui().Command3->isEnabled());
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QTest::qWait(150);
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
}

QTEST_MAIN(TestRunEndBackPressure)
#include "tst_run_end_back_pressure.moc"
