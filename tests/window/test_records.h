#pragma once
// Records for the window tests, loaded the way a user loads them: a capture built here, read by
// the session.
//
//   telemetry record r   time "2016-03-17 10:mm:ss", RTC 16/03/17 10:mm:ss, every field raw
//                        1000 + r (a one-byte field its low byte)
//   power record r       time "2016-03-17 09:mm:ss", every field raw r
//
// All telemetry packets come first, so every power record carries the last telemetry RTC.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/load_result.h"
#include "decoding/channel_table.h"
#include "decoding/decoder.h"
#include "decoding/value_format.h"
#include "session/session.h"
#include "tools/sample_generator.h"

namespace korvenix::testing {

using TimeText = std::function<std::string(RecordSet set, int record)>;

inline std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

inline std::string DefaultTimeText(RecordSet set, int r) {
  return std::string("2016-03-17 ") + (set == RecordSet::kPower ? "09:" : "10:") +
         TwoDigits(r / 60) + ":" + TwoDigits(r % 60);
}

inline std::uint32_t RawOf(RecordSet set, int r) {
  return static_cast<std::uint32_t>(set == RecordSet::kPower ? r : 1000 + r);
}

// The text a value box shows for channel of record r (FU3, '.' as the separator).
inline std::string ValueText(int channel, int r) {
  const Channel& facts = ChannelAt(channel);
  std::uint32_t raw = RawOf(RecordSetOf(channel), r);
  if (facts.width == FieldWidth::kU8) raw &= 0xFF;
  return FormatValue(facts.fu3.Apply(raw), facts.display, '.');
}

inline std::vector<std::uint8_t> PacketInformation(RecordSet set, int r) {
  std::vector<std::uint8_t> information(kLastFieldPosition - 17, 0);
  const auto at = [&](int position) -> std::uint8_t& {
    return information[static_cast<std::size_t>(position - 18)];
  };
  at(kFlightUnitPosition) = kFu3Byte;
  at(kPacketTypePosition) = set == RecordSet::kPower ? kPowerPacketType : kTelemetryPacketType;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (RecordSetOf(channel) != set) continue;
    const Channel& facts = ChannelAt(channel);
    const auto width = static_cast<int>(facts.width);
    for (int i = 0; i < width; ++i) {
      at(facts.position + width - 1 - i) = static_cast<std::uint8_t>(RawOf(set, r) >> (8 * i));
    }
  }
  if (set == RecordSet::kTelemetry) {
    const std::uint8_t rtc[] = {
        16, 3, 17, 10, static_cast<std::uint8_t>(r / 60), static_cast<std::uint8_t>(r % 60)};
    for (int i = 0; i < 6; ++i) at(kRtcPosition + i) = rtc[i];
  }
  return information;
}

inline std::vector<std::uint8_t> TestCapture(int powerCount, int telemetryCount,
                                             const TimeText& time = DefaultTimeText) {
  std::vector<std::uint8_t> capture;
  const auto add = [&](RecordSet set, int r) {
    const std::string stamp = time(set, r);
    AppendKissFrame(capture, kKissTimeStampCommand,
                    std::vector<std::uint8_t>(stamp.begin(), stamp.end()));
    AppendKissFrame(capture, kKissDataCommand, MakeUiFrame(PacketInformation(set, r)));
  };
  for (int r = 1; r <= telemetryCount; ++r) add(RecordSet::kTelemetry, r);
  for (int r = 1; r <= powerCount; ++r) add(RecordSet::kPower, r);
  return capture;
}

// The open commands' reset, then the capture.
inline LoadResult LoadTestRecords(Session& session, int powerCount, int telemetryCount,
                                  const TimeText& time = DefaultTimeText) {
  session.ResetCounts();
  return session.LoadKissBytes(TestCapture(powerCount, telemetryCount, time));
}

}  // namespace korvenix::testing
