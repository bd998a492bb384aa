/*
 * Checks how a run begins and ends: how the cut-off is read, which command goes out, which
 * controls lock, what a failed port opening undoes and what survives a reload. Start takes the
 * leading number in the box, drops bytes already waiting on the line and sends Go1 or Go2. End
 * Plot sends Stop, closes the port and stamps the plotter's caption, then the table's. Commands
 * arrive through the event loop, so received bytes are polled for, and a check that nothing came
 * needs a pause first.
 */
#include "main_window/banner_area.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/message_box_answerer.h"
#include "support/readings.h"
#include "support/run_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Form1 is the pack plotter and Form3 the single-cell one; Form2 is the table for 10 minutes and
// Form4 the one for 20.
class TestRunStartEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void emptyBoxAsksForTheCutoff_data();
    void emptyBoxAsksForTheCutoff();
    void cutoffIsTheLeadingNumber_data();
    void cutoffIsTheLeadingNumber();
    void startSendsTheCommandOfThePlotTime_data();
    void startSendsTheCommandOfThePlotTime();
    void portThatDoesNotOpenClosesThePlotter_data();
    void portThatDoesNotOpenClosesThePlotter();
    void endPlotStopsTheUnitAndStampsBothCaptions_data();
    void endPlotStopsTheUnitAndStampsBothCaptions();
    void stampsReadTheClockForEachCaption();
    void reloadKeepsCutoffAndCheck();
    void bytesBeforeStartAreNoReadings_data();
    void bytesBeforeStartAreNoReadings();
};

// Qt Test calls this after each test function and each data row. Captions take their month names
// from the default locale, so a leftover one would reach the tests that follow.
void TestRunStartEnd::cleanup()
{
    // Undoes a test's own locale, also when it failed before it could.
    QLocale::setDefault(QLocale::system());
}

void TestRunStartEnd::emptyBoxAsksForTheCutoff_data()
{
    addPlotterRows("empty box");
}

// The message is for a box with nothing in it; a single blank already counts as input and starts a
// run with cut-off 0.
void TestRunStartEnd::emptyBoxAsksForTheCutoff()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.open(single);
    PlotterWindow &w = plotter.ui();
    {
        // In place before the click, since the message appears while the click is handled and is
        // checked as soon as it returns.
        MessageBoxAnswerer answerer;
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].title, QStringLiteral("Ambrel"));
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("Must Enter Cut-Off Voltage!"));
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::NoIcon);
    }
    // The box has taken the activation; the focus is back in the box once the window is.
    QCOMPARE(w.focusWidget(), w.Text1);
    // A refused start must leave the box, the button and the plot time usable for the second try
    // below.
    QVERIFY(w.Text1->isEnabled());
    QVERIFY(w.Command2->isEnabled());
    QVERIFY(w.Frame1->isEnabled());
    QVERIFY(!plotter.CommX1().IsOpen());
    // Gives a wrongly sent command time to arrive before the unit is found to have received
    // nothing.
    QTest::qWait(50);
    QCOMPARE(run.unit().received(), QByteArray());

    // The user types a value and tries again.
    QTest::keyClicks(w.Text1, "1.1");
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
    // The cut-off is kept as a float, so it is compared with 1.1f; the double 1.1 is a different
    // value.
    QCOMPARE(plotter.Cutoff(), 1.1f);
}

// Reading stops at the first character that cannot continue a number, so "1.9V" gives 1.9. The
// comma is no decimal sign, so "1,5" gives 1. Text without a leading number gives 0, "nan"
// included, and too large a number gives infinity instead of an error.
void TestRunStartEnd::cutoffIsTheLeadingNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("cutoff");
    QTest::newRow("one blank") << " " << 0.0f;
    QTest::newRow("starts with a letter") << "V1" << 0.0f;
    QTest::newRow("number and unit") << "1.9V" << 1.9f;
    QTest::newRow("decimal comma") << "1,5" << 1.0f;
    QTest::newRow("minus one") << "-1" << -1.0f;
    QTest::newRow("beyond a float") << "1e999" << std::numeric_limits<float>::infinity();
    QTest::newRow("not a number") << "nan" << 0.0f;
}

void TestRunStartEnd::cutoffIsTheLeadingNumber()
{
    QFETCH(QString, typed);
    QFETCH(float, cutoff);
    RunFixture run;
    PlotterForm &plotter = run.start(false, typed);
    // Checked without waiting: the cut-off is set by the time the start returns.
    QCOMPARE(plotter.Cutoff(), cutoff);
    QVERIFY(run.waitForStartCommand());
    QVERIFY(!plotter.ui().Text1->isEnabled());
}

void TestRunStartEnd::startSendsTheCommandOfThePlotTime_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("pack, 10") << false << 10 << QByteArray("Go1\r");
    QTest::newRow("pack, 20") << false << 20 << QByteArray("Go2\r");
    QTest::newRow("single cell, 10") << true << 10 << QByteArray("Go1\r");
    QTest::newRow("single cell, 20") << true << 20 << QByteArray("Go2\r");
}

