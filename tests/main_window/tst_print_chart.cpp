#include "main_window/print_chart.h"
#include "support/message_box_answerer.h"
#include "support/print_server_test.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>

namespace {

// Near the screen's 96 dpi, so the window's image on the page is about the size of its grab.
constexpr int kPageDotsPerInch = 100;
constexpr int kPlacementToleranceDots = 3;
// Paper is white; the window's frame, caption bar and grid lines are not.
constexpr int kPaperGrayFloor = 245;
// Both images are shrunk by this much before they are compared, which hides the small
// differences of scaling and compression, but not a missing or different text.
constexpr int kCoarseShrink = 4;
constexpr int kMarkedGrayDifference = 40;
constexpr double kMaxMarkedShare = 0.005;
// A screen bitmap stretched over the page would come out at about 96 dpi.
constexpr double kSharpDotsPerInch = 200;

enum class Setup { NoQueue, QueueNotDefault, DefaultQueueStopped };

// Enough of a readings-table window to recognise its image on the page: a caption with a
// date-time stamp, a heading row and readings, in an MDI frame that draws the caption bar.
struct StandInTable {
    explicit StandInTable(const QString &headingUnit = QStringLiteral("Sec"),
                          const QString &reading = QStringLiteral(" 1.23"))
    {
        auto *grid = new QTableWidget(12, 10);
        QStringList headings;
        for (int column = 1; column <= grid->columnCount(); ++column)
            headings << QStringLiteral("%1 %2").arg(column * 5).arg(headingUnit);
        grid->setHorizontalHeaderLabels(headings);
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setItem(row, column, new QTableWidgetItem(reading));
        window = area.addSubWindow(grid);
        window->setWindowTitle(QStringLiteral("March 05 2024 3:07 p"));
        area.resize(1000, 700);
        window->setGeometry(40, 200, 760, 420);
        area.show();
    }

    QMdiArea area;
    QMdiSubWindow *window = nullptr;
};

QRect inkBounds(const QImage &page)
{
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    QRect bounds;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] < kPaperGrayFloor)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The share of the coarse grid's cells whose grey levels differ markedly.
double markedDifference(const QImage &printed, const QImage &window)
{
    const QSize coarseSize = window.size() / kCoarseShrink;
    const auto coarse = [coarseSize](const QImage &image) {
        return image.convertToFormat(QImage::Format_Grayscale8)
            .scaled(coarseSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage a = coarse(printed);
    const QImage b = coarse(window);
    int marked = 0;
    for (int y = 0; y < coarseSize.height(); ++y) {
        for (int x = 0; x < coarseSize.width(); ++x) {
            if (std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]) > kMarkedGrayDifference)
                ++marked;
        }
    }
    return double(marked) / (coarseSize.width() * coarseSize.height());
}

// The lowest resolution of the pictures on the page that cover more than a square inch of it;
// 0 when there is none (a page drawn in lines and text), -1 when poppler cannot list them.
double lowestPictureDotsPerInch(const QString &pdf)
{
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!pdfimages.waitForFinished() || pdfimages.exitCode() != 0)
        return -1;
    double lowest = 0;
    // Columns: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QStringList lines = QString::fromLocal8Bit(pdfimages.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .mid(2);
    for (const QString &line : lines) {
        const QStringList column = line.simplified().split(QLatin1Char(' '));
        if (column.size() < 14 || column[2] != QLatin1String("image"))
            continue;
        const double xDpi = column[12].toDouble();
        const double yDpi = column[13].toDouble();
        if (xDpi <= 0 || yDpi <= 0)
            continue;
        const double squareInches = column[3].toDouble() / xDpi * column[4].toDouble() / yDpi;
        if (squareInches > 1 && (lowest == 0 || std::min(xDpi, yDpi) < lowest))
            lowest = std::min(xDpi, yDpi);
    }
    return lowest;
}

} // namespace

class TestPrintChart : public PrintServerTest {
    Q_OBJECT
public:
    TestPrintChart()
        : PrintServerTest(PrintServer::Queue::PdfDefault)
    {
    }

private slots:
    void cleanup();

    void printsTheWindowImageOnOnePage();
    void eachPrintMakesOneJobWithoutADialog();
    void refusesWithoutAUsableDefaultPrinter_data();
    void refusesWithoutAUsableDefaultPrinter();
    void refusesWithoutAWindow();
};

void TestPrintChart::cleanup()
{
    server().discardArrivedPdfs();
    QVERIFY2(server().addPdfQueue(true), qPrintable(server().errorString()));
}

