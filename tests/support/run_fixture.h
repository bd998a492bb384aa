#pragma once

#include "main_window/mdi_form.h"
#include "support/fake_unit.h"

#include <QByteArray>
#include <QString>

#include <memory>

class PlotterForm;
class PlotterWindow;

// A data column "single" with one row for each plotter: the twins must behave alike. A situation
// leads the rows' names ("empty box, pack").
void addPlotterRows(const char *situation = nullptr);

// The program's main window with its serial port on a fake measuring unit, and the steps a user
// takes to get a run going.
class RunFixture {
public:
    RunFixture();

    MDIForm1 &main() { return *m_main; }
    FakeUnit &unit() { return m_unit; }

    // Opens a plotter from the menu and chooses a plot time (10 or 20 minutes).
    PlotterForm &open(bool single, int minutes = 10);
    // ...then types the cut-off and presses Start Plot.
    PlotterForm &start(bool single, const QString &cutoff, int minutes = 10);
    // Waits until the unit has received the start command of that plot time and nothing else;
    // false, with what it did receive in a warning, when that has not come within five seconds.
    [[nodiscard]] bool waitForStartCommand();

    // Sends lines and gives the event loop time to deliver all of them.
    void sendAndSettle(const QByteArray &bytes, int settleMs = 100);

private:
    FakeUnit m_unit;
    std::unique_ptr<MDIForm1> m_main;
    QByteArray m_startCommand;
};
