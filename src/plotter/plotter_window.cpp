/*
 * Builds the plotter's window from design coordinates in twips. The constructor creates the
 * controls and labels, taking from PlotterKind what differs between the two plotters, and keeps
 * public pointers to those that the plotter form reads or changes later. addLabel records on each
 * label whether it is sized to its text, and setLabelCaption reads that record at each later
 * change of caption. The Qt controls are children of the window or of a widget inside it, so they
 * go when the window goes.
 */
#include "plotter/plotter_window.h"

#include "forms/design_colour.h"
#include "forms/design_font.h"
#include "forms/line_shape.h"
#include "forms/twips.h"
#include "plotter/plotter_kind.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace {

// The dynamic property that addLabel writes and setLabelCaption reads. A label without it gives an
// invalid variant, which reads as false, so its size is left alone.
constexpr char kAutoSize[] = "autoSize";
constexpr double kLabelPoints = 9.75;
constexpr double kTitlePoints = 12.0;
constexpr double kReadingPoints = 18.0;
constexpr int kFrameLinePixels = 3;
constexpr QRgb kReadingBlue = designColour(0x00C00000);

} // namespace

void setLabelCaption(QLabel *label, const QString &caption)
{
    // The same reading again changes nothing: neither its size nor its pixels are worked out anew.
    if (label->text() == caption)
        return;
    label->setText(caption);
    // Must follow setText, because adjustSize measures the text that the label holds now.
    if (label->property(kAutoSize).toBool())
        label->adjustSize();
}

