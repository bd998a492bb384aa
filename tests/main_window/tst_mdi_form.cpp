/*
 * Checks the main window before any readings arrive: its start state, banner, menus and restored
 * size, then what opening a plotter does to windows, menus and focus. Tests drive it as a user
 * would, by triggering menu actions and clicking controls, and then read the forms, the current
 * table from frm() and the MDI area's window list. Each test builds its own main window, so no
 * state passes from one to the next.
 */
#include "forms/twips.h"
#include "main_window/banner_area.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

class TestMdiForm : public QObject {
    Q_OBJECT
private slots:
    void startsAloneWithPrintDisabled();
    void drawsTheBannerOnceAtTheTopLeft();
    void menusCarryTheirCaptions();
    void restoredClientAreaHasTheDesignSize();
    // Qt Test calls this first and then runs the test of the same name once per row, here once for
    // each plotter.
    void opensAPlotterWithTheTenMinuteTable_data();
    void opensAPlotterWithTheTenMinuteTable();
    void openingAgainMakesTheTenMinuteTableCurrent();
    void systemMenusOfferNoStayOnTop();
};

void TestMdiForm::startsAloneWithPrintDisabled()
{
    auto main = startMainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("Ambrel"));
    QVERIFY(main->isMaximized());
    QVERIFY(main->area().subWindowList().isEmpty());
    QVERIFY(main->mnuPlotType->menuAction()->isEnabled());
    QVERIFY(main->mnuSingle->isEnabled());
    QVERIFY(main->mnuSixpack->isEnabled());
    QVERIFY(!main->mnuPrint->menuAction()->isEnabled());
    // No table is current until a plotter has been opened.
    QCOMPARE(main->frm(), nullptr);
    // The list's element type is spelled out because the forms differ in class, so their addresses
    // share no deducible pointer type.
    for (Form *form : std::initializer_list<Form *>{&main->Form1(), &main->Form2(), &main->Form3(),
                                                    &main->Form4()})
        QVERIFY(!form->isLoaded());
}

void TestMdiForm::drawsTheBannerOnceAtTheTopLeft()
{
    auto main = startMainWindow();
    const QImage banner = main->area().banner().toImage();
    QCOMPARE(banner.size(), QSize(750, 345));
    QCOMPARE(banner.depth() >= 24, true);
    const QImage shown = main->area().viewport()->grab().toImage();
    QVERIFY(shown.width() > 750 && shown.height() > 345);
    // (749, 344) is the last pixel of a 750 by 345 picture, so a banner that is shifted, cropped
    // or scaled is likely to miss at one of these points.
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 200), QPoint(749, 344), QPoint(375, 60)})
        QCOMPARE(shown.pixel(p), banner.pixel(p));
    // Beyond the banner the client area is black: the picture is neither tiled nor scaled.
    for (const QPoint p : {QPoint(750, 0), QPoint(0, 345), QPoint(751, 346)})
        QCOMPARE(shown.pixel(p), qRgb(0, 0, 0));
    // pixel() needs a position inside the image, so (755, 350) is read only when the grab is large
    // enough to hold it.
    if (shown.width() > 760 && shown.height() > 355)
        QCOMPARE(shown.pixel(750 + 5, 345 + 5), qRgb(0, 0, 0));
}

void TestMdiForm::menusCarryTheirCaptions()
{
    auto main = startMainWindow();
    const QList<QAction *> bar = main->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), QStringLiteral("&Plot Type"));
    QCOMPARE(bar[1]->text(), QStringLiteral("&Print"));
    const QList<QAction *> plotTypes = main->mnuPlotType->actions();
    QCOMPARE(plotTypes.size(), 2);
    QCOMPARE(plotTypes[0]->text(), QStringLiteral("&Single Cell"));
    QCOMPARE(plotTypes[1]->text(), QStringLiteral("&6-7 cell Pack"));
    QCOMPARE(main->mnuPrint->actions().size(), 1);
    QCOMPARE(main->mnuPrintChart->text(), QStringLiteral("&Print Chart"));
    // The ampersands in the captions give access keys that work through the menus; no action has a
    // shortcut that would fire without opening one.
    for (QAction *action : {main->mnuSingle, main->mnuSixpack, main->mnuPrintChart})
        QVERIFY(action->shortcut().isEmpty());
}

