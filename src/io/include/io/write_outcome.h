#pragma once
// What writing an output gave: success, or the reason it failed, worded for the user.

#include <string>

namespace korvenix {

struct WriteOutcome {
  bool ok = true;
  std::string error;         // "<output path>: <reason>" when !ok
  bool interrupted = false;  // a stop signal ended the write (io/stop_signals.h); ok is false
};

}  // namespace korvenix
