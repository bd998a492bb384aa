#pragma once

#include <QStringView>

// The leading decimal number of a text: an optional sign, digits, a point, digits and an
// optional exponent ("1.5E2"). Blanks, tabs and line feeds are skipped wherever they stand,
// the point is the decimal separator whatever the locale, and the number ends at the first
// other character. A text that starts with no number gives 0; a number beyond the range of a
// double gives +-infinity, one too small for it gives 0. Never NaN.
double numberFromText(QStringView text);

// numberFromText rounded to the nearest 32-bit float; +-infinity beyond its range.
float float32FromText(QStringView text);

// The nearest 32-bit float, saturating to +-infinity; NaN stays NaN. Unlike a plain cast it
// is defined for every double.
float toFloat32(double value);
