#pragma once

#include <QString>

class QWidget;

struct PrintOutcome {
    bool printed = false;
    QString reason; // why not, in a few plain words
};

// Prints `window` as the user sees it (pass the QMdiSubWindow, so that its caption bar with the
// run's date-time stamp is on the page) on the default printer: one job of one page, the image
// scaled to the printable width at the top left, drawn at the printer's own resolution.
PrintOutcome printWindowImage(QWidget *window);

// printWindowImage, and when nothing was printed a warning box that says so and why.
void printChart(QWidget *window, QWidget *messageParent);
