#include "io/standard_output.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "descriptor_stream.h"
#include "failed_outcome.h"
#include "io/stop_signals.h"

namespace korvenix {

WriteOutcome WriteToStandardOutput(const std::function<void(std::ostream&)>& write) {
  const std::string name = "standard output";
  if (StopSignalReceived() != 0) return Interrupted(name);
  // What the program printed through its own buffers comes first.
  std::cout.flush();
  std::fflush(stdout);
  return OutcomeOf(name, StreamInto(STDOUT_FILENO, write));
}

}  // namespace korvenix
