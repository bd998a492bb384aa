/*
 * Lengths are scaled by the primary screen's logical resolution over 1440, separately for each
 * axis; at 96 dpi, 15 twips make one pixel. The integer forms round to the nearest pixel, while
 * toPixels keeps fractions.
 */
#include "forms/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace twips {
namespace {

double logicalDpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

} // namespace

double pixelsPerTwipX()
{
    return logicalDpi(true) / kPerInch;
}
double pixelsPerTwipY()
{
    return logicalDpi(false) / kPerInch;
}

int toPixelsX(double twips)
{
    return static_cast<int>(std::lround(twips * pixelsPerTwipX()));
}
int toPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips * pixelsPerTwipY()));
}

QPointF toPixels(QPointF twipsPoint)
{
    return {twipsPoint.x() * pixelsPerTwipX(), twipsPoint.y() * pixelsPerTwipY()};
}

// At 96 dpi, left 20 and width 20 put the edges at pixels 1 and 3, a width of 2, though 20 twips
// alone round to 1.
QRect rect(int left, int top, int width, int height)
{
    // Convert the edges, not the size, so that adjoining controls stay adjoining.
    const int x = toPixelsX(left);
    const int y = toPixelsY(top);
    return QRect(x, y, toPixelsX(left + width) - x, toPixelsY(top + height) - y);
}

} // namespace twips