void setLabelColour(QLabel *label, QColor colour)
{
    QPalette palette = label->palette();
    // Without a colour group, setColor sets the active, inactive and disabled groups alike, so the
    // colour does not depend on the label's state.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A width of 0 selects sizing to the text, and the height is then ignored: {0, 150, 0, 0} gives a
// position and nothing more.
QLabel *PlotterWindow::addLabel(QWidget *parent, const char *name, const QString &caption,
                                QRect twipsRect, double points, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(designFont(points, bold));
    // An empty size in the design means the label is sized to its text.
    const bool autoSize = twipsRect.width() == 0;
    // Both this property and the font have to be in place before the caption is set below, since
    // setLabelCaption may size the label at once.
    label->setProperty(kAutoSize, autoSize);
    label->move(twips::toPixelsX(twipsRect.x()), twips::toPixelsY(twipsRect.y()));
    if (!autoSize)
        label->setGeometry(
            twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
    setLabelCaption(label, caption);
    return label;
}

PlotterWindow::PlotterWindow(const PlotterKind &kind, QWidget *parent)
    : DrawingSurface(kClientWidthTwips, kClientHeightTwips, parent)
{
    setObjectName(QString::fromLatin1(kind.formName));
    setWindowTitle(QString::fromLatin1(kind.caption));

    addLabel(this, "Label30", QStringLiteral("Cut-Off"), {3480, 120, 735, 255}, kLabelPoints, true);
    addLabel(this, "Label31", QStringLiteral("Voltage"), {3480, 360, 855, 255}, kLabelPoints, true);

    // The keyboard order is the order of creation: Start Plot, End Plot, the cut-off box,
    // then the two options in the order of the kind.
    Command2 = new QPushButton(QStringLiteral("Start Plot"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(designFont());
    Command2->setGeometry(twips::rect(6600, 120, 1215, 495));

    Command3 = new QPushButton(QStringLiteral("End Plot"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setFont(designFont());
    Command3->setGeometry(twips::rect(5160, 120, 1215, 495));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(designFont(kLabelPoints, true));
    Text1->setGeometry(twips::rect(4320, 180, 615, 375));
    // A line edit stops at 32767 characters unless told otherwise; this box takes any text.
    Text1->setMaxLength(std::numeric_limits<int>::max());

    Frame1 = new QGroupBox(QStringLiteral("Plot Time"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(designFont());
    Frame1->setGeometry(twips::rect(1920, 0, 1335, 735));
    // The options have Frame1 as parent, so their coordinates count from the frame's corner, and
    // checking one unchecks the other. They carry no text of their own; Label33 and Label35 stand
    // beside them.
    const auto makeOption = [this](const char *name, QRect twipsRect) {
        auto *option = new QRadioButton(Frame1);
        option->setObjectName(QString::fromLatin1(name));
        option->setGeometry(
            twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
        return option;
    };
    if (kind.option1FirstInTabOrder) {
        Option1 = makeOption("Option1", {240, 230, 255, 195});
        Option2 = makeOption("Option2", {240, 480, 255, 255});
    } else {
        Option2 = makeOption("Option2", {240, 480, 255, 255});
        Option1 = makeOption("Option1", {240, 230, 255, 195});
    }
    addLabel(Frame1, "Label33", QStringLiteral("10 Min"), {480, 220, 735, 255}, 8.25, false);
    addLabel(Frame1, "Label35", QStringLiteral("20 Min"), {480, 465, 735, 255}, 8.25, false);

    // The latest reading's label lies on a layer of its own. A label asks its parent to lay it
    // out again at every caption; asked from the window itself, the sub-window would work out its
    // size limits and its title afresh for every reading. The layer has no layout, and paints and
    // takes nothing.
    auto *readingLayer = new QWidget(this);
    // The layer takes the size that the window has at this moment. It starts at the window's
    // corner, so Label28's twips mean the same as they would directly in the window.
    readingLayer->setGeometry(rect());
    readingLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label28 = addLabel(readingLayer, "Label28", QStringLiteral("0"), {0, 150, 0, 0}, kReadingPoints,
                       true);
    setLabelColour(Label28, kReadingBlue);
    addLabel(this, "Label29", QStringLiteral("VOLTS"), {855, 255, 855, 255}, kLabelPoints, true);

    // The width is fixed, so changing between STOPPED and PLOTTING does not resize the label. Its
    // object name and left edge come from the kind.
    runState = addLabel(this, kind.runStateLabel, QStringLiteral("STOPPED"),
                        {kind.runStateLeft, 6360, 1455, 375}, kTitlePoints, true);
    setLabelColour(runState, kStoppedRed);
    addLabel(this, "Label27", QStringLiteral("MINUTES"), {3480, 6360, 1335, 375}, kTitlePoints,
             true);
    // The start of the time axis. It is not in timeLabels, so it stays 0 when the plot time
    // changes the other captions.
    addLabel(this, "Label32", QStringLiteral("0"), {960, 6120, 135, 255}, kLabelPoints, true);

    // The sides use the same chart constants as the ends of the grid lines drawn by
    // PlotterForm::formLoad, so the grid meets the frame.
    const struct {
        const char *name;
        QPoint from;
        QPoint to;
    } frame[] = {{"Line1", {kChartLeft, kChartBottom}, {kChartLeft, kChartTop}},
                 {"Line2", {kChartLeft, kChartBottom}, {kChartRight, kChartBottom}},
                 {"Line23", {kChartLeft, kChartTop}, {kChartRight, kChartTop}},
                 {"Line24", {kChartRight, kChartTop}, {kChartRight, kChartBottom}}};
    for (const auto &line : frame)
        (new LineShape(line.from, line.to, kFrameLinePixels, this))
            ->setObjectName(QString::fromLatin1(line.name));

    for (int i = 0; i < 11; ++i) {
        const ValueAxisLabel &v = kind.valueLabels[i];
        // The array must outlive the call that gets its constData pointer; addLabel copies the
        // name into a QString.
        const QByteArray name = "Label" + QByteArray::number(i + 1);
        addLabel(this, name.constData(), QString::fromLatin1(v.caption),
                 {v.left, v.top, v.width, v.height}, kLabelPoints, true);
    }

    // Left edges for the vertical grid lines at 1600 + 600 * i. The pen starts at x 1000 and moves
    // 50 twips a reading, so 12 readings bring it to the first line. The fourth entry is a
    // placeholder: at i == 3, which is Label20, the kind's label20Left is used instead.
    constexpr int kTimeLabelLefts[10] = {1545, 2160, 2760, 0, 3960, 4560, 5160, 5760, 6360, 6885};
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "Label" + QByteArray::number(17 + i);
        const int left = i == 3 ? kind.label20Left : kTimeLabelLefts[i];
        // Captions start as 1 to 10, and PlotterForm::chooseTime multiplies them by 1 or 2: the
        // fourth reads 4 or 8. Width 0 lets a label grow with its caption from a fixed left edge.
        timeLabels[i] = addLabel(this, name.constData(), QString::number(i + 1),
                                 {left, 6120, 0, 240}, kLabelPoints, true);
    }

    // One label per letter, Label12 to Label16, down the value axis. The last letter, at i == 4,
    // lies 1440 twips below the first.
    constexpr char kLetters[] = "VOLTS";
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "Label" + QByteArray::number(12 + i);
        const int height = i == 1 ? 375 : 255;
        addLabel(this, name.constData(), QString(QLatin1Char(kLetters[i])),
                 {240, kind.firstLetterTop + 360 * i, 255, height}, kTitlePoints, true);
    }
}
