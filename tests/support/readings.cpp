/*
 * Builds the byte lines a test sends and collects the texts to compare with what the plotters
 * show.
 */
#include "support/readings.h"

#include "core/reading_conversion.h"
#include "readings_table/readings_grid.h"

QByteArray lines(const QList<QByteArray> &texts)
{
    QByteArray all;
    for (const QByteArray &text : texts)
        all += text + "\r\n";
    return all;
}

QByteArray lines(const QList<int> &counts)
{
    QList<QByteArray> texts;
    for (int count : counts)
        texts << QByteArray::number(count);
    return lines(texts);
}

// The count must be one that convertReading yields a result for, since that result is dereferenced
// at once.
QString shown(int count, bool single)
{
    return convertReading(QString::number(count),
                          single ? ReadingScale::SingleCell : ReadingScale::Pack)
        ->readingText;
}

QStringList cellsInFillOrder(ReadingsGrid &grid)
{
    // Column by column, twelve rows each: index 12 is row 1 of column 2.
    QStringList cells;
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 12; ++r)
            cells << grid.cellText(r, c);
    // Only trailing empty texts go, so a skipped cell keeps its index; an empty grid gives an
    // empty list.
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

int filledCells(ReadingsGrid &grid)
{
    int filled = 0;
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 10; ++c)
            filled += !grid.cellText(r, c).isEmpty();
    return filled;
}
