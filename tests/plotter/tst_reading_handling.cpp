/*
 * Feeds counts to a running plotter through a simulated unit and checks what each does to the
 * label, the trace, the table and the run. A run's first reading just places the pen; each later
 * one that fits the plot draws a segment 50 units wide and fills the next cell. The run ends with
 * Stop after 120 plotted readings, at a reading whose shown value is at or below the cut-off, or
 * by End Plot. Bytes travel through the event loop, so tests wait for the start command before
 * sending and poll for results.
 */
#include "core/reading_conversion.h"
#include "plotter/main_window_link.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_kind.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/drawn_near.h"
#include "support/readings.h"
#include "support/run_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A run of `n` readings of the same count.
QByteArray repeated(int count, int n)
{
    // QList takes the size first and the value second, the reverse of this function's parameters.
    // Both are ints, so a swap would compile and send the wrong run.
    return lines(QList<int>(n, count));
}

// A table window without a grid, behind a main window that makes it current for either time.
class GridlessTable : public Form, public MainWindowLink {
public:
    // The warning that missingGridIsReported expects names Form2, so this name and that text have
    // to change together.
    explicit GridlessTable(QMdiArea &area)
        : Form(QStringLiteral("Form2"), area)
    {
    }

    Form *frm() const override { return m_frm; }
    void makeTableCurrent(Form &table) override { m_frm = &table; }
    // Both plot times lead to this same object, so the table made current has no grid whichever
    // option is chosen.
    Form &tenMinuteTable() override { return *this; }
    Form &twentyMinuteTable() override { return *this; }
    void setPlotTypeEnabled(bool) override {}
    void setPrintEnabled(bool) override {}
    void takeFocus() override {}

protected:
    // A bare widget has no grid child to find, so every attempt to write a cell ends in the
    // warning.
    QWidget *build() override { return new QWidget; }

private:
    // Null until a plot time is chosen; it points at a form and does not own it.
    Form *m_frm = nullptr;
};

} // namespace

// A slot ending in _data fills the rows for the slot it is named after, which Qt Test runs once
// per row. addPlotterRows supplies the bool column `single`: true for the single-cell plotter,
// false for the pack.
class TestReadingHandling : public QObject {
    Q_OBJECT
private slots:
    void fullRunFillsTheTableAndStopsAtTheLimit_data() { addPlotterRows(); }
    void fullRunFillsTheTableAndStopsAtTheLimit();
    void firstReadingAtTheCutoffEndsTheRunAtOnce_data() { addPlotterRows(); }
    void firstReadingAtTheCutoffEndsTheRunAtOnce();
    void cutoffComparesTheShownValue_data();
    void cutoffComparesTheShownValue();
    void everyRunCountsFromZero();
    void nothingAfterTheReadingThatEndedTheRun();
    void unplaceableReadingsAreIgnored_data();
    void unplaceableReadingsAreIgnored();
    void drawsTheTraceAtTheReadingsHeight_data();
    void drawsTheTraceAtTheReadingsHeight();
    void missingGridIsReported();
};

