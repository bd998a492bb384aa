/*
 * Checks a readings table inside a shown MDI area: the headings written at load, access to the
 * grid by control name, positions outside the grid, closing, unloading and geometry. Each test
 * gets a fresh frame from init() and builds its own TableForm in it; being local, the form is
 * destroyed before cleanup() deletes the frame. Cells are written in steps: setRow() and setCol()
 * choose the current cell and setText() fills it, while cellText() reads a cell by its position.
 */
#include "forms/grid_control.h"
#include "forms/twips.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class TestTableForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_frame.reset(); }

    void loadWritesTheHeadings_data();
    void loadWritesTheHeadings();
    void othersWriteThroughTheGridByName();
    void refusesRowsAndColumnsOutsideTheGrid();
    void userCannotCloseItAlone();
    void gridReachesBeyondTheWindowsEdge();

private:
    std::unique_ptr<QMainWindow> m_frame;
    // Owned by the frame as its central widget, so it is valid only between init() and cleanup().
    QMdiArea *m_area = nullptr;
};

void TestTableForm::init()
{
    m_frame = std::make_unique<QMainWindow>();
    m_area = new QMdiArea;
    m_frame->setCentralWidget(m_area);
    m_frame->resize(1000, 700);
    m_frame->show();
}

void TestTableForm::loadWritesTheHeadings_data()
{
    // This number fixes both sets of headings. With 2, column c is headed minute 2c and row r 10r
    // seconds, so column 10 is minute 20 and row 12 is 120 sec; with 1 the steps are one minute
    // and 5 seconds.
    QTest::addColumn<int>("minutesPerColumn");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Form2, 10 minutes")
        << 1 << QStringList{"Minute 1", "Minute 2", "Minute 3", "Minute 4", "Minute 5",
                            "Minute 6", "Minute 7", "Minute 8", "Minute 9", "Minute 10"}
        << QStringList{"5 sec",  "10 sec", "15 sec", "20 sec", "25 sec", "30 sec",
                       "35 sec", "40 sec", "45 sec", "50 sec", "55 sec", "60 sec"};
    QTest::newRow("Form4, 20 minutes")
        << 2 << QStringList{"Minute 2",  "Minute 4",  "Minute 6",  "Minute 8",  "Minute 10",
                            "Minute 12", "Minute 14", "Minute 16", "Minute 18", "Minute 20"}
        << QStringList{"10 sec", "20 sec", "30 sec", "40 sec",  "50 sec",  "60 sec",
                       "70 sec", "80 sec", "90 sec", "100 sec", "110 sec", "120 sec"};
}

void TestTableForm::loadWritesTheHeadings()
{
    QFETCH(int, minutesPerColumn);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    TableForm table("Form2", headingsForPlot(minutesPerColumn), *m_area);
    ReadingsGrid &grid = table.grid();
    // Row 0 and column 0 hold the headings, which leaves 12 by 10 cells for readings.
    QCOMPARE(grid.rowCount(), 13);
    QCOMPARE(grid.columnCount(), 11);
    QCOMPARE(table.Caption(), QStringLiteral("Battery Data"));
    QVERIFY(grid.isEnabled());
    QVERIFY(table.window()->isVisible());
    QCOMPARE(grid.cellText(0, 0), QString());
    for (int c = 1; c <= 10; ++c)
        QCOMPARE(grid.cellText(0, c), columns[c - 1]);
    for (int r = 1; r <= 12; ++r) {
        QCOMPARE(grid.cellText(r, 0), rows[r - 1]);
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(grid.cellText(r, c), QString());
    }
    // The load's last write leaves the current cell on the last row heading.
    QCOMPARE(grid.Row(), 12);
    // The loops above last read cell 12,10, so column 0 also shows that cellText() does not move
    // the current cell.
    QCOMPARE(grid.Col(), 0);
}

void TestTableForm::othersWriteThroughTheGridByName()
{
    TableForm table("Form4", headingsForPlot(2), *m_area);
    auto *grid = qobject_cast<GridControl *>(table.control("grdTable"));
    // The cast gives null for a control of another type, and QVERIFY leaves the test before the
    // pointer is used.
    QVERIFY(grid);
    grid->setRow(qint16(12));
    grid->setCol(qint16(10));
    grid->setText(QStringLiteral(" 1.00"));
    grid->setEnabled(false);
    QCOMPARE(table.grid().cellText(12, 10), QStringLiteral(" 1.00"));
    QVERIFY(!table.grid().isEnabled());
    // Disabling the grid must not reach up to the form that holds it.
    QVERIFY(table.Enabled());
    QCOMPARE(table.grid().cellText(0, 10), QStringLiteral("Minute 20"));
}

void TestTableForm::refusesRowsAndColumnsOutsideTheGrid()
{
    TableForm table("Form2", headingsForPlot(1), *m_area);
    ReadingsGrid &grid = table.grid();
    // Makes 5,5 current first. Row 13 is one past the last row, 12, and column -1 lies before the
    // first; both must leave the current cell alone, so the text lands in 5,5.
    grid.setRow(5);
    grid.setCol(5);
    grid.setRow(13);
    grid.setCol(-1);
    grid.setText("x");
    QCOMPARE(grid.cellText(5, 5), QStringLiteral("x"));
}

void TestTableForm::userCannotCloseItAlone()
{
    TableForm table("Form2", headingsForPlot(1), *m_area);
    table.grid().setRow(1);
    table.grid().setCol(1);
    table.grid().setText(" .977");
    QMdiSubWindow *window = table.window();
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    // close() returns false when the window refuses its close event.
    QVERIFY(!window->close());
    m_area->closeAllSubWindows();
    // The reading is checked as well as the loaded state, because a form that was unloaded and
    // loaded anew would hold only its headings.
    QVERIFY(table.isLoaded());
    QCOMPARE(table.grid().cellText(1, 1), QStringLiteral(" .977"));

    // Code still unloads it, and a second unload does nothing and loads nothing.
    table.Unload();
    QVERIFY(!table.isLoaded());
    table.Unload();
    QVERIFY(!table.isLoaded());
    QVERIFY(m_area->subWindowList().isEmpty());
}

void TestTableForm::gridReachesBeyondTheWindowsEdge()
{
    TableForm table("Form2", headingsForPlot(1), *m_area);
    QWidget *client = table.content();
    QCOMPARE(client->size(), QSize(twips::toPixelsX(10635), twips::toPixelsY(3495)));
    // The grid is 13005 twips wide in a client area of 10635, so 2370 twips lie beyond the right
    // edge. Its height fits exactly: 240 + 3255 = 3495.
    QCOMPARE(table.grid().geometry(), twips::rect(0, 240, 13005, 3255));
    QVERIFY(table.grid().geometry().right() > client->rect().right());
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(table.window()->minimumSize(), table.window()->maximumSize());
}

QTEST_MAIN(TestTableForm)
#include "tst_table_form.moc"
