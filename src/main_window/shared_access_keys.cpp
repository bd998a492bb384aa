#include "main_window/shared_access_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

SharedAccessKeys::SharedAccessKeys(QMenuBar *bar)
    : QObject(bar)
    , m_bar(bar)
{
    bar->installEventFilter(this);
}

bool SharedAccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_bar)
        return false;
    switch (event->type()) {
    case QEvent::Shortcut:
        // Alt and the key, wherever the focus is in the window.
        return openFirstEnabled(static_cast<QShortcutEvent *>(event)->key());
    case QEvent::KeyPress: {
        // The key alone while the menu bar has the keyboard (after Escape closed its menu); keys
        // that an open menu passes on are left to the menu bar.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (QApplication::activePopupWidget() || key->text().size() != 1 ||
            (key->modifiers() & ~(Qt::AltModifier | Qt::MetaModifier)) != Qt::NoModifier)
            return false;
        return openFirstEnabled(QKeySequence::mnemonic(QLatin1Char('&') + key->text()));
    }
    default:
        return false;
    }
}

bool SharedAccessKeys::openFirstEnabled(const QKeySequence &mnemonic)
{
    QAction *target = nullptr;
    int sharing = 0;
    for (QAction *title : m_bar->actions()) {
        if (!title->isVisible() || QKeySequence::mnemonic(title->text()) != mnemonic)
            continue;
        ++sharing;
        if (!target && title->isEnabled() && title->menu())
            target = title;
    }
    if (sharing < 2)
        return false;
    if (target) {
        // As Qt opens a menu by its key: popped up, its first item current.
        m_bar->setActiveAction(target);
        for (QAction *item : target->menu()->actions()) {
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                target->menu()->setActiveAction(item);
                break;
            }
        }
    }
    return true;
}
