/*
 * Searches the three by three pixels around the converted point and stops at the first exact
 * match, alpha included.
 */
#include "support/drawn_near.h"

#include "forms/twips.h"

bool drawnNear(const QImage &image, QPointF twipsPoint, QRgb colour)
{
    const QPointF p = twips::toPixels(twipsPoint);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixel(int(p.x()) + dx, int(p.y()) + dy) == colour)
                return true;
    return false;
}
