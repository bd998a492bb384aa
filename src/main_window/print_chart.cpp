#include "main_window/print_chart.h"

#include "forms/message_box.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>

namespace {

// Qt draws a widget for a printer into an image of the printer's resolution. Past this one that
// image grows to hundreds of megabytes for a page, and the print is no sharper on paper.
constexpr int kMaxImageDotsPerInch = 600;

PrintOutcome notPrinted(const char *reason)
{
    return {false, QString::fromLatin1(reason)};
}

bool isFaulted(QPrinter::PrinterState state)
{
    return state == QPrinter::Error || state == QPrinter::Aborted;
}

} // namespace

PrintOutcome printWindowImage(QWidget *window)
{
    if (!window)
        return notPrinted("No window to print.");
    const QSize windowSize = window->size();
    if (windowSize.isEmpty())
        return notPrinted("Window has no size.");

    // QPrinter is valid even with no printer at all, and with queues but no default it would
    // pick the first one: ask for the default printer by name and refuse without one.
    const QString printerName = QPrinterInfo::defaultPrinterName();
    if (printerName.isEmpty())
        return notPrinted("No default printer.");
    const QPrinterInfo printerInfo = QPrinterInfo::printerInfo(printerName);
    if (printerInfo.isNull())
        return notPrinted("Default printer not found.");
    if (isFaulted(printerInfo.state()))
        return notPrinted("Printer stopped or in error.");

    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setResolution(std::min(printer.resolution(), kMaxImageDotsPerInch));
    const QString caption = window->windowTitle();
    printer.setDocName(caption.isEmpty() ? QString::fromLatin1(kMessageTitle) : caption);

    QPainter painter;
    if (!painter.begin(&printer))
        return notPrinted("Printer would not start.");
    // The window paints itself through the scaled painter, so its text and lines are drawn at
    // the printer's resolution instead of being stretched from the screen's 96-dpi bitmap. Fit to
    // the width, and shrink further if that would run off the one page.
    const qreal scale = std::min(qreal(printer.width()) / windowSize.width(),
                                 qreal(printer.height()) / windowSize.height());
    painter.scale(scale, scale);
    window->render(&painter);
    if (!painter.end() || isFaulted(printer.printerState()))
        return notPrinted("Printer error.");
    return {true, {}};
}

void printChart(QWidget *window, QWidget *messageParent)
{
    const PrintOutcome outcome = printWindowImage(window);
    if (!outcome.printed)
        MsgBox(messageParent, QStringLiteral("Table Not Printed! ") + outcome.reason,
               MsgIcon::Warning);
}