void TestReadingHandling::fullRunFillsTheTableAndStopsAtTheLimit()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.5");
    // The counting clock goes in before the first reading is sent, so it counts the stamps made by
    // the run's end.
    int clockReads = 0;
    plotter.setClock([&clockReads] {
        ++clockReads;
        return QDateTime(QDate(2026, 1, 2), QTime(15, 4));
    });
    // Bytes that reach the line before the start are dropped, so no reading may be sent until the
    // unit has received Go1.
    QVERIFY(run.waitForStartCommand());

    // 121 readings: the first places the pen, k = 1..120 are plotted as counts 300 + k, and the
    // last is low enough for the cut-off, which the limit stop must not test.
    QList<int> counts{300};
    for (int k = 1; k < 120; ++k)
        counts << 300 + k;
    counts << 0;
    run.unit().send(lines(counts));
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));

    ReadingsGrid &grid = run.main().Form2().grid();
    // Cells fill downwards, twelve to a column: reading k goes to row (k - 1) % 12 + 1, column (k
    // - 1) / 12 + 1. So k = 13, count 313, opens column 2, and k = 120 lands in row 12 of column
    // 10.
    QCOMPARE(grid.cellText(1, 1), shown(301, single));
    QCOMPARE(grid.cellText(12, 1), shown(312, single));
    QCOMPARE(grid.cellText(1, 2), shown(313, single));
    QCOMPARE(grid.cellText(12, 10), QStringLiteral(" 0"));
    QCOMPARE(filledCells(grid), 120);
    // The pen starts at x 1000 and moves 50 per plotted reading: 1000 + 120 * 50 = 7000.
    QCOMPARE(plotter.ui().pen().x(), 7000.0);
    // Reaching the limit sets the count back to 0, while an end by cut-off or End Plot leaves it
    // standing. Row and column have already moved past the last cell, to row 1 of column 11.
    QCOMPARE(plotter.ReadingCount(), 0);
    QCOMPARE(plotter.Tr(), 1);
    QCOMPARE(plotter.Tc(), 11);
    // The limit stop alone ended the run: one stamp for each caption, no End Plot after it.
    QCOMPARE(clockReads, 2);
    QVERIFY(!grid.isEnabled());
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QVERIFY(!plotter.ui().Command2->isEnabled());
    QVERIFY(!plotter.ui().Command3->isEnabled());
    QCOMPARE(plotter.ui().runState->text(), QStringLiteral("STOPPED"));
    QVERIFY(!plotter.CommX1().IsOpen());
}

// Count 50 is under the 1 V cut-off on both scales: about 0.24 V for a single cell and 0.49 V for
// a pack. So even the reading that merely places the pen is shown and tested against the cut-off.
void TestReadingHandling::firstReadingAtTheCutoffEndsTheRunAtOnce()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "1");
    QVERIFY(run.waitForStartCommand());
    const QImage before = plotter.ui().image();
    run.unit().sendLine("50");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    // The result and its y are both dereferenced unchecked, so the count used must convert and
    // have a height on either scale.
    const ConvertedReading expected =
        *convertReading(u"50", single ? ReadingScale::SingleCell : ReadingScale::Pack);
    QCOMPARE(plotter.ui().Label28->text(), expected.readingText);
    QCOMPARE(plotter.ui().pen(), QPointF(1000, *expected.y));
    QCOMPARE(plotter.check(), 1);
    // Neither placing the pen nor ending the run may leave a mark on the picture.
    QVERIFY(plotter.ui().image() == before);
    QCOMPARE(filledCells(run.main().Form2().grid()), 0);
    QVERIFY(!run.main().Form2().grid().isEnabled());
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QVERIFY(plotter.Caption() != QStringLiteral("Single Cell Plotter"));
}

// A single-cell count is worth about 0.004888 V, and the shown value is cut off, not rounded: 206
// gives 1.006928 V, shown as 1.00. Comparing raw voltages would let that row run on, and likewise
// 204, which is 0.99715 V against 0.997. Equality ends the run.
void TestReadingHandling::cutoffComparesTheShownValue_data()
{
    QTest::addColumn<QString>("cutoff");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ends");
    // Single cell: 205 and 206 show " 1.00", 207 shows " 1.01", 204 shows " .997".
    QTest::newRow("1 against 1.00 (1.00204 V)") << "1" << 205 << true;
    QTest::newRow("1 against 1.00 (1.006928 V)") << "1" << 206 << true;
    QTest::newRow("1 against 1.01") << "1" << 207 << false;
    QTest::newRow("0.997 against .997") << "0.997" << 204 << true;
    QTest::newRow("0.996 against .997") << "0.996" << 204 << false;
}

