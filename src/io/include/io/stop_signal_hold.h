#pragma once
// Stop signals held back while the batch decoder's live run waits on the network. For the hold's
// life SIGINT, SIGTERM and SIGHUP are blocked (those ignored at start stay ignored) and the run
// takes one that arrived with Take(), as a message: the reception then ends and the outputs are
// written, where a stop of a file run (io/stop_signals.h) leaves them alone. Once the hold ends,
// a further signal interrupts those writes as usual.
//
// The mask is the calling thread's: the batch decoder has no other.

#include <signal.h>

namespace korvenix {

class StopSignalHold {
 public:
  StopSignalHold();
  // Takes what is still pending (a stop sent twice, to the process and to its group, is one
  // stop) and restores the mask.
  ~StopSignalHold();
  StopSignalHold(const StopSignalHold&) = delete;
  StopSignalHold& operator=(const StopSignalHold&) = delete;

  // 0, or the number of the first stop signal that arrived; never waits.
  int Take();

 private:
  sigset_t held_{};
  sigset_t previous_{};
  int taken_ = 0;
};

}  // namespace korvenix
