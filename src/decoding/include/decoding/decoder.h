#pragma once
// The packet decoder. Packet layout inside the frame buffer (information byte k at position
// 18 + k):
//
//   position 19        flight unit: 0xAA is FU3, 0x55 is FU4
//   position 24        packet type: 6 power, 14 telemetry
//   positions 29..187  power packet: channels 0..76, no gaps
//   positions 29..34   telemetry packet: RTC as six single bytes (yy mm dd hh mm ss)
//   positions 40..169  telemetry packet: channels 77..152
//
// Any other unit/type combination leaves no trace. There is no length check: a short frame
// yields whatever the buffer holds at a field's positions.
//
// The decoder owns what decoding carries from frame to frame: the frame buffer, the reception
// time that applies to the next packets, the RTC of the last telemetry packet, and the tallies of
// packets dropped because their set was full.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decoding/channel_table.h"
#include "decoding/frame_buffer.h"
#include "decoding/record_store.h"

namespace korvenix {

inline constexpr int kFlightUnitPosition = 19;
inline constexpr int kPacketTypePosition = 24;
inline constexpr int kRtcPosition = 29;
inline constexpr std::uint8_t kFu3Byte = 0xAA;
inline constexpr std::uint8_t kFu4Byte = 0x55;

// "FU3" or "FU4".
std::string_view FlightUnitLabel(FlightUnit unit);

struct DecodeOutcome {
  enum class Kind : std::uint8_t {
    kNotAPacket,  // another unit or packet type: nothing happened
    kStored,      // stored as recordNumber of its set
    kSkipped,     // its set was full: counted in the skip tally, nothing stored
  };
  Kind kind = Kind::kNotAPacket;
  RecordSet set = RecordSet::kPower;
  FlightUnit unit = FlightUnit::kFu3;
  int recordNumber = 0;

  bool Stored() const { return kind == Kind::kStored; }
};

// A packet as the decoder reads it out of the frame buffer, before it is stored.
struct DecodedPacket {
  RecordSet set = RecordSet::kPower;
  FlightUnit unit = FlightUnit::kFu3;
  FieldBytes fields{};
  std::optional<RtcBytes> clock;  // RTC of the last telemetry packet, this one's own included
};

class Decoder {
 public:
  // The frame being decoded; the readers store each frame here before calling Decode.
  FrameBuffer& Buffer() { return buffer_; }
  const FrameBuffer& Buffer() const { return buffer_; }

  // The reception time of the packets that follow; its first kTimeTextCapacity characters count.
  void SetFrameTime(std::string_view text);
  std::string_view FrameTime() const { return {frameTime_.data(), frameTimeLength_}; }

  // Decodes the packet in the buffer into the next record of its set.
  DecodeOutcome Decode(RecordStore& store);

  // Decodes the packet in the buffer without a store, for a record set without a capacity: a
  // telemetry packet's RTC becomes the last one, as Decode stores it.
  std::optional<DecodedPacket> DecodePacket();

  // The RTC of the last telemetry packet decoded (either unit, any earlier load).
  const std::optional<RtcBytes>& LastTelemetryRtc() const { return lastTelemetryRtc_; }
  // Restores it, for decoding that resumes in the middle of a timeline.
  void SetLastTelemetryRtc(const std::optional<RtcBytes>& rtc) { lastTelemetryRtc_ = rtc; }

  // Packets dropped since the last reset because their set was full.
  int Skipped(RecordSet set) const { return skipped_[set == RecordSet::kPower ? 0 : 1]; }
  void ResetSkipped() { skipped_ = {0, 0}; }

 private:
  FrameBuffer buffer_;
  std::array<char, kTimeTextCapacity> frameTime_{};
  std::size_t frameTimeLength_ = 0;
  std::optional<RtcBytes> lastTelemetryRtc_;
  std::array<int, 2> skipped_{0, 0};

  struct Kind {
    RecordSet set;
    FlightUnit unit;
  };
  std::optional<Kind> PacketKind() const;
  DecodedPacket Read(Kind kind);
};

}  // namespace korvenix
