#include "decoding/frame_buffer.h"

#include <algorithm>

namespace korvenix {

void FrameBuffer::Store(int first, std::span<const std::uint8_t> bytes) {
  if (first < 1 || first > kFrameBufferSize) return;
  const auto room = static_cast<std::size_t>(kFrameBufferSize - first + 1);
  const auto count = std::min(room, bytes.size());
  std::copy_n(bytes.begin(), count, bytes_.begin() + first);
}

AssembledNumber BytesToNumber(std::span<const std::uint8_t> bytes, int lowerBound, int first,
                              int last, bool isUnsigned) {
  const long long upperBound = lowerBound + static_cast<long long>(bytes.size()) - 1;
  long long lastIndex = last <= 0 ? upperBound : last;
  if (lastIndex < first || first < 0) return {-1, true};
  if (first < lowerBound || lastIndex > upperBound) return {};

  auto at = [&](long long index) {
    return static_cast<double>(bytes[static_cast<std::size_t>(index - lowerBound)]);
  };
  double sum = at(first);
  double multiplier = 1;
  for (long long i = first + 1; i <= lastIndex; ++i) {
    multiplier *= 256;
    const double byte = at(i);
    const bool negativeWeight = i == lastIndex && byte > 127 && !isUnsigned;
    sum += (negativeWeight ? byte - 256 : byte) * multiplier;
  }
  return {sum, false};
}

}  // namespace korvenix
