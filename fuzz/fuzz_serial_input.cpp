// Whatever the measuring unit's line carries: the bytes are framed into lines as the serial control
// does it, whole, byte by byte and in uneven chunks, and every line goes through the reading
// conversion of both plotters and through the number reading that the cut-off uses.

#include "core/line_framer.h"
#include "core/number_from_text.h"
#include "core/reading_conversion.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

const QString *g_currentLine = nullptr;

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    if (g_currentLine) {
        std::fprintf(stderr, "line (%lld chars):", static_cast<long long>(g_currentLine->size()));
        for (const QChar c : *g_currentLine)
            std::fprintf(stderr, " %02x", c.unicode());
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

// The framing as its contract states it, written the plain way: CR and LF end a line, empty
// lines and lines longer than the cap are dropped.
struct ExpectedFraming {
    QStringList lines;
    qsizetype partialBytes = 0;
};

ExpectedFraming frameByContract(const std::uint8_t *data, std::size_t size)
{
    ExpectedFraming expected;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c != '\r' && c != '\n') {
            line.push_back(c);
            continue;
        }
        if (!line.empty() && qsizetype(line.size()) <= LineFramer::kMaxLineBytes)
            expected.lines.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
        line.clear();
    }
    // An unfinished line past the cap is already being dropped and holds nothing.
    if (qsizetype(line.size()) <= LineFramer::kMaxLineBytes)
        expected.partialBytes = qsizetype(line.size());
    return expected;
}

void takeLines(LineFramer &framer, QStringList &lines)
{
    while (std::optional<QString> line = framer.takeLine())
        lines.append(*line);
}

// Feeds the bytes in pieces of the given lengths (the last one takes the rest) and checks that
// the unfinished line never holds more than the cap.
QStringList frameInPieces(LineFramer &framer, const std::uint8_t *data, std::size_t size,
                          const std::vector<std::size_t> &pieces)
{
    QStringList lines;
    std::size_t at = 0;
    for (const std::size_t piece : pieces) {
        const std::size_t n = std::min(piece, size - at);
        framer.append(QByteArrayView(data + at, qsizetype(n)));
        at += n;
        require(framer.partialLineBytes() <= LineFramer::kMaxLineBytes,
                "the unfinished line stays within the cap");
        takeLines(framer, lines);
    }
    framer.append(QByteArrayView(data + at, qsizetype(size - at)));
    require(framer.partialLineBytes() <= LineFramer::kMaxLineBytes,
            "the unfinished line stays within the cap");
    takeLines(framer, lines);
    return lines;
}

// Piece lengths taken from the bytes themselves, so that the fuzzer steers the split points.
std::vector<std::size_t> unevenPieces(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::size_t> pieces;
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::size_t(data[at] % 37) + 1;
        pieces.push_back(piece);
        at += piece;
    }
    return pieces;
}

void checkFraming(const std::uint8_t *data, std::size_t size, QStringList &framed)
{
    const ExpectedFraming expected = frameByContract(data, size);

    LineFramer whole;
    framed = frameInPieces(whole, data, size, {});
    require(framed == expected.lines, "whole input: the lines of the contract");
    require(whole.partialLineBytes() == expected.partialBytes, "whole input: the unfinished line");

    LineFramer byteByByte;
    const QStringList single =
        frameInPieces(byteByByte, data, size, std::vector<std::size_t>(size, 1));
    require(single == expected.lines, "byte by byte: the lines of the contract");
    require(byteByByte.partialLineBytes() == expected.partialBytes,
            "byte by byte: the unfinished line");

    LineFramer uneven;
    require(frameInPieces(uneven, data, size, unevenPieces(data, size)) == expected.lines,
            "uneven pieces: the lines of the contract");
    require(uneven.partialLineBytes() == expected.partialBytes,
            "uneven pieces: the unfinished line");

    uneven.clear();
    require(uneven.partialLineBytes() == 0 && !uneven.takeLine(), "clear leaves nothing");
}

bool isReadingTextChar(QChar c)
{
    return c == u' ' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
}

void checkConversion(const QString &line, double number, ReadingScale scale)
{
    const std::optional<ConvertedReading> reading = convertReading(line, scale);
    // Halves go to even: -32768.5 still rounds to -32768, 32767.5 already to 32768.
    const bool countFits = number >= -32768.5 && number < 32767.5;
    require(reading.has_value() == countFits,
            "a reading exactly when the number rounds into 16 bits");
    if (!reading)
        return;

    const double offset = double(reading->count) - number;
    require(std::fabs(offset) <= 0.5, "the count is the nearest integer");
    if (std::fabs(offset) == 0.5)
        require(reading->count % 2 == 0, "a half rounds to the even count");

    require(std::isfinite(reading->volts), "the volts are finite");
    require(reading->volts == voltsFromCount(reading->count, scale), "volts from the count");

    const QString &text = reading->readingText;
    require(text.size() >= 2 && text.size() <= 5, "ReadingText has two to five characters");
    require(text[0] == u' ' || text[0] == u'-', "ReadingText starts with its sign position");
    for (const QChar c : text)
        require(isReadingTextChar(c), "ReadingText holds only a sign, digits and a point");
    require(text == voltsTextForm(reading->volts).left(5), "ReadingText is the cut text form");

    require(std::isfinite(reading->value), "the value is finite");
    require(reading->value == float32FromText(text), "the value is ReadingText read back");

    if (scale == ReadingScale::SingleCell) {
        require(reading->y.has_value() && std::isfinite(*reading->y),
                "the single-cell plotter places every count");
        return;
    }
    const bool packPlaces = reading->count >= -5482 && reading->count <= 6710;
    require(reading->y.has_value() == packPlaces, "the pack plotter places -5482 ... 6710 only");
    if (reading->y)
        require(*reading->y >= -26750.0f && *reading->y <= 32750.0f &&
                    *reading->y == std::floor(*reading->y),
                "the pack plotter's y is whole twips within its range");
}

QString withoutSkippedBlanks(QString text)
{
    text.remove(u' ');
    text.remove(u'\t');
    text.remove(u'\n');
    return text;
}

// As for a typed cut-off: never NaN, and the blanks it skips change nothing.
void checkNumberFromText(const QString &text)
{
    const double number = numberFromText(text);
    require(!std::isnan(number), "a number from text is never NaN");
    require(number == numberFromText(withoutSkippedBlanks(text)),
            "blanks, tabs and line feeds are skipped");
    const float cutoff = float32FromText(text);
    require(!std::isnan(cutoff), "the cut-off is never NaN");
    require(cutoff == toFloat32(number), "the cut-off is the number as a 32-bit float");
}

void checkLine(const QString &line)
{
    g_currentLine = &line;
    require(!line.isEmpty() && line.size() <= LineFramer::kMaxLineBytes,
            "a line holds one to 256 characters");
    require(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds no line ending");
    checkNumberFromText(line);
    const double number = numberFromText(line);
    checkConversion(line, number, ReadingScale::Pack);
    checkConversion(line, number, ReadingScale::SingleCell);

    const std::optional<ConvertedReading> pack = convertReading(line, ReadingScale::Pack);
    const std::optional<ConvertedReading> single = convertReading(line, ReadingScale::SingleCell);
    if (pack && single)
        require(pack->volts == 2.0f * single->volts, "the pack's volts are twice the cell's");
    g_currentLine = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList lines;
    checkFraming(data, size, lines);
    for (const QString &line : lines)
        checkLine(line);
    // What a user may type into the cut-off box is not limited to Latin-1 or to one line.
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    g_currentLine = &typed;
    checkNumberFromText(typed);
    g_currentLine = nullptr;
    return 0;
}
