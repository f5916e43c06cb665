#pragma once
// The frame buffer holds the one frame being decoded, at the 1-based positions the packet layout
// uses:
//
//   position 1        KISS command byte (the server-log reader leaves it as it was)
//   positions 2..8    AX.25 destination address (six shifted characters, SSID octet)
//   positions 9..15   AX.25 source address
//   position 16       control byte, position 17 PID
//   positions 18..    information field: information byte k lies at position 18 + k
//
// It starts as zeros and is never cleared: a short frame leaves the bytes of an earlier, longer
// one behind it, and the decoder reads its fixed positions whatever the frame's length.

#include <array>
#include <cstdint>
#include <span>

namespace korvenix {

inline constexpr int kFrameBufferSize = 512;

class FrameBuffer {
 public:
  // Position 1 to 512. Callers keep to that range; the decoder reads only 19 to 187.
  std::uint8_t& operator[](int position) { return bytes_[static_cast<std::size_t>(position)]; }
  std::uint8_t operator[](int position) const { return bytes_[static_cast<std::size_t>(position)]; }

  // Stores bytes at positions first, first + 1, ...; whatever would land beyond 512 is dropped.
  void Store(int first, std::span<const std::uint8_t> bytes);

 private:
  std::array<std::uint8_t, kFrameBufferSize + 1> bytes_{};  // index 0 unused
};

// Unsigned big-endian fields; the whole field lies within positions 1 to 512.
inline std::uint16_t ReadU16BE(const FrameBuffer& buffer, int position) {
  return static_cast<std::uint16_t>(buffer[position] << 8 | buffer[position + 1]);
}

inline std::uint32_t ReadU32BE(const FrameBuffer& buffer, int position) {
  return static_cast<std::uint32_t>(buffer[position]) << 24 |
         static_cast<std::uint32_t>(buffer[position + 1]) << 16 |
         static_cast<std::uint32_t>(buffer[position + 2]) << 8 |
         static_cast<std::uint32_t>(buffer[position + 3]);
}

}  // namespace korvenix
