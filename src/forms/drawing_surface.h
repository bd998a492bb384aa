#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

// A window's persistent drawing: lines go into an image of the client area that survives
// repaints, covering and minimising, can be drawn before the window is first shown, and lies
// beneath the window's controls. Coordinates are twips from the top left of the client area.
class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    DrawingSurface(int widthTwips, int heightTwips, QWidget *parent = nullptr);

    // Draws from one point to another in a given colour; the pen is left at the end point.
    void Line(QPointF from, QPointF to, QColor colour);
    // Draws from the pen to a point in the window's foreground colour.
    void LineTo(QPointF to);

    QPointF pen() const { return m_pen; }
    void setPen(QPointF at) { m_pen = at; }

    QColor foreground() const;
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QPointF m_pen;
};
