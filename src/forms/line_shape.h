#pragma once

#include <QPoint>
#include <QWidget>

// A line control of the design: a straight line, a few pixels wide, in the window-text colour,
// standing above the window's drawing like any other control.
class LineShape : public QWidget {
    Q_OBJECT
public:
    LineShape(QPoint fromTwips, QPoint toTwips, int widthPixels, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    int m_width;
};
