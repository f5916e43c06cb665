#pragma once
// How long a front end waits before it tries a TNC again, the same in the window and in the
// batch decoder: 1 s after the first failure, doubled after each further one, at most 30 s, and
// back to 1 s once a connection is made. A restarted TNC is found again within seconds; one that
// stays away costs two attempts a minute.

#include <chrono>

namespace korvenix {

inline constexpr std::chrono::seconds kFirstReconnectDelay{1};
inline constexpr std::chrono::seconds kLongestReconnectDelay{30};

class ReconnectDelay {
 public:
  // The wait before the next attempt; each call counts one more failure.
  std::chrono::seconds Next();

  // A connection was made.
  void Reset() { next_ = kFirstReconnectDelay; }

 private:
  std::chrono::seconds next_ = kFirstReconnectDelay;
};

}  // namespace korvenix
