/*
 * Checks what clicking a plot-time option does to a freshly opened plotter, pack or single cell. A
 * data-driven test clicks the options in several orders and expects the last click alone to decide
 * which of two table forms is loaded and how the time axis is numbered. A second test writes into
 * the current table first, so that a reload that kept old contents would show. Each test row
 * starts a main window of its own.
 */
#include "forms/twips.h"
#include "main_window/banner_area.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TestPlotTimeChoice : public QObject {
    Q_OBJECT
private slots:
    void choices_data();
    void choices();
    void choosingBringsUpAFreshTable();
};

void TestPlotTimeChoice::choices_data()
{
    QTest::addColumn<bool>("single");
    // Each character is one click: "122" clicks Option1 once, then Option2 twice, so choosing the
    // same time again is covered too.
    QTest::addColumn<QString>("sequence"); // options clicked, in order
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("labels"); // the time axis, Label17 to Label26
    const QStringList ten{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const QStringList twenty{"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"};
    for (const bool single : {false, true}) {
        const char *kind = single ? "single cell" : "pack";
        QTest::addRow("%s, 10", kind) << single << "1"
                                      << "Form2" << ten;
        QTest::addRow("%s, 20", kind) << single << "2"
                                      << "Form4" << twenty;
        QTest::addRow("%s, 20 then 10", kind) << single << "21"
                                              << "Form2" << ten;
        QTest::addRow("%s, 10 then 20 then 20", kind) << single << "122"
                                                      << "Form4" << twenty;
    }
}

void TestPlotTimeChoice::choices()
{
    QFETCH(bool, single);
    QFETCH(QString, sequence);
    QFETCH(QString, table);
    QFETCH(QStringList, labels);
    auto main = startMainWindow();
    (single ? main->mnuSingle : main->mnuSixpack)->trigger();
    PlotterForm &plotter = single ? main->Form3() : main->Form1();
    PlotterWindow &w = plotter.ui();
    // Set before the clicks so that the later comparison shows the choice leaves the cut-off text
    // alone.
    w.Text1->setText("1.1");
    for (const QChar option : sequence)
        QTest::mouseClick(option == '1' ? w.Option1 : w.Option2, Qt::LeftButton);

    TableForm &chosen = table == "Form2" ? main->Form2() : main->Form4();
    TableForm &other = table == "Form2" ? main->Form4() : main->Form2();
    QCOMPARE(main->frm(), &chosen);
    QVERIFY(chosen.isLoaded());
    QVERIFY(!other.isLoaded());
    // The plotter and one table: a table left open by an earlier click would make three.
    QCOMPARE(main->area().subWindowList().size(), 2);
    QCOMPARE(chosen.window()->pos(), QPoint(twips::toPixelsX(700), twips::toPixelsY(4000)));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(w.timeLabels[i]->text(), labels[i]);
    QVERIFY(w.Command2->isEnabled());
    QVERIFY(!w.Command3->isEnabled());
    QCOMPARE(w.Text1->text(), QStringLiteral("1.1"));
    // Waits, since the focus may arrive only once the event loop has run.
    QTRY_COMPARE(QApplication::focusWidget(), w.Text1);
    // The choice touches nothing else of the chart.
    QCOMPARE(w.findChild<QLabel *>("Label10")->text(), single ? QStringLiteral("2.0") : "10");
}

void TestPlotTimeChoice::choosingBringsUpAFreshTable()
{
    auto main = startMainWindow();
    main->mnuSixpack->trigger();
    ReadingsGrid &grid = main->Form2().grid();
    grid.setRow(3);
    grid.setCol(4);
    // setText writes to the cell chosen by setRow and setCol, here row 3, column 4, which is read
    // back below.
    grid.setText(" 1.23");
    main->Form2().setCaption("old run");

    // Choosing 10 minutes right after opening reloads the table that is already current.
    main->Form1().ui().Option1->click();
    // Asked for again after the click, so the checks read the current grid even if the reload
    // built another one.
    ReadingsGrid &fresh = main->Form2().grid();
    QCOMPARE(fresh.cellText(3, 4), QString());
    QCOMPARE(fresh.cellText(0, 1), QStringLiteral("Minute 1"));
    QCOMPARE(main->Form2().Caption(), QStringLiteral("Battery Data"));
    QCOMPARE(main->area().subWindowList().size(), 2);
}

QTEST_MAIN(TestPlotTimeChoice)
#include "tst_plot_time_choice.moc"
