#pragma once

#include <QImage>
#include <QPointF>

// Whether the colour is drawn at a point given in twips, looked for within a pixel of it since a
// line's position is rounded to whole pixels.
bool drawnNear(const QImage &image, QPointF twipsPoint, QRgb colour);
