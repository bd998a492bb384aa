#include "support/main_window_fixture.h"

#include <QTest>

std::unique_ptr<MDIForm1> startMainWindow(const QString &portPath)
{
    auto window = std::make_unique<MDIForm1>([portPath](int) { return portPath; });
    window->showMaximized();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    return window;
}
