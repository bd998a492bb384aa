#pragma once

#include "forms/form.h"
#include "readings_table/heading_set.h"

#include <QPointer>

class ReadingsGrid;

// A readings table, `Form2` (10 minutes) or `Form4` (20 minutes): the grid of one run's
// readings under its headings. The window keeps nothing; others write into its grid by name.
class TableForm : public Form {
    Q_OBJECT
public:
    static constexpr int kClientWidthTwips = 10635;
    static constexpr int kClientHeightTwips = 3495;

    TableForm(const QString &name, HeadingSet headings, QMdiArea &area, QObject *parent = nullptr);

    ReadingsGrid &grid();

protected:
    QWidget *build() override;
    void formLoad() override;
    // Closing a table alone would throw away a run's readings: it closes with its plotter,
    // on a new plot-time choice or with the main window.
    bool userMayClose() const override { return false; }
    bool hasMinimizeButton() const override { return false; }

private:
    HeadingSet m_headings;
    QPointer<ReadingsGrid> m_grid;
};
