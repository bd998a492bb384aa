#pragma once

#include "main_window/mdi_form.h"
#include "support/pseudo_terminal.h"

#include <memory>

class PlotterForm;

// The program's main window, shown maximised, with serial port 1 on a pseudo-terminal, and the
// single-cell plotter driven the way a user drives it.
class RecorderRig {
public:
    RecorderRig();

    // False when no pseudo-terminal could be made or the window never became exposed.
    bool isValid() const { return m_valid; }
    MDIForm1 &main() { return *m_main; }
    PseudoTerminal &unit() { return m_unit; }
    PlotterForm &plotter();

    // Opens the plotter from the menu and chooses the 10-minute plot.
    void openPlotter();
    // ...then types a cut-off of 0 and presses Start Plot; true when the port opened.
    bool startRun();
    // Closes the plotter as its close box does, and lets its widgets go.
    void closePlotter();

    // Runs the event loop for a while.
    static void settle(int ms);

private:
    PseudoTerminal m_unit;
    std::unique_ptr<MDIForm1> m_main;
    bool m_valid = false;
};
