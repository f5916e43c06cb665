#pragma once
// Packet layout inside the frame buffer (information byte k at position 18 + k):
//
//   position 19        flight unit: 0xAA is FU3, 0x55 is FU4
//   position 24        packet type: 6 power, 14 telemetry
//   positions 29..187  power packet: channels 0..76, no gaps
//   positions 29..34   telemetry packet: RTC as six single bytes (yy mm dd hh mm ss)
//   positions 40..169  telemetry packet: channels 77..152
//
// Any other unit/type combination leaves no trace. There is no length check: a short frame
// yields whatever the buffer holds at a field's positions.

#include <string>

#include "decoding/program_state.h"

namespace korvenix {

inline constexpr int kFlightUnitPosition = 19;
inline constexpr int kPacketTypePosition = 24;
inline constexpr int kRtcPosition = 29;
inline constexpr std::uint8_t kFu3Byte = 0xAA;
inline constexpr std::uint8_t kFu4Byte = 0x55;

// Decodes the frame that state.frameBuffer, state.frameTime and state.dumpLine describe into
// the next record of its set, appending to the dump and setting the view's labels.
void DecodeFrame(ProgramState& state);

// "RTC: yy/mm/dd hh:mm:ss" from the six RTC bytes; each at least two digits.
std::string RtcText(const FrameBuffer& buffer);

}  // namespace korvenix
