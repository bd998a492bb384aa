/*
 * Turns a received text into a count, volts, a short display text, a plotted value and a chart
 * height. convertReading runs these steps in order, each fed by the one before. The plotted value
 * is read back from the shortened text, so the chart agrees with the digits shown and not with the
 * full-precision volts. A text that gives no 16-bit count ends the chain with nullopt, while a
 * height that does not fit leaves only y empty.
 */
#include "reading_conversion.h"

#include "number_from_text.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr double kVoltsPerCount = 0.004888;
constexpr double kPackFactor = 2.0;
constexpr double kVoltsPerStep = 0.01;
constexpr int kPackTwipsPerStep = 5;
constexpr int kPackZeroLineTwips = 6000;
constexpr float kSingleCellTwipsPerStep = 25.0f;
constexpr float kSingleCellZeroLineTwips = 6000.0f;
constexpr qsizetype kReadingTextLength = 5;
constexpr int kTextFormSignificantDigits = 7;

constexpr bool fitsIn16Bits(int value) {
    return value >= std::numeric_limits<qint16>::min() &&
           value <= std::numeric_limits<qint16>::max();
}

// Halves go to the even neighbour ("2.5" counts 2, 62.5 steps are 62); anything that does not
// land in 16 bits, infinities included, gives nullopt instead of an undefined cast.
std::optional<qint16> roundHalfEvenTo16Bits(double number) {
    if (!std::isfinite(number))
        return std::nullopt;
    // floor goes downwards for negatives too: -2.5 gives -3 with fraction 0.5, and since -3 is odd
    // it moves up to -2.
    double rounded = std::floor(number);
    const double fraction = number - rounded; // exact for every finite double
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    // The range is tested after rounding, because 32767.5 passes before it but rounds to 32768.
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace

std::optional<qint16> countFromText(QStringView received) {
    return roundHalfEvenTo16Bits(numberFromText(received));
}

float voltsFromCount(qint16 count, ReadingScale scale) {
    // The arithmetic stays in double and is narrowed once at the end: a count of 500 is 2.444 V,
    // or 4.888 V for a pack.
    double volts = count * kVoltsPerCount;
    if (scale == ReadingScale::Pack)
        volts *= kPackFactor;
    return toFloat32(volts);
}

QString voltsTextForm(float volts) {
    const QChar sign = volts < 0 ? u'-' : u' ';
    if (std::isnan(volts))
        return QStringLiteral(" nan");
    if (std::isinf(volts))
        return sign + QStringLiteral("inf");
    if (volts == 0.0f)
        return QStringLiteral(" 0");

    // to_chars with a precision rounds the exact binary value and ignores the locale.
    char scientific[32];
    const auto written =
        std::to_chars(std::begin(scientific), std::end(scientific), std::fabs(double(volts)),
                      std::chars_format::scientific, kTextFormSignificantDigits - 1);
    // "d.dddddde+XX": seven digits, then the decimal exponent of the first.
    const std::string_view text(scientific, written.ptr);
    const std::size_t exponentMark = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, exponentMark))
        if (c != '.')
            digits += c;
    std::string_view exponentText = text.substr(exponentMark + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // Zero has already returned, so the first digit is not 0 and at least one digit remains.
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string plain;
    // 12.5 has digits "125" and exponent 1, giving "12" and then ".5"; 100 has only "1" left and
    // is padded back to "100". Below one, 0.04888 has exponent -2, so one zero goes between the
    // point and the digits.
    if (exponent >= 0) {
        const auto integerDigits = std::size_t(exponent) + 1;
        plain = digits.substr(0, integerDigits);
        plain.resize(integerDigits, '0');
        if (digits.size() > integerDigits)
            plain += '.' + digits.substr(integerDigits);
    } else {
        // No zero before the point: " .4888".
        plain = '.' + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    return sign + QString::fromLatin1(plain.data(), qsizetype(plain.size()));
}

QString readingTextFromVolts(float volts) {
    // The sign column counts as one of the five characters and the rest is cut, not rounded: "
    // 4.888" becomes " 4.88".
    return voltsTextForm(volts).left(kReadingTextLength);
}

float valueFromReadingText(QStringView readingText) {
    return float32FromText(readingText);
}

std::optional<float> chartY(float value, ReadingScale scale) {
    // 1.5 is 150 steps or 3750 twips, so y is 2250; larger values lie higher.
    if (scale == ReadingScale::SingleCell) {
        // Three steps, each rounded to a 32-bit float; fractions of a twip are kept.
        const float steps = toFloat32(double(value) / kVoltsPerStep);
        const float twips = steps * kSingleCellTwipsPerStep;
        return kSingleCellZeroLineTwips - twips;
    }
    // Here the steps are whole: 4.88 is 488 steps or 2440 twips, so y is 3560.
    const std::optional<qint16> steps = roundHalfEvenTo16Bits(double(value) / kVoltsPerStep);
    if (!steps)
        return std::nullopt;
    // The product and the difference must each stay within 16 bits.
    const int twips = kPackTwipsPerStep * *steps;
    // The highest step count that passes is 6553; 6554 would give 32770.
    if (!fitsIn16Bits(twips))
        return std::nullopt;
    const int y = kPackZeroLineTwips - twips;
    if (!fitsIn16Bits(y))
        return std::nullopt;
    return float(y);
}

std::optional<ConvertedReading> convertReading(QStringView received, ReadingScale scale) {
    const std::optional<qint16> count = countFromText(received);
    if (!count)
        return std::nullopt;
    ConvertedReading reading;
    reading.count = *count;
    reading.volts = voltsFromCount(*count, scale);
    reading.readingText = readingTextFromVolts(reading.volts);
    reading.value = valueFromReadingText(reading.readingText);
    reading.y = chartY(reading.value, scale);
    return reading;
}
