#include "readings_table/heading_set.h"

HeadingSet headingsForPlot(int minutesPerColumn)
{
    // One reading every 5 seconds per minute that a column stands for.
    const int secondsPerRow = 5 * minutesPerColumn;
    HeadingSet headings;
    for (int c = 0; c < 10; ++c)
        headings.columns[c] = QStringLiteral("Minute %1").arg((c + 1) * minutesPerColumn);
    for (int r = 0; r < 12; ++r)
        headings.rows[r] = QStringLiteral("%1 sec").arg((r + 1) * secondsPerRow);
    return headings;
}
