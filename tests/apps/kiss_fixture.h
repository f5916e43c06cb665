#pragma once
// Small hand-made KISS captures for the batch decoder's tests: time-stamp frames and power or
// telemetry frames from the satellites' callsign, escaped and framed FEND frame FEND.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvenix::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kFu3 = 0xAA;
inline constexpr std::uint8_t kFu4 = 0x55;

inline void AppendFramed(std::string& capture, const Bytes& frame) {
  capture += '\xC0';
  for (std::uint8_t byte : frame) {
    if (byte == 0xC0) {
      capture += "\xDB\xDC";
    } else if (byte == 0xDB) {
      capture += "\xDB\xDD";
    } else {
      capture += static_cast<char>(byte);
    }
  }
  capture += '\xC0';
}

inline void AppendTimeStamp(std::string& capture, std::string_view time) {
  Bytes frame{9};
  frame.insert(frame.end(), time.begin(), time.end());
  AppendFramed(capture, frame);
}

// A frame of `type` (6 power, 14 telemetry) whose every byte from frame position 25 on is
// `fill`, so channel values follow from one number.
inline Bytes SatelliteFrame(std::uint8_t unit, std::uint8_t type, std::uint8_t fill) {
  Bytes frame(190, fill);
  frame[0] = 0;  // KISS data frame
  const std::string_view call = "D7IZE ";
  for (std::size_t i = 0; i < call.size(); ++i) {
    frame[1 + i] = static_cast<std::uint8_t>(call[i] << 1);  // destination
    frame[8 + i] = static_cast<std::uint8_t>(call[i] << 1);  // source
  }
  frame[7] = 0x60;
  frame[14] = 0xE1;
  frame[15] = 0x03;
  frame[16] = 0xF0;
  frame[17] = 0;
  frame[18] = unit;  // position 19
  for (std::size_t i = 19; i < 23; ++i) frame[i] = 0;
  frame[23] = type;  // position 24
  return frame;
}

inline void AppendPacket(std::string& capture, std::uint8_t unit, std::uint8_t type,
                         std::uint8_t fill) {
  AppendFramed(capture, SatelliteFrame(unit, type, fill));
}

}  // namespace korvenix::testing
