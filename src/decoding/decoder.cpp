/*
 * Turns the frame in the buffer into a packet. PacketKind reads the flight-unit and packet-type
 * bytes. Read copies the field bytes and updates the last telemetry RTC. Decode then hands the
 * packet to a RecordStore, or counts it as skipped when its set is full. The frame time and last
 * RTC persist across calls, so SetFrameTime must come before the Decode calls it applies to.
 */
#include "decoding/decoder.h"

#include <algorithm>
#include <cstring>

namespace korvenix {
namespace {

std::optional<FlightUnit> FlightUnitOf(std::uint8_t byte) {
  if (byte == kFu3Byte) return FlightUnit::kFu3;
  if (byte == kFu4Byte) return FlightUnit::kFu4;
  return std::nullopt;
}

std::optional<RecordSet> RecordSetOfPacket(std::uint8_t type) {
  if (type == kPowerPacketType) return RecordSet::kPower;
  if (type == kTelemetryPacketType) return RecordSet::kTelemetry;
  return std::nullopt;
}

template <std::size_t N>
std::array<std::uint8_t, N> BufferBytes(const FrameBuffer& buffer, int first) {
  std::array<std::uint8_t, N> bytes;
  for (std::size_t i = 0; i < N; ++i) bytes[i] = buffer[first + static_cast<int>(i)];
  return bytes;
}

}  // namespace

std::string_view FlightUnitLabel(FlightUnit unit) {
  return unit == FlightUnit::kFu3 ? "FU3" : "FU4";
}

void Decoder::SetFrameTime(std::string_view text) {
  // Longer text is cut to kTimeTextCapacity: a 25-character time keeps its first 19 characters.
  frameTimeLength_ = std::min(text.size(), frameTime_.size());
  std::memcpy(frameTime_.data(), text.data(), frameTimeLength_);
}

std::optional<Decoder::Kind> Decoder::PacketKind() const {
  const auto unit = FlightUnitOf(buffer_[kFlightUnitPosition]);
  const auto set = RecordSetOfPacket(buffer_[kPacketTypePosition]);
  if (!unit || !set) return std::nullopt;
  return Kind{*set, *unit};
}

DecodedPacket Decoder::Read(Kind kind) {
  if (kind.set == RecordSet::kTelemetry) {
    // Updated before the packet is built, so a telemetry packet carries its own RTC while a power
    // packet carries the last one seen.
    lastTelemetryRtc_ = BufferBytes<kRtcBytes>(buffer_, kRtcPosition);
  }
  return DecodedPacket{kind.set, kind.unit, BufferBytes<kFieldBytes>(buffer_, kFirstFieldPosition),
                       lastTelemetryRtc_};
}

DecodeOutcome Decoder::Decode(RecordStore& store) {
  const auto kind = PacketKind();
  if (!kind) return {};

  DecodeOutcome outcome{DecodeOutcome::Kind::kSkipped, kind->set, kind->unit, 0};
  // Checked before Read, so a telemetry packet dropped for a full set leaves the last RTC
  // unchanged.
  if (store.IsFull(kind->set)) {
    ++skipped_[kind->set == RecordSet::kPower ? 0 : 1];
    return outcome;
  }
  const DecodedPacket decoded = Read(*kind);
  PacketRecord packet;
  packet.unit = decoded.unit;
  packet.timeText = FrameTime();
  // The record points into the local decoded packet, so these pointers are valid only until Append
  // returns.
  packet.clock = decoded.clock ? &*decoded.clock : nullptr;
  packet.fields = &decoded.fields;
  outcome.kind = DecodeOutcome::Kind::kStored;
  outcome.recordNumber = store.Append(kind->set, packet);
  return outcome;
}

std::optional<DecodedPacket> Decoder::DecodePacket() {
  const auto kind = PacketKind();
  if (!kind) return std::nullopt;
  return Read(*kind);
}

}  // namespace korvenix