void TestPrintChart::printsTheWindowImageOnOnePage()
{
    StandInTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.area));
    const QImage grab = table.window->grab().toImage();
    const int jobsBefore = server().completedJobCount();

    const PrintOutcome outcome = printWindowImage(table.window);
    QVERIFY2(outcome.printed, qPrintable(outcome.reason));
    QVERIFY(outcome.reason.isEmpty());
    QVERIFY2(server().waitForJobsDone(), qPrintable(server().errorString()));
    QCOMPARE(server().completedJobCount(), jobsBefore + 1);
    const QStringList pdfs = server().arrivedPdfs();
    QCOMPARE(pdfs.size(), 1);
    QCOMPARE(PrintServer::pageCount(pdfs.first()), 1);

    const QImage page = PrintServer::renderPage(pdfs.first(), kPageDotsPerInch);
    QVERIFY(!page.isNull());
    const QRect ink = inkBounds(page);

    // At the top left of the printable area, as wide as it, in the window's proportions.
    const QRectF printable =
        QPrinter(QPrinterInfo::defaultPrinter()).pageLayout().paintRect(QPageLayout::Inch);
    const QSizeF expectedInches(printable.width(),
                                printable.width() * grab.height() / grab.width());
    const QRect expected((printable.topLeft() * kPageDotsPerInch).toPoint(),
                         (expectedInches * kPageDotsPerInch).toSize());
    const auto near = [](int actual, int wanted) {
        return std::abs(actual - wanted) <= kPlacementToleranceDots;
    };
    QVERIFY2(near(ink.left(), expected.left()) && near(ink.top(), expected.top()) &&
                 near(ink.width(), expected.width()) && near(ink.height(), expected.height()),
             qPrintable(QStringLiteral("window drawn at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.width())
                            .arg(expected.height())));

    // What the user sees: the caption bar, the headings and the readings.
    const QImage onPage = page.copy(ink);
    QVERIFY2(markedDifference(onPage, grab) < kMaxMarkedShare,
             qPrintable(QStringLiteral("the page differs from the window in %1% of its cells")
                            .arg(markedDifference(onPage, grab) * 100)));
    // The comparison does tell windows apart: the same frame with other texts does not match.
    StandInTable other(QStringLiteral("Min"), QStringLiteral(" 8.88"));
    QVERIFY(QTest::qWaitForWindowExposed(&other.area));
    QVERIFY(markedDifference(onPage, other.window->grab().toImage()) > kMaxMarkedShare);

    const double pictureDpi = lowestPictureDotsPerInch(pdfs.first());
    QVERIFY2(pictureDpi == 0 || pictureDpi >= kSharpDotsPerInch,
             qPrintable(QStringLiteral("the window's picture has only %1 dpi").arg(pictureDpi)));
}

void TestPrintChart::eachPrintMakesOneJobWithoutADialog()
{
    StandInTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.area));
    const int jobsBefore = server().completedJobCount();
    MessageBoxAnswerer answerer;

    printChart(table.window, &table.area);
    printChart(table.window, &table.area);

    QVERIFY2(server().waitForJobsDone(), qPrintable(server().errorString()));
    QCOMPARE(server().completedJobCount(), jobsBefore + 2);
    const QStringList pdfs = server().arrivedPdfs();
    QCOMPARE(pdfs.size(), 2);
    for (const QString &pdf : pdfs)
        QCOMPARE(PrintServer::pageCount(pdf), 1);
    QVERIFY(answerer.seen().isEmpty());
}

void TestPrintChart::refusesWithoutAUsableDefaultPrinter_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no printer at all") << Setup::NoQueue << QStringLiteral("No default printer.");
    // A plain QPrinter would take the first queue here: the page must not go to a printer that
    // the user has not made the default.
    QTest::newRow("a printer, but none the default")
        << Setup::QueueNotDefault << QStringLiteral("No default printer.");
    QTest::newRow("default printer stopped")
        << Setup::DefaultQueueStopped << QStringLiteral("Printer stopped or in error.");
}

void TestPrintChart::refusesWithoutAUsableDefaultPrinter()
{
    QFETCH(Setup, setup);
    QFETCH(QString, reason);
    QVERIFY2(server().removePdfQueue(), qPrintable(server().errorString()));
    if (setup != Setup::NoQueue)
        QVERIFY2(server().addPdfQueue(setup == Setup::DefaultQueueStopped),
                 qPrintable(server().errorString()));
    if (setup == Setup::DefaultQueueStopped)
        QVERIFY2(server().setPdfQueueEnabled(false), qPrintable(server().errorString()));
    StandInTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.area));
    const int jobsBefore = server().completedJobCount();

    const PrintOutcome outcome = printWindowImage(table.window);
    QVERIFY(!outcome.printed);
    QCOMPARE(outcome.reason, reason);

    MessageBoxAnswerer answerer;
    printChart(table.window, &table.area);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ambrel"));
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Table Not Printed! ") + reason);
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);

    QCOMPARE(server().pendingJobCount(), 0);
    QCOMPARE(server().completedJobCount(), jobsBefore);
}

void TestPrintChart::refusesWithoutAWindow()
{
    // The current table may have been closed and deleted before the user chose Print.
    const PrintOutcome outcome = printWindowImage(nullptr);
    QVERIFY(!outcome.printed);
    QVERIFY(!outcome.reason.isEmpty());

    MessageBoxAnswerer answerer;
    printChart(nullptr, nullptr);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Table Not Printed! ") + outcome.reason);
    QCOMPARE(server().pendingJobCount(), 0);
}

QTEST_MAIN(TestPrintChart)
#include "tst_print_chart.moc"
