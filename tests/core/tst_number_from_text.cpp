/*
 * Pins down how text becomes a double or a float, and how a double is narrowed to a float. Three
 * tables of text or values cover the reading rules, the rounding and the edges of both ranges; a
 * fourth test compares random short numbers with std::from_chars. Results are compared as printed
 * digits through exact(), so a difference in the last bit fails. One test changes the default
 * locale, which cleanup() puts back.
 */
#include "core/number_from_text.h"

#include <QLocale>
#include <QTest>

#include <charconv>
#include <random>
#include <string>

#include <cmath>
#include <limits>

namespace {

// QCOMPARE on floating point is fuzzy; these helpers compare exactly and still print the value.
QByteArray exact(double value)
{
    // Seventeen significant digits tell any two different doubles apart. Going through text also
    // lets two NaNs match, which a comparison with == would refuse.
    return QByteArray::number(value, 'g', 17);
}

QByteArray exact(float value)
{
    // Nine significant digits are enough to tell any two floats apart.
    return QByteArray::number(double(value), 'g', 9);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();
// The first double whose nearest float is infinity: FLT_MAX plus half its last place.
constexpr double kFirstDoubleRoundingToInfinity = 0x1.ffffffp127;

} // namespace

class TestNumberFromText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, even a failed one, so the German default set in
    // numberFromText() cannot leak into the next row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void numberFromText_data();
    void numberFromText();
    void float32FromText_data();
    void float32FromText();
    void toFloat32_data();
    void toFloat32();
    void shortNumbersRoundAsTheGeneralPathDoes();
};

void TestNumberFromText::numberFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("one blank") << " " << 0.0;
    // The number must start the text: nothing is searched for further on, so the 1.9 behind the
    // "V" is not found.
    QTest::newRow("starts with a letter") << "V1.9" << 0.0;
    // Reading stops at the first character that cannot continue the number, and what came before
    // it counts.
    QTest::newRow("number then letter") << "1.9V" << 1.9;
    QTest::newRow("decimal comma ends the number") << "1,5" << 1.0;
    QTest::newRow("minus one") << "-1" << -1.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("two signs") << "--1" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "-." << 0.0;
    QTest::newRow("no digit before the point") << "-.5" << -0.5;
    QTest::newRow("leading and trailing zeros") << "000123.4500" << 123.45;
    // Blanks, tabs and line feeds are skipped even between digits, so "1 2." and "5" join to 12.5.
    // A carriage return is different: it ends the number, as the two rows after the signed one
    // show.
    QTest::newRow("blanks, tabs, line feeds inside") << "\t 1 2.\n5 " << 12.5;
    QTest::newRow("blank after the sign") << "- 3" << -3.0;
    QTest::newRow("carriage return is not skipped") << "\r5" << 0.0;
    QTest::newRow("number before a carriage return") << "512\r\n" << 512.0;
    QTest::newRow("exponent") << "1.5E2" << 150.0;
    QTest::newRow("negative exponent") << "25e-3" << 0.025;
    QTest::newRow("blanks inside the exponent") << "1 e + 2" << 100.0;
    // An exponent letter without digits after it is ignored together with its sign, instead of
    // spoiling the 7 before it.
    QTest::newRow("exponent letter without digits") << "7e" << 7.0;
    QTest::newRow("exponent sign without digits") << "7e-x" << 7.0;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
    QTest::newRow("point ends the exponent") << "1e2.5" << 100.0;
    QTest::newRow("minus after the number ends it") << "1-2" << 1.0;
    // The leading 0 is read as a number and the "x" ends it, so no hexadecimal value comes out.
    QTest::newRow("hexadecimal prefix") << "0x1A" << 0.0;
    QTest::newRow("nan is no number") << "nan" << 0.0;
    QTest::newRow("inf is no number") << "inf" << 0.0;
    QTest::newRow("overflow") << "1e999" << kInfinity;
    QTest::newRow("negative overflow") << "-1e999" << -kInfinity;
    // Twenty nines do not fit a 64-bit integer; an exponent that wrapped around while being
    // gathered could end up small or negative and give a finite result.
    QTest::newRow("exponent of 20 digits") << "1e99999999999999999999" << kInfinity;
    QTest::newRow("underflow") << "1e-999" << 0.0;
    // Zero times a huge power is still zero, so the size of the exponent alone must not decide on
    // infinity.
    QTest::newRow("zero with a huge exponent") << "0e99999" << 0.0;
    QTest::newRow("largest double")
        << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    QTest::newRow("smallest double")
        << "4.9406564584124654e-324" << std::numeric_limits<double>::denorm_min();
    QTest::newRow("400 digits") << QString(400, u'9') << kInfinity;
    // This is 2^53 + 1, halfway between the doubles ending in 992 and 994; the tie goes to the
    // even neighbour, 992.
    QTest::newRow("exact tie rounds to even") << "9007199254740993" << 9007199254740992.0;
    // The final 1, a thousand zeros later, lifts the value above the tie, so 994 is right.
    // Dropping digits beyond some fixed number would give 992.
    QTest::newRow("just above the tie, 1000 digits on")
        << "9007199254740993." + QString(1000, u'0') + "1" << 9007199254740994.0;
    // The digits alone are far beyond a double and the exponent alone is far below one. Only the
    // two together give 1, so neither may be turned into a double first.
    QTest::newRow("5000 digits scaled back") << "1" + QString(4995, u'0') + "e-4995" << 1.0;
    QTest::newRow("5000 fraction digits scaled back")
        << "." + QString(4999, u'0') + "25e5000" << 2.5;
}

