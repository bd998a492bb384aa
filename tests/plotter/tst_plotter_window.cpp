/*
 * Checks the plotter window as it stands without a run: the chart's drawing, the initial state of
 * its controls, the differences between the pack and single-cell forms, and what a reload clears.
 * Each test opens a plotter through the main window's menu, then inspects its widgets or a
 * rendered picture. Positions are written in twips and converted to pixels where widgets or pixels
 * are compared. The main window is built afresh for each test row and destroyed after it.
 */
#include "forms/design_colour.h"
#include "forms/twips.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_kind.h"
#include "plotter/plotter_window.h"
#include "support/drawn_near.h"
#include "support/main_window_fixture.h"
#include "support/run_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Follows the focus chain to the next widget that accepts Tab, by focus policy alone: disabled
// widgets count, which matters because both command buttons are disabled just after loading. The
// chain is circular, so a widget with no other tab stop gets itself back.
QWidget *nextTabStop(QWidget *from)
{
    QWidget *w = from->nextInFocusChain();
    while (w != from && !(w->focusPolicy() & Qt::TabFocus))
        w = w->nextInFocusChain();
    return w;
}

PlotterForm &open(MDIForm1 &main, bool single)
{
    (single ? main.mnuSingle : main.mnuSixpack)->trigger();
    return single ? main.Form3() : main.Form1();
}

} // namespace

class TestPlotterWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, so no row sees a plotter that another
    // one changed.
    void init() { m_main = startMainWindow(); }
    void cleanup() { m_main.reset(); }

    void drawsTheGridInItsColours_data();
    void drawsTheGridInItsColours();
    void gridSurvivesHidingAndMinimising_data() { drawsTheGridInItsColours_data(); }
    void gridSurvivesHidingAndMinimising();
    void frameLinesAreThreePixelsWide();
    void loadsInTheDesignState_data() { drawsTheGridInItsColours_data(); }
    void loadsInTheDesignState();
    void cutoffBoxTakesTextOfAnyLength();
    void twinsDifferOnlyWhereDesigned_data();
    void twinsDifferOnlyWhereDesigned();
    void reloadStartsBlankAndResetsTheNextCell();

private:
    std::unique_ptr<MDIForm1> m_main;
};

void TestPlotterWindow::drawsTheGridInItsColours_data()
{
    addPlotterRows();
}

void TestPlotterWindow::drawsTheGridInItsColours()
{
    QFETCH(bool, single);
    PlotterWindow &w = open(*m_main, single).ui();
    const QImage image = w.image();
    QCOMPARE(image.size(), QSize(twips::toPixelsX(8055), twips::toPixelsY(6690)));
    const QRgb vertical = designColour(0xD200);
    const QRgb horizontal = designColour(0xC800);
    // Ten lines, 600 twips apart from 1600 to 7000. Each is probed halfway between two horizontal
    // lines (3250 lies between 3000 and 3500), then above the first and below the last, so a
    // horizontal line cannot be mistaken for it and the full height is covered.
    for (int x = 1600; x <= 7000; x += 600) {
        QVERIFY2(drawnNear(image, {double(x), 3250}, vertical), qPrintable(QString::number(x)));
        QVERIFY(drawnNear(image, {double(x), 900}, vertical));
        QVERIFY(drawnNear(image, {double(x), 5950}, vertical));
    }
    for (int y = 1000; y <= 5500; y += 500) {
        QVERIFY2(drawnNear(image, {1300, double(y)}, horizontal), qPrintable(QString::number(y)));
        QVERIFY(drawnNear(image, {7100, double(y)}, horizontal));
    }
    // No grid line of its own on the frame's edges, nothing drawn outside the chart.
    const QRgb blank = image.pixel(5, 5);
    // 5750 is halfway between the last horizontal line at 5500 and the frame's bottom at 6000;
    // 7500 and 500 below lie right and left of the frame, which spans 1000 to 7160.
    QVERIFY(!drawnNear(image, {1300, 5750}, horizontal));
    QCOMPARE(image.pixel(twips::toPixelsX(7500), twips::toPixelsY(3000)), blank);
    QCOMPARE(image.pixel(twips::toPixelsX(500), twips::toPixelsY(3000)), blank);
}

