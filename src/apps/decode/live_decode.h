#pragma once
// The batch decoder's live run (--tnc): connect to the TNC, trying again after a growing delay
// while it cannot be reached (session/tnc_link.h); decode what it sends until it closes the
// connection, the duration is over (within a duration a lost connection is made again) or a stop
// signal arrives; then write the outputs as for files. A run that never connected writes nothing
// and leaves no recording. Link states go to err in the window's words.

#include <cstdint>
#include <functional>
#include <ostream>

#include "command_line.h"
#include "io/tcp_client.h"

namespace korvenix {

struct LiveEnvironment {
  std::function<std::int64_t()> utcSeconds;  // the reception clock, seconds since 1970
  // Asked between waits; empty: SIGINT, SIGTERM and SIGHUP, held back during the reception
  // (io/stop_signal_hold.h), end it.
  StopRequest stop;
};

// The system clock and the stop signals.
LiveEnvironment SystemLiveEnvironment();

// kExitSuccess; kExitFileError when the TNC never connected (err says why; nothing is written
// then), the recording could not be created or written, or an output could not be written;
// 128 + the signal's number when a stop signal came only after the reception ended, as for files.
int RunLiveDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err,
                  const LiveEnvironment& environment);

}  // namespace korvenix
