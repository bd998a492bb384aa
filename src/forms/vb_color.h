#pragma once

#include <QColor>
#include <QtGlobal>

// Colour values as the design writes them: &HBBGGRR&, red in the lowest byte.
constexpr QRgb vbColor(quint32 value)
{
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
