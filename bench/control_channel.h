#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>

#include <unistd.h>

// A line-based channel to the benchmark that started this process: commands arrive on stdin, one
// a line, and each handler's answer goes back as one line on stdout. The benchmark sends nothing
// while it measures, so the channel costs nothing then.
class ControlChannel : public QObject {
public:
    using Handler = std::function<QByteArray(const QByteArray &command)>;

    explicit ControlChannel(Handler handler)
        : m_handler(std::move(handler))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &ControlChannel::readCommands);
    }

private:
    void readCommands()
    {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // The benchmark has gone: so does this process.
            m_notifier.setEnabled(false);
            std::_Exit(0);
        }
        m_pending.append(chunk, got);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray command = m_pending.left(end);
            m_pending.remove(0, end + 1);
            const QByteArray answer = m_handler(command) + '\n';
            std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
            std::fflush(stdout);
        }
    }

    Handler m_handler;
    QSocketNotifier m_notifier{STDIN_FILENO, QSocketNotifier::Read};
    QByteArray m_pending;
};
