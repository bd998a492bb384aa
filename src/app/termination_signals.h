#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM, SIGINT and SIGHUP into closing the main window, with every child's own closing,
// so that a running discharge gets its stop command before the program exits. Further signals
// during that shutdown are absorbed, so none can cut the stop short.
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
