#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/message_box_answerer.h"
#include "support/print_server_test.h"
#include "support/run_fixture.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Mean brightness of a block, so a coarse rendering of the page can be set against the window.
double darkness(const QImage &image, QRect block)
{
    double sum = 0;
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum / (block.width() * block.height());
}

} // namespace

// A whole run against the fake unit, then Print Chart, into a print server of the test's own.
class TestPrintAfterRun : public PrintServerTest {
    Q_OBJECT
public:
    TestPrintAfterRun()
        : PrintServerTest(PrintServer::Queue::PdfDefault)
    {
    }

private slots:
    void printsTheTableWindowOfTheRun();
};

void TestPrintAfterRun::printsTheTableWindowOfTheRun()
{
    RunFixture run;
    PlotterForm &plotter = run.start(false, "3");
    QVERIFY(run.waitForStartCommand());
    QByteArray readings;
    for (int k = 0; k < 30; ++k)
        readings += QByteArray::number(700 - k) + "\r\n";
    readings += "100\r\n";
    run.unit().send(readings);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QMdiSubWindow *table = run.main().Form2().window();
    QVERIFY(table->windowTitle() != QStringLiteral("Battery Data"));
    const QString cell = run.main().Form2().grid().cellText(12, 2);
    QVERIFY(!cell.isEmpty());

    {
        MessageBoxAnswerer answerer;
        run.main().mnuPrintChart->trigger();
        QVERIFY(answerer.seen().isEmpty());
    }
    QVERIFY(server().waitForJobsDone());
    QTRY_COMPARE_WITH_TIMEOUT(server().arrivedPdfs().size(), 1, 15000);
    const QString pdf = server().arrivedPdfs().first();
    QCOMPARE(PrintServer::pageCount(pdf), 1);

    // The page shows the table window: at a coarse scale its blocks are light and dark where the
    // window's own image is, and not where the plotter's chart would be.
    const QImage page = PrintServer::renderPage(pdf, 50);
    QVERIFY(!page.isNull());
    const QImage window = table->grab().toImage();
    const QImage chart = plotter.window()->grab().toImage();
    const QSize coarse(12, 6);
    const auto blocks = [&coarse](const QImage &image) {
        const QImage scaled =
            image.convertToFormat(QImage::Format_RGB32)
                .scaled(coarse * 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QList<double> values;
        for (int by = 0; by < coarse.height(); ++by)
            for (int bx = 0; bx < coarse.width(); ++bx)
                values << darkness(scaled, QRect(bx * 8, by * 8, 8, 8));
        return values;
    };
    const auto distance = [](const QList<double> &a, const QList<double> &b) {
        double d = 0;
        for (int i = 0; i < a.size(); ++i)
            d += qAbs(a[i] - b[i]);
        return d / a.size();
    };
    const QList<double> pageBlocks =
        blocks(page.copy(0, 0, page.width(), page.width() * window.height() / window.width()));
    const double toWindow = distance(pageBlocks, blocks(window));
    const double toChart = distance(pageBlocks, blocks(chart));
    QVERIFY2(toWindow < toChart / 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(toWindow).arg(toChart)));

    // A second click makes a second job; Print stays as it was.
    run.main().mnuPrintChart->trigger();
    QVERIFY(server().waitForJobsDone());
    QTRY_COMPARE_WITH_TIMEOUT(server().arrivedPdfs().size(), 2, 15000);
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
    QCOMPARE(run.main().Form2().grid().cellText(12, 2), cell);
}

QTEST_MAIN(TestPrintAfterRun)
#include "tst_print_after_run.moc"
