/*
 * Decodes the frame held in ProgramState into the next record of the power or telemetry set, and
 * builds RTC texts from the frame's clock bytes. DecodeFrame reads the flight unit byte and the
 * packet type byte; a frame with either byte unknown is dropped, and a frame for a full set is
 * only counted as skipped. Otherwise it updates the view's dump, unit label and, for telemetry,
 * the RTC caption, then stores the dump line, the latest telemetry RTC text and the frame time,
 * and converts that set's channels with the unit's conversion.
 */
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
  // Reached only for a width outside the three cases; the field then reads as 0.
  return 0;
}

// At least two digits: a leading zero below 10, three digits from 100 on.
char* WriteTwoDigits(char* out, unsigned value) {
  // Examples: 7 gives "07", 45 gives "45", 123 gives "123".
  if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
  *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

// Longest text: "RTC: " and six three-digit numbers with their five separators.
constexpr std::size_t kLongestRtcText = 5 + 6 * 3 + 5;

// Writes the RTC text into a buffer of kLongestRtcText characters; returns its end.
char* WriteRtcText(const FrameBuffer& buffer, char* out) {
  static constexpr char kSeparators[] = {'/', '/', ' ', ':', ':'};
  for (const char c : {'R', 'T', 'C', ':', ' '}) *out++ = c;
  for (int i = 0; i < 6; ++i) {
    // Six clock bytes from kRtcPosition, each as two or three digits, with separators between them
    // but none after the last.
    out = WriteTwoDigits(out, buffer[kRtcPosition + i]);
    if (i < 5) *out++ = kSeparators[i];
  }
  return out;
}

}  // namespace

std::string RtcText(const FrameBuffer& buffer) {
  char text[kLongestRtcText];
  // The length is the returned end minus the start, so the unused tail of the buffer is never
  // copied.
  return std::string(text, static_cast<std::size_t>(WriteRtcText(buffer, text) - text));
}

void DecodeFrame(ProgramState& state) {
  const FrameBuffer& buffer = state.frameBuffer;
  const auto unit = FlightUnitOf(buffer[kFlightUnitPosition]);
  const auto set = RecordSetOfPacket(buffer[kPacketTypePosition]);
  if (!unit || !set) return;

  int& count = state.store.Count(*set);
  // A full set leaves the view and the store untouched; the frame only raises that set's skipped
  // counter.
  if (count >= kRecordCapacity) {
    ++(*set == RecordSet::kPower ? state.skippedPower : state.skippedTelemetry);
    return;
  }

  if (*set == RecordSet::kTelemetry) {
    // Written in place: the two texts keep their memory from packet to packet.
    char text[kLongestRtcText];
    const auto length = static_cast<std::size_t>(WriteRtcText(buffer, text) - text);
    state.view.rtcCaption.assign(text, length);
    // Every record stored later takes this text as its clock, so a power record carries the RTC of
    // the latest telemetry packet decoded before it.
    state.lastTelemetryRtc.assign(text, length);
  }
  state.view.dump += state.dumpLine;
  state.view.dump += "\r\n";
  state.view.flightUnitLabel = *unit == FlightUnit::kFu3 ? "FU3" : "FU4";

  // The pre-increment numbers records from 1: with count 0 the packet goes to record 1 and count
  // becomes 1.
  TlmRecord& record = state.store.Record(*set, ++count);
  record.dumpText = state.dumpLine;
  record.clockText = state.lastTelemetryRtc;
  record.timeText = state.frameTime;

  // Power packets fill channels 0 to kLastPowerChannel, telemetry the rest; the record's values
  // for the other set's channels keep whatever an earlier load wrote.
  const int first = *set == RecordSet::kPower ? 0 : kLastPowerChannel + 1;
  const int last = *set == RecordSet::kPower ? kLastPowerChannel : kChannelCount - 1;
  for (int i = first; i <= last; ++i) {
    const Channel& channel = ChannelAt(i);
    record.values[static_cast<std::size_t>(i)] =
        channel.ConversionFor(*unit).Apply(ReadField(buffer, channel));
  }
}

}  // namespace korvenix
