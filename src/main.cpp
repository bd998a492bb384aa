#include "comm_x.h"
#include "mdi_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIForm1 main(&CommX::platformPortName);
    main.showMaximized();
    return app.exec();
}
