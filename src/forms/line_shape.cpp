/*
 * The widget is sized to the line plus its thickness, and the line is painted inside it from end
 * points kept relative to the widget's corner.
 */
#include "forms/line_shape.h"

#include "forms/twips.h"

#include <QPainter>

LineShape::LineShape(QPoint fromTwips, QPoint toTwips, int widthPixels, QWidget *parent)
    : QWidget(parent)
    , m_width(widthPixels)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint a(twips::toPixelsX(fromTwips.x()), twips::toPixelsY(fromTwips.y()));
    const QPoint b(twips::toPixelsX(toTwips.x()), twips::toPixelsY(toTwips.y()));
    // The two sides together add widthPixels - 1 to the one-pixel line: a width of 3 adds one
    // pixel on each side, a width of 2 adds one before and none after.
    const int half = widthPixels / 2;
    const QRect bounds = QRect(a, b).normalized().adjusted(-half, -half, widthPixels - half - 1,
                                                           widthPixels - half - 1);
    setGeometry(bounds);
    m_from = a - bounds.topLeft();
    m_to = b - bounds.topLeft();
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::WindowText);
    if (m_from.x() == m_to.x() || m_from.y() == m_to.y()) {
        // Upright and level lines fill their whole width exactly.
        painter.fillRect(rect(), colour);
        return;
    }
    painter.setPen(QPen(colour, m_width, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(m_from, m_to);
}
