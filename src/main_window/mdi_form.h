#pragma once

#include "device_link/comm_x.h"
#include "plotter/main_window_link.h"

#include <QMainWindow>

class BannerArea;
class PlotterForm;
class QAction;
class QMenu;
class TableForm;

// The main window `MDIForm1`: the frame of every other window, its Plot Type and Print menus,
// and `frm`, the current readings table.
class MDIForm1 : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    // The port names reach the plotters' serial controls; the program passes the platform's.
    explicit MDIForm1(CommX::PortNameResolver ports, QWidget *parent = nullptr);
    ~MDIForm1() override;

    PlotterForm &Form1() { return *m_form1; }
    TableForm &Form2() { return *m_form2; }
    PlotterForm &Form3() { return *m_form3; }
    TableForm &Form4() { return *m_form4; }
    BannerArea &area() { return *m_area; }

    QMenu *mnuPlotType = nullptr;
    QAction *mnuSingle = nullptr;
    QAction *mnuSixpack = nullptr;
    QMenu *mnuPrint = nullptr;
    QAction *mnuPrintChart = nullptr;

    // MainWindowLink
    Form *frm() const override { return m_frm; }
    void makeTableCurrent(Form &table) override;
    Form &tenMinuteTable() override;
    Form &twentyMinuteTable() override;
    void setPlotTypeEnabled(bool enabled) override;
    void setPrintEnabled(bool enabled) override;
    void takeFocus() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void formLoad();
    void formUnload();
    void openPlotter(PlotterForm &plotter);
    void printChart();

    BannerArea *m_area = nullptr;
    PlotterForm *m_form1 = nullptr;
    TableForm *m_form2 = nullptr;
    PlotterForm *m_form3 = nullptr;
    TableForm *m_form4 = nullptr;
    Form *m_frm = nullptr;
};
