#pragma once

#include <QString>

class FakeUnit;
class QProcess;

// Starts the tests' copy of the program (at `programPath`, with whatever environment `program`
// was given) on the unit's port, in the middle of a 10-minute run of the pack plotter: the start
// command has arrived and two readings are on their way. False when it did not get that far.
bool startProgramMidRun(QProcess &program, FakeUnit &unit, const QString &programPath);
