#pragma once

#include "form.h"

#include <QPointer>

#include <functional>

class MainWindowLink;
class PlotterWindow;
struct PlotterKind;

// A plotter, `Form1` (pack) or `Form3` (single cell): its run variables live as long as the
// program, its window is loaded afresh for each opening.
class PlotterForm : public Form {
    Q_OBJECT
public:
    PlotterForm(const PlotterKind &kind, MainWindowLink &main, QMdiArea &area,
                std::function<QString(int)> ports, QObject *parent = nullptr);

    const PlotterKind &kind() const { return m_kind; }
    // The window's controls; loads the window.
    PlotterWindow &ui();

    float Cutoff() const { return m_cutoff; }
    qint16 Tr() const { return m_tr; }
    qint16 Tc() const { return m_tc; }
    qint16 check() const { return m_check; }

protected:
    QWidget *build() override;
    void formLoad() override;
    void formUnload() override;

private:
    void chooseTime(int minutesPerStep, Form &table);

    const PlotterKind &m_kind;
    MainWindowLink &m_main;
    QPointer<PlotterWindow> m_window;

    float m_cutoff = 0.0f;
    qint16 m_tr = 0;
    qint16 m_tc = 0;
    qint16 m_check = 0;
};
