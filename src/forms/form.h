#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMdiArea;
#include <QMdiSubWindow>
class QWidget;

// One child window of the frame. The object lives as long as the program and keeps the window's
// variables; the widgets are built afresh from the design each time the window is loaded, which
// happens on its first use (placing it, reading its state, reaching a control), and are
// destroyed when it is unloaded. Unloading a window that is not loaded does nothing.
class Form : public QObject {
    Q_OBJECT
public:
    Form(const QString &name, QMdiArea &area, QObject *parent = nullptr);

    bool isLoaded() const { return m_window != nullptr; }
    // The window as it is, null when it is not loaded; reading it is no use and loads nothing.
    QMdiSubWindow *loadedWindow() const { return m_window; }
    void Load();
    void Unload();

    // Each of these counts as a use and loads the window first.
    QMdiSubWindow *window();
    QWidget *content();
    QObject *control(const QString &name);
    void setTop(int twips);
    void setLeft(int twips);
    bool Enabled();
    QString Caption();
    void setCaption(const QString &caption);

signals:
    // The window has been built and its Load handler has run.
    void loaded();

protected:
    // The window's design: its content widget, whose fixed size is the client area.
    virtual QWidget *build() = 0;
    virtual void formLoad() {}
    virtual void formUnload() {}
    // A window may refuse to be closed by the user alone; code can always unload it.
    virtual bool userMayClose() const { return true; }
    virtual bool hasMinimizeButton() const { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runUnloadHandler();

    QMdiArea &m_area;
    QPointer<QMdiSubWindow> m_window;
    bool m_unloading = false;
};
