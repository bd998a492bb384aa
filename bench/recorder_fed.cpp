#include "control_channel.h"
#include "main_window/mdi_form.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The program's windows as its main() builds them, with serial port 1 on the device given, for a
// benchmark to feed. "start" (re)opens the single-cell plotter and starts a 10-minute run with a
// cut-off of 0 as a user would; "count" tells the readings the run has handled.
// Usage: recorder-fed <device>
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString device = QString::fromLocal8Bit(argv[1]);
    MDIForm1 main([device](int) { return device; });
    main.showMaximized();
    const ControlChannel control([&main](const QByteArray &command) -> QByteArray {
        PlotterForm &plotter = main.Form3();
        if (command == "start") {
            if (plotter.isLoaded()) {
                plotter.Unload();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            main.mnuSingle->trigger();
            PlotterWindow &w = plotter.ui();
            w.Option1->click();
            w.Text1->setText(QStringLiteral("0"));
            w.Command2->click();
            return plotter.CommX1().IsOpen() ? "ready" : "failed";
        }
        if (command == "count") {
            // The first reading of a run places the pen; each later one draws a segment.
            const int handled = plotter.check() == 1 ? plotter.ReadingCount() + 1 : 0;
            return QByteArray::number(handled) + (plotter.CommX1().IsOpen() ? " open" : " closed");
        }
        return "unknown";
    });
    return app.exec();
}
