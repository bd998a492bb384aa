#pragma once

#include "core/reading_conversion.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the measuring unit sends over one full run: 121 whole-number counts that fall the way a
// discharging cell (or a seven-cell pack) falls, from about 1.40 V to 1.00 V a cell, with a
// count of jitter. Each reading is a line ended by CR LF.
QList<QByteArray> dischargeCounts(ReadingScale scale);
QByteArray dischargeStream(ReadingScale scale);
// The counts as the serial control hands them to the plotter.
QList<QString> dischargeTexts(ReadingScale scale);

inline constexpr int kReadingsPerFullRun = 121;
