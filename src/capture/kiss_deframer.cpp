#include "capture/kiss_deframer.h"

namespace korvenix {

void UnescapeKissFrame(std::span<const std::uint8_t> escaped, std::vector<std::uint8_t>& out) {
  out.resize(escaped.size());  // unescaping never lengthens a frame
  std::size_t written = 0;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    std::uint8_t byte = escaped[i];
    if (byte == kFesc && i + 1 < escaped.size()) {
      const std::uint8_t following = escaped[i + 1];
      if (following == kTfend || following == kTfesc) {
        byte = following == kTfend ? kFend : kFesc;
        ++i;
      }
    }
    out[written++] = byte;
  }
  out.resize(written);
}

}  // namespace korvenix
