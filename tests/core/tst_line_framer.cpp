/*
 * Feeds byte chunks to a LineFramer and checks which lines come out and how many bytes of an
 * unfinished line stay behind. Most cases are rows of framesLines_data(), run through feed(),
 * which appends the chunks and then drains the framer. Two further tests keep one framer alive
 * across several steps, because what it remembers between calls, a held fragment or an overlong
 * line being dropped, is what they check.
 */
#include "core/line_framer.h"

#include <QtTest>

namespace {
using Chunks = QList<QByteArray>;

// Drains the framer until takeLine() returns nullopt, so a surplus line shows up in the comparison
// instead of staying unnoticed in the queue.
QStringList takeAll(LineFramer &framer)
{
    QStringList lines;
    while (std::optional<QString> line = framer.takeLine())
        lines.append(*line);
    return lines;
}

// Appends every chunk before taking a line, so the framer has to queue several finished lines and
// keep their order.
QStringList feed(LineFramer &framer, const Chunks &chunks)
{
    for (const QByteArray &chunk : chunks)
        framer.append(chunk);
    return takeAll(framer);
}

// Puts each byte in a chunk of its own, which splits every CR LF pair and every line at every
// possible place.
Chunks byteByByte(const QByteArray &bytes)
{
    Chunks chunks;
    for (char byte : bytes)
        chunks.append(QByteArray(1, byte));
    return chunks;
}
} // namespace

class TestLineFramer : public QObject {
    Q_OBJECT
private slots:
    void framesLines_data();
    void framesLines();
    void clearDropsEverythingBuffered();
    void unfinishedLineStaysBounded();
};

void TestLineFramer::framesLines_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qsizetype>("partialBytes");

    // The two lengths sit on either side of the limit: kMaxLineBytes is still accepted, one byte
    // more is not.
    const QByteArray max(LineFramer::kMaxLineBytes, 'a');
    const QByteArray overMax(LineFramer::kMaxLineBytes + 1, 'b');

    QTest::newRow("CR LF") << Chunks{"512\r\n513\r\n"} << QStringList{"512", "513"} << qsizetype(0);
    QTest::newRow("CR alone") << Chunks{"512\r513\r"} << QStringList{"512", "513"} << qsizetype(0);
    QTest::newRow("LF alone") << Chunks{"512\n513\n"} << QStringList{"512", "513"} << qsizetype(0);
    QTest::newRow("LF CR is two endings")
        << Chunks{"1\n\r2\n"} << QStringList{"1", "2"} << qsizetype(0);
    // The CR finishes "512" at once; the LF that opens the next chunk must not disturb "513".
    QTest::newRow("CR LF split between chunks")
        << Chunks{"512\r", "\n513\r", "\n"} << QStringList{"512", "513"} << qsizetype(0);
    QTest::newRow("line split across chunks")
        << Chunks{"5", "12\r\n4", "0", "9\n"} << QStringList{"512", "409"} << qsizetype(0);
    QTest::newRow("byte by byte") << byteByByte("12\r\n\r\n345\n6\r")
                                  << QStringList{"12", "345", "6"} << qsizetype(0);
    QTest::newRow("empty lines give nothing")
        << Chunks{"\r\n\n\r\r\n", "", "7\r\n\r\n"} << QStringList{"7"} << qsizetype(0);
    QTest::newRow("blanks are kept")
        << Chunks{" 12 \t\r\n"} << QStringList{" 12 \t"} << qsizetype(0);
    // "34" has no ending yet, so it is not handed out but counted as two partial bytes.
    QTest::newRow("unfinished line is held")
        << Chunks{"12\r\n34"} << QStringList{"12"} << qsizetype(2);
    QTest::newRow("256-byte line kept")
        << Chunks{max + "\r\n"} << QStringList{QString::fromLatin1(max)} << qsizetype(0);
    // The buffer holds exactly the maximum before the ending arrives, so the limit must count the
    // line's bytes without its ending.
    QTest::newRow("256-byte line kept across chunks")
        << Chunks{max.left(100), max.mid(100), "\n"} << QStringList{QString::fromLatin1(max)}
        << qsizetype(0);
    QTest::newRow("257-byte line dropped, next kept")
        << Chunks{overMax + "\r\n5\r\n"} << QStringList{"5"} << qsizetype(0);
    QTest::newRow("257-byte line dropped across chunks")
        << Chunks{overMax.left(200), overMax.mid(200), "\r\n5\r\n"} << QStringList{"5"}
        << qsizetype(0);
    // The 300 bytes already exceed the limit, but their line goes on: "77" still belongs to it and
    // goes too. Its CR LF ends the dropping, and "8" is the first line kept.
    QTest::newRow("overlong line's rest in a later chunk dropped")
        << Chunks{QByteArray(300, 'e'), "77\r\n8\r\n"} << QStringList{"8"} << qsizetype(0);
    QTest::newRow("overlong line dropped up to a lone CR")
        << Chunks{QByteArray(1000, 'c'), QByteArray(1000, 'c') + "\r6\r"} << QStringList{"6"}
        << qsizetype(0);
    // Bytes of a line being dropped are not stored, so the partial count is 0 and not 300.
    QTest::newRow("overlong unfinished line holds nothing")
        << Chunks{QByteArray(300, 'd')} << QStringList{} << qsizetype(0);
    QTest::newRow("line after dropped one held unfinished")
        << Chunks{overMax + "\n12"} << QStringList{} << qsizetype(2);
    // The explicit lengths keep the NUL from ending the data early. The byte literal is split
    // after \x00 because the "A" would otherwise be read as another hexadecimal digit.
    QTest::newRow("Latin-1 above 127 and NUL")
        << Chunks{QByteArray("\xb5\xff\x00"
                             "A\xe9\n",
                             6)}
        << QStringList{QStringView(u"\u00b5\u00ff\0A\u00e9", 5).toString()} << qsizetype(0);
}

