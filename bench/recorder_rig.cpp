/*
 * Drives the real main window through its menu, buttons and text box, with a pseudo-terminal as
 * the serial device. The constructor waits for the window to be exposed; startRun builds on
 * openPlotter, and closePlotter unloads the plotter again.
 */
#include "recorder_rig.h"

#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kExposeWaitMs = 5000;
constexpr int kExposePollMs = 10;
} // namespace

RecorderRig::RecorderRig()
{
    // Whatever port number is asked for, the lambda below answers with this path.
    const QString path = m_unit.devicePath();
    m_main = std::make_unique<MDIForm1>([path](int) { return path; });
    m_main->showMaximized();
    const QDeadlineTimer deadline(kExposeWaitMs);
    // Exposure arrives through the event loop, so this runs it in 10 ms slices, for about 5
    // seconds at most.
    while (!(m_main->windowHandle() && m_main->windowHandle()->isExposed()) &&
           !deadline.hasExpired())
        settle(kExposePollMs);
    m_valid = m_unit.isValid() && m_main->windowHandle() && m_main->windowHandle()->isExposed();
}

PlotterForm &RecorderRig::plotter()
{
    return m_main->Form3();
}

void RecorderRig::openPlotter()
{
    m_main->mnuSingle->trigger();
    plotter().ui().Option1->click();
}

bool RecorderRig::startRun()
{
    openPlotter();
    PlotterWindow &w = plotter().ui();
    w.Text1->setText(QStringLiteral("0"));
    w.Command2->click();
    return plotter().CommX1().IsOpen();
}

void RecorderRig::closePlotter()
{
    plotter().Unload();
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions pending, so they are delivered here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Throw away its stop commands, so that they never fill the line.
    m_unit.takeReceived();
}

void RecorderRig::settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
