#include "forms/form.h"

#include "forms/twips.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// Qt's menu of a sub-window offers to keep it above all other windows; no window here does that.
void removeStayOnTop(QMdiSubWindow &window)
{
    QMenu *menu = window.systemMenu();
    if (!menu)
        return;
    const QString stayOnTop = QMdiSubWindow::tr("Stay on &Top");
    for (QAction *action : menu->actions())
        if (action->text() == stayOnTop)
            menu->removeAction(action);
}

} // namespace

Form::Form(const QString &name, QMdiArea &area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
    setObjectName(name);
}

void Form::Load()
{
    if (m_window)
        return;
    QWidget *widget = build();
    auto *window = new QMdiSubWindow;
    window->setObjectName(objectName());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A fixed border: a title bar without a maximise button, and no resizing.
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (userMayClose())
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (hasMinimizeButton())
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    removeStayOnTop(*window);
    window->setWidget(widget);
    window->setWindowTitle(widget->windowTitle());
    window->setWindowIcon(m_area.window()->windowIcon());
    m_area.addSubWindow(window);
    window->adjustSize();
    window->setFixedSize(window->size());
    window->installEventFilter(this);
    m_window = window;

    formLoad();
    // The handler may have unloaded the window again.
    if (m_window)
        m_window->show();
    emit loaded();
}

void Form::Unload()
{
    QMdiSubWindow *window = m_window;
    if (!window || m_unloading)
        return;
    runUnloadHandler();
    // The widgets go when control returns to the event loop, so a handler of this window that
    // unloaded it can still return through its own code safely.
    window->close();
}

void Form::runUnloadHandler()
{
    m_unloading = true;
    formUnload();
    m_window = nullptr;
    m_unloading = false;
}

QMdiSubWindow *Form::window()
{
    Load();
    return m_window;
}

QWidget *Form::content()
{
    return window()->widget();
}

QObject *Form::control(const QString &name)
{
    return content()->findChild<QObject *>(name);
}

void Form::setTop(int twips)
{
    QMdiSubWindow *w = window();
    w->move(w->x(), twips::toPixelsY(twips));
}

void Form::setLeft(int twips)
{
    QMdiSubWindow *w = window();
    w->move(twips::toPixelsX(twips), w->y());
}

bool Form::Enabled()
{
    return window()->isEnabled();
}

QString Form::Caption()
{
    return window()->windowTitle();
}

void Form::setCaption(const QString &caption)
{
    window()->setWindowTitle(caption);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the sub-window is being destroyed it still sends events here, and
    // comparing it with the QPointer then casts an object that is no longer a QMdiSubWindow.
    if (event->type() == QEvent::Close && watched == m_window && !m_unloading) {
        // Closed from outside (the close box, the system menu, Ctrl+F4): the Unload handler runs
        // first and the close goes on, or the close is refused.
        if (!userMayClose()) {
            event->ignore();
            return true;
        }
        runUnloadHandler();
    }
    return QObject::eventFilter(watched, event);
}
