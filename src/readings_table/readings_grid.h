#pragma once

#include <QTableWidget>

// The readings grid: rows and columns with one fixed heading row and column, written one cell
// at a time through its current cell. Other windows reach it only by name and set its
// "Row", "Col", "Text" and "Enabled" properties.
class ReadingsGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int Row READ Row WRITE setRow)
    Q_PROPERTY(int Col READ Col WRITE setCol)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
public:
    ReadingsGrid(int rows, int cols, QWidget *parent = nullptr);

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    QString Text() const;

    // A row or column outside the grid is refused and the current cell stays where it was.
    void setRow(int row);
    void setCol(int col);
    void setText(const QString &text);

    QString cellText(int row, int col) const;

private:
    int m_row = 0;
    int m_col = 0;
};
