#include "support/main_window_fixture.h"

#include <QRegularExpression>
#include <QTest>

std::unique_ptr<MDIForm1> startMainWindow(const QString &portPath)
{
    // A plotter that finds no grid in the current table says so and carries on; here that fails
    // the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^no grid ")));
    auto window = std::make_unique<MDIForm1>([portPath](int) { return portPath; });
    window->showMaximized();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    return window;
}