void TestPlotterWindow::gridSurvivesHidingAndMinimising()
{
    QFETCH(bool, single);
    PlotterForm &plotter = open(*m_main, single);
    QMdiSubWindow *sub = plotter.window();
    const QPoint onGrid(twips::toPixelsX(3000), twips::toPixelsY(3250));
    const QImage before = plotter.ui().grab().toImage();
    sub->showMinimized();
    // Minimising may take effect only after events have run; going on at once could restore a
    // window that was not yet minimised.
    QTRY_VERIFY(sub->isMinimized());
    sub->showNormal();
    sub->hide();
    sub->show();
    const QImage after = plotter.ui().grab().toImage();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.pixel(onGrid), before.pixel(onGrid));
    // The frame with all it encloses: 1000 + 6160 puts its right edge at 7160, 840 + 5160 its
    // bottom at 6000.
    const QRect chart = twips::rect(1000, 840, 6160, 5160);
    QCOMPARE(after.copy(chart), before.copy(chart));
}

void TestPlotterWindow::frameLinesAreThreePixelsWide()
{
    PlotterWindow &w = open(*m_main, false).ui();
    const QImage shown = w.grab().toImage();
    const QRgb text = w.palette().color(QPalette::WindowText).rgb();
    const int y = twips::toPixelsY(3250);
    const int left = twips::toPixelsX(1000);
    int width = 0;
    // Counts text-coloured pixels in a seven-pixel span around the left edge, so a line thinner or
    // thicker than three gives a different sum. The row at 3250 runs between horizontal grid
    // lines, and the column at 4300 below runs between vertical ones.
    for (int x = left - 3; x <= left + 3; ++x)
        width += shown.pixel(x, y) == text;
    QCOMPARE(width, 3);
    const int bottom = twips::toPixelsY(6000);
    const int x = twips::toPixelsX(4300);
    int height = 0;
    for (int yy = bottom - 3; yy <= bottom + 3; ++yy)
        height += shown.pixel(x, yy) == text;
    QCOMPARE(height, 3);
}

