/*
 * Checks that closing a plotter, the main window or the whole program in the middle of a run sends
 * the unit one stop command and leaves nothing behind. The window tests drive the main window in
 * this process through RunFixture, and startState tells whether menus and forms are back where
 * they began. The signal tests start the real program as a process of its own, since a signal may
 * end it, and look at both its exit status and the bytes that reached the fake unit. Those bytes
 * add up over a run, so a start and its stop are compared as one string.
 */
#include "main_window/banner_area.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/program_mid_run.h"
#include "support/run_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// The path comes in as a macro from the build, so these tests need the program itself to be built
// first.
const QString kProgram = QStringLiteral(RECORDER_PROGRAM_UNDER_TEST);

bool startState(MDIForm1 &main)
{
    // Asks isLoaded rather than for a window, because asking for the window would load the very
    // form in question.
    return main.mnuPlotType->menuAction()->isEnabled() &&
           !main.mnuPrint->menuAction()->isEnabled() && !main.Form1().isLoaded() &&
           !main.Form2().isLoaded() && !main.Form3().isLoaded() && !main.Form4().isLoaded();
}

} // namespace

class TestClosing : public QObject {
    Q_OBJECT
private slots:
    // These rows supply the single column that the test fetches, so the test runs for the
    // different plotters.
    void midRunStopsTheUnitAndAbandonsTheRun_data() { addPlotterRows(); }
    void midRunStopsTheUnitAndAbandonsTheRun();
    void afterTheRunSendsNothingMore_data() { addPlotterRows(); }
    void afterTheRunSendsNothingMore();
    void beforeAnyChoiceClosesTheTenMinuteTable_data() { addPlotterRows(); }
    void beforeAnyChoiceClosesTheTenMinuteTable();
    void afterTwentyMinutesClosesThatTable();
    void mainWindowClosedMidRunStopsTheUnitFirst_data() { addPlotterRows(); }
    void mainWindowClosedMidRunStopsTheUnitFirst();
    void mainWindowClosedWithNothingOpenLoadsNothing();
    void terminationSignalStopsTheUnitAndExitsCleanly_data();
    void terminationSignalStopsTheUnitAndExitsCleanly();
    void brokenPipeSignalIsIgnored();
    void otherEndingSignalStopsTheUnitThenActsAsBefore_data();
    void otherEndingSignalStopsTheUnitThenActsAsBefore();
};

void TestClosing::midRunStopsTheUnitAndAbandonsTheRun()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.1");
    // Counts how often the plotter asks for the time once the run is under way; zero after closing
    // shows that the run was dropped without a time being read for it.
    int clockReads = 0;
    plotter.setClock([&clockReads] {
        ++clockReads;
        return QDateTime::currentDateTime();
    });
    QVERIFY(run.waitForStartCommand());
    run.unit().send("300\r\n301\r\n302\r\n");
    // Waits until a reading has reached the table, so that the close really falls in the middle of
    // a run with data.
    QTRY_COMPARE(run.main().Form2().grid().cellText(2, 1).isEmpty(), false);

    // The user's close box.
    plotter.window()->close();
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QVERIFY(!plotter.CommX1().IsOpen());
    QVERIFY(startState(run.main()));
    QCOMPARE(clockReads, 0);
    // Unloaded windows may leave the area only after events have been handled, hence the retry.
    QTRY_VERIFY(run.main().area().subWindowList().isEmpty());
    // The main window itself takes the focus, not whatever comes next in its focus chain.
    QTRY_COMPARE(QApplication::focusWidget(), &run.main());
    // Whichever plotter was closed, frm must end up at Form2. Taking the address of a form does
    // not load it.
    QCOMPARE(run.main().frm(), &run.main().Form2());
}

void TestClosing::afterTheRunSendsNothingMore()
{
    QFETCH(bool, single);
    RunFixture run;
    PlotterForm &plotter = run.start(single, "0.1");
    QVERIFY(run.waitForStartCommand());
    // This click ends the run: the print menu becomes available and the stop command goes out
    // while the plotter is still open.
    QTest::mouseClick(plotter.ui().Command3, Qt::LeftButton);
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));

    plotter.Unload();
    QVERIFY(startState(run.main()));
    // Gives a second stop command time to arrive; without the pause the comparison could pass
    // before it did.
    QTest::qWait(100);
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
}

void TestClosing::beforeAnyChoiceClosesTheTenMinuteTable()
{
    QFETCH(bool, single);
    RunFixture run;
    (single ? run.main().mnuSingle : run.main().mnuSixpack)->trigger();
    PlotterForm &plotter = single ? run.main().Form3() : run.main().Form1();
    // The menu entry alone loads this table along with the plotter, before a length has been
    // chosen, so closing has to take it away as well.
    QVERIFY(run.main().Form2().isLoaded());
    plotter.window()->close();
    QVERIFY(startState(run.main()));
    QTest::qWait(50);
    // No start command was sent, so the unit must not get a stop either.
    QCOMPARE(run.unit().received(), QByteArray());
    QVERIFY(!plotter.CommX1().IsOpen());
    // Both plotters can be opened again from the menu.
    run.main().mnuSixpack->trigger();
    QVERIFY(run.main().Form1().isLoaded());
}

