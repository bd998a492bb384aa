#include "plotter_form.h"

#include "main_window_link.h"
#include "plotter_kind.h"
#include "plotter_window.h"
#include "vb_color.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QRgb kVerticalGridColour = vbColor(0xD200);
constexpr QRgb kHorizontalGridColour = vbColor(0xC800);
constexpr int kChartLeft = 1000;
constexpr int kChartRight = 7160;
constexpr int kChartTop = 840;
constexpr int kChartBottom = 6000;
constexpr int kTableTopTwips = 4000;
constexpr int kTableLeftTwips = 700;

} // namespace

PlotterForm::PlotterForm(const PlotterKind &kind, MainWindowLink &main, QMdiArea &area,
                         std::function<QString(int)> /*ports*/, QObject *parent)
    : Form(QString::fromLatin1(kind.formName), area, parent)
    , m_kind(kind)
    , m_main(main)
{
}

PlotterWindow &PlotterForm::ui()
{
    Load();
    return *m_window;
}

QWidget *PlotterForm::build()
{
    auto *window = new PlotterWindow(m_kind);
    connect(window->Option1, &QRadioButton::clicked, this,
            [this] { chooseTime(1, m_main.tenMinuteTable()); });
    connect(window->Option2, &QRadioButton::clicked, this,
            [this] { chooseTime(2, m_main.twentyMinuteTable()); });
    m_window = window;
    return window;
}

void PlotterForm::formLoad()
{
    PlotterWindow &w = *m_window;
    for (qint16 x = 1600; x <= 7000; x += 600)
        w.Line(QPointF(x, kChartBottom), QPointF(x, kChartTop), kVerticalGridColour);
    for (qint16 y = 1000; y <= 5500; y += 500)
        w.Line(QPointF(kChartLeft, y), QPointF(kChartRight, y), kHorizontalGridColour);
    w.Command2->setEnabled(false);
    w.Command3->setEnabled(false);
    m_tr = 1;
    m_tc = 1;
}

void PlotterForm::chooseTime(int minutesPerStep, Form &table)
{
    PlotterWindow &w = *m_window;
    for (int i = 0; i < 10; ++i)
        setLabelCaption(w.timeLabels[i], QString::number((i + 1) * minutesPerStep));
    // Every choice, the same one again included, brings up a freshly loaded, empty table.
    if (Form *current = m_main.frm(); current && current->Enabled())
        current->Unload();
    m_main.setFrm(&table);
    table.setTop(kTableTopTwips);
    table.setLeft(kTableLeftTwips);
    w.Command2->setEnabled(true);
    w.Text1->setFocus();
}

void PlotterForm::formUnload()
{
    if (Form *table = m_main.frm())
        table->Unload();
    m_main.setPlotTypeEnabled(true);
    m_main.setPrintEnabled(false);
    m_main.takeFocus();
}
