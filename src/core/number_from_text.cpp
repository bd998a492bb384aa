#include "core/number_from_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// A double needs at most 767 significant decimal digits to be rounded correctly; the digits
// beyond are folded into one sticky digit, so that a long text still rounds exactly.
constexpr qsizetype kMaxSignificantDigits = 800;

// Beyond these decimal exponents of 0.d1d2... every value is infinite or zero as a double.
constexpr qint64 kOverflowExponent = 400;
constexpr qint64 kUnderflowExponent = -400;

// Reads the text one significant character at a time, skipping blanks, tabs and line feeds.
class Cursor {
public:
    explicit Cursor(QStringView text)
        : m_text(text)
    {
        skipBlanks();
    }

    char16_t peek() const { return m_pos < m_text.size() ? m_text[m_pos].unicode() : u'\0'; }
    void advance()
    {
        ++m_pos;
        skipBlanks();
    }
    bool digitAhead() const { return peek() >= u'0' && peek() <= u'9'; }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n')
                break;
            ++m_pos;
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// The digits of a number without its leading zeros, and where its decimal point stands:
// the number is 0.<digits> x 10^pointPosition.
struct Mantissa {
    std::string digits;
    qint64 pointPosition = 0;
    bool droppedNonZero = false;

    void add(char16_t digit, bool beforePoint)
    {
        if (digits.empty() && digit == u'0') {
            if (!beforePoint)
                --pointPosition;
            return;
        }
        if (beforePoint)
            ++pointPosition;
        if (qsizetype(digits.size()) < kMaxSignificantDigits)
            digits.push_back(char(digit));
        else if (digit != u'0')
            droppedNonZero = true;
    }
};

// The exponent's digits, saturated far beyond any exponent that still gives a finite,
// non-zero double.
qint64 readExponentDigits(Cursor &cursor)
{
    constexpr qint64 kSaturationExponent = 1'000'000'000;
    qint64 exponent = 0;
    while (cursor.digitAhead()) {
        exponent = std::min(exponent * 10 + (cursor.peek() - u'0'), kSaturationExponent);
        cursor.advance();
    }
    return exponent;
}

// Readings are short plain numbers: when the digits and the power of ten are both exact doubles,
// one multiplication or division rounds correctly, and the general path is not needed.
std::optional<double> exactlyRepresentable(const Mantissa &mantissa, qint64 decimalExponent)
{
    constexpr qsizetype kMaxExactDigits = 15; // below 2^53
    constexpr qint64 kMaxExactPowerOfTen = 22;
    constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto digitCount = qsizetype(mantissa.digits.size());
    if (mantissa.droppedNonZero || digitCount > kMaxExactDigits)
        return std::nullopt;
    const qint64 scale = decimalExponent - digitCount;
    if (scale < -kMaxExactPowerOfTen || scale > kMaxExactPowerOfTen)
        return std::nullopt;
    qint64 integer = 0;
    for (const char digit : mantissa.digits)
        integer = integer * 10 + (digit - '0');
    const double value = double(integer);
    return scale >= 0 ? value * kPowersOfTen[scale] : value / kPowersOfTen[-scale];
}

} // namespace

double numberFromText(QStringView text)
{
    Cursor cursor(text);
    bool negative = false;
    if (cursor.peek() == u'-' || cursor.peek() == u'+') {
        negative = cursor.peek() == u'-';
        cursor.advance();
    }

    Mantissa mantissa;
    while (cursor.digitAhead()) {
        mantissa.add(cursor.peek(), true);
        cursor.advance();
    }
    if (cursor.peek() == u'.') {
        cursor.advance();
        while (cursor.digitAhead()) {
            mantissa.add(cursor.peek(), false);
            cursor.advance();
        }
    }
    // No digits at all, or only zeros (whatever exponent follows).
    if (mantissa.digits.empty())
        return 0.0;

    // An exponent letter without digits after it ("1e", "1e-") ends the number before it.
    qint64 exponent = 0;
    if (cursor.peek() == u'e' || cursor.peek() == u'E') {
        cursor.advance();
        bool negativeExponent = false;
        if (cursor.peek() == u'-' || cursor.peek() == u'+') {
            negativeExponent = cursor.peek() == u'-';
            cursor.advance();
        }
        exponent = readExponentDigits(cursor);
        if (negativeExponent)
            exponent = -exponent;
    }

    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double overflow = negative ? -kInfinity : kInfinity;
    const double underflow = 0.0;
    const qint64 decimalExponent = mantissa.pointPosition + exponent;
    if (decimalExponent > kOverflowExponent)
        return overflow;
    if (decimalExponent < kUnderflowExponent)
        return underflow;

    if (const std::optional<double> quick = exactlyRepresentable(mantissa, decimalExponent))
        return negative ? -*quick : *quick;

    std::string canonical;
    canonical.reserve(mantissa.digits.size() + 16);
    if (negative)
        canonical += '-';
    canonical += "0.";
    canonical += mantissa.digits;
    if (mantissa.droppedNonZero)
        canonical += '1';
    canonical += 'e';
    canonical += std::to_string(decimalExponent);

    // from_chars is locale-free and rounds correctly to nearest.
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range)
        return decimalExponent > 0 ? overflow : underflow;
    if (error != std::errc())
        return 0.0;
    return value;
}

float float32FromText(QStringView text)
{
    return toFloat32(numberFromText(text));
}

float toFloat32(double value)
{
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // FLT_MAX plus half its last place: from here on the nearest float is infinity.
    constexpr double kFirstRoundingToInfinity = 0x1.ffffffp127;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::isnan(value)) {
        constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
        return std::signbit(value) ? -kNaN : kNaN;
    }
    const double magnitude = std::fabs(value);
    if (magnitude > kFloatMax) {
        const float saturated =
            magnitude >= kFirstRoundingToInfinity ? kInfinity : std::numeric_limits<float>::max();
        return value < 0 ? -saturated : saturated;
    }
    return static_cast<float>(value);
}
