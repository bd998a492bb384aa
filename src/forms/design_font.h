#pragma once

#include <QFont>

// The design's "MS Sans Serif" at a size in points. It shows in a face as narrow as the design's
// boxes need (Liberation Sans, else Arimo); where neither is installed the platform's default
// sans-serif face stands in at the same size and weight.
QFont designFont(double points = 8.25, bool bold = false);
