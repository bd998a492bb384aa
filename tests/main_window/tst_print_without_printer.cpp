/*
 * Runs a single-cell plot to its cut-off, triggers Print Chart with no printer on the server, and
 * checks that one warning appears while the Print menu stays enabled, the table keeps its caption
 * and readings, and no job completes.
 */
#include "plotter/plotter_form.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/message_box_answerer.h"
#include "support/print_server_test.h"
#include "support/run_fixture.h"

#include <QMenu>
#include <QTest>

// Print Chart after a run, on a print server of the test's own that has no printer at all.
class TestPrintWithoutPrinter : public PrintServerTest {
    Q_OBJECT
public:
    TestPrintWithoutPrinter()
        : PrintServerTest(PrintServer::Queue::None)
    {
    }

private slots:
    void saysSoAndKeepsPrintOffered();
};

void TestPrintWithoutPrinter::saysSoAndKeepsPrintOffered()
{
    RunFixture run;
    run.start(true, "0.1");
    QVERIFY(run.waitForStartCommand());
    // The first reading fills no cell, so 301 goes to row 1 and 0 to row 2 of column 1. The 0 is
    // below the 0.1 cut-off, which ends the run and sends Stop.
    run.unit().send("300\r\n301\r\n0\r\n");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    const QString caption = run.main().Form2().Caption();

    MessageBoxAnswerer answerer;
    run.main().mnuPrintChart->trigger();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen()[0].title, QStringLiteral("Ambrel"));
    QCOMPARE(answerer.seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen()[0].text, QStringLiteral("Table Not Printed! No default printer."));
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QCOMPARE(run.main().Form2().Caption(), caption);
    QCOMPARE(run.main().Form2().grid().cellText(2, 1), QStringLiteral(" 0"));
    QCOMPARE(server().completedJobCount(), 0);
}

QTEST_MAIN(TestPrintWithoutPrinter)
#include "tst_print_without_printer.moc"
