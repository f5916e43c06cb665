/*
 * Checks the waits ReconnectDelay hands out in whole seconds, and that Reset starts them over.
 */
#include "session/reconnect_delay.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvenix {
namespace {

// Calls Next count times and keeps each delay's whole-second count, so a whole sequence compares
// as one vector.
std::vector<long> NextDelays(ReconnectDelay& delay, int count) {
  std::vector<long> seconds;
  for (int i = 0; i < count; ++i) seconds.push_back(static_cast<long>(delay.Next().count()));
  return seconds;
}

// Doubling 16 would give 32, so the 30-second cap takes over from the sixth call on.
TEST(ReconnectDelayTest, DoublesFromOneSecondToHalfAMinuteAndStartsOverOnceConnected) {
  ReconnectDelay delay;
  EXPECT_EQ(NextDelays(delay, 8), (std::vector<long>{1, 2, 4, 8, 16, 30, 30, 30}));
  delay.Reset();
  EXPECT_EQ(NextDelays(delay, 3), (std::vector<long>{1, 2, 4}));
}

}  // namespace
}  // namespace korvenix
