#pragma once
// SIGTERM, SIGINT and SIGHUP ask the program to end as closing its window
// does, without the question: the handler only notes the signal, and every
// loop that can wait (the main loop's pump and idle sleep, message boxes,
// dialogs, menus, movies) looks at the note and leaves, so that the normal
// shutdown path runs (settings saved, the window destroyed). When the run is
// over the program ends by the same signal (endBySignal), so that whoever
// started it sees why.
//
// The note is process-wide by nature: a signal reaches the process, not an
// engine context. Any thread may read it.
namespace korvex::platform {

// Installs the handlers once (later calls do nothing). Interrupted system
// calls go on (SA_RESTART): no wait is longer than the waits' own timeouts.
void watchEndSignals();

// The signal that asked the program to end, 0 while none came.
int endSignal();
inline bool endSignalled() { return endSignal() != 0; }

// Forgets the signal noted (tests that raise one in-process).
void forgetEndSignal();

// Ends the process by `signal` with its default action, as it would have
// ended without a handler. Returns only when the signal does not end it.
void endBySignal(int signal);

}  // namespace korvex::platform
