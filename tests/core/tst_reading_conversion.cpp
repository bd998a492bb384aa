/*
 * Follows a received text through its conversion: text to count, count to volts, volts to a text
 * cut to five characters, that text back to a value, and the value to a chart position. Worked
 * rows check each stage, while a loop over all 16-bit counts checks the display text against
 * exactReadingText(), an independent integer calculation. The remaining tests cover counts that do
 * not fit, readings the pack chart cannot place, and the text form of unusual floats.
 */
#include "core/reading_conversion.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// QCOMPARE allows floats a small tolerance; nine printed digits do not.
QByteArray exact(float value)
{
    return QByteArray::number(double(value), 'g', 9);
}

// The display text worked out from the exact decimal product in integers alone: the count in
// microvolts (4888 per count, twice that on the pack), rounded to seven significant digits,
// written by the text-form rules and cut to five characters.
QString exactReadingText(int count, ReadingScale scale)
{
    // Microvolts keep the product a whole number: count 100 is 488,800 for a single cell and
    // 977,600 for the pack. The 64-bit type is needed because 32767 on the pack gives about 320
    // million, and the steps below multiply further.
    const qint64 microvolts = qint64(count) * 4888 * (scale == ReadingScale::Pack ? 2 : 1);
    if (microvolts == 0)
        return QStringLiteral(" 0");
    // The value is 0.<digits> x 10^pointPosition.
    std::string digits = std::to_string(microvolts < 0 ? -microvolts : microvolts);
    // Dividing by a million moves the point six places: 488800 has six digits, so the position is
    // 0 and the value 0.4888; 4888 has four, so it is -2 and the value 0.004888.
    int pointPosition = int(digits.size()) - 6;
    // More than seven digits are cut down by a power of ten. Count 1023 on the pack is 10000848:
    // the divisor is 10, 1000084 is kept, and the remainder 8 rounds it up to 1000085, shown as
    // 10.00085.
    if (digits.size() > 7) {
        qint64 divisor = 1;
        for (std::size_t i = 7; i < digits.size(); ++i)
            divisor *= 10;
        const qint64 whole = std::stoll(digits);
        qint64 kept = whole / divisor;
        // The sign was taken off above, so a half rounds away from zero for negative readings too.
        if ((whole % divisor) * 2 >= divisor)
            ++kept;
        // Rounding 9999999 up gives an eighth digit. The value is then a plain power of ten, so a
        // single 1 with the point one place further right says the same.
        if (kept == 10'000'000) {
            kept = 1;
            ++pointPosition;
        }
        digits = std::to_string(kept);
    }
    // A nonzero digit is left, because zero has already returned. Example: 488800 becomes "4888".
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text(1, microvolts < 0 ? '-' : ' ');
    if (pointPosition > 0) {
        std::string integerPart =
            digits.substr(0, std::min<std::size_t>(digits.size(), pointPosition));
        // Removing trailing zeros may have eaten into the integer part, and this puts them back:
        // "2" with the point at position 2 becomes "20".
        integerPart.resize(std::size_t(pointPosition), '0');
        text += integerPart;
        // The point is written only when digits follow it, so 115 volts read "115" and not "115.".
        if (digits.size() > std::size_t(pointPosition))
            text += '.' + digits.substr(std::size_t(pointPosition));
    } else {
        // A value below 1 has no zero before the point; a position of -2 puts two zeros after it,
        // as in ".004888".
        text += '.' + std::string(std::size_t(-pointPosition), '0') + digits;
    }
    // A cut and not a rounding: " 1.006928" becomes " 1.00". The sign or blank uses one of the
    // five characters.
    return QString::fromStdString(text).left(5);
}

// The last counts the pack chart can place. Count 6710 shows 65.5 and 6711 shows 65.6; -5482 shows
// -53.5 and -5483 shows -53.6, so the edge falls where the cut text changes.
constexpr int kLowestPackCount = -5482;
constexpr int kHighestPackCount = 6710;

} // namespace

class TestReadingConversion : public QObject {
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void count_data();
    void count();
    void everyCountMatchesTheExactProduct();
    void outsideThePackRange_data();
    void outsideThePackRange();
    void textForm_data();
    void textForm();
    void chartYOfNonFiniteValues();
};

