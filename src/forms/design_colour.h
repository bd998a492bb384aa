#pragma once

#include <QColor>
#include <QtGlobal>

// A colour value as the design writes it, &HBBGGRR& with red in the lowest byte, as a QRgb.
constexpr QRgb designColour(quint32 value)
{
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