// The plot time alone picks the command, Go1 for 10 minutes and Go2 for 20, on either plotter. It
// also picks the table that is current during the run.
void TestRunStartEnd::startSendsTheCommandOfThePlotTime()
{
    QFETCH(bool, single);
    QFETCH(int, minutes);
    QFETCH(QByteArray, command);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "1.0", minutes);
    QTRY_COMPARE(run.unit().received(), command);
    PlotterWindow &w = plotter.ui();
    QVERIFY(plotter.CommX1().IsOpen());
    // Becomes 1 with the first reading, and none has been sent yet.
    QCOMPARE(plotter.check(), 0);
    QVERIFY(!w.Command2->isEnabled());
    QVERIFY(w.Command3->isEnabled());
    QVERIFY(!w.Frame1->isEnabled());
    QVERIFY(!w.Text1->isEnabled());
    QCOMPARE(w.runState->text(), QStringLiteral("PLOTTING"));
    QCOMPARE(w.runState->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // Polled, because the application's focus widget follows the window's activation, which can
    // come later.
    QTRY_COMPARE(QApplication::focusWidget(), w.Command3);
    // The choice is frozen for the run.
    QTest::mouseClick(minutes == 10 ? w.Option2 : w.Option1, Qt::LeftButton);
    // Frame1 is disabled, so the click on the other option reaches nothing and the table stays.
    // The cast gives both branches the type that frm() returns, as QCOMPARE needs.
    QCOMPARE(run.main().frm(),
             minutes == 10 ? static_cast<Form *>(&run.main().Form2()) : &run.main().Form4());
    // Printing stays off during a run; its end turns it on.
    QVERIFY(!run.main().mnuPrint->menuAction()->isEnabled());
}

void TestRunStartEnd::portThatDoesNotOpenClosesThePlotter_data()
{
    addPlotterRows("missing port");
}

// A port that cannot be opened must undo the whole start: plotter and table are unloaded and the
// menus are as they were before a plotter was opened.
void TestRunStartEnd::portThatDoesNotOpenClosesThePlotter()
{
    QFETCH(bool, single);
    // Built without RunFixture, because the port lookup has to name a device that does not exist.
    auto main = std::make_unique<MDIForm1>([](int) { return QStringLiteral("/nonexistent/tty"); });
    main->show();
    (single ? main->mnuSingle : main->mnuSixpack)->trigger();
    // The reference stays good after the failure, since the main window keeps the form object when
    // its window is gone. The widgets behind ui() do not last, so the checks after the click leave
    // them alone.
    PlotterForm &plotter = single ? main->Form3() : main->Form1();
    // Picks the 20-minute table, which is why Form4 is the one that has to be unloaded below.
    plotter.ui().Option2->click();
    plotter.ui().Text1->setText("1");
    MessageBoxAnswerer answerer;
    QTest::mouseClick(plotter.ui().Command2, Qt::LeftButton);

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen()[0].text, QStringLiteral("Fatal Port Error!"));
    QCOMPARE(answerer.seen()[0].title, QStringLiteral("Ambrel"));
    QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
    QVERIFY(!plotter.isLoaded());
    QVERIFY(!main->Form4().isLoaded());
    QVERIFY(!plotter.CommX1().IsOpen());
    // Enabled again because no plotter is left; after End Plot it stays disabled while the plotter
    // is open.
    QVERIFY(main->mnuPlotType->menuAction()->isEnabled());
    QVERIFY(!main->mnuPrint->menuAction()->isEnabled());
    // Polled, as the sub-windows may be deleted later from the event loop.
    QTRY_VERIFY(main->area().subWindowList().isEmpty());
    // The window's widgets really go, and the program carries on.
    QTRY_VERIFY(main->area().findChildren<PlotterWindow *>().isEmpty());
}

void TestRunStartEnd::endPlotStopsTheUnitAndStampsBothCaptions_data()
{
    addPlotterRows("end plot");
}

void TestRunStartEnd::endPlotStopsTheUnitAndStampsBothCaptions()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.5");
    // Five past midnight covers the edge of the 12-hour form: hour 0 must read 12, with "a" after
    // the minutes. The day keeps its leading zero.
    plotter.setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(0, 5)); });
    QVERIFY(run.waitForStartCommand());
    PlotterWindow &w = plotter.ui();
    QTest::mouseClick(w.Command3, Qt::LeftButton);

    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QVERIFY(!plotter.CommX1().IsOpen());
    QVERIFY(!w.Command2->isEnabled());
    QVERIFY(!w.Command3->isEnabled());
    QVERIFY(!w.Text1->isEnabled());
    QVERIFY(!w.Frame1->isEnabled());
    // The month name comes from the current locale, so the test passes in any language. The
    // character between hour and minutes is left unchecked.
    QVERIFY(plotter.Caption().startsWith(QLocale().monthName(3) + QStringLiteral(" 07 2026 12")));
    QVERIFY(plotter.Caption().endsWith(QStringLiteral("05 a")));
    // The two captions are equal because this clock stands still; stampsReadTheClockForEachCaption
    // covers a moving one.
    QCOMPARE(run.main().Form2().Caption(), plotter.Caption());
    QVERIFY(!run.main().Form2().grid().isEnabled());
    QCOMPARE(run.main().Form2().grid().cellText(0, 1), QStringLiteral("Minute 1"));
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QVERIFY(!run.main().mnuPlotType->menuAction()->isEnabled());
    QCOMPARE(w.runState->text(), QStringLiteral("STOPPED"));
    QCOMPARE(w.runState->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Nothing arrives after the end.
    run.sendAndSettle("100\r\n");
    // No reading came during the run, so the label must still have its starting text.
    QCOMPARE(w.Label28->text(), QStringLiteral("0"));
}

