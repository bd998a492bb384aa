#include "quit_on_first_paint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

#include <cstring>

// The least a Qt program of this shape costs: a maximised main window around an MDI area, shown
// until its first paint. With --menus it also carries a menu bar of two menus, the least a
// window that shows any text costs: the font database is then set up, which the bare floor skips.
int main(int argc, char *argv[])
{
    const bool withMenus = argc > 1 && std::strcmp(argv[1], "--menus") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    if (withMenus) {
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.menuBar()->addMenu(QStringLiteral("&Help"));
    }
    const QuitOnFirstPaint quit(area->viewport());
    window.showMaximized();
    return app.exec();
}
