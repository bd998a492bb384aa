#pragma once

#include <QObject>

class QWidget;

// Return and Enter press a focused push button as Space does. Qt leaves these keys to a dialog's
// default button, and turning on a button's auto-default would change how it is drawn.
class ReturnPressesButton : public QObject {
    Q_OBJECT
public:
    // Covers the push buttons that `window` holds now.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ReturnPressesButton(QObject *parent)
        : QObject(parent)
    {
    }
};
