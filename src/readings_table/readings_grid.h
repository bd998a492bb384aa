#pragma once

#include "forms/grid_control.h"

#include <QTableWidget>

// The readings grid: rows and columns with one fixed heading row and column, written one cell
// at a time through its current cell. Other windows reach it only by name, as a GridControl.
class ReadingsGrid : public QTableWidget, public GridControl {
    Q_OBJECT
    Q_INTERFACES(GridControl)
public:
    ReadingsGrid(int rows, int cols, QWidget *parent = nullptr);

    int Row() const { return m_row; }
    int Col() const { return m_col; }

    // GridControl
    void setRow(int row) override;
    void setCol(int col) override;
    void setText(const QString &text) override;
    void setEnabled(bool enabled) override { QTableWidget::setEnabled(enabled); }

    QString cellText(int row, int col) const;

private:
    int m_row = 0;
    int m_col = 0;
};
