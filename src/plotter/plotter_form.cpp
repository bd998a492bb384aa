#include "plotter/plotter_form.h"

#include "core/date_time_stamp.h"
#include "core/number_from_text.h"
#include "core/reading_conversion.h"
#include "device_link/unit_commands.h"
#include "forms/design_colour.h"
#include "forms/grid_control.h"
#include "forms/message_box.h"
#include "forms/return_presses_button.h"
#include "plotter/main_window_link.h"
#include "plotter/plotter_kind.h"
#include "plotter/plotter_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QRgb kVerticalGridColour = designColour(0xD200);
constexpr QRgb kHorizontalGridColour = designColour(0xC800);
constexpr int kPortNumber = 1;
constexpr int kBaudRate = 9600;
constexpr float kPenStartXTwips = 1000.0f;
constexpr float kStepXTwips = 50.0f;
constexpr qint16 kRowsPerColumn = 12;
constexpr qint16 kReadingLimit = 120;

} // namespace

PlotterForm::PlotterForm(const PlotterKind &kind, MainWindowLink &main, QMdiArea &area,
                         CommX::PortNameResolver ports, QObject *parent)
    : Form(QString::fromLatin1(kind.formName), area, parent)
    , m_kind(kind)
    , m_main(main)
    , m_commX1(std::move(ports))
{
    m_commX1.setObjectName(QStringLiteral("CommX1"));
    connect(&m_commX1, &CommX::DataReceived, this, &PlotterForm::readingReceived);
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
    connect(window->Command2, &QPushButton::clicked, this, &PlotterForm::startPlot);
    connect(window->Command3, &QPushButton::clicked, this, &PlotterForm::endPlot);
    // End Plot has the focus during a run, so the run can be ended from the keyboard.
    ReturnPressesButton::install(window);
    m_window = window;
    return window;
}

void PlotterForm::formLoad()
{
    PlotterWindow &w = *m_window;
    for (qint16 x = 1600; x <= 7000; x += 600)
        w.Line(QPointF(x, PlotterWindow::kChartBottom), QPointF(x, PlotterWindow::kChartTop),
               kVerticalGridColour);
    for (qint16 y = 1000; y <= 5500; y += 500)
        w.Line(QPointF(PlotterWindow::kChartLeft, y), QPointF(PlotterWindow::kChartRight, y),
               kHorizontalGridColour);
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
    m_main.makeTableCurrent(table);
    w.Command2->setEnabled(true);
    w.Text1->setFocus();
}

void PlotterForm::startPlot()
{
    PlotterWindow &w = *m_window;
    // Messages belong to the frame, which outlives this window.
    QWidget *frame = w.window();
    m_check = 0;
    if (w.Text1->text().isEmpty()) {
        MsgBox(frame, QStringLiteral("Must Enter Cut-Off Voltage!"));
        if (isLoaded())
            w.Text1->setFocus();
        return;
    }
    m_cutoff = float32FromText(w.Text1->text());
    w.Text1->setEnabled(false);

    m_commX1.setBaudRate(kBaudRate);
    m_commX1.setCommPort(kPortNumber);
    m_commX1.OpenPort();
    if (!m_commX1.IsOpen()) {
        MsgBox(frame, QStringLiteral("Fatal Port Error!"), MsgIcon::Critical);
        // Nothing of the window is touched after this: unloading destroys it.
        Unload();
        return;
    }
    if (!isLoaded())
        return;

    QString suffix;
    if (w.Option1->isChecked())
        suffix = QLatin1String(kTenMinutePlotSuffix);
    if (w.Option2->isChecked())
        suffix = QLatin1String(kTwentyMinutePlotSuffix);
    if (m_kind.frameDisabledFirstAtStart)
        w.Frame1->setEnabled(false);
    w.Command2->setEnabled(false);
    w.Command3->setEnabled(true);
    if (!m_kind.frameDisabledFirstAtStart)
        w.Frame1->setEnabled(false);
    m_commX1.SendText(startCommand(suffix));
    setRunState("PLOTTING", PlotterWindow::kPlottingGreen);
    w.Command3->setFocus();
}

