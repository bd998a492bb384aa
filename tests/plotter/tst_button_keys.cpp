#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "support/run_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// A focused button of the plotter is pressed by Return and by Enter as by Space, so a run can be
// started and ended from the keyboard.
class TestButtonKeys : public QObject {
    Q_OBJECT
private slots:
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
};

void TestButtonKeys::keysPressTheFocusedButton_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const bool single : {false, true}) {
        const char *kind = single ? "single cell" : "pack";
        QTest::addRow("Return, %s", kind)
            << single << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::addRow("Enter, %s", kind)
            << single << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::addRow("Space, %s", kind)
            << single << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::NoModifier);
    }
}

void TestButtonKeys::keysPressTheFocusedButton()
{
    QFETCH(bool, single);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    RunFixture run;
    PlotterForm &plotter = run.open(single);
    PlotterWindow &w = plotter.ui();
    QTest::keyClicks(w.Text1, "1");

    // Start Plot, reached from the cut-off box with Shift+Tab.
    QTest::keyClick(w.Text1, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), w.Command2);
    QTest::keyClick(w.Command2, Qt::Key(key), modifiers);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\r"));
    QCOMPARE(w.runState->text(), QStringLiteral("PLOTTING"));

    // The focus is then on End Plot.
    QTRY_COMPARE(QApplication::focusWidget(), w.Command3);
    QTest::keyClick(w.Command3, Qt::Key(key), modifiers);
    QTRY_COMPARE(run.unit().received(), QByteArray("Go1\rStop\r"));
    QCOMPARE(w.runState->text(), QStringLiteral("STOPPED"));
    QVERIFY(!w.Command3->isEnabled());
    QVERIFY(run.main().mnuPrint->menuAction()->isEnabled());
}

QTEST_MAIN(TestButtonKeys)
#include "tst_button_keys.moc"
