#include "main_window/banner_area.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "support/main_window_fixture.h"
#include "support/message_box_answerer.h"
#include "support/print_server.h"
#include "support/run_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <memory>

namespace {

// Keys go where the user's keys would: to an open menu, else to the widget that has the focus.
void pressKey(MDIForm1 &main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &main, key, modifiers);
}

void clickCloseBox(QMdiSubWindow *window)
{
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.titleBarFlags = window->windowFlags();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, window->width(),
                        window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
    const QPoint box =
        window->style()
            ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, window)
            .center();
    // The sub-window presses the control that the mouse is over.
    QTest::mouseMove(window, box);
    QTest::mouseClick(window, Qt::LeftButton, {}, box);
}

} // namespace

// Both menu titles carry the access key P; only one of the two menus is enabled at a time, and
// Alt+P opens that one on every press.
class TestMenuAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.reset(); }
    void altPOpensTheEnabledMenuEachTime_data();
    void altPOpensTheEnabledMenuEachTime();
    void altPAndPPrintEachTimeAfterARun();

private:
    // Print Chart may be reached by the keys: its jobs must never go to the machine's printers.
    std::unique_ptr<PrintServer> m_server;
};

void TestMenuAccessKeys::initTestCase()
{
    m_server = std::make_unique<PrintServer>(PrintServer::Queue::PdfDefault);
}

void TestMenuAccessKeys::altPOpensTheEnabledMenuEachTime_data()
{
    QTest::addColumn<QString>("state");
    // "plot type", "print" or empty for neither.
    QTest::addColumn<QString>("enabled");
    QTest::newRow("at start") << "start"
                              << "plot type";
    QTest::newRow("after Fatal Port Error!") << "port error"
                                             << "plot type";
    QTest::newRow("after closing a plotter with the mouse") << "closed"
                                                            << "plot type";
    QTest::newRow("after a run") << "after run"
                                 << "print";
    QTest::newRow("during a run") << "running"
                                  << "";
}

void TestMenuAccessKeys::altPOpensTheEnabledMenuEachTime()
{
    QFETCH(QString, state);
    QFETCH(QString, enabled);

    std::unique_ptr<RunFixture> run;
    std::unique_ptr<MDIForm1> alone;
    MDIForm1 *main = nullptr;
    if (state == "port error") {
        alone = startMainWindow(kNoSuchPort);
        main = alone.get();
        main->mnuSixpack->trigger();
        PlotterForm &plotter = main->Form1();
        QTest::mouseClick(plotter.ui().Option1, Qt::LeftButton);
        QTest::keyClicks(plotter.ui().Text1, "1");
        MessageBoxAnswerer answerer;
        QTest::mouseClick(plotter.ui().Command2, Qt::LeftButton);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("Fatal Port Error!"));
        QTRY_VERIFY(main->area().subWindowList().isEmpty());
        // The frame is active again once the box has gone.
        QTRY_VERIFY(main->isActiveWindow());
    } else {
        run = std::make_unique<RunFixture>();
        main = &run->main();
        if (state == "closed") {
            PlotterForm &plotter = run->open(true);
            clickCloseBox(plotter.window());
            QTRY_VERIFY(!plotter.isLoaded());
        } else if (state == "after run" || state == "running") {
            PlotterForm &plotter = run->start(false, "1");
            QTRY_COMPARE(run->unit().received(), QByteArray("Go1\r"));
            if (state == "after run") {
                QTest::mouseClick(plotter.ui().Command3, Qt::LeftButton);
                QTRY_COMPARE(run->unit().received(), QByteArray("Go1\rStop\r"));
            }
        }
    }
    QCOMPARE(main->mnuPlotType->menuAction()->isEnabled(), enabled == "plot type");
    QCOMPARE(main->mnuPrint->menuAction()->isEnabled(), enabled == "print");

    if (enabled.isEmpty()) {
        // Neither menu can open: the key highlights neither and leaves the focus where it was.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        for (int press = 0; press < 3; ++press) {
            pressKey(*main, Qt::Key_P, Qt::AltModifier);
            QVERIFY(!QApplication::activePopupWidget());
            QCOMPARE(main->menuBar()->activeAction(), nullptr);
            QCOMPARE(QApplication::focusWidget(), focus);
        }
        return;
    }

    QMenu *menu = enabled == "print" ? main->mnuPrint : main->mnuPlotType;
    // Each press is cancelled with Escape, which leaves the menu bar in keyboard mode, and once
    // more with a second Escape, which leaves the menu bar altogether.
    for (int press = 0; press < 4; ++press) {
        pressKey(*main, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        QCOMPARE(main->menuBar()->activeAction(), menu->menuAction());
        QCOMPARE(menu->activeAction(), menu->actions().first());
        pressKey(*main, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        if (press % 2 == 1) {
            pressKey(*main, Qt::Key_Escape);
            QCOMPARE(main->menuBar()->activeAction(), nullptr);
        }
    }

    // The menu's own access keys then work from the keyboard too.
    pressKey(*main, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    if (menu == main->mnuPlotType) {
        pressKey(*main, Qt::Key_S);
        QTRY_VERIFY(main->Form3().isLoaded());
        QTRY_COMPARE(QApplication::focusWidget(), main->Form3().ui().Text1);
    } else {
        pressKey(*main, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
}

void TestMenuAccessKeys::altPAndPPrintEachTimeAfterARun()
{
    if (!m_server->isAvailable())
        QSKIP(qPrintable(QStringLiteral("no private print server: ") + m_server->reason()));
    RunFixture run;
    PlotterForm &plotter = run.start(true, "1");
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
    QTest::mouseClick(plotter.ui().Command3, Qt::LeftButton);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));

    constexpr int kTries = 3;
    for (int tries = 1; tries <= kTries; ++tries) {
        MessageBoxAnswerer answerer;
        pressKey(run.main(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), run.main().mnuPrint);
        pressKey(run.main(), Qt::Key_P);
        QTRY_VERIFY(!run.main().mnuPrint->isVisible());
        QVERIFY(answerer.seen().isEmpty());
        // The offscreen platform activates a menu's own window and can leave it the active one
        // after the menu has closed; on a desktop a menu never becomes the active window.
        run.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&run.main()));
        QVERIFY(m_server->waitForJobsDone());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->arrivedPdfs().size(), tries, 15000);
    }
    m_server->discardArrivedPdfs();
}

QTEST_MAIN(TestMenuAccessKeys)
#include "tst_menu_access_keys.moc"