void PlotterForm::readingReceived(const QString &text)
{
    // Readings arrive only while the port is open, and the port closes before the window goes.
    if (!isLoaded())
        return;
    const std::optional<ConvertedReading> reading = convertReading(text, m_kind.scale);
    // A number that no 16-bit count holds is no reading the unit sends: the run goes on.
    if (!reading)
        return;
    PlotterWindow &w = *m_window;
    setLabelCaption(w.Label28, reading->readingText);
    // Beyond what the pack plotter's chart arithmetic holds: shown, then ignored.
    if (!reading->y)
        return;
    const float y = *reading->y;

    if (m_check == 0) {
        w.setPen(QPointF(kPenStartXTwips, y));
        m_check = 1;
        m_readingCount = 0;
    } else {
        const float x = static_cast<float>(w.pen().x()) + kStepXTwips;
        w.LineTo(QPointF(x, y));
        if (GridControl *grid = currentGrid())
            grid->setRow(m_tr);
        if (GridControl *grid = currentGrid())
            grid->setCol(m_tc);
        if (GridControl *grid = currentGrid())
            grid->setText(reading->readingText);
        ++m_tr;
        if (m_tr == kRowsPerColumn + 1) {
            m_tr = 1;
            ++m_tc;
        }
        ++m_readingCount;
        if (m_readingCount == kReadingLimit) {
            limitStop();
            return;
        }
    }
    if (reading->value <= m_cutoff)
        endPlot();
}

void PlotterForm::endPlot()
{
    PlotterWindow &w = *m_window;
    m_commX1.SendText(QLatin1String(kStopCommand));
    m_commX1.ClosePort();
    w.Command3->setEnabled(false);
    w.Command2->setEnabled(false);
    stampPlotterCaption();
    stampTableCaption();
    if (GridControl *grid = currentGrid())
        grid->setEnabled(false);
    m_main.setPrintEnabled(true);
    setRunState("STOPPED", PlotterWindow::kStoppedRed);
}

void PlotterForm::limitStop()
{
    PlotterWindow &w = *m_window;
    m_readingCount = 0;
    m_commX1.SendText(QLatin1String(kStopCommand));
    m_commX1.ClosePort();
    w.Command2->setEnabled(false);
    w.Command3->setEnabled(false);
    m_main.setPrintEnabled(true);
    stampPlotterCaption();
    stampTableCaption();
    if (GridControl *grid = currentGrid())
        grid->setEnabled(false);
    setRunState("STOPPED", PlotterWindow::kStoppedRed);
}

void PlotterForm::setRunState(const char *text, QRgb colour)
{
    setLabelCaption(m_window->runState, QString::fromLatin1(text));
    setLabelColour(m_window->runState, colour);
}

// Each caption reads the clock afresh, so the two may differ by a minute.
void PlotterForm::stampPlotterCaption()
{
    setCaption(dateTimeStamp(m_clock(), QLocale()));
}

void PlotterForm::stampTableCaption()
{
    if (Form *table = m_main.frm())
        table->setCaption(dateTimeStamp(m_clock(), QLocale()));
}

// The table is reached afresh through `frm` for every write, and its grid by its name.
GridControl *PlotterForm::currentGrid()
{
    Form *table = m_main.frm();
    if (!table)
        return nullptr;
    auto *grid = qobject_cast<GridControl *>(table->control(QStringLiteral("grdTable")));
    if (!grid)
        qWarning("no grid grdTable in %s", qPrintable(table->objectName()));
    return grid;
}

void PlotterForm::formUnload()
{
    // In every state: a run in progress is abandoned, and the unit must not go on discharging.
    m_commX1.SendText(QLatin1String(kStopCommand));
    m_commX1.ClosePort();
    if (Form *table = m_main.frm())
        table->Unload();
    m_main.setPlotTypeEnabled(true);
    m_main.setPrintEnabled(false);
    m_main.takeFocus();
}
