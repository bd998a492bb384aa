#pragma once

// The measuring unit goes on discharging until it hears the stop command, so a port the program
// leaves open when it ends gets that command on the way out: when a library ends the process
// with exit() (Qt does so when the display connection breaks), or when a signal handler calls
// stopWatchedPortsNow(). Ports closed in the ordinary way are no longer watched.
namespace StopAtExit {

// A port's descriptor, right after it opened. The first call registers the exit handler.
void watch(int descriptor);
// Before the port closes, so that nothing is written to a descriptor that may be reused.
void forget(int descriptor);

// Writes the stop command to every watched port and closes it, without the event loop. Each port
// is served once, however often this runs; with no port watched it does nothing.
// Async-signal-safe: only atomics and system calls.
void stopWatchedPortsNow();

} // namespace StopAtExit
