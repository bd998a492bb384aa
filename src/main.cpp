#include "mdi_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIForm1 main([](int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); });
    main.showMaximized();
    return app.exec();
}
