#pragma once
// The 153 channels the decoder knows, as one constant table: every consumer (decoder, grid,
// chart, record browser, exports, batch decoder) reads its facts from here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvenix {

inline constexpr int kChannelCount = 153;
inline constexpr int kLastPowerChannel = 76;  // channels 0..76 power, 77..152 telemetry

inline constexpr std::uint8_t kPowerPacketType = 6;
inline constexpr std::uint8_t kTelemetryPacketType = 14;

enum class RecordSet : std::uint8_t { kPower, kTelemetry };
enum class FlightUnit : std::uint8_t { kFu3, kFu4 };
enum class FieldWidth : std::uint8_t { kU8 = 1, kU16 = 2, kU32 = 4 };
enum class DisplayFormat : std::uint8_t { kInteger, kFixed2 };

// value = a * x + b * x^2 + k, evaluated as the formula is written: products first, then the
// sums from left to right, each operation rounded on its own. Zero terms are not added, so a raw
// channel (a = 1) stores x itself. A formula written "c * x - k" is stored with a negative k;
// IEEE subtraction is addition of the negation, so the result is bit-identical.
struct Conversion {
  double a = 1;
  double b = 0;
  double k = 0;

  double Apply(double x) const {
    double value = a * x;
    if (b != 0) value = value + b * (x * x);
    if (k != 0) value = value + k;
    return value;
  }
};

struct Channel {
  std::string_view name;
  std::string_view unit;
  std::uint8_t packetType;
  int position;  // frame buffer position of the field's first (most significant) byte
  FieldWidth width;
  Conversion fu3;
  Conversion fu4;
  DisplayFormat display;

  const Conversion& ConversionFor(FlightUnit flightUnit) const {
    return flightUnit == FlightUnit::kFu3 ? fu3 : fu4;
  }
};

extern const std::array<Channel, kChannelCount> kChannelTable;

// One rule everywhere: an index above 76 means the telemetry records.
constexpr RecordSet RecordSetOf(int channel) {
  return channel > kLastPowerChannel ? RecordSet::kTelemetry : RecordSet::kPower;
}

inline const Channel& ChannelAt(int channel) {
  return kChannelTable[static_cast<std::size_t>(channel)];
}

// "SA2_V (V)", or the name alone when the unit is empty: legends and column headers.
std::string ChannelCaption(int channel);

// The channels that bear the name (compared exactly), in index order: none, one, or several for
// the names the power and telemetry packets share (CMD_CNT, INV_CMD_CNT, LAST_CMD_ID).
std::vector<int> ChannelsNamed(std::string_view name);

// A channel as users write it in lists and settings: its index 0..152 in decimal digits, or a
// name only one channel bears. A shared name is refused with its indexes, so that no setting
// lands on the wrong packet's channel by chance.
struct ChannelLookup {
  std::optional<int> channel;
  std::string error;  // when no channel: "unknown channel X" or "X names channels 0 and 120..."
};
ChannelLookup FindChannel(std::string_view nameOrIndex);

}  // namespace korvenix
