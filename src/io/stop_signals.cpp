#include "io/stop_signals.h"

#include <atomic>

#include "stop_signal_set.h"

namespace korvenix {
namespace {

// A signal handler may only touch lock-free atomics.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> firstStopSignal{0};

void NoteStopSignal(int signal) {
  int none = 0;
  firstStopSignal.compare_exchange_strong(none, signal);
}

}  // namespace

bool IsIgnoredSignal(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // The handlers stay: a stop signal often comes twice (to the process and to its process group,
  // as timeout(1) and shells send it), and the second must not cut the clean-up short.
  action.sa_flags = 0;
  for (const int signal : kStopSignals) {
    if (!IsIgnoredSignal(signal)) ::sigaction(signal, &action, nullptr);
  }
}

int StopSignalReceived() {
  return firstStopSignal.load();
}

}  // namespace korvenix