void TestReadingHandling::cutoffComparesTheShownValue()
{
    QFETCH(QString, cutoff);
    QFETCH(int, count);
    QFETCH(bool, ends);
    RunFixture run;
    PlotterForm &plotter = run.start(true, cutoff);
    QVERIFY(run.waitForStartCommand());
    // The first 400 places the pen, so the tested count fills the first cell even when it ends the
    // run. The last 400 fills a second cell if the run went on.
    run.unit().send(lines({400, count, 400}));
    if (ends) {
        QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
        QCOMPARE(filledCells(run.main().Form2().grid()), 1);
    } else {
        QTRY_COMPARE(filledCells(run.main().Form2().grid()), 2);
        // Checked after the third reading was handled; an open port before that would prove
        // nothing.
        QVERIFY(plotter.CommX1().IsOpen());
    }
}

// Runs the same plotter object twice. If the 50 of the first run carried over, the second would
// stop after 70 plotted readings instead of 120.
void TestReadingHandling::everyRunCountsFromZero()
{
    RunFixture run;
    PlotterForm &plotter = run.start(false, "0.5");
    QVERIFY(run.waitForStartCommand());
    run.unit().send(repeated(400, 51));
    QTRY_COMPARE(plotter.ReadingCount(), 50);
    QTest::mouseClick(plotter.ui().Command3, Qt::LeftButton);
    QCOMPARE(plotter.ReadingCount(), 50);
    plotter.Unload();

    run.start(false, "0.5");
    // The unit keeps all it has received, so the expected text grows over both runs.
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\rGo1\r"));
    // The first of these places the pen again, so 120 readings count as 119, one short of the
    // limit.
    run.unit().send(repeated(400, 120));
    QTRY_COMPARE(plotter.ReadingCount(), 119);
    QVERIFY(plotter.CommX1().IsOpen());
    run.unit().sendLine("400");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\rGo1\rStop\r"));
    QCOMPARE(filledCells(run.main().Form2().grid()), 120);
}

void TestReadingHandling::nothingAfterTheReadingThatEndedTheRun()
{
    RunFixture run;
    PlotterForm &plotter = run.start(true, "0.5");
    QVERIFY(run.waitForStartCommand());
    // One chunk: a plotted reading, one at the cut-off, and more that must never be handled.
    run.unit().send("400\r\n420\r\n10\r\n300\r\n310\r\n");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    // Stop shows that the run ended, not that the remaining readings were dropped; the pause gives
    // a late one time to show.
    QTest::qWait(100);
    // Count 10 is 0.04888 V, cut to .048. The reading that ends the run is still shown, written
    // and counted.
    QCOMPARE(plotter.ui().Label28->text(), QStringLiteral(" .048"));
    QCOMPARE(filledCells(run.main().Form2().grid()), 2);
    QCOMPARE(plotter.ReadingCount(), 2);
}

// Rows with an empty label are rejected outright. The last two convert to a value that is shown
// but has no place on the plot, so they change the label and nothing else.
void TestReadingHandling::unplaceableReadingsAreIgnored_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QByteArray>("reading");
    QTest::addColumn<QString>("label"); // empty: the label keeps the last reading
    QTest::newRow("40000") << true << QByteArray("40000") << QString();
    QTest::newRow("1e9") << false << QByteArray("1e9") << QString();
    QTest::newRow("400 digits") << true << QByteArray(400, '9') << QString();
    QTest::newRow("32767.5 rounds out") << true << QByteArray("32767.5") << QString();
    QTest::newRow("pack 6711") << false << QByteArray("6711") << " 65.6";
    QTest::newRow("pack -5483") << false << QByteArray("-5483") << "-53.6";
}

void TestReadingHandling::unplaceableReadingsAreIgnored()
{
    QFETCH(bool, single);
    QFETCH(QByteArray, reading);
    QFETCH(QString, label);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.1");
    QVERIFY(run.waitForStartCommand());
    run.unit().send("300\r\n301\r\n");
    ReadingsGrid &grid = run.main().Form2().grid();
    QTRY_COMPARE(filledCells(grid), 1);
    const QString last = plotter.ui().Label28->text();

    // An ignored reading may change nothing that could be polled for, hence the settling wait.
    run.sendAndSettle(reading + "\r\n");
    QTRY_COMPARE(plotter.ui().Label28->text(), label.isEmpty() ? last : label);
    QCOMPARE(filledCells(grid), 1);
    QCOMPARE(plotter.ReadingCount(), 1);
    QCOMPARE(plotter.ui().pen().x(), 1050.0);
    // This holds for -53.6 against a cut-off of 0.1 too: a reading that cannot be plotted does not
    // end the run.
    QVERIFY(plotter.CommX1().IsOpen());

    // The run goes on, and the next reading lands in the very next cell.
    run.unit().sendLine("302");
    QTRY_COMPARE(filledCells(grid), 2);
    QCOMPARE(grid.cellText(2, 1), plotter.ui().Label28->text());
    QCOMPARE(plotter.ui().pen().x(), 1100.0);
}

