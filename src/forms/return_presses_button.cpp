/*
 * One filter, owned by the window, watches the push buttons found at installation and turns Return
 * or Enter into a click.
 */
#include "forms/return_presses_button.h"

#include <QKeyEvent>
#include <QPushButton>

void ReturnPressesButton::install(QWidget *window)
{
    auto *filter = new ReturnPressesButton(window);
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->installEventFilter(filter);
}

bool ReturnPressesButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, so that flag is ignored; with any other modifier
    // the key passes through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || !button->isEnabled())
        return false;
    // Once for each stroke, as with Space: a held key does not repeat the press.
    if (!key->isAutoRepeat())
        button->click();
    // Repeats are swallowed too, so they do not reach the button.
    return true;
}
