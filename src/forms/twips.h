#pragma once

#include <QPointF>
#include <QRect>

// Positions and sizes of the design are in twips, 1/1440 inch, converted with the screen's
// logical resolution so that the windows keep their proportions on any screen.
namespace twips {

inline constexpr int kPerInch = 1440;

double pixelsPerTwipX();
double pixelsPerTwipY();

int toPixelsX(double twips);
int toPixelsY(double twips);

QPointF toPixels(QPointF twipsPoint);
QRect rect(int left, int top, int width, int height);

} // namespace twips
