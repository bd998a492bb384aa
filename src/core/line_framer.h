#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QQueue>
#include <QString>

#include <optional>

// Splits the bytes received from the measuring unit into lines. Knows nothing of devices, so that
// it can be driven from a test or a fuzzer with any byte sequence.
//
// CR, LF and CR LF each end a line; the ending is not part of the line and empty lines are
// skipped. Bytes are Latin-1. A line that grows past kMaxLineBytes without an ending is dropped up
// to its ending, so the unfinished line never holds more than kMaxLineBytes.
class LineFramer {
public:
    static constexpr qsizetype kMaxLineBytes = 256;

    void append(QByteArrayView bytes);
    std::optional<QString> takeLine();
    void clear();
    qsizetype partialLineBytes() const { return m_partial.size(); }

private:
    void endLine(const char *tail, qsizetype tailBytes);

    QByteArray m_partial;
    bool m_droppingOverlong = false;
    QQueue<QString> m_lines;
};
