/*
 * Launches the program against a fake unit and feeds it two readings once its start command has
 * arrived.
 */
#include "support/program_mid_run.h"

#include "support/fake_unit.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

bool startProgramMidRun(QProcess &program, FakeUnit &unit, const QString &programPath)
{
    program.start(programPath, {unit.devicePath(), QStringLiteral("pack"), QStringLiteral("10"),
                                QStringLiteral("0.1")});
    if (!program.waitForStarted())
        return false;
    QDeadlineTimer deadline(10000);
    while (unit.received() != "Go1\r" && !deadline.hasExpired())
        QTest::qWait(10);
    unit.send("300\r\n301\r\n");
    // Compared again because the loop also ends at the deadline; extra bytes after the command
    // give false too.
    return unit.received() == "Go1\r";
}