void TestReadingHandling::drawsTheTraceAtTheReadingsHeight_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("topCount");    // a reading on the top grid line, y 1000
    QTest::addColumn<int>("middleCount"); // one on y 3500
    QTest::newRow("pack, 10 V then 5 V") << false << 1023 << 512;
    QTest::newRow("single cell, 2.0 V then 1.0 V") << true << 410 << 205;
}

// Height follows the shown value. Count 205 is 1.00204 V but is shown as 1.00, which is y 3500
// exactly; at 2500 units to the volt the raw voltage would lie about 5 units higher. A volt takes
// 500 units on the pack plotter.
void TestReadingHandling::drawsTheTraceAtTheReadingsHeight()
{
    QFETCH(bool, single);
    QFETCH(int, topCount);
    QFETCH(int, middleCount);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0");
    QVERIFY(run.waitForStartCommand());
    // The pen stops at x 1000, 1050, 1100 and 1150, giving a level segment at the top, a falling
    // one and a level one at the middle.
    run.unit().send(lines({topCount, topCount, middleCount, middleCount}));
    QTRY_COMPARE(plotter.ReadingCount(), 3);
    const PlotterWindow &w = plotter.ui();
    QCOMPARE(w.pen(), QPointF(1150, 3500));
    // Looks for the trace's own colour, because (1125, 1000) is on the top grid line, which the
    // trace has left by then.
    const auto inked = [&w](QPointF at) { return drawnNear(w.image(), at, w.foreground().rgb()); };
    QVERIFY(inked({1025, 1000}));
    QVERIFY(inked({1050, 1000}));
    // Middle of the falling segment: x between 1050 and 1100, y halfway from 1000 to 3500.
    QVERIFY(inked({1075, 2250}));
    QVERIFY(inked({1125, 3500}));
    QVERIFY(!inked({1125, 1000}));
    QVERIFY(!inked({1300, 3500}));
}

void TestReadingHandling::missingGridIsReported()
{
    // The unit, the area and the table are declared before the plotter that uses them, so they are
    // destroyed after it.
    FakeUnit unit;
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    GridlessTable table(area);
    const QString path = unit.devicePath();
    PlotterForm plotter(kSingleCellPlotter, table, area, [path](int) { return path; });
    PlotterWindow &w = plotter.ui();
    // Choosing the plot time makes the table current, which the start relies on for the place to
    // write to.
    QTest::mouseClick(w.Option1, Qt::LeftButton);
    QCOMPARE(table.frm(), &table);
    QTest::keyClicks(w.Text1, "0.1");
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QTRY_COMPARE(unit.received(), QByteArray("Go1\r"));

    // Each of the reading's three writes and the run end's one looks the grid up and reports it
    // missing; the run goes on regardless.
    for (int write = 0; write < 4; ++write)
        QTest::ignoreMessage(QtWarningMsg, "no grid grdTable in Form2");
    // The first 400 places the pen and writes no cell; the second makes the three writes. The row
    // still advances to 2 although no cell took the value. Qt Test fails the test if an announced
    // warning does not come.
    unit.send(lines({400, 400}));
    QTRY_COMPARE(plotter.ReadingCount(), 1);
    QCOMPARE(plotter.Tr(), 2);
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    QTRY_COMPARE(unit.received(), QByteArray("Go1\rStop\r"));
}

QTEST_MAIN(TestReadingHandling)
#include "tst_reading_handling.moc"
