#pragma once
// The signals that ask a program to stop, for the handlers that note them and for the hold that
// keeps them pending.

#include <signal.h>

namespace korvenix {

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Whether the signal is ignored (nohup's SIGHUP): such a signal never asks for a stop.
bool IsIgnoredSignal(int signal);

}  // namespace korvenix
