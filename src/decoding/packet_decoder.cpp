#include "decoding/packet_decoder.h"

#include <optional>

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

double ReadField(const FrameBuffer& buffer, const Channel& channel) {
  switch (channel.width) {
    case FieldWidth::kU8:
      return buffer[channel.position];
    case FieldWidth::kU16:
      return ReadU16BE(buffer, channel.position);
    case FieldWidth::kU32:
      return ReadU32BE(buffer, channel.position);
  }
  return 0;
}

void AppendTwoDigits(std::string& text, unsigned value) {
  if (value >= 100) text += static_cast<char>('0' + value / 100);
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string RtcText(const FrameBuffer& buffer) {
  static constexpr const char* kSeparators[] = {"/", "/", " ", ":", ":", ""};
  std::string text = "RTC: ";
  for (int i = 0; i < 6; ++i) {
    AppendTwoDigits(text, buffer[kRtcPosition + i]);
    text += kSeparators[i];
  }
  return text;
}

void DecodeFrame(ProgramState& state) {
  const FrameBuffer& buffer = state.frameBuffer;
  const auto unit = FlightUnitOf(buffer[kFlightUnitPosition]);
  const auto set = RecordSetOfPacket(buffer[kPacketTypePosition]);
  if (!unit || !set) return;

  int& count = state.store.Count(*set);
  if (count >= kRecordCapacity) {
    ++(*set == RecordSet::kPower ? state.skippedPower : state.skippedTelemetry);
    return;
  }

  if (*set == RecordSet::kTelemetry) {
    state.view.rtcCaption = RtcText(buffer);
    state.lastTelemetryRtc = state.view.rtcCaption;
  }
  state.view.dump += state.dumpLine;
  state.view.dump += "\r\n";
  state.view.flightUnitLabel = *unit == FlightUnit::kFu3 ? "FU3" : "FU4";

  TlmRecord& record = state.store.Record(*set, ++count);
  record.dumpText = state.dumpLine;
  record.clockText = state.lastTelemetryRtc;
  record.timeText = state.frameTime;

  const int first = *set == RecordSet::kPower ? 0 : kLastPowerChannel + 1;
  const int last = *set == RecordSet::kPower ? kLastPowerChannel : kChannelCount - 1;
  for (int i = first; i <= last; ++i) {
    const Channel& channel = ChannelAt(i);
    record.values[static_cast<std::size_t>(i)] =
        channel.ConversionFor(*unit).Apply(ReadField(buffer, channel));
  }
}

}  // namespace korvenix
