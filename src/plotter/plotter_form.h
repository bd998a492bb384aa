#pragma once

#include "device_link/comm_x.h"
#include "forms/form.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class GridControl;
class MainWindowLink;
class PlotterWindow;
struct PlotterKind;

// A plotter, `Form1` (pack) or `Form3` (single cell): its run variables and its serial control
// live as long as the program, its window is loaded afresh for each opening.
class PlotterForm : public Form {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    PlotterForm(const PlotterKind &kind, MainWindowLink &main, QMdiArea &area,
                CommX::PortNameResolver ports, QObject *parent = nullptr);

    const PlotterKind &kind() const { return m_kind; }
    // The window's controls; loads the window.
    PlotterWindow &ui();
    CommX &CommX1() { return m_commX1; }

    float Cutoff() const { return m_cutoff; }
    // The table cell that the next plotted reading goes to: row 1 to 12, and column.
    qint16 Tr() const { return m_tr; }
    qint16 Tc() const { return m_tc; }
    // 0 until the first reading of a run has placed the chart's pen, then 1.
    qint16 check() const { return m_check; }
    qint16 ReadingCount() const { return m_readingCount; }

    // The clock that the date-time stamps read; tests set their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    QWidget *build() override;
    void formLoad() override;
    void formUnload() override;

private:
    void chooseTime(int minutesPerStep, Form &table);
    void startPlot();
    // Two step lists on purpose: both end the run in the same state, but in different orders
    // (which button goes off first, and whether Print comes on before the captions or after).
    void endPlot();
    void limitStop();
    void readingReceived(const QString &text);

    void setRunState(const char *text, QRgb colour);
    void stampPlotterCaption();
    void stampTableCaption();
    GridControl *currentGrid();

    const PlotterKind &m_kind;
    MainWindowLink &m_main;
    QPointer<PlotterWindow> m_window;
    CommX m_commX1;
    Clock m_clock = &QDateTime::currentDateTime;

    float m_cutoff = 0.0f;
    qint16 m_tr = 0;
    qint16 m_tc = 0;
    qint16 m_check = 0;
    qint16 m_readingCount = 0;
};
