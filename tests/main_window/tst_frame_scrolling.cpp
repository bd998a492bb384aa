#include "main_window/banner_area.h"
#include "main_window/mdi_form.h"
#include "plotter/plotter_form.h"
#include "readings_table/table_form.h"
#include "support/main_window_fixture.h"
#include "support/run_fixture.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

// The frame shows scroll bars while its child windows reach past its client area, so that every
// part of them can be reached on a small screen.
class TestFrameScrolling : public QObject {
    Q_OBJECT
private slots:
    void childrenPastTheEdgeMakeTheFrameScrollable_data() { addPlotterRows(); }
    void childrenPastTheEdgeMakeTheFrameScrollable();
    void bannerScrollsWithTheChildren();
};

void TestFrameScrolling::childrenPastTheEdgeMakeTheFrameScrollable()
{
    QFETCH(bool, single);
    // At its restored size the client area is narrower than a plotter placed at Left 2000 and
    // lower than a table placed at Top 4000.
    MDIForm1 main([](int) { return kNoSuchPort; });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    BannerArea &area = main.area();
    QVERIFY(!area.horizontalScrollBar()->isVisible());
    QVERIFY(!area.verticalScrollBar()->isVisible());

    (single ? main.mnuSingle : main.mnuSixpack)->trigger();
    PlotterForm &plotter = single ? main.Form3() : main.Form1();
    QMdiSubWindow *plotterWindow = plotter.window();
    QMdiSubWindow *table = main.Form2().window();
    QVERIFY(plotterWindow->geometry().right() >= area.width());
    QVERIFY(table->geometry().bottom() >= area.height());
    QTRY_VERIFY(area.horizontalScrollBar()->isVisible());
    QTRY_VERIFY(area.verticalScrollBar()->isVisible());

    // Scrolled to the far end, the plotter's right edge and the table's last rows are in view.
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    const QRect view = area.viewport()->rect();
    QVERIFY2(plotterWindow->geometry().right() <= view.right(),
             qPrintable(QStringLiteral("plotter right %1, view width %2")
                            .arg(plotterWindow->geometry().right())
                            .arg(view.width())));
    QVERIFY(table->geometry().bottom() <= view.bottom());

    // With the children gone, so are the scroll bars.
    plotter.Unload();
    QTRY_VERIFY(area.subWindowList().isEmpty());
    QTRY_VERIFY(!area.horizontalScrollBar()->isVisible());
    QTRY_VERIFY(!area.verticalScrollBar()->isVisible());
}

void TestFrameScrolling::bannerScrollsWithTheChildren()
{
    MDIForm1 main([](int) { return kNoSuchPort; });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.mnuSixpack->trigger();
    BannerArea &area = main.area();
    QTRY_VERIFY(area.horizontalScrollBar()->isVisible());

    // The part left of the plotter shows the banner moved by the scrolled distance.
    constexpr int kScrolled = 40;
    area.horizontalScrollBar()->setValue(kScrolled);
    const int plotterLeft = main.Form1().window()->x();
    QVERIFY(plotterLeft > 60);
    const QRect block(0, 0, plotterLeft - 10, 200);
    const QImage banner = area.banner().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = banner.copy(block.translated(kScrolled, 0));
    // Else the check could not tell a scrolled banner from one that stays put.
    QVERIFY(expected != banner.copy(block));
    const QImage shown =
        area.viewport()->grab(block).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestFrameScrolling)
#include "tst_frame_scrolling.moc"
