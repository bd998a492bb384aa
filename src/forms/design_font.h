#pragma once

#include <QFont>

// The design's "MS Sans Serif" at a size in points; where that face is absent the platform's
// default sans-serif face stands in at the same size and weight.
QFont designFont(double points = 8.25, bool bold = false);
