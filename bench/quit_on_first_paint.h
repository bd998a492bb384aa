#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Ends the event loop once the watched widget has painted for the first time; the start-up
// measurement stops there. The paint itself still completes.
class QuitOnFirstPaint : public QObject {
public:
    explicit QuitOnFirstPaint(QObject *watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // exit() rather than quit(): quit() would close every window first and time that too.
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};
