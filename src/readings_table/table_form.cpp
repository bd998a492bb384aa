/*
 * Makes the window of a readings table and fills in its headings. build creates the grid and sets
 * m_grid, which formLoad then uses, so build has to run first.
 */
#include "readings_table/table_form.h"

#include "forms/twips.h"
#include "readings_table/readings_grid.h"

namespace {

// Twelve readings and ten columns, plus one heading row and column.
constexpr int kRows = 13;
constexpr int kCols = 11;

} // namespace

TableForm::TableForm(const QString &name, HeadingSet headings, QMdiArea &area, QObject *parent)
    : Form(name, area, parent)
    , m_headings(std::move(headings))
{
}

ReadingsGrid &TableForm::grid()
{
    Load();
    return *m_grid;
}

QWidget *TableForm::build()
{
    auto *window = new QWidget;
    window->setObjectName(objectName());
    window->setWindowTitle(QStringLiteral("Battery Data"));
    window->setFixedSize(twips::toPixelsX(kClientWidthTwips), twips::toPixelsY(kClientHeightTwips));
    // The grid is wider than the window, so its right-hand part lies beyond the window's edge.
    auto *grid = new ReadingsGrid(kRows, kCols, window);
    // PlotterForm::currentGrid finds the grid by this name; under another name its readings would
    // not be written.
    grid->setObjectName(QStringLiteral("grdTable"));
    grid->setGeometry(twips::rect(0, 240, 13005, 3255));
    m_grid = grid;
    return window;
}

void TableForm::formLoad()
{
    ReadingsGrid &g = *m_grid;
    g.setCol(1);
    g.setRow(0);
    g.setText(m_headings.columns[0]);
    // The row stays 0 from above, and headings are indexed from 0, so column 2 takes columns[1].
    for (int col = 2; col <= 10; ++col) {
        g.setCol(col);
        g.setText(m_headings.columns[col - 1]);
    }
    for (int row = 1; row <= 12; ++row) {
        g.setCol(0);
        g.setRow(row);
        g.setText(m_headings.rows[row - 1]);
    }
}
