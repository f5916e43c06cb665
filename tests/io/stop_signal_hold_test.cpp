#include "io/stop_signal_hold.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "io_test_support.h"

namespace korvenix {
namespace {

bool Blocked(int signal) {
  sigset_t mask;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// Each case runs in a child of its own: the signals would otherwise end the test program.
TEST(StopSignalHoldTest, TheFirstStopSignalIsTakenAsAMessage) {
  const std::string report = testing::InChildProcess([] {
    std::string seen;
    {
      StopSignalHold hold;
      seen += std::to_string(hold.Take()) + " ";
      std::raise(SIGTERM);
      seen += std::to_string(hold.Take()) + " ";
      std::raise(SIGTERM);  // sent again, as to the process group too: the same stop
      seen += std::to_string(hold.Take()) + " ";
    }
    seen += Blocked(SIGTERM) || Blocked(SIGINT) ? "still blocked" : "unblocked";
    return seen;
  });
  // The child lived on past the hold: the second SIGTERM did not end it.
  EXPECT_EQ(report, "0 " + std::to_string(SIGTERM) + " " + std::to_string(SIGTERM) + " unblocked");
}

TEST(StopSignalHoldTest, ASignalIgnoredAtStartStaysIgnored) {
  const std::string report = testing::InChildProcess([] {
    std::signal(SIGHUP, SIG_IGN);  // as under nohup
    StopSignalHold hold;
    std::raise(SIGHUP);
    return std::to_string(hold.Take());
  });
  EXPECT_EQ(report, "0");
}

}  // namespace
}  // namespace korvenix
