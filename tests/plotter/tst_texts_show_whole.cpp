/*
 * Drives a whole plotter run in the main window and measures, at each stage, where the text of
 * every visible label and button really lands. A text is drawn into an off-screen image without
 * clipping, and the bounding box of its painted pixels is compared with the widget's rectangle
 * and, in window coordinates, with the other texts. Table cells are checked by their delegate's
 * size hint instead. The checkers return their findings as text, so one failure message lists
 * everything wrong at that stage. The stages build on each other: load, start, readings, stop.
 */
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/readings.h"
#include "support/run_fixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Where the glyphs of `text` really reach when drawn into `layout` as the widgets draw it, but
// unclipped, so that a text too big for its box shows beyond it.
QRect inkOf(const QString &text, const QFont &font, const QRect &layout, int alignment)
{
    const QFontMetrics metrics(font);
    // The margin on each side is the text's full width plus one line height, so a single line
    // stays on the image whichever edge it is aligned to, however small its box is.
    const int pad = metrics.horizontalAdvance(text) + metrics.height();
    const QRect canvas = layout.adjusted(-pad, -pad, pad, pad);
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Maps layout coordinates to image pixels. With a layout at 0,0 and a pad of 50 the canvas
    // starts at -50,-50, so the layout's corner falls on pixel 50,50; the translation of the
    // result undoes this.
    painter.translate(-canvas.topLeft());
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(layout, alignment | Qt::TextDontClip, text);
    painter.end();
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so this grows
    // to the smallest rectangle around the painted pixels, antialiased edges included.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    return ink.translated(canvas.topLeft());
}

// Both rectangles are in the widget's own coordinates, so the printed numbers tell on which side
// the text leaves its box.
QString describe(const QWidget *w, const QString &text, const QRect &ink, const QRect &box)
{
    return QStringLiteral("%1 \"%2\": text %3,%4 %5x%6 in box %7,%8 %9x%10\n")
        .arg(w->objectName(), text)
        .arg(ink.x())
        .arg(ink.y())
        .arg(ink.width())
        .arg(ink.height())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

// Every visible label and button of the window: its text inside its own box, and no two texts
// on top of each other. Returns what is wrong, empty when all is well.
QString textsNotShownWhole(const QWidget &window)
{
    struct Shown {
        const QWidget *widget;
        QString text;
        QRect ink; // in the window's coordinates
    };
    QList<Shown> shown;
    QString problems;
    // Compares the ink with the widget's whole rectangle, not with the layout rectangle, so text
    // may use the margins. A text that overflows is recorded as well, because the overlap check
    // below needs it too.
    const auto check = [&](const QWidget *w, const QString &text, const QRect &layout,
                           int alignment) {
        const QRect ink = inkOf(text, w->font(), layout, alignment);
        // A null rectangle is not contained in any other, so a text that paints no pixel is
        // reported too.
        if (!w->rect().contains(ink))
            problems += describe(w, text, ink, w->rect());
        shown.append({w, text, ink.translated(w->mapTo(&window, QPoint()))});
    };
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        // QLabel insets its contents rectangle by the margin before drawing, so the measured
        // layout has to do the same.
        const int m = label->margin();
        check(label, label->text(), label->contentsRect().adjusted(m, m, -m, -m),
              int(label->alignment()));
    }
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(&window))
            continue;
        // The style decides where the contents lie inside a button's frame, so it is asked, with
        // an option describing this button.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        check(button, button->text(), contents, Qt::AlignCenter);
    }
    // Starting j after i compares each pair once and no text with itself. Bounding boxes are
    // compared, not glyph shapes.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i].ink.intersects(shown[j].ink))
                problems += QStringLiteral("%1 \"%2\" runs into %3 \"%4\"\n")
                                .arg(shown[i].widget->objectName(), shown[i].text,
                                     shown[j].widget->objectName(), shown[j].text);
    return problems;
}

// Every written cell of the grid holds its text at the width and height that the grid's own
// drawing asks for, so that nothing is cut or elided.
QString cellsNotShownWhole(const ReadingsGrid &grid)
{
    QString problems;
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString text = grid.cellText(r, c);
            if (text.isEmpty())
                continue;
            // initFrom() does not set the view item's font, and the size hint measures with that
            // font, so it is set separately.
            QStyleOptionViewItem option;
            option.initFrom(&grid);
            option.font = grid.font();
            const QSize needed = grid.itemDelegate()->sizeHint(option, grid.model()->index(r, c));
            const QSize cell(grid.columnWidth(c), grid.rowHeight(r));
            if (needed.width() > cell.width() || needed.height() > cell.height())
                problems += QStringLiteral("cell %1,%2 \"%3\" needs %4x%5 in %6x%7\n")
                                .arg(r)
                                .arg(c)
                                .arg(text)
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(cell.width())
                                .arg(cell.height());
        }
    }
    return problems;
}

} // namespace

