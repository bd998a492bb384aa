#pragma once

#include "forms/design_colour.h"
#include "forms/drawing_surface.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct PlotterKind;

// The plotter's window as designed: the chart's frame and labels, the run controls and the
// drawing beneath them. It holds no behaviour; the plotter form drives it.
class PlotterWindow : public DrawingSurface {
    Q_OBJECT
public:
    static constexpr int kClientWidthTwips = 8055;
    static constexpr int kClientHeightTwips = 6690;
    // The chart's frame; y 6000 is 0 V.
    static constexpr int kChartLeft = 1000;
    static constexpr int kChartRight = 7160;
    static constexpr int kChartTop = 840;
    static constexpr int kChartBottom = 6000;
    // The run-state label's colours.
    static constexpr QRgb kStoppedRed = designColour(0xFF);
    static constexpr QRgb kPlottingGreen = designColour(0x8000);

    explicit PlotterWindow(const PlotterKind &kind, QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command2 = nullptr;       // Start Plot
    QPushButton *Command3 = nullptr;       // End Plot
    QLabel *Label28 = nullptr;             // the latest reading in volts
    QLabel *runState = nullptr;            // Label36 or Label37
    std::array<QLabel *, 10> timeLabels{}; // Label17 to Label26

private:
    QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, QRect twipsRect,
                     double points, bool bold);
};

// Sets a label's caption; a label of the design that is sized to its text grows or shrinks
// with it.
void setLabelCaption(QLabel *label, const QString &caption);
void setLabelColour(QLabel *label, QColor colour);
