#include "support/fake_unit.h"
#include "support/program_mid_run.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// An X server of the test's own. It picks a display number that no other server on the machine
// holds and reports it, so parallel runs never meet.
class OwnDisplay {
public:
    OwnDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x1024x24")});
        if (!m_server.waitForStarted())
            return;
        const QDeadlineTimer deadline(10000);
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running &&
               !deadline.hasExpired())
            m_server.waitForReadyRead(int(deadline.remainingTime()));
        bool ok = false;
        const int number = m_server.readLine().trimmed().toInt(&ok);
        if (ok)
            m_name = QStringLiteral(":%1").arg(number);
    }

    ~OwnDisplay() { end(); }

    // Empty when the server did not start.
    QString name() const { return m_name; }

    // The server goes away, and every client's connection with it.
    void end()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

class TestDisplayLoss : public QObject {
    Q_OBJECT
private slots:
    void lostDisplayStillStopsTheUnit_data();
    void lostDisplayStillStopsTheUnit();
};

void TestDisplayLoss::lostDisplayStillStopsTheUnit_data()
{
    QTest::addColumn<bool>("runEndedFirst");
    QTest::newRow("mid-run") << false;
    // The stop went out with the run's end; the display's loss must not send a second one.
    QTest::newRow("after the cut-off ended the run") << true;
}

void TestDisplayLoss::lostDisplayStillStopsTheUnit()
{
    QFETCH(bool, runEndedFirst);
    OwnDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start; it is one of the test's packages");
    FakeUnit unit;
    QVERIFY(unit.isValid());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.remove(QStringLiteral("XAUTHORITY"));
    program.setProcessEnvironment(environment);
    QVERIFY(startProgramMidRun(program, unit, QStringLiteral(RECORDER_PROGRAM_UNDER_TEST)));
    if (runEndedFirst) {
        unit.send("0\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(unit.received(), QByteArray("Go1\rStop\r"), 10000);
    }

    display.end();
    QVERIFY(program.waitForFinished(10000));
    QVERIFY2(program.readAllStandardError().contains("The X11 connection broke"),
             "the program did not end through the lost display");
    // The program failed, and says so.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    QCOMPARE(unit.received(), QByteArray("Go1\rStop\r"));
}

QTEST_MAIN(TestDisplayLoss)
#include "tst_display_loss.moc"
