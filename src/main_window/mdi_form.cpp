#include "main_window/mdi_form.h"

#include "forms/twips.h"
#include "main_window/banner_area.h"
#include "main_window/print_chart.h"
#include "main_window/shared_access_keys.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_kind.h"
#include "plotter/plotter_window.h"
#include "readings_table/table_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>

namespace {

constexpr int kRestoredClientWidthTwips = 7650;
constexpr int kRestoredClientHeightTwips = 4905;
constexpr int kPlotterTopTwips = 0;
constexpr int kPlotterLeftTwips = 2000;
// Where the current table stands in the frame whenever it is made current.
constexpr int kCurrentTableTopTwips = 4000;
constexpr int kCurrentTableLeftTwips = 700;

} // namespace

MDIForm1::MDIForm1(CommX::PortNameResolver ports, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Ambrel"));
    setWindowIcon(QIcon(QStringLiteral(":/windows.ico")));

    m_area = new BannerArea(this);
    setCentralWidget(m_area);

    m_form1 = new PlotterForm(kPackPlotter, *this, *m_area, ports, this);
    m_form2 = new TableForm(QStringLiteral("Form2"), headingsForPlot(1), *m_area, this);
    m_form3 = new PlotterForm(kSingleCellPlotter, *this, *m_area, ports, this);
    m_form4 = new TableForm(QStringLiteral("Form4"), headingsForPlot(2), *m_area, this);

    buildMenus();

    // The restored size has a client area of the design's size, centred on the screen; the
    // window itself opens maximised (see main).
    const QSize client(twips::toPixelsX(kRestoredClientWidthTwips),
                       twips::toPixelsY(kRestoredClientHeightTwips));
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    formLoad();
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::buildMenus()
{
    mnuPlotType = menuBar()->addMenu(QStringLiteral("&Plot Type"));
    mnuPlotType->setObjectName(QStringLiteral("mnuPlotType"));
    mnuSingle = mnuPlotType->addAction(QStringLiteral("&Single Cell"));
    mnuSingle->setObjectName(QStringLiteral("mnuSingle"));
    mnuSixpack = mnuPlotType->addAction(QStringLiteral("&6-7 cell Pack"));
    mnuSixpack->setObjectName(QStringLiteral("mnuSixpack"));

    mnuPrint = menuBar()->addMenu(QStringLiteral("&Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintChart = mnuPrint->addAction(QStringLiteral("&Print Chart"));
    mnuPrintChart->setObjectName(QStringLiteral("mnuPrintChart"));
    // Both titles carry P, and only one of the two menus is ever enabled.
    new SharedAccessKeys(menuBar());

    connect(mnuSingle, &QAction::triggered, this, [this] { openPlotter(*m_form3); });
    connect(mnuSixpack, &QAction::triggered, this, [this] { openPlotter(*m_form1); });
    connect(mnuPrintChart, &QAction::triggered, this, &MDIForm1::printChart);
}

void MDIForm1::formLoad()
{
    mnuPrint->menuAction()->setEnabled(false);
}

void MDIForm1::openPlotter(PlotterForm &plotter)
{
    plotter.setTop(kPlotterTopTwips);
    plotter.setLeft(kPlotterLeftTwips);
    plotter.window()->show();
    makeTableCurrent(*m_form2);
    mnuPlotType->menuAction()->setEnabled(false);
    m_area->setActiveSubWindow(plotter.window());
    plotter.ui().Text1->setFocus();
}

void MDIForm1::makeTableCurrent(Form &table)
{
    m_frm = &table;
    table.setTop(kCurrentTableTopTwips);
    table.setLeft(kCurrentTableLeftTwips);
}

void MDIForm1::printChart()
{
    // The table window as the user sees it, its caption bar with the run's stamp included.
    if (m_frm)
        ::printChart(m_frm->window(), this);
}

Form &MDIForm1::tenMinuteTable()
{
    return *m_form2;
}
Form &MDIForm1::twentyMinuteTable()
{
    return *m_form4;
}

void MDIForm1::setPlotTypeEnabled(bool enabled)
{
    mnuPlotType->menuAction()->setEnabled(enabled);
}
void MDIForm1::setPrintEnabled(bool enabled)
{
    mnuPrint->menuAction()->setEnabled(enabled);
}

void MDIForm1::takeFocus()
{
    activateWindow();
    setFocus();
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Every open child closes first with its own closing behaviour; a child that an earlier
    // one took with it (a plotter closes its table) is not closed twice.
    const std::array<Form *, 4> forms{m_form1, m_form2, m_form3, m_form4};
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        for (Form *form : forms) {
            if (form->loadedWindow() == sub)
                form->Unload();
        }
    }
    formUnload();
    event->accept();
}

void MDIForm1::formUnload()
{
    m_form1->Unload();
    m_form2->Unload();
    m_form3->Unload();
    m_form4->Unload();
}
