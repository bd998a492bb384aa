#pragma once

#include <QString>

#include <array>

// The headings of a readings table: each column ends at a minute of the plot, each row a few
// seconds into it, at the pace the measuring unit sends readings.
struct HeadingSet {
    std::array<QString, 10> columns;
    std::array<QString, 12> rows;
};

HeadingSet headingsForPlot(int minutesPerColumn);
