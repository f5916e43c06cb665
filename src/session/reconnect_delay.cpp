/*
 * Hands out reconnect delays that double on each call, up to kLongestReconnectDelay.
 */
#include "session/reconnect_delay.h"

#include <algorithm>

namespace korvenix {

std::chrono::seconds ReconnectDelay::Next() {
  const std::chrono::seconds delay = next_;
  next_ = std::min(next_ * 2, kLongestReconnectDelay);
  return delay;
}

}  // namespace korvenix