class TestTextsShowWhole : public QObject {
    Q_OBJECT
private slots:
    void throughLoadRunAndEnd_data();
    void throughLoadRunAndEnd();
};

void TestTextsShowWhole::throughLoadRunAndEnd_data()
{
    // counts[i] is sent to obtain readings[i], so the two lists of a row need the same length and
    // order.
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("readings");
    // The widest readings each plotter shows, of both signs.
    const QList<int> packCounts{614, 1023, -5482, 6710};
    const QStringList packReadings{" 6.00", " 10.0", "-53.5", " 65.5"};
    // Here the pairs fit 204.8 counts to one unit. The ends of the signed 16-bit range, -32768 and
    // 32767, give -160 and just under 160.
    const QList<int> singleCounts{410, -32768, 205, 32767};
    const QStringList singleReadings{" 2.00", "-160.", " 1.00", " 160."};
    QTest::newRow("pack, 10 minutes") << false << 10 << packCounts << packReadings;
    QTest::newRow("pack, 20 minutes") << false << 20 << packCounts << packReadings;
    QTest::newRow("single cell, 10 minutes") << true << 10 << singleCounts << singleReadings;
    QTest::newRow("single cell, 20 minutes") << true << 20 << singleCounts << singleReadings;
}

void TestTextsShowWhole::throughLoadRunAndEnd()
{
    QFETCH(bool, single);
    QFETCH(int, minutes);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, readings);
    RunFixture run;
    (single ? run.main().mnuSingle : run.main().mnuSixpack)->trigger();
    // The form has to match the menu action just triggered: Form3 for mnuSingle, Form1 for
    // mnuSixpack.
    PlotterForm &plotter = single ? run.main().Form3() : run.main().Form1();
    PlotterWindow &w = plotter.ui();
    QString problems = textsNotShownWhole(w);
    QVERIFY2(problems.isEmpty(), qPrintable("at load:\n" + problems));

    // Chosen before Command2 starts the run, because both the command sent and the table used
    // depend on it: Option2 goes with Go2 and Form4, Option1 with Go1 and Form2.
    QTest::mouseClick(minutes == 20 ? w.Option2 : w.Option1, Qt::LeftButton);
    // No reading of the run reaches the cut-off.
    QTest::keyClicks(w.Text1, "-1000");
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    TableForm &table = minutes == 20 ? run.main().Form4() : run.main().Form2();
    QTRY_COMPARE(run.unit().received(), minutes == 20 ? QByteArray("Go2\r") : QByteArray("Go1\r"));
    QCOMPARE(w.runState->text(), QStringLiteral("PLOTTING"));
    problems = textsNotShownWhole(w) + cellsNotShownWhole(table.grid());
    QVERIFY2(problems.isEmpty(), qPrintable("plotting:\n" + problems));

    for (qsizetype i = 0; i < counts.size(); ++i) {
        // One count at a time, waiting for its reading, so that each text is measured while it is
        // on screen and not yet replaced by the next.
        run.unit().send(lines(QList<int>{counts[i]}));
        QTRY_COMPARE(w.Label28->text(), readings[i]);
        problems = textsNotShownWhole(w);
        QVERIFY2(problems.isEmpty(), qPrintable(readings[i] + ":\n" + problems));
    }
    // Empty cells were skipped in the earlier check; those that now hold a reading are measured
    // here for the first time.
    problems = cellsNotShownWhole(table.grid());
    QVERIFY2(problems.isEmpty(), qPrintable("table with readings:\n" + problems));

    QTest::mouseClick(w.Command3, Qt::LeftButton);
    // Compared without waiting, so the state has to change within the click itself.
    QCOMPARE(w.runState->text(), QStringLiteral("STOPPED"));
    problems = textsNotShownWhole(w) + cellsNotShownWhole(table.grid());
    QVERIFY2(problems.isEmpty(), qPrintable("after the run:\n" + problems));
}

QTEST_MAIN(TestTextsShowWhole)
#include "tst_texts_show_whole.moc"
