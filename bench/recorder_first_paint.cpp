#include "device_link/comm_x.h"
#include "main_window/banner_area.h"
#include "main_window/mdi_form.h"
#include "quit_on_first_paint.h"

#include <QApplication>

// The program's own start-up, built as its main() builds it, ending at the main window's first
// paint; the shipped executable has no such way out.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIForm1 main(&CommX::platformPortName);
    const QuitOnFirstPaint quit(main.area().viewport());
    main.showMaximized();
    return app.exec();
}