void TestLineFramer::framesLines()
{
    QFETCH(Chunks, chunks);
    QFETCH(QStringList, lines);
    QFETCH(qsizetype, partialBytes);

    LineFramer framer;
    // The partial count is read after the lines have been drained, so it covers the unfinished
    // rest alone.
    QCOMPARE(feed(framer, chunks), lines);
    QCOMPARE(framer.partialLineBytes(), partialBytes);
}

void TestLineFramer::clearDropsEverythingBuffered()
{
    LineFramer framer;
    framer.append("1\r\n2\r\n34");
    framer.clear();
    QCOMPARE(framer.partialLineBytes(), 0);
    QCOMPARE(framer.takeLine(), std::nullopt);
    // The unfinished "34" must not be glued to what comes next.
    QCOMPARE(feed(framer, {"5\r\n"}), QStringList{"5"});

    // Nor may an overlong line that was being dropped swallow the next line.
    framer.append(QByteArray(LineFramer::kMaxLineBytes + 10, 'x'));
    // At this point the framer is in the middle of dropping a line. If clear() emptied the buffer
    // but kept that state, "6" would be taken for the rest of the long line and vanish.
    framer.clear();
    QCOMPARE(feed(framer, {"6\r\n"}), QStringList{"6"});
}

void TestLineFramer::unfinishedLineStaysBounded()
{
    LineFramer framer;
    // Seven does not divide 256: 36 chunks make 252 bytes and the next would make 259, so the
    // limit is crossed inside a chunk.
    const QByteArray chunk(7, 'z');
    for (int i = 0; i < 100000; ++i) {
        framer.append(chunk);
        QVERIFY(framer.partialLineBytes() <= LineFramer::kMaxLineBytes);
    }
    // The first CR LF ends the 700,000-byte line without yielding anything, and framing starts
    // afresh with "8".
    QCOMPARE(feed(framer, {"\r\n8\r\n"}), QStringList{"8"});
}

QTEST_APPLESS_MAIN(TestLineFramer)
#include "tst_line_framer.moc"
