#include "plotter/plotter_form.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/message_box_answerer.h"
#include "support/print_server.h"
#include "support/run_fixture.h"

#include <QMenu>
#include <QTest>

#include <memory>

// Print Chart after a run, on a print server of the test's own that has no printer at all.
class TestPrintWithoutPrinter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.reset(); }
    void saysSoAndKeepsPrintOffered();

private:
    std::unique_ptr<PrintServer> m_server;
};

void TestPrintWithoutPrinter::initTestCase()
{
    m_server = std::make_unique<PrintServer>(PrintServer::Queue::None);
    if (!m_server->isAvailable())
        QSKIP(qPrintable(QStringLiteral("no private print server: ") + m_server->reason()));
}

void TestPrintWithoutPrinter::saysSoAndKeepsPrintOffered()
{
    RunFixture run;
    run.start(true, "0.1");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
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
    QCOMPARE(m_server->completedJobCount(), 0);
}

QTEST_MAIN(TestPrintWithoutPrinter)
#include "tst_print_without_printer.moc"