void TestReadingConversion::workedExamples_data()
{
    QTest::addColumn<ReadingScale>("scale");
    QTest::addColumn<QString>("received");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("textForm");
    QTest::addColumn<QString>("readingText");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("y");

    // In the single-cell rows y is 6000 less 2500 for each volt of the cut value, so it falls as
    // the voltage rises: 0.488 gives 6000 - 1220 = 4780.
    const auto single = ReadingScale::SingleCell;
    QTest::newRow("single 0") << single << "0" << 0 << " 0"
                              << " 0" << 0.0f << 6000.0f;
    QTest::newRow("single 1") << single << "1" << 1 << " .004888"
                              << " .004" << 0.004f << 5990.0f;
    QTest::newRow("single 2") << single << "2" << 2 << " .009776"
                              << " .009" << 0.009f << 5977.5f;
    QTest::newRow("single 100") << single << "100" << 100 << " .4888"
                                << " .488" << 0.488f << 4780.0f;
    QTest::newRow("single 204") << single << "204" << 204 << " .997152"
                                << " .997" << 0.997f << 3507.5f;
    QTest::newRow("single 205, cut to 1.0") << single << "205" << 205 << " 1.00204"
                                            << " 1.00" << 1.0f << 3500.0f;
    // Counts 205 and 206 differ in volts, but both cut to 1.00. As the value is taken from the cut
    // text, they share one chart position.
    QTest::newRow("single 206, cut to 1.0") << single << "206" << 206 << " 1.006928"
                                            << " 1.00" << 1.0f << 3500.0f;
    QTest::newRow("single 207") << single << "207" << 207 << " 1.011816"
                                << " 1.01" << 1.01f << 3475.0f;
    QTest::newRow("single 410") << single << "410" << 410 << " 2.00408"
                                << " 2.00" << 2.0f << 1000.0f;
    QTest::newRow("single 512") << single << "512" << 512 << " 2.502656"
                                << " 2.50" << 2.5f << -250.0f;
    // The volts are a float, which may lie a trifle below 61.1. At 61.099998 a cut alone would
    // show 61.0; rounding to seven digits first restores 61.1.
    QTest::newRow("single 12500, rounded before the cut") << single << "12500" << 12500 << " 61.1"
                                                          << " 61.1" << 61.1f << -146750.0f;
    // The exact product is 114.999976, which rounds to 115 at seven digits before anything is cut.
    QTest::newRow("single 23527") << single << "23527" << 23527 << " 115"
                                  << " 115" << 115.0f << -281500.0f;
    // The cut leaves " 160." with a bare point at its end, and this must still read back as 160.
    QTest::newRow("single 32767, cut on the point") << single << "32767" << 32767 << " 160.1651"
                                                    << " 160." << 160.0f << -394000.0f;
    QTest::newRow("single -100") << single << "-100" << -100 << "-.4888"
                                 << "-.488" << -0.488f << 7220.0f;

    // A pack count is worth twice as much, .009776 volts, and y falls by 500 per volt in whole
    // steps of 5.
    const auto pack = ReadingScale::Pack;
    QTest::newRow("pack 0") << pack << "0" << 0 << " 0"
                            << " 0" << 0.0f << 6000.0f;
    QTest::newRow("pack 1") << pack << "1" << 1 << " .009776"
                            << " .009" << 0.009f << 5995.0f;
    // 0.625 volts are 62.5 steps of 5. The tie goes to the even 62, so y is 6000 - 310 = 5690.
    QTest::newRow("pack 64, 62.5 steps halve to even") << pack << "64" << 64 << " .625664"
                                                       << " .625" << 0.625f << 5690.0f;
    QTest::newRow("pack 100") << pack << "100" << 100 << " .9776"
                              << " .977" << 0.977f << 5510.0f;
    QTest::newRow("pack 256") << pack << "256" << 256 << " 2.502656"
                              << " 2.50" << 2.5f << 4750.0f;
    QTest::newRow("pack 512") << pack << "512" << 512 << " 5.005312"
                              << " 5.00" << 5.0f << 3500.0f;
    QTest::newRow("pack 1023") << pack << "1023" << 1023 << " 10.00085"
                               << " 10.0" << 10.0f << 1000.0f;
    QTest::newRow("pack 6710, highest") << pack << "6710" << 6710 << " 65.59696"
                                        << " 65.5" << 65.5f << -26750.0f;
    QTest::newRow("pack -64") << pack << "-64" << -64 << "-.625664"
                              << "-.625" << -0.625f << 6310.0f;
    QTest::newRow("pack -5482, lowest") << pack << "-5482" << -5482 << "-53.59203"
                                        << "-53.5" << -53.5f << 32750.0f;
    // Text without a number is a reading of 0 and not a failure; only a count that does not fit is
    // refused.
    QTest::newRow("pack, no number reads as 0") << pack << "abc" << 0 << " 0"
                                                << " 0" << 0.0f << 6000.0f;
}

