#pragma once

#include "main_window/mdi_form.h"

#include <QString>

#include <memory>

// A path that no test machine has, for tests that must not reach any serial device.
inline const QString kNoSuchPort = QStringLiteral("/nonexistent/serial-port");

// The main window as the program starts it, its plotters' serial port mapped to `portPath`
// (never the machine's own serial ports).
std::unique_ptr<MDIForm1> startMainWindow(const QString &portPath = kNoSuchPort);
