/*
 * Lines are painted at once into an off-screen image, and a paint event only copies the exposed
 * part of that image to the widget. Line converts from twips and moves the pen, and LineTo
 * continues from wherever the pen was left.
 */
#include "forms/drawing_surface.h"

#include "forms/twips.h"

#include <QPaintEvent>
#include <QPainter>

DrawingSurface::DrawingSurface(int widthTwips, int heightTwips, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(twips::toPixelsX(widthTwips), twips::toPixelsY(heightTwips));
    setAttribute(Qt::WA_StaticContents);
    // The image covers the whole widget and has no transparent pixels, so Qt need not erase the
    // background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(palette().color(QPalette::Window));
}

QColor DrawingSurface::foreground() const
{
    return palette().color(QPalette::ButtonText);
}

void DrawingSurface::Line(QPointF from, QPointF to, QColor colour)
{
    const QPointF a = twips::toPixels(from);
    const QPointF b = twips::toPixels(to);
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(a, b);
    }
    // The pen is kept in twips, so joined lines gather no conversion error.
    m_pen = to;
    // Only the line's own rectangle is repainted, so a long trace costs nothing more to show.
    update(QRectF(a, b).normalized().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void DrawingSurface::LineTo(QPointF to)
{
    Line(m_pen, to, foreground());
}

void DrawingSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}