void TestReadingConversion::workedExamples()
{
    QFETCH(ReadingScale, scale);
    QFETCH(QString, received);
    QFETCH(int, count);
    QFETCH(QString, textForm);
    QFETCH(QString, readingText);
    QFETCH(float, value);
    QFETCH(float, y);

    const std::optional<ConvertedReading> reading = convertReading(received, scale);
    QVERIFY(reading);
    QCOMPARE(reading->count, count);
    QCOMPARE(voltsTextForm(reading->volts), textForm);
    QCOMPARE(reading->readingText, readingText);
    QCOMPARE(exact(reading->value), exact(value));
    // y is optional on its own: a reading can convert and still have no place on the chart, so it
    // is checked before it is read.
    QVERIFY(reading->y);
    QCOMPARE(exact(*reading->y), exact(y));
}

void TestReadingConversion::count_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<int>("count");

    // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    QTest::newRow("2.5 halves down to even") << "2.5" << true << 2;
    QTest::newRow("3.5 halves up to even") << "3.5" << true << 4;
    QTest::newRow("-2.5 halves to even") << "-2.5" << true << -2;
    QTest::newRow("just above a half") << "2.5000001" << true << 3;
    QTest::newRow("empty text") << "" << true << 0;
    QTest::newRow("highest count") << "32767.4" << true << 32767;
    // Rounding comes before the range check: 32767.4 rounds to 32767 and fits, whereas 32767.5
    // goes to the even 32768 and is refused. At the other end -32768.5 still fits, because its
    // even neighbour is -32768.
    QTest::newRow("rounds to 32768") << "32767.5" << false << 0;
    QTest::newRow("lowest count, half to even") << "-32768.5" << true << -32768;
    QTest::newRow("rounds below the lowest") << "-32768.6" << false << 0;
    QTest::newRow("40000") << "40000" << false << 0;
    QTest::newRow("1e9") << "1e9" << false << 0;
    QTest::newRow("400 digits") << QString(400, u'7') << false << 0;
    QTest::newRow("negative overflow") << "-1e999" << false << 0;
}

void TestReadingConversion::count()
{
    QFETCH(QString, received);
    QFETCH(bool, inRange);
    QFETCH(int, count);

    const std::optional<qint16> counted = countFromText(received);
    QCOMPARE(counted.has_value(), inRange);
    if (inRange)
        QCOMPARE(*counted, count);
    // Whether a text converts depends on its count alone, so both scales must agree, even for
    // counts outside the pack chart such as 32767.
    QCOMPARE(convertReading(received, ReadingScale::Pack).has_value(), inRange);
    QCOMPARE(convertReading(received, ReadingScale::SingleCell).has_value(), inRange);
}