void TestClosing::afterTwentyMinutesClosesThatTable()
{
    RunFixture run;
    PlotterForm &plotter = run.open(true, 20);
    QVERIFY(run.main().Form4().isLoaded());
    QVERIFY(!run.main().Form2().isLoaded());
    // A table loaded and unloaded again during the closing would look untouched to isLoaded
    // afterwards; only the signal gives it away.
    QSignalSpy form2Loads(&run.main().Form2(), &Form::loaded);
    plotter.Unload();
    QVERIFY(startState(run.main()));
    QCOMPARE(form2Loads.count(), 0);
}

void TestClosing::mainWindowClosedMidRunStopsTheUnitFirst()
{
    QFETCH(bool, single);
    RunFixture run;
    run.start(single, "0.1");
    QVERIFY(run.waitForStartCommand());
    // The spies are made after the run has started, so they count only what the closing itself
    // loads. They sit behind pointers because a QSignalSpy can be neither copied nor moved into
    // the vector.
    std::vector<std::unique_ptr<QSignalSpy>> loads;
    for (Form *form : std::initializer_list<Form *>{&run.main().Form1(), &run.main().Form2(),
                                                    &run.main().Form3(), &run.main().Form4()})
        loads.push_back(std::make_unique<QSignalSpy>(form, &Form::loaded));

    QVERIFY(run.main().close());
    // The stop command has been handed over and has left before the window has gone.
    QCOMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QVERIFY(startState(run.main()));
    for (const auto &spy : loads)
        QCOMPARE(spy->count(), 0);
}

void TestClosing::mainWindowClosedWithNothingOpenLoadsNothing()
{
    RunFixture run;
    run.open(false);
    // From here no form is loaded, so a closing handler that merely touches a plotter's window
    // would load it and be caught by the spies.
    run.main().Form1().Unload();
    QSignalSpy form1Loads(&run.main().Form1(), &Form::loaded);
    QSignalSpy form3Loads(&run.main().Form3(), &Form::loaded);
    QVERIFY(run.main().close());
    QVERIFY(startState(run.main()));
    QCOMPARE(form1Loads.count() + form3Loads.count(), 0);
}

void TestClosing::terminationSignalStopsTheUnitAndExitsCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("times");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 1;
    QTest::newRow("SIGINT") << int(SIGINT) << 1;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 1;
    QTest::newRow("SIGQUIT") << int(SIGQUIT) << 1;
    // The second signal may come while the first is still being dealt with; it must neither cut
    // the shutdown short nor cause a second stop command.
    QTest::newRow("SIGTERM twice") << int(SIGTERM) << 2;
}

void TestClosing::terminationSignalStopsTheUnitAndExitsCleanly()
{
    QFETCH(int, signalNumber);
    QFETCH(int, times);
    FakeUnit unit;
    QVERIFY(unit.isValid());
    QProcess program;
    QVERIFY(startProgramMidRun(program, unit, kProgram));
    QTest::qWait(200);

    for (int i = 0; i < times; ++i)
        ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(10000));
    // A process killed by a signal is reported as CrashExit, so this shows that the program caught
    // the signal and left by its own exit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The fake unit belongs to this process, so what was sent can still be read after the program
    // has ended.
    QTRY_COMPARE(unit.received(), QByteArray("Go1\rStop\r"));
}

void TestClosing::brokenPipeSignalIsIgnored()
{
    FakeUnit unit;
    QVERIFY(unit.isValid());
    QProcess program;
    QVERIFY(startProgramMidRun(program, unit, kProgram));

    // Had the first ended the program, the second would find it gone.
    ::kill(pid_t(program.processId()), SIGPIPE);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    // The default action of SIGPIPE ends a process, which would show here as CrashExit, with no
    // stop command at the unit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QTRY_COMPARE(unit.received(), QByteArray("Go1\rStop\r"));
}

// The default action of each of these signals is to end the process. The program has to stop the
// unit first and still die of the signal, so that whoever started it sees the true cause.
void TestClosing::otherEndingSignalStopsTheUnitThenActsAsBefore_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGUSR1") << int(SIGUSR1);
    QTest::newRow("SIGUSR2") << int(SIGUSR2);
    QTest::newRow("SIGALRM") << int(SIGALRM);
}

void TestClosing::otherEndingSignalStopsTheUnitThenActsAsBefore()
{
    QFETCH(int, signalNumber);
    FakeUnit unit;
    QVERIFY(unit.isValid());
    QProcess program;
    QVERIFY(startProgramMidRun(program, unit, kProgram));

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(10000));
    // Ended by the signal itself, as its default action does.
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // After a death by signal, QProcess on Unix gives the signal's number as the exit code, so
    // this also rules out an end by some other signal, such as an abort on the way out.
    QCOMPARE(program.exitCode(), signalNumber);
    QTRY_COMPARE(unit.received(), QByteArray("Go1\rStop\r"));
}

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
