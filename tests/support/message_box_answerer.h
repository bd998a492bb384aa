#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Answers every modal message box that opens while it lives with OK, and keeps what each showed,
// so that a test can drive a handler that shows one without blocking.
class MessageBoxAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    MessageBoxAnswerer();

    const QList<Seen> &seen() const { return m_seen; }

private:
    void answerOpenBox();

    QTimer m_poll;
    QList<Seen> m_seen;
};
