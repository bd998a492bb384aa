/*
 * Drives the main window through its menu and the plotter's own widgets, as a user would. start()
 * builds on open() and notes the command the unit should get; waitForStartCommand() then compares
 * all received bytes with it, so it belongs after start().
 */
#include "support/run_fixture.h"

#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "support/main_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

void addPlotterRows(const char *situation)
{
    QTest::addColumn<bool>("single");
    if (situation) {
        QTest::addRow("%s, pack", situation) << false;
        QTest::addRow("%s, single cell", situation) << true;
    } else {
        QTest::newRow("pack") << false;
        QTest::newRow("single cell") << true;
    }
}

// The unit is declared before the window, so its device path exists by now and it outlives the
// window.
RunFixture::RunFixture()
    : m_main(startMainWindow(m_unit.devicePath()))
{
}

PlotterForm &RunFixture::open(bool single, int minutes)
{
    (single ? m_main->mnuSingle : m_main->mnuSixpack)->trigger();
    PlotterForm &plotter = single ? m_main->Form3() : m_main->Form1();
    QTest::mouseClick(minutes == 20 ? plotter.ui().Option2 : plotter.ui().Option1, Qt::LeftButton);
    return plotter;
}

PlotterForm &RunFixture::start(bool single, const QString &cutoff, int minutes)
{
    PlotterForm &plotter = open(single, minutes);
    QTest::keyClicks(plotter.ui().Text1, cutoff);
    QTest::mouseClick(plotter.ui().Command2, Qt::LeftButton);
    // The same split as in open(): 20 expects Go2, and other values expect Go1.
    m_startCommand = minutes == 20 ? "Go2\r" : "Go1\r";
    return plotter;
}

bool RunFixture::waitForStartCommand()
{
    if (QTest::qWaitFor([this] { return m_unit.received() == m_startCommand; }))
        return true;
    // Percent-encoding makes control bytes readable in the warning: a CR shows as %0D.
    qWarning("the unit received \"%s\", not the start command \"%s\"",
             m_unit.received().toPercentEncoding().constData(),
             m_startCommand.toPercentEncoding().constData());
    return false;
}

void RunFixture::sendAndSettle(const QByteArray &bytes, int settleMs)
{
    // The wait runs the event loop for the full time, whether or not the bytes arrive sooner.
    m_unit.send(bytes);
    QTest::qWait(settleMs);
}