void TestReadingConversion::everyCountMatchesTheExactProduct()
{
    // The counter is an int because a qint16 could not pass 32767, and the loop would have no end.
    for (int count = std::numeric_limits<qint16>::min();
         count <= std::numeric_limits<qint16>::max(); ++count) {
        const QString received = QString::number(count);
        const std::optional<ConvertedReading> pack = convertReading(received, ReadingScale::Pack);
        const std::optional<ConvertedReading> single =
            convertReading(received, ReadingScale::SingleCell);
        QVERIFY(pack && single);
        QCOMPARE(pack->count, count);
        QCOMPARE(pack->readingText, exactReadingText(count, ReadingScale::Pack));
        QCOMPARE(single->readingText, exactReadingText(count, ReadingScale::SingleCell));
        // Doubling commutes with the rounding to a float.
        QCOMPARE(exact(pack->volts), exact(2.0f * single->volts));
        // Checks both directions: each count inside the limits has a place on the pack chart, and
        // each one outside them has none.
        const bool packPlaces = count >= kLowestPackCount && count <= kHighestPackCount;
        if (pack->y.has_value() != packPlaces)
            QFAIL(qPrintable(QStringLiteral("count %1: pack places it: %2")
                                 .arg(count)
                                 .arg(pack->y.has_value())));
        // The single-cell scale has no such limits and places all 65,536 counts.
        QVERIFY(single->y && std::isfinite(*single->y));
    }
}

void TestReadingConversion::outsideThePackRange_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("readingText");
    QTest::addColumn<float>("singleCellY");

    QTest::newRow("6711") << "6711"
                          << " 65.6" << -158000.0f;
    QTest::newRow("-5483") << "-5483"
                           << "-53.6" << 140000.0f;
}

void TestReadingConversion::outsideThePackRange()
{
    QFETCH(QString, received);
    QFETCH(QString, readingText);
    QFETCH(float, singleCellY);

    // The pack plotter still has a text to show, but no place on its chart.
    const std::optional<ConvertedReading> pack = convertReading(received, ReadingScale::Pack);
    QVERIFY(pack);
    QCOMPARE(pack->readingText, readingText);
    QVERIFY(!pack->y);

    // The same text is placed on the single-cell scale directly, because converting 6711 there
    // would halve the volts. For 65.6 this gives 6000 - 164000 = -158000.
    const std::optional<float> y =
        chartY(valueFromReadingText(readingText), ReadingScale::SingleCell);
    QVERIFY(y);
    QCOMPARE(exact(*y), exact(singleCellY));
}

void TestReadingConversion::textForm_data()
{
    QTest::addColumn<float>("volts");
    QTest::addColumn<QString>("textForm");

    QTest::newRow("negative zero") << -0.0f << " 0";
    QTest::newRow("a half") << 0.5f << " .5";
    QTest::newRow("no trailing point") << 100.0f << " 100";
    QTest::newRow("small, no exponent") << 1e-7f << " .0000001";
    QTest::newRow("large, no exponent") << 1.5e10f << " 15000000000";
    // As a float this is 123456792; after seven digits come zeros, so the text keeps its length
    // without an exponent.
    QTest::newRow("rounded to seven digits") << 123456789.0f << " 123456800";
    // At seven digits 1.99999988 carries all the way up to 2, and the zeros left behind go
    // together with the point.
    QTest::newRow("rounding carries into a new digit") << 1.99999988f << " 2";
    QTest::newRow("largest float")
        << std::numeric_limits<float>::max() << " 340282300000000000000000000000000000000";
    QTest::newRow("infinity") << -std::numeric_limits<float>::infinity() << "-inf";
}

void TestReadingConversion::textForm()
{
    QFETCH(float, volts);
    QFETCH(QString, textForm);

    QCOMPARE(voltsTextForm(volts), textForm);
    // The reading text is the first five characters of the text form, whatever the size: "
    // .0000001" becomes " .000".
    QCOMPARE(readingTextFromVolts(volts), textForm.left(5));
}

void TestReadingConversion::chartYOfNonFiniteValues()
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The pack scale has no place for values that are not finite and says so with an empty result.
    QVERIFY(!chartY(kNaN, ReadingScale::Pack));
    QVERIFY(!chartY(kInfinity, ReadingScale::Pack));
    QVERIFY(!chartY(-kInfinity, ReadingScale::Pack));
    const std::optional<float> y = chartY(kInfinity, ReadingScale::SingleCell);
    QVERIFY(y);
    // The sign flips because y falls as the voltage rises.
    QCOMPARE(exact(*y), exact(-kInfinity));
}

QTEST_APPLESS_MAIN(TestReadingConversion)
#include "tst_reading_conversion.moc"
