#include "app/termination_signals.h"

#include "device_link/stop_at_exit.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The termination handler only writes to a pipe; the event loop reads the other end.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Asks the program to end: it closes as when the user closes the main window.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// These end the program by default and come from outside, so the program is intact when they
// arrive: a running unit is told to stop, then the signal ends the program as it always did.
// Faults (SIGSEGV, SIGABRT and the like) keep their default: the program's state is not to be
// trusted then, and sanitizers, debuggers and core dumps own them. SIGPROF and SIGVTALRM keep
// theirs too, as profilers install their own handlers for them.
constexpr int kStopThenDefaultSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ};

void stopUnitThenDefault(int signal)
{
    StopAtExit::stopWatchedPortsNow();
    // SA_RESETHAND has put the default action back; it takes effect once this handler returns.
    ::raise(signal);
}

void setAction(int signal, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    // None of the handled signals interrupts a handler: a second one could otherwise end the
    // program in the middle of writing the stop command.
    sigemptyset(&action.sa_mask);
    for (int blocked : kSignals)
        sigaddset(&action.sa_mask, blocked);
    for (int blocked : kStopThenDefaultSignals)
        sigaddset(&action.sa_mask, blocked);
    action.sa_flags = flags;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QWidget &mainWindow)
    : m_mainWindow(mainWindow)
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::shutDown);

    for (int signal : kSignals)
        setAction(signal, onSignal, SA_RESTART);
    for (int signal : kStopThenDefaultSignals)
        setAction(signal, stopUnitThenDefault, SA_RESTART | SA_RESETHAND);
    // A write to a connection whose other end has gone then fails with EPIPE, which Qt handles,
    // instead of ending the program.
    setAction(SIGPIPE, SIG_IGN, 0);
}

TerminationSignals::~TerminationSignals()
{
    for (int signal : kSignals)
        setAction(signal, SIG_DFL, 0);
    for (int signal : kStopThenDefaultSignals)
        setAction(signal, SIG_DFL, 0);
    setAction(SIGPIPE, SIG_DFL, 0);
}

void TerminationSignals::shutDown()
{
    char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    m_mainWindow.close();
    // A message box left open would keep the program alive after its main window has gone.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}
