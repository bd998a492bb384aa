#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into closing the main window, with every child's own
// closing, so that a running discharge gets its stop command before the program exits. Further
// signals during that shutdown are absorbed, so none can cut the stop short. SIGUSR1, SIGUSR2,
// SIGALRM, SIGXCPU and SIGXFSZ still end the program, but only after the stop command has been
// written to any open port. SIGPIPE is ignored.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QWidget &mainWindow);
    ~TerminationSignals() override;

private:
    void shutDown();

    QWidget &m_mainWindow;
    QSocketNotifier *m_notifier = nullptr;
    bool m_shuttingDown = false;
};
