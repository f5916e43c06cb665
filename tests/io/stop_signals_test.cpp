#include "io/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>

#include <string>

#include "io_test_support.h"

namespace korvenix {
namespace {

using testing::InChildProcess;

// How the process now takes the signal: "noted" is a handler without SA_RESTART.
std::string Disposition(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return "ignored";
  if (current.sa_handler == SIG_DFL) return "default";
  return (current.sa_flags & SA_RESTART) != 0 ? "noted, restarting" : "noted";
}

std::string Dispositions() {
  return "INT " + Disposition(SIGINT) + ", TERM " + Disposition(SIGTERM) + ", HUP " +
         Disposition(SIGHUP);
}

TEST(StopSignalsTest, NotesTheFirstStopSignalAndLeavesIgnoredOnesIgnored) {
  const std::string report = InChildProcess([] {
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    std::string text = "before: " + std::to_string(StopSignalReceived()) + "; ";
    InstallStopSignalHandlers();
    text += Dispositions() + "; ";
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    text += "received: " + std::to_string(StopSignalReceived()) + "; ";
    return text + Dispositions();
  });
  // A second signal of a kind, as a process group's members receive it, is noted like the first.
  EXPECT_EQ(report,
            "before: 0; INT noted, TERM noted, HUP ignored; received: 15; "
            "INT noted, TERM noted, HUP ignored");
}

}  // namespace
}  // namespace korvenix
