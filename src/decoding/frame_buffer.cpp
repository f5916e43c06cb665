/*
 * Copies received bytes into the buffer's 1-based positions, dropping whatever falls past position
 * 512.
 */
#include "decoding/frame_buffer.h"

#include <algorithm>

namespace korvenix {

void FrameBuffer::Store(int first, std::span<const std::uint8_t> bytes) {
  if (first < 1 || first > kFrameBufferSize) return;
  // Starting at 510, room is 3, so only positions 510 to 512 are written.
  const auto room = static_cast<std::size_t>(kFrameBufferSize - first + 1);
  const auto count = std::min(room, bytes.size());
  std::copy_n(bytes.begin(), count, bytes_.begin() + first);
}

}  // namespace korvenix
