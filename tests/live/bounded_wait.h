#pragma once
// Waiting for something another process does, never longer than a fixed time.

#include <chrono>
#include <thread>

namespace korvenix::live {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Asks done() every few milliseconds until it holds or the time is up; returns its last answer.
template <typename Done>
bool WaitUntil(Milliseconds timeout, Done&& done) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return done();
    std::this_thread::sleep_for(Milliseconds(5));
  }
  return true;
}

}  // namespace korvenix::live
