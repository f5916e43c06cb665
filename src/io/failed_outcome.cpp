/*
 * Builds the failing WriteOutcome values, each reason after "<path>: ". Interrupted names the stop
 * signal read at the time of the call, and OutcomeOf puts an interruption before a write error.
 */
#include "failed_outcome.h"

#include <signal.h>

#include <cerrno>
#include <system_error>

#include "errno_text.h"
#include "io/stop_signals.h"

namespace korvenix {
namespace {

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      // Any other signal by its number, as in "signal 10".
      return "signal " + std::to_string(signal);
  }
}

}  // namespace

WriteOutcome Failure(const std::string& path, const std::string& reason) {
  return WriteOutcome{false, path + ": " + reason};
}

WriteOutcome Failure(const std::string& path, int error) {
  return Failure(path, ErrnoText(error));
}

WriteOutcome Interrupted(const std::string& path) {
  return WriteOutcome{false, path + ": interrupted by " + SignalName(StopSignalReceived()), true};
}

WriteOutcome OutcomeOf(const std::string& path, const StreamResult& streamed) {
  if (streamed.interrupted) return Interrupted(path);
  if (streamed.error != 0) return Failure(path, streamed.error);
  return {};
}

}  // namespace korvenix
