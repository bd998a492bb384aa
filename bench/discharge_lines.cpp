/*
 * Builds a reproducible discharge curve in the three forms declared in the header. dischargeCounts
 * computes the numbers without a random source, so calls with the same scale return identical
 * data. dischargeStream and dischargeTexts both derive from it and so carry the same counts.
 */
#include "discharge_lines.h"

#include <cmath>

namespace {
constexpr double kVoltsPerCount = 0.004888;
constexpr double kPackCells = 7.0;
constexpr double kStartVoltsPerCell = 1.40;
constexpr double kPlateauDropVolts = 0.15;
constexpr double kKneeDropVolts = 0.25;
} // namespace

QList<QByteArray> dischargeCounts(ReadingScale scale)
{
    QList<QByteArray> counts;
    for (int i = 0; i < kReadingsPerFullRun; ++i) {
        const double t = double(i) / (kReadingsPerFullRun - 1);
        // A long gentle slope, then the knee of a spent cell.
        const double cellVolts =
            kStartVoltsPerCell - kPlateauDropVolts * t - kKneeDropVolts * std::pow(t, 6);
        // The pack plotter doubles what it is sent.
        const double count = scale == ReadingScale::Pack
                                 ? cellVolts * kPackCells / (2.0 * kVoltsPerCount)
                                 : cellVolts / kVoltsPerCount;
        // The offset cycles through -1, 0 and +1. The first single-cell count is 1.40 / 0.004888 =
        // 286.4, rounded to 286 and sent as 285.
        const int jitter = (i * 7) % 3 - 1;
        counts.append(QByteArray::number(std::lround(count) + jitter));
    }
    return counts;
}

QByteArray dischargeStream(ReadingScale scale)
{
    QByteArray stream;
    for (const QByteArray &count : dischargeCounts(scale))
        stream += count + "\r\n";
    return stream;
}

QList<QString> dischargeTexts(ReadingScale scale)
{
    QList<QString> texts;
    for (const QByteArray &count : dischargeCounts(scale))
        texts.append(QString::fromLatin1(count));
    return texts;
}
