#pragma once
// Stop requests from outside the program: SIGINT (Ctrl+C), SIGTERM (kill, a shutdown) and SIGHUP
// (the terminal closed). The handlers only note the signal; long work asks StopSignalReceived()
// at safe points, cleans up and returns. The atomic writer does so between buffer flushes.
//
// The note is the program's one process-wide flag: the system delivers these signals to the
// process as a whole, not to one of its parts.

namespace korvenix {

// Installs the handlers for the three signals. They are installed without SA_RESTART, so that a
// blocking read (or the opening of a FIFO) returns EINTR and the caller can notice the stop.
// Further signals change nothing: the first one counts. A signal that was ignored when the
// program started (nohup, a background job) stays ignored.
void InstallStopSignalHandlers();

// 0, or the number of the first stop signal that arrived.
int StopSignalReceived();

}  // namespace korvenix
