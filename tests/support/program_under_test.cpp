// The program as shipped, but with its serial port on the device path given first on the
// command line, and, given a plotter, a plot time and a cut-off, a run started as a user would.
#include "app/termination_signals.h"
#include "main_window/mdi_form.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString port = args[1];
    MDIForm1 main([port](int) { return port; });
    const TerminationSignals stopOnSignals(main);
    main.showMaximized();
    if (args.size() >= 5) {
        QTimer::singleShot(0, &main, [&main, &args] {
            const bool single = args[2] == QLatin1String("single");
            (single ? main.mnuSingle : main.mnuSixpack)->trigger();
            PlotterWindow &w = (single ? main.Form3() : main.Form1()).ui();
            (args[3] == QLatin1String("20") ? w.Option2 : w.Option1)->click();
            w.Text1->setText(args[4]);
            w.Command2->click();
            std::puts("started");
            std::fflush(stdout);
        });
    }
    return app.exec();
}