void TestPlotterWindow::loadsInTheDesignState()
{
    QFETCH(bool, single);
    PlotterWindow &w = open(*m_main, single).ui();
    QVERIFY(!w.Command2->isEnabled());
    QVERIFY(!w.Command3->isEnabled());
    QVERIFY(w.Text1->isEnabled());
    QVERIFY(w.Text1->text().isEmpty());
    QVERIFY(w.Frame1->isEnabled());
    QCOMPARE(w.Frame1->title(), QStringLiteral("Plot Time"));
    QVERIFY(!w.Option1->isChecked());
    QVERIFY(!w.Option2->isChecked());
    QVERIFY(w.Option1->text().isEmpty());
    QCOMPARE(w.Command2->text(), QStringLiteral("Start Plot"));
    QCOMPARE(w.Command3->text(), QStringLiteral("End Plot"));
    QCOMPARE(w.Label28->text(), QStringLiteral("0"));
    QCOMPARE(w.Label28->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    QCOMPARE(w.runState->text(), QStringLiteral("STOPPED"));
    QCOMPARE(w.runState->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(w.Text1->font().pointSizeF(), 9.75);
    QVERIFY(w.Text1->font().bold());
    const QStringList minutes{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(w.timeLabels[i]->text(), minutes[i]);
    const QStringList letters{"V", "O", "L", "T", "S"};
    // Label12 to Label16 hold one letter each, in this order.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label%1").arg(12 + i))->text(), letters[i]);
    // Clicking the text beside an option selects nothing.
    QTest::mouseClick(w.findChild<QLabel *>(QStringLiteral("Label33")), Qt::LeftButton);
    QVERIFY(!w.Option1->isChecked());
    QVERIFY(!w.Command2->isEnabled());
}

void TestPlotterWindow::cutoffBoxTakesTextOfAnyLength()
{
    PlotterWindow &w = open(*m_main, false).ui();
    // Beyond the 32767 characters at which a line edit stops by default.
    const QString text(70000, QLatin1Char('7'));
    w.Text1->setText(text);
    QCOMPARE(w.Text1->text().size(), text.size());
    // Moves the cursor to the end without selecting, so the typed ".5" follows the last 7: 70000 +
    // 2 = 70002 characters.
    w.Text1->end(false);
    QTest::keyClicks(w.Text1, ".5");
    QCOMPARE(w.Text1->text().size(), 70002);
    QVERIFY(w.Text1->text().endsWith(QLatin1String("7.5")));
}

void TestPlotterWindow::twinsDifferOnlyWhereDesigned_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("runStateName");
    QTest::addColumn<int>("runStateLeft");
    QTest::addColumn<QString>("topLabel");
    QTest::addColumn<QString>("bottomLabel");
    QTest::addColumn<int>("letterVTop");
    QTest::addColumn<int>("label20Left");
    QTest::addColumn<QString>("optionAfterText1");
    QTest::newRow("pack") << false << "Label36" << 0 << "10"
                          << "0" << 2160 << 3345 << "Option1";
    QTest::newRow("single cell") << true << "Label37" << 120 << "2.0"
                                 << "0.0" << 2400 << 3360 << "Option2";
}

void TestPlotterWindow::twinsDifferOnlyWhereDesigned()
{
    QFETCH(bool, single);
    QFETCH(QString, runStateName);
    QFETCH(int, runStateLeft);
    QFETCH(QString, topLabel);
    QFETCH(QString, bottomLabel);
    QFETCH(int, letterVTop);
    QFETCH(int, label20Left);
    QFETCH(QString, optionAfterText1);
    PlotterWindow &w = open(*m_main, single).ui();
    QCOMPARE(w.runState->objectName(), runStateName);
    QCOMPARE(w.runState->x(), twips::toPixelsX(runStateLeft));
    QCOMPARE(w.findChild<QLabel *>("Label10")->text(), topLabel);
    QCOMPARE(w.findChild<QLabel *>("Label11")->text(), bottomLabel);
    QCOMPARE(w.findChild<QLabel *>("Label12")->y(), twips::toPixelsY(letterVTop));
    QCOMPARE(w.findChild<QLabel *>("Label20")->x(), twips::toPixelsX(label20Left));
    QCOMPARE(nextTabStop(w.Command2), w.Command3);
    QCOMPARE(nextTabStop(w.Command3), w.Text1);
    QCOMPARE(nextTabStop(w.Text1)->objectName(), optionAfterText1);
}

void TestPlotterWindow::reloadStartsBlankAndResetsTheNextCell()
{
    PlotterForm &plotter = open(*m_main, true);
    // A mark in a colour the blank chart lacks at this spot; its midpoint, x 1100, is probed after
    // the reload.
    plotter.ui().Line({1000, 3000}, {1200, 3000}, Qt::black);
    plotter.ui().Text1->setText("1.2");
    plotter.ui().Option2->click();
    plotter.Unload();
    QVERIFY(!plotter.isLoaded());

    open(*m_main, true);
    // The form object stays the same across Unload and the second open, so the old reference still
    // serves; its window is asked for again after loading.
    PlotterWindow &w = plotter.ui();
    QVERIFY(!drawnNear(w.image(), {1100, 3000}, qRgb(0, 0, 0)));
    QVERIFY(w.Text1->text().isEmpty());
    QVERIFY(!w.Option2->isChecked());
    // Choosing Option2 had changed the last label to 20, so 10 shows that the axis was reset.
    QCOMPARE(w.timeLabels[9]->text(), QStringLiteral("10"));
    QCOMPARE(plotter.Tr(), 1);
    QCOMPARE(plotter.Tc(), 1);
}

QTEST_MAIN(TestPlotterWindow)
#include "tst_plotter_window.moc"