void TestMdiForm::restoredClientAreaHasTheDesignSize()
{
    // Built directly and opened with show(), because startMainWindow() returns a maximized window,
    // whose client area depends on the screen.
    MDIForm1 main([](int) { return kNoSuchPort; });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel and the expected size is 510 by
    // 327 pixels.
    QCOMPARE(main.area().size(), QSize(twips::toPixelsX(7650), twips::toPixelsY(4905)));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred to within the window frame's width, which is unknown until the window is shown.
    const QPoint offCentre = main.frameGeometry().center() - screen.center();
    // The limit is on the sum of both offsets: 3 across and 5 down passes, 5 and 4 does not.
    QVERIFY2(offCentre.manhattanLength() <= 8, qPrintable(QString::number(offCentre.x())));
}

void TestMdiForm::opensAPlotterWithTheTenMinuteTable_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("caption");
    QTest::newRow("single cell") << true << QStringLiteral("Single Cell Plotter");
    QTest::newRow("pack") << false << QStringLiteral("6-7 Cell Pack Plotter");
}

void TestMdiForm::opensAPlotterWithTheTenMinuteTable()
{
    QFETCH(bool, single);
    QFETCH(QString, caption);
    auto main = startMainWindow();
    (single ? main->mnuSingle : main->mnuSixpack)->trigger();

    PlotterForm &plotter = single ? main->Form3() : main->Form1();
    PlotterForm &other = single ? main->Form1() : main->Form3();
    QVERIFY(plotter.isLoaded());
    QVERIFY(!other.isLoaded());
    QVERIFY(plotter.window()->isVisible());
    QCOMPARE(plotter.Caption(), caption);
    // transposed() swaps the coordinates, so the expected place is Left 2000 twips, Top 0.
    QCOMPARE(plotter.window()->pos(), QPoint(0, twips::toPixelsX(2000)).transposed());

    QCOMPARE(main->frm(), &main->Form2());
    QVERIFY(main->Form2().window()->isVisible());
    QCOMPARE(main->Form2().window()->pos(), QPoint(twips::toPixelsX(700), twips::toPixelsY(4000)));
    QVERIFY(!main->Form4().isLoaded());
    QCOMPARE(main->Form2().grid().cellText(0, 1), QStringLiteral("Minute 1"));

    // While a plotter is open no second one can be chosen, and there is no finished run to print
    // yet.
    QVERIFY(!main->mnuPlotType->menuAction()->isEnabled());
    QVERIFY(!main->mnuPrint->menuAction()->isEnabled());
    // The table opens along with the plotter but must not take activation from it.
    QCOMPARE(main->area().activeSubWindow(), plotter.window());
    // Focus may settle only after events are processed, hence the retrying compare.
    QTRY_COMPARE(QApplication::focusWidget(), plotter.ui().Text1);
}

void TestMdiForm::openingAgainMakesTheTenMinuteTableCurrent()
{
    auto main = startMainWindow();
    main->mnuSingle->trigger();
    // Makes the other table current, so that the later opening has a choice to reset.
    main->Form3().ui().Option2->click();
    QCOMPARE(main->frm(), &main->Form4());
    // Unloading the plotter takes its current table with it and enables Plot Type again, which the
    // next trigger relies on.
    main->Form3().Unload();
    QVERIFY(!main->Form4().isLoaded());
    QVERIFY(main->mnuPlotType->menuAction()->isEnabled());

    main->mnuSixpack->trigger();
    QCOMPARE(main->frm(), &main->Form2());
    QVERIFY(main->Form2().isLoaded());
    QVERIFY(!main->Form4().isLoaded());
    // One plotter and one table: nothing of the first opening is left in the area.
    QCOMPARE(main->area().subWindowList().size(), 2);
}

void TestMdiForm::systemMenusOfferNoStayOnTop()
{
    auto main = startMainWindow();
    main->mnuSixpack->trigger();
    for (QMdiSubWindow *window : {main->Form1().window(), main->Form2().window()}) {
        QStringList entries;
        for (const QAction *action : window->systemMenu()->actions()) {
            entries << action->text();
            QVERIFY2(!action->isCheckable(), qPrintable(action->text()));
        }
        // Looked up in QMdiSubWindow's own translation context, so the text matches the menu entry
        // in whatever language is loaded.
        QVERIFY(!entries.contains(QMdiSubWindow::tr("Stay on &Top")));
        for (const char *kept : {"&Restore", "&Move", "Mi&nimize", "&Close"})
            QVERIFY2(entries.contains(QMdiSubWindow::tr(kept)), kept);
    }
    QVERIFY(!(main->Form1().window()->windowFlags() & Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(TestMdiForm)
#include "tst_mdi_form.moc"
