#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// The pack plotter doubles the volts and draws 5 twips per 0.01 V in 16-bit integers; the
// single-cell plotter draws 25 twips per 0.01 V in 32-bit floats.
enum class ReadingScale { Pack, SingleCell };

// The received number rounded halves to even; nullopt when it does not round into 16 bits.
std::optional<qint16> countFromText(QStringView received);

// count x 0.004888 V in double precision, doubled on the pack plotter, as a 32-bit float.
float voltsFromCount(qint16 count, ReadingScale scale);

// A blank or a minus sign, then the magnitude rounded to seven significant digits in plain
// notation, without trailing zeros and without a zero before the point: " 2.502656", "-.4888",
// " 0".
QString voltsTextForm(float volts);

// The first five characters of the text form, cut and not rounded: " 2.50".
QString readingTextFromVolts(float volts);

// The displayed text read back: the value that the chart and the cut-off test use.
float valueFromReadingText(QStringView readingText);

// The chart's y in twips, 6000 being 0 V. nullopt where the pack plotter's 16-bit arithmetic
// cannot hold it (counts outside -5482 ... 6710); the single-cell plotter always has a value.
std::optional<float> chartY(float value, ReadingScale scale);

struct ConvertedReading {
    qint16 count = 0;
    float volts = 0.0f;
    QString readingText;
    float value = 0.0f;
    std::optional<float> y;
};

// The whole conversion of one received text; nullopt only when the count is out of 16 bits.
std::optional<ConvertedReading> convertReading(QStringView received, ReadingScale scale);
