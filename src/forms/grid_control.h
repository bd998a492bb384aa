#pragma once

#include <QObject>
#include <QString>

// The grid cell protocol: what a window may do to a grid that it finds in another window by the
// grid's name. The current cell is set before every text, so nothing depends on where it stood.
class GridControl {
public:
    // A row or column outside the grid is refused and the current cell stays where it was.
    virtual void setRow(int row) = 0;
    virtual void setCol(int col) = 0;
    // Replaces the text of the current cell.
    virtual void setText(const QString &text) = 0;
    // A disabled grid ignores input and keeps showing its cells as they are.
    virtual void setEnabled(bool enabled) = 0;

protected:
    ~GridControl() = default;
};

#define GridControl_iid "recorder.forms.GridControl"
Q_DECLARE_INTERFACE(GridControl, GridControl_iid)
