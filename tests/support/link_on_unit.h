#pragma once

#include "device_link/comm_x.h"

#include <QStringList>

class FakeUnit;
class QSignalSpy;

// Port 1 is the fake unit; no test may reach the machine's real ports.
CommX::PortNameResolver portOneIs(const FakeUnit &unit);

// Opens the control as a plotter's Start Plot does.
void openAsAtRunStart(CommX &link);

// The texts a spy on DataReceived has caught, in order.
QStringList receivedTexts(const QSignalSpy &readings);
