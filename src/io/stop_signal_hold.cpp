#include "io/stop_signal_hold.h"

#include <ctime>

#include "stop_signal_set.h"

namespace korvenix {
namespace {

// A pending held signal, or 0; never waits.
int TakePending(const sigset_t& held) {
  const timespec now{};
  const int signal = ::sigtimedwait(&held, nullptr, &now);
  return signal > 0 ? signal : 0;
}

}  // namespace

StopSignalHold::StopSignalHold() {
  sigemptyset(&held_);
  // Linux keeps a blocked signal pending even when it is ignored; nohup's SIGHUP must not count.
  for (const int signal : kStopSignals) {
    if (!IsIgnoredSignal(signal)) sigaddset(&held_, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &held_, &previous_);
}

StopSignalHold::~StopSignalHold() {
  while (TakePending(held_) != 0) {
  }
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int StopSignalHold::Take() {
  if (taken_ == 0) taken_ = TakePending(held_);
  return taken_;
}

}  // namespace korvenix
