/*
 * Writes the sender's side of KISS framing. AppendKissEscaped copies the bytes into out and
 * replaces each FEND with FESC TFEND and each FESC with FESC TFESC. The frame writers wrap the
 * escaped bytes in FEND delimiters. The command byte goes through the same escaping as the rest,
 * so a command equal to FEND or FESC cannot end the frame early.
 */
#include "capture/kiss_encoder.h"

#include <cstring>

#include "capture/kiss_deframer.h"

namespace korvenix {

void AppendKissEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* next = bytes.data();
  const std::uint8_t* const end = next + bytes.size();
  while (next != end) {
    // Bytes that need an escape are rare: copy the runs between them in one piece.
    const std::uint8_t* special = next;
    while (special != end && *special != kFend && *special != kFesc) ++special;
    out.insert(out.end(), next, special);
    // The run reached the end of the input without a byte to escape, so everything has been
    // copied.
    if (special == end) return;
    out.push_back(kFesc);
    out.push_back(*special == kFend ? kTfend : kTfesc);
    next = special + 1;
  }
}

std::vector<std::uint8_t> KissEscape(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  // The extra sixteenth is only an estimate for escapes: 160 bytes reserve 170. The vector still
  // grows if more escapes are needed.
  out.reserve(bytes.size() + bytes.size() / 16);
  AppendKissEscaped(out, bytes);
  return out;
}

void AppendKissFrame(std::vector<std::uint8_t>& out, std::uint8_t command,
                     std::span<const std::uint8_t> frame) {
  out.push_back(kFend);
  AppendKissEscaped(out, std::span<const std::uint8_t>(&command, 1));
  AppendKissEscaped(out, frame);
  out.push_back(kFend);
}

void AppendKissFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> frame) {
  out.push_back(kFend);
  AppendKissEscaped(out, frame);
  out.push_back(kFend);
}

}  // namespace korvenix
