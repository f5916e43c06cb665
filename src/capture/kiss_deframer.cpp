#include "capture/kiss_deframer.h"

namespace korvenix {

void UnescapeKissFrame(std::span<const std::uint8_t> escaped, std::vector<std::uint8_t>& out) {
  out.resize(escaped.size());  // unescaping never lengthens a frame
  if (escaped.empty()) return;
  const std::uint8_t* next = escaped.data();
  const std::uint8_t* const end = next + escaped.size();
  std::uint8_t* written = out.data();
  while (next != end) {
    // Escapes are rare: copy the run up to the next FESC in one piece.
    const auto* fesc = static_cast<const std::uint8_t*>(
        std::memchr(next, kFesc, static_cast<std::size_t>(end - next)));
    const std::uint8_t* const runEnd = fesc != nullptr ? fesc : end;
    std::memcpy(written, next, static_cast<std::size_t>(runEnd - next));
    written += runEnd - next;
    if (fesc == nullptr) break;
    next = fesc + 1;
    if (next != end && (*next == kTfend || *next == kTfesc)) {
      *written++ = *next == kTfend ? kFend : kFesc;
      ++next;
    } else {
      *written++ = kFesc;  // the byte after it, if any, is read in its own right
    }
  }
  out.resize(static_cast<std::size_t>(written - out.data()));
}

}  // namespace korvenix
