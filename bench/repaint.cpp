#include "discharge_lines.h"
#include "figure.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "recorder_rig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 60;
constexpr int kWarmUpRepaints = 10;
constexpr int kRepaintsPerRound = 30;
constexpr double kTargetRatio = 1.1;

// Counts the paint events a widget really gets, so that a repaint that paints nothing (a window
// that is not exposed) cannot pass for a fast one.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject *watched) { watched->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

qint64 timedRepaint(QWidget &widget)
{
    QElapsedTimer timer;
    timer.start();
    widget.repaint();
    return timer.nsecsElapsed();
}

template <typename T> double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // One window for both: two programs side by side would differ in their stacking, and
    // that costs more than a trace could. Each round repaints a freshly loaded plotter, then
    // the same plotter after a full run.
    RecorderRig rig;
    std::vector<qint64> emptyNs;
    std::vector<qint64> fullNs;
    // Each round's own ratio, so that a slow spell of the machine during one round cannot
    // tip the figure.
    std::vector<double> ratios;
    const auto repaintMany = [](PlotterWindow &w, std::vector<qint64> &into) {
        for (int i = 0; i < kWarmUpRepaints; ++i)
            timedRepaint(w);
        std::vector<qint64> round;
        for (int i = 0; i < kRepaintsPerRound; ++i)
            round.push_back(timedRepaint(w));
        into.insert(into.end(), round.begin(), round.end());
        return median(round);
    };
    for (int round = 0; round < kRounds; ++round) {
        if (!rig.isValid() || !rig.startRun()) {
            reportMissingFigure("repaint.full_to_empty_ratio", "no run could be started");
            return 1;
        }
        RecorderRig::settle(20);
        PlotterWindow &w = rig.plotter().ui();
        const PaintCounter paints(&w);
        const QImage blank = w.image();
        const double emptyRound = repaintMany(w, emptyNs);

        for (const QString &text : dischargeTexts(ReadingScale::SingleCell))
            emit rig.plotter().CommX1().DataReceived(text);
        RecorderRig::settle(20);
        // The 121st reading ends the run by the limit stop with 120 segments drawn.
        if (rig.plotter().CommX1().IsOpen() || w.image() == blank) {
            reportMissingFigure("repaint.full_to_empty_ratio", "the run drew no full trace");
            return 1;
        }
        ratios.push_back(repaintMany(w, fullNs) / emptyRound);

        constexpr int kExpectedPaints = 2 * (kWarmUpRepaints + kRepaintsPerRound);
        if (paints.count() < kExpectedPaints) {
            std::fprintf(stderr, "%d paint events, expected %d\n", paints.count(), kExpectedPaints);
            reportMissingFigure("repaint.full_to_empty_ratio",
                                "repaint() did not paint every time");
            return 1;
        }
        rig.closePlotter();
    }

    constexpr double kNsPerUs = 1000.0;
    reportFigure("repaint.empty.median_us", median(emptyNs) / kNsPerUs, 1, Goal::Reference);
    reportFigure("repaint.full_trace.median_us", median(fullNs) / kNsPerUs, 1, Goal::Reference);
    reportFigure("repaint.full_to_empty_ratio", median(ratios), 3, Goal::AtMost, kTargetRatio);
    return 0;
}
