/*
 * Turns a received text into a count, volts, a five-character reading, the value read back from it
 * and a chart position. Each step works on the previous step's rounded or cut result, so their
 * order decides the numbers. On the single-cell scale "512" gives 2.502656 V, the text " 2.50",
 * the value 2.5 and y = 6000 - 250 x 25 = -250. On the pack scale it gives 5.005312 V, " 5.00" and
 * y = 6000 - 500 x 5 = 3500.
 */
#include "core/reading_conversion.h"

#include "core/number_from_text.h"

#include <algorithm>
#include <array>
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
// Includes the place of the sign, which leaves four characters for digits and point.
constexpr qsizetype kReadingTextLength = 5;
constexpr int kTextFormSignificantDigits = 7;

constexpr bool fitsIn16Bits(int value)
{
    return value >= std::numeric_limits<qint16>::min() &&
           value <= std::numeric_limits<qint16>::max();
}

// Halves go to the even neighbour ("2.5" counts 2, 62.5 steps are 62); anything that does not
// land in 16 bits, infinities included, gives nullopt instead of an undefined cast.
std::optional<qint16> roundHalfEvenTo16Bits(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    double rounded = std::floor(number);
    const double fraction = number - rounded; // exact for every finite double
    // floor goes downwards for negative numbers too, so -2.5 starts at -3, which is odd, and moves
    // up to -2, while 2.5 stays at 2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    // The range is tested after rounding: 32767.4 passes as 32767, but 32767.5 becomes 32768 and
    // is refused.
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace

std::optional<qint16> countFromText(QStringView received)
{
    // A text without a number reads as 0 and so yields the count 0, not nullopt.
    return roundHalfEvenTo16Bits(numberFromText(received));
}

float voltsFromCount(qint16 count, ReadingScale scale)
{
    double volts = count * kVoltsPerCount;
    if (scale == ReadingScale::Pack)
        volts *= kPackFactor;
    return toFloat32(volts);
}

namespace {

// The text form written into a small buffer, so that a reading costs one string allocation.
struct TextForm {
    // append checks no bounds. The longest text comes from the smallest floats: sign, point, 44
    // zeros and seven digits make 53 characters.
    std::array<char, 64> chars{};
    qsizetype size = 0;

    void append(char c) { chars[std::size_t(size++)] = c; }
    void append(std::string_view text)
    {
        for (const char c : text)
            append(c);
    }
    QString first(qsizetype n) const
    {
        // A text shorter than n, such as " 0", comes back at its own length without padding.
        return QString::fromLatin1(chars.data(), std::min(n, size));
    }
};

TextForm textForm(float volts)
{
    TextForm form;
    form.append(volts < 0 ? '-' : ' ');
    if (std::isnan(volts)) {
        form.size = 0;
        form.append(" nan");
        return form;
    }
    if (std::isinf(volts)) {
        form.append("inf");
        return form;
    }
    if (volts == 0.0f) {
        form.size = 0;
        form.append(" 0");
        return form;
    }

    // to_chars with a precision rounds the exact binary value and ignores the locale.
    char scientific[32];
    // The precision counts the digits after the point, hence one less than the significant digits.
    const auto written =
        std::to_chars(std::begin(scientific), std::end(scientific), std::fabs(double(volts)),
                      std::chars_format::scientific, kTextFormSignificantDigits - 1);
    // "d.dddddde+XX": seven digits, then the decimal exponent of the first.
    const std::string_view text(scientific, written.ptr);
    const std::size_t exponentMark = text.find('e');
    char digitBuffer[kTextFormSignificantDigits];
    std::size_t digitCount = 0;
    for (const char c : text.substr(0, exponentMark))
        if (c != '.')
            digitBuffer[digitCount++] = c;
    // 2.5 arrives as "2500000" and leaves as "25"; the first digit is kept in any case.
    while (digitCount > 1 && digitBuffer[digitCount - 1] == '0')
        --digitCount;
    const std::string_view digits(digitBuffer, digitCount);
    std::string_view exponentText = text.substr(exponentMark + 1);
    // from_chars accepts a minus sign but no plus sign.
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    if (exponent >= 0) {
        const auto integerDigits = std::size_t(exponent) + 1;
        form.append(digits.substr(0, integerDigits));
        // Puts back zeros stripped above that belong to the integer part: 150 has the digits "15"
        // and exponent 2, so one zero is added.
        for (std::size_t i = digits.size(); i < integerDigits; ++i)
            form.append('0');
        if (digits.size() > integerDigits) {
            form.append('.');
            form.append(digits.substr(integerDigits));
        }
    } else {
        // No zero before the point: " .4888".
        form.append('.');
        // 0.04888 has exponent -2 and gets one zero after the point: " .04888".
        for (int i = 0; i < -exponent - 1; ++i)
            form.append('0');
        form.append(digits);
    }
    return form;
}

} // namespace

QString voltsTextForm(float volts)
{
    const TextForm form = textForm(volts);
    return form.first(form.size);
}

QString readingTextFromVolts(float volts)
{
    // Cutting costs no integer digit for volts made from a 16-bit count: even doubled they stay
    // below 321, and "-320." still fits.
    return textForm(volts).first(kReadingTextLength);
}

float valueFromReadingText(QStringView readingText)
{
    return float32FromText(readingText);
}

std::optional<float> chartY(float value, ReadingScale scale)
{
    if (scale == ReadingScale::SingleCell) {
        // Three steps, each rounded to a 32-bit float; fractions of a twip are kept.
        const float steps = toFloat32(double(value) / kVoltsPerStep);
        const float twips = steps * kSingleCellTwipsPerStep;
        return kSingleCellZeroLineTwips - twips;
    }
    // The pack scale draws whole steps only: count 100 reads " .977", which is 97.7 steps, rounded
    // to 98, and y is 5510.
    const std::optional<qint16> steps = roundHalfEvenTo16Bits(double(value) / kVoltsPerStep);
    if (!steps)
        return std::nullopt;
    // The product and the difference must each stay within 16 bits.
    const int twips = kPackTwipsPerStep * *steps;
    // Limits the positive side: 6553 steps give 32765 twips, 6554 give 32770 and have no y.
    if (!fitsIn16Bits(twips))
        return std::nullopt;
    const int y = kPackZeroLineTwips - twips;
    // Limits the negative side, where the zero line adds to the distance: -5353 steps reach 32765,
    // -5354 would reach 32770.
    if (!fitsIn16Bits(y))
        return std::nullopt;
    return float(y);
}

std::optional<ConvertedReading> convertReading(QStringView received, ReadingScale scale)
{
    const std::optional<qint16> count = countFromText(received);
    if (!count)
        return std::nullopt;
    ConvertedReading reading;
    reading.count = *count;
    reading.volts = voltsFromCount(*count, scale);
    reading.readingText = readingTextFromVolts(reading.volts);
    // Read from the cut text and not from volts, so the chart follows the digits shown.
    reading.value = valueFromReadingText(reading.readingText);
    // An empty y does not void the reading; count, volts, text and value are still returned.
    reading.y = chartY(reading.value, scale);
    return reading;
}
