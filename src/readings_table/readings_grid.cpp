/*
 * Shows readings in a table whose row 0 and column 0 hold headings. A caller picks a cell with
 * setRow and setCol, then setText writes to it; this current cell is kept in m_row and m_col,
 * apart from the widget's own selection. The constructor gives each cell an item, which setText
 * relies on.
 */
#include "readings_table/readings_grid.h"

#include "forms/design_font.h"

#include <QHeaderView>

namespace {

constexpr int kColumnWidthPixels = 64;
constexpr int kRowHeightPixels = 16;

} // namespace

ReadingsGrid::ReadingsGrid(int rows, int cols, QWidget *parent)
    : QTableWidget(rows, cols, parent)
{
    setFont(designFont(8.25, false));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(kColumnWidthPixels);
    verticalHeader()->setDefaultSectionSize(kRowHeightPixels);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);

    const QBrush fixedBrush = palette().brush(QPalette::Button);
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, kRowHeightPixels);
    for (int c = 0; c < cols; ++c)
        setColumnWidth(c, kColumnWidthPixels);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // item() returns null for a cell that was never given an item, and setText does not
            // check. The table owns the items.
            auto *item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setBackground(fixedBrush);
                item->setFlags(Qt::ItemIsEnabled);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            setItem(r, c, item);
        }
    }

    // A disabled grid ignores input but keeps showing its cells as they were.
    QPalette p = palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Button})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void ReadingsGrid::setRow(int row)
{
    // An index out of range is ignored, so the next setText goes to the row set before.
    if (row >= 0 && row < rowCount())
        m_row = row;
}

void ReadingsGrid::setCol(int col)
{
    if (col >= 0 && col < columnCount())
        m_col = col;
}

void ReadingsGrid::setText(const QString &text)
{
    item(m_row, m_col)->setText(text);
}

QString ReadingsGrid::cellText(int row, int col) const
{
    const QTableWidgetItem *cell = item(row, col);
    // Null also covers a row or column outside the table, which reads as empty text.
    return cell ? cell->text() : QString();
}
