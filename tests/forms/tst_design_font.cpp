/*
 * Checks that the font from designFont resolves to the face wanted at several sizes and weights,
 * and that the program's windows come up and go away without a Qt message. Both tests take the
 * face to compare with from expectedFace. The second one diverts Qt's messages into a file-wide
 * list while it opens and unloads the windows, puts the earlier handler back, and only then judges
 * the list.
 */
#include "forms/design_font.h"
#include "plotter/plotter_form.h"
#include "plotter/plotter_window.h"
#include "readings_table/readings_grid.h"
#include "readings_table/table_form.h"
#include "support/main_window_fixture.h"

#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {

// The face that the design's font must come out as on this run's set of fonts.
QString expectedFace()
{
    // The fallback applies only while the variable is unset, so a machine with other fonts can
    // name its own face.
    return qEnvironmentVariable("EXPECTED_DESIGN_FACE", QStringLiteral("Liberation Sans"));
}

// Qt takes a plain function pointer as message handler, which can carry no state of its own, so
// the list has to live outside it.
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

} // namespace

class TestDesignFont : public QObject {
    Q_OBJECT
private slots:
    void resolvesToAFaceWithTheDesignsWidths_data();
    void resolvesToAFaceWithTheDesignsWidths();
    void windowsComeUpWithoutAMessage();
};

void TestDesignFont::resolvesToAFaceWithTheDesignsWidths_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("8.25 regular") << 8.25 << false;
    QTest::newRow("9.75 bold") << 9.75 << true;
    QTest::newRow("12 bold") << 12.0 << true;
    QTest::newRow("18 bold") << 18.0 << true;
}

void TestDesignFont::resolvesToAFaceWithTheDesignsWidths()
{
    QFETCH(double, points);
    QFETCH(bool, bold);
    const QFont font = designFont(points, bold);
    // QFont keeps the family that was asked for, while QFontInfo below tells the face actually
    // found; that is why the two family checks expect different names.
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.pointSizeF(), points);
    const QFontInfo shown(font);
    QCOMPARE(shown.family(), expectedFace());
    QCOMPARE(shown.bold(), bold);
    QCOMPARE(shown.italic(), false);
}

void TestDesignFont::windowsComeUpWithoutAMessage()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    auto main = startMainWindow();
    main->mnuSixpack->trigger();
    QCOMPARE(QFontInfo(main->Form1().ui().Label28->font()).family(), expectedFace());
    main->Form1().ui().Option2->click();
    QCOMPARE(QFontInfo(main->Form4().grid().font()).family(), expectedFace());
    main->Form1().Unload();
    main->mnuSingle->trigger();
    QCOMPARE(QFontInfo(main->Form3().ui().runState->font()).family(), expectedFace());
    QCOMPARE(QFontInfo(main->Form2().grid().font()).family(), expectedFace());
    main->Form3().Unload();
    // Destroyed while the collector is still installed, so messages from the teardown count too.
    main.reset();
    qInstallMessageHandler(previous);
    // The offscreen platform's own note on fixed-size windows says nothing about fonts.
    g_messages.removeIf(
        [](const QString &m) { return m.contains(QLatin1String("propagateSizeHints")); });
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDesignFont)
#include "tst_design_font.moc"