// The minute changes between the two stamps. With one shared clock read, both captions would say
// 1:59.
void TestRunStartEnd::stampsReadTheClockForEachCaption()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RunFixture run;
    PlotterForm &plotter = run.start(true, "0.5");
    int reads = 0;
    plotter.setClock([&reads] {
        // The first read gives 13:59 and later ones 14:00, so the captions also show the order:
        // plotter first, table second.
        return QDateTime(QDate(2026, 12, 21), reads++ == 0 ? QTime(13, 59) : QTime(14, 0));
    });
    QTest::mouseClick(plotter.ui().Command3, Qt::LeftButton);
    QCOMPARE(reads, 2);
    // The month is in German, while the order of the parts and the "p" do not follow the locale.
    // Hour 13 becomes 1, without a leading zero.
    QCOMPARE(plotter.Caption(), QStringLiteral("Dezember 21 2026 1:59 p"));
    QCOMPARE(run.main().Form2().Caption(), QStringLiteral("Dezember 21 2026 2:00 p"));
}

// Unloading resets what belongs to the window, such as the next cell, caption, run state and
// label. The cut-off and check belong to the form object and keep their values.
void TestRunStartEnd::reloadKeepsCutoffAndCheck()
{
    RunFixture run;
    PlotterForm &plotter = run.start(true, "1.25");
    QVERIFY(run.waitForStartCommand());
    // The first reading places the pen and sets check; the second fills row 1 and moves Tr to 2,
    // so the reset to 1 below can be seen.
    run.unit().sendLine("400");
    QTRY_COMPARE(plotter.check(), 1);
    run.unit().sendLine("400");
    QTRY_COMPARE(plotter.Tr(), 2);
    plotter.Unload();

    // Opens without starting, since a start would read the cut-off box again.
    run.open(true);
    QCOMPARE(plotter.Cutoff(), 1.25f);
    QCOMPARE(plotter.check(), 1);
    QCOMPARE(plotter.Tr(), 1);
    QCOMPARE(plotter.Tc(), 1);
    QCOMPARE(plotter.Caption(), QStringLiteral("Single Cell Plotter"));
    QCOMPARE(plotter.ui().runState->text(), QStringLiteral("STOPPED"));
    QCOMPARE(plotter.ui().Label28->text(), QStringLiteral("0"));
}

// The first row leaves complete readings on the line. The second ends in the middle of one, so its
// tail could join the run's first bytes.
void TestRunStartEnd::bytesBeforeStartAreNoReadings_data()
{
    QTest::addColumn<QByteArray>("stale");
    QTest::newRow("readings from before the run") << QByteArray("301\r\n302\r\n303\r\n304\r\n");
    QTest::newRow("a reading cut short") << QByteArray("301\r\n12");
}

void TestRunStartEnd::bytesBeforeStartAreNoReadings()
{
    QFETCH(QByteArray, stale);
    RunFixture run;
    // Sent while the plotter's port is still closed, so the bytes are waiting when the start opens
    // it.
    run.unit().send(stale);
    // Cut-off 0 lets the low first reading pass: count 3 is about 0.03 V on the pack scale.
    PlotterForm &plotter = run.start(false, "0");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));

    // The run's own first reading places the pen; the second fills the first cell. A stale "12"
    // left in the line would have made the first one 123.
    run.unit().send("3\r\n300\r\n");
    QTRY_COMPARE(plotter.ui().Label28->text(), shown(300, false));
    ReadingsGrid &grid = run.main().Form2().grid();
    // Had the four old readings counted, 301 would have placed the pen, the next three and the 3
    // would have filled rows 1 to 4, and 300 would be in row 5.
    QCOMPARE(grid.cellText(1, 1), shown(300, false));
    QCOMPARE(grid.cellText(2, 1), QString());
    QCOMPARE(plotter.ReadingCount(), 1);
    QCOMPARE(plotter.Tr(), 2);
}

// Creates the QApplication that the widgets need, then runs the slots. The moc file is included
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRunStartEnd)
#include "tst_run_start_end.moc"
