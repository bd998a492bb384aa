/*
 * Locals are destroyed in reverse order, so stopOnSignals goes before the window it was given.
 */
#include "comm_x.h"
#include "mdi_form.h"
#include "termination_signals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIForm1 main(&CommX::platformPortName);
    const TerminationSignals stopOnSignals(main);
    main.showMaximized();
    return app.exec();
}
