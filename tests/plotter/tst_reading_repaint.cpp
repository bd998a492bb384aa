#include "forms/twips.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/run_fixture.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QTest>

namespace {

// Everything the program paints, in the coordinates of the main window, and every layout
// request, by the widget it was sent to.
class DisplayWatch : public QObject {
public:
    explicit DisplayWatch(QWidget &top)
        : m_top(top)
    {
        qApp->installEventFilter(this);
    }
    ~DisplayWatch() override { qApp->removeEventFilter(this); }

    QRegion painted() const { return m_painted; }
    int layoutRequestsTo(const QObject *receiver) const { return m_layoutRequests.count(receiver); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            m_layoutRequests.append(watched);
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->window() == &m_top) {
                const QRegion region = static_cast<QPaintEvent *>(event)->region();
                m_painted += region.translated(widget->mapTo(&m_top, QPoint(0, 0)));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_top;
    QRegion m_painted;
    QList<const QObject *> m_layoutRequests;
};

QRect inTop(const QWidget &widget, QRect rect, const QWidget &top)
{
    return rect.translated(widget.mapTo(&top, QPoint(0, 0)));
}

} // namespace

// A reading while the plotter and its table are on screen: it changes the latest-reading label,
// adds one segment to the trace and fills one cell, and that is all it may repaint or lay out.
class TestReadingRepaint : public QObject {
    Q_OBJECT
private slots:
    void oneReadingRepaintsOnlyWhatItChanged_data();
    void oneReadingRepaintsOnlyWhatItChanged();
};

void TestReadingRepaint::oneReadingRepaintsOnlyWhatItChanged_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("resizes");
    // Counts 290 and 291 show " 1.41" and " 1.42" on the single-cell plotter, 290 and 292 show
    // " 2.83" and " 2.85" on the pack plotter, each pair as wide as the other in the design font;
    // a minus sign is wider than the blank before a positive value.
    QTest::newRow("single cell, same width") << true << 290 << 291 << false;
    QTest::newRow("single cell, wider") << true << 290 << -290 << true;
    QTest::newRow("single cell, narrower") << true << -290 << 290 << true;
    QTest::newRow("pack, same width") << false << 290 << 292 << false;
    QTest::newRow("pack, wider") << false << 290 << -290 << true;
}

void TestReadingRepaint::oneReadingRepaintsOnlyWhatItChanged()
{
    QFETCH(bool, single);
    QFETCH(int, before);
    QFETCH(int, count);
    QFETCH(bool, resizes);
    RunFixture run;
    QWidget &top = run.main();
    PlotterForm &plotter = run.start(single, "-100");
    PlotterWindow &w = plotter.ui();
    // The 10-minute plot writes to the 10-minute table.
    ReadingsGrid &grid = run.main().Form2().grid();
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
    // Two readings place the pen and draw a first segment; then the windows settle.
    run.sendAndSettle("300\r\n" + QByteArray::number(before) + "\r\n", 300);
    QTRY_COMPARE(plotter.ReadingCount(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    const QRect labelBefore = inTop(*w.Label28->parentWidget(), w.Label28->geometry(), top);
    const QPointF penBefore = w.pen();

    DisplayWatch watch(top);
    run.sendAndSettle(QByteArray::number(count) + "\r\n", 300);
    QTRY_COMPARE(plotter.ReadingCount(), 2);

    // Still sized to its text.
    QCOMPARE(w.Label28->size(), w.Label28->sizeHint());
    // No layout request reaches the plotter's content or its sub-window.
    QCOMPARE(watch.layoutRequestsTo(&w), 0);
    QCOMPARE(watch.layoutRequestsTo(plotter.window()), 0);

    const QRect labelAfter = inTop(*w.Label28->parentWidget(), w.Label28->geometry(), top);
    QCOMPARE(labelAfter.width() != labelBefore.width(), resizes);
    const QRect segment = inTop(w,
                                QRectF(twips::toPixels(penBefore), twips::toPixels(w.pen()))
                                    .normalized()
                                    .toAlignedRect()
                                    .adjusted(-2, -2, 2, 2),
                                top);
    const QRect cell = inTop(*grid.viewport(), grid.visualItemRect(grid.item(2, 1)), top);
    const QRegion allowed = QRegion(labelBefore) + labelAfter + segment + cell;
    QVERIFY(!watch.painted().isEmpty());
    QCOMPARE(watch.painted() - allowed, QRegion());
}

QTEST_MAIN(TestReadingRepaint)
#include "tst_reading_repaint.moc"