void TestNumberFromText::numberFromText()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    // The leading :: is needed because the test slot of the same name hides the free function
    // inside the class.
    QCOMPARE(exact(::numberFromText(text)), exact(expected));

    // A locale that writes a decimal comma must not change how the text is read.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(exact(::numberFromText(text)), exact(expected));
}

void TestNumberFromText::float32FromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");

    QTest::newRow("typed cut-off") << "1.9V" << 1.9f;
    QTest::newRow("one tenth") << "0.1" << 0.1f;
    QTest::newRow("beyond a double") << "1e999" << kFloatInfinity;
    QTest::newRow("beyond a double, negative") << "-1e999" << -kFloatInfinity;
    QTest::newRow("beyond a float") << "1e39" << kFloatInfinity;
    QTest::newRow("beyond a float, negative") << "-1e39" << -kFloatInfinity;
    QTest::newRow("largest float") << "3.4028235e38" << kFloatMax;
    // The limit, FLT_MAX plus half its last place, is about 3.40282356780e38, so this text and the
    // next one fall just below and just above it.
    QTest::newRow("just below the rounding to infinity") << "3.4028235677e38" << kFloatMax;
    QTest::newRow("just above the rounding to infinity") << "3.4028235678e38" << kFloatInfinity;
    QTest::newRow("too small for a float") << "1e-50" << 0.0f;
}

void TestNumberFromText::float32FromText()
{
    QFETCH(QString, text);
    QFETCH(float, expected);

    QCOMPARE(exact(::float32FromText(text)), exact(expected));
}

// Casting a double beyond the float range is undefined in C++, so the rows at the upper end check
// that toFloat32() yields a proper infinity there.
void TestNumberFromText::toFloat32_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("expected");

    QTest::newRow("one tenth rounds to nearest") << 0.1 << 0.1f;
    QTest::newRow("negative zero") << -0.0 << -0.0f;
    // The smallest float is about 1.4e-45, and 1e-45 is nearer to it than to zero; 1e-50 is not
    // and becomes 0.
    QTest::newRow("smallest float") << 1e-45 << std::numeric_limits<float>::denorm_min();
    QTest::newRow("below the smallest float") << 1e-50 << 0.0f;
    QTest::newRow("largest float") << double(kFloatMax) << kFloatMax;
    // One double below the limit must still round down to the largest float, which leaves no gap
    // between this row and the next.
    QTest::newRow("last double rounding to the largest float")
        << std::nextafter(kFirstDoubleRoundingToInfinity, 0.0) << kFloatMax;
    QTest::newRow("first double rounding to infinity")
        << kFirstDoubleRoundingToInfinity << kFloatInfinity;
    QTest::newRow("negative, first rounding to infinity")
        << -kFirstDoubleRoundingToInfinity << -kFloatInfinity;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << kFloatInfinity;
    QTest::newRow("negative infinity") << -kInfinity << -kFloatInfinity;
    QTest::newRow("NaN stays NaN")
        << std::numeric_limits<double>::quiet_NaN() << std::numeric_limits<float>::quiet_NaN();
}

void TestNumberFromText::toFloat32()
{
    QFETCH(double, value);
    QFETCH(float, expected);

    QCOMPARE(exact(::toFloat32(value)), exact(expected));
}

void TestNumberFromText::shortNumbersRoundAsTheGeneralPathDoes()
{
    // Short plain numbers take a quicker route; it must give the correctly rounded double,
    // as from_chars does, for every length and point position it accepts.
    std::mt19937_64 random(20261221);
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    for (int i = 0; i < 200000; ++i) {
        // One to 17 digits: the longer ones exceed 2^53, beyond which not every integer is a
        // double.
        const int digitCount = 1 + int(random() % 17);
        std::string text;
        for (int d = 0; d < digitCount; ++d)
            text += char('0' + random() % 10);
        // There is one more place than there are digits, so the point may also stand before the
        // first or after the last one.
        const int point = int(random() % (digitCount + 1));
        text.insert(std::size_t(point), ".");
        // A third of the numbers get an exponent from -25 to 24, which keeps them far inside the
        // range of a double.
        if (random() % 3 == 0)
            text += "e" + std::to_string(int(random() % 50) - 25);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double actual = ::numberFromText(QString::fromStdString(text));
        // The failing text itself is the message, as no data row names it.
        QVERIFY2(exact(actual) == exact(expected), text.c_str());
    }
}

QTEST_APPLESS_MAIN(TestNumberFromText)
#include "tst_number_from_text.moc"
