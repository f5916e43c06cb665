#pragma once
// The KISS sender's side of the framing that KissDeframer undoes: FEND and FESC inside a frame
// become FESC TFEND and FESC TFESC, and every frame is written FEND, escaped bytes, FEND.

#include <cstdint>
#include <span>
#include <vector>

namespace korvenix {

// Appends the bytes with FEND and FESC escaped.
void AppendKissEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

// The bytes with FEND and FESC escaped.
std::vector<std::uint8_t> KissEscape(std::span<const std::uint8_t> bytes);

// Appends FEND, the escaped command byte and frame, FEND.
void AppendKissFrame(std::vector<std::uint8_t>& out, std::uint8_t command,
                     std::span<const std::uint8_t> frame);

// Appends FEND, the escaped frame (its command byte first), FEND.
void AppendKissFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> frame);

}  // namespace korvenix
