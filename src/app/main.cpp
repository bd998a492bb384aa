/*
 * Shows the main window and runs the event loop.
 */
#include "app/termination_signals.h"
#include "device_link/comm_x.h"
#include "main_window/mdi_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIForm1 main(&CommX::platformPortName);
    // Declared after the window, so destroyed before it.
    const TerminationSignals stopOnSignals(main);
    main.showMaximized();
    return app.exec();
}
