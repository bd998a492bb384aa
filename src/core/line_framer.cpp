/*
 * Cuts a byte stream that arrives in arbitrary pieces into queued lines. append looks for endings
 * and hands each stretch before one to endLine, which joins it to what earlier calls left in
 * m_partial; takeLine then gives the lines out in order of arrival. Both the unfinished text and
 * the dropping state outlive a call, so clear must reset them with the queue.
 */
#include "core/line_framer.h"

namespace {
const char *findLineEnding(const char *from, const char *end)
{
    while (from != end && *from != '\r' && *from != '\n')
        ++from;
    return from;
}
} // namespace

void LineFramer::append(QByteArrayView bytes)
{
    const char *from = bytes.data();
    const char *const end = from + bytes.size();
    while (from != end) {
        const char *ending = findLineEnding(from, end);
        const qsizetype pieceBytes = ending - from;
        if (ending == end) {
            if (m_droppingOverlong)
                return;
            // With 200 bytes held, 56 more still fit; 57 more drop the line and set the flag that
            // discards its remaining pieces.
            if (m_partial.size() + pieceBytes > kMaxLineBytes) {
                m_partial.truncate(0);
                m_droppingOverlong = true;
            } else {
                m_partial.append(from, pieceBytes);
            }
            return;
        }
        endLine(from, pieceBytes);
        // A CR LF pair leaves an empty line between its two bytes, which endLine skips.
        from = ending + 1;
    }
}

void LineFramer::endLine(const char *tail, qsizetype tailBytes)
{
    // These bytes are the tail of a line already given up; the next line starts normally.
    if (m_droppingOverlong) {
        m_droppingOverlong = false;
        return;
    }
    if (m_partial.isEmpty()) {
        if (tailBytes > 0 && tailBytes <= kMaxLineBytes)
            m_lines.enqueue(QString::fromLatin1(tail, tailBytes));
        return;
    }
    if (m_partial.size() + tailBytes <= kMaxLineBytes) {
        m_partial.append(tail, tailBytes);
        m_lines.enqueue(QString::fromLatin1(m_partial));
    }
    m_partial.truncate(0);
}

std::optional<QString> LineFramer::takeLine()
{
    if (m_lines.isEmpty())
        return std::nullopt;
    return m_lines.dequeue();
}

void LineFramer::clear()
{
    m_partial.truncate(0);
    m_droppingOverlong = false;
    m_lines.clear();
}
