/*
 * Checks the fixed channel table: where each channel's value sits in a packet's frame, how raw
 * values convert for each flight unit, and how channels are found by name or index. PositionOwners
 * walks all kChannelCount entries of one packet type and marks each byte position they read,
 * failing on overlap. The counts and end positions then show that the fields cover one span with
 * no gaps. Later tests trace conversions by hand, check that only a few channels differ between
 * the two flight units, and render values through FormatValue.
 */
#include "decoding/channel_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "decoding/value_format.h"

namespace korvenix {
namespace {

// Which channel reads each frame position of a packet type.
std::map<int, int> PositionOwners(std::uint8_t packetType) {
  std::map<int, int> owners;
  for (int i = 0; i < kChannelCount; ++i) {
    const Channel& c = ChannelAt(i);
    if (c.packetType != packetType) continue;
    // A channel of width w reads positions position through position + w - 1. emplace returns
    // false when another channel already owns a position, which fails the check and names that
    // position.
    for (int p = 0; p < static_cast<int>(c.width); ++p) {
      EXPECT_TRUE(owners.emplace(c.position + p, i).second)
          << "position " << c.position + p << " read twice";
    }
  }
  return owners;
}

TEST(ChannelTableTest, FieldsCoverEachPacketExactlyOnce) {
  const auto telemetry = PositionOwners(kTelemetryPacketType);
  // 130 positions from 40 to 169 is exactly the span's length, so with no overlaps the telemetry
  // fields leave no gap. The power checks, 159 positions from 29 to 187, show the same for power
  // packets.
  EXPECT_EQ(telemetry.size(), 130u);
  EXPECT_EQ(telemetry.begin()->first, 40);
  EXPECT_EQ(telemetry.rbegin()->first, 169);

  const auto power = PositionOwners(kPowerPacketType);
  EXPECT_EQ(power.size(), 159u);
  EXPECT_EQ(power.begin()->first, 29);
  EXPECT_EQ(power.rbegin()->first, 187);
  EXPECT_EQ(telemetry.at(143), 134);  // CFG_PAGE_ADDR follows its block address
  EXPECT_EQ(power.at(172), 69);       // HIST_BATT_V_5 reads only its own field
}

// Every power channel belongs to the power record set and every other channel to the telemetry
// set. All 50 channels with an empty unit are in the telemetry set.
TEST(ChannelTableTest, RecordSetRuleFollowsPacketType) {
  int emptyUnits = 0;
  for (int i = 0; i < kChannelCount; ++i) {
    SCOPED_TRACE(i);
    const auto expected =
        ChannelAt(i).packetType == kPowerPacketType ? RecordSet::kPower : RecordSet::kTelemetry;
    EXPECT_EQ(RecordSetOf(i), expected);
    if (ChannelAt(i).unit.empty()) {
      ++emptyUnits;
      EXPECT_EQ(RecordSetOf(i), RecordSet::kTelemetry);
    }
  }
  EXPECT_EQ(emptyUnits, 50);
}

TEST(ChannelTableTest, NamesAndUnitsAnsweredByIndex) {
  // Names need not be unique: CMD_CNT labels both 0 and 120.
  EXPECT_EQ(ChannelAt(0).name, "CMD_CNT");
  EXPECT_EQ(ChannelAt(120).name, "CMD_CNT");
  EXPECT_EQ(ChannelAt(19).name, "SA2_V");
  EXPECT_EQ(ChannelAt(19).unit, "V");
  EXPECT_EQ(ChannelAt(15).unit, "Hours");
  EXPECT_EQ(ChannelAt(77).unit, "");
  EXPECT_EQ(ChannelAt(152).name, "FISCE_STATUS");
}

// Numeric text is taken as an index and must lie in 0 to 152, leading zeros allowed. Other text
// must match a name exactly, case included. A name borne by several channels is refused with their
// indices, joined by commas and a final and. The error repeats the text as given, even when it is
// empty.
TEST(ChannelTableTest, FindsChannelsByIndexOrByAName_OnlyOneBears) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<int> channel;
    const char* error;
  };
  const Case cases[] = {
      {"unique name", "SA2_V", 19, ""},
      {"index", "120", 120, ""},
      {"first index", "0", 0, ""},
      {"last index", "152", 152, ""},
      {"leading zeros", "007", 7, ""},
      {"index past the table", "153", std::nullopt, "unknown channel 153"},
      {"negative index", "-1", std::nullopt, "unknown channel -1"},
      {"names compare exactly", "sa2_v", std::nullopt, "unknown channel sa2_v"},
      {"empty", "", std::nullopt, "unknown channel "},
      {"name of two channels", "CMD_CNT", std::nullopt,
       "CMD_CNT names channels 0 and 120: give one of them by its index"},
      {"name of three channels", "LAST_CMD_ID", std::nullopt,
       "LAST_CMD_ID names channels 2, 104 and 126: give one of them by its index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChannelLookup found = FindChannel(c.text);
    EXPECT_EQ(found.channel, c.channel);
    EXPECT_EQ(found.error, c.error);
  }
  EXPECT_EQ(ChannelsNamed("INV_CMD_CNT"), (std::vector<int>{1, 121}));
}

// One conversion check: channel picks the table row, unit picks its FU3 or FU4 formula, and x is
// the raw value fed to it.
struct ConversionCase {
  const char* name;
  int channel;
  FlightUnit unit;
  double x;
  double expected;  // computed by hand, operation by operation
};

// EXPECT_EQ compares doubles exactly, so each expected value is written with the same operations
// in the same order as the table's formula. A different order or rounding would change the last
// bits and fail the check.
TEST(ChannelTableTest, ConversionsEvaluateAsWritten) {
  constexpr auto kFu3 = FlightUnit::kFu3;
  constexpr auto kFu4 = FlightUnit::kFu4;
  static const ConversionCase kCases[] = {
      {"raw u32", 3, kFu3, 4294967295.0, 4294967295.0},
      {"scale", 15, kFu3, 100, 0.011805556 * 100},
      {"scale and offset", 17, kFu4, 95, 0.0148 * 95 - 0.561},
      {"temperature", 22, kFu3, 400, 0.763662618 * 400 - 273},
      {"battery quadratic", 27, kFu3, 3000, 0.0144 * 3000 - 0.000001 * (3000.0 * 3000) - 0.0008},
      {"history quadratic", 69, kFu4, 500, 0.0144 * 500 - 0.000001 * (500.0 * 500) - 0.0008},
      {"VBATT2_I FU3 falls", 39, kFu3, 0, 0.698943},
      {"VBATT2_I FU3 step", 39, kFu3, 10, -1.592742 * 10 + 0.698943},
      {"VBATT2_I FU4", 39, kFu4, 10, 0.691289 * 10 - 2.513771},
      {"33VBUS_I FU3 linear", 37, kFu3, 200, 1.107836 * 200 - 0.557554},
      {"33VBUS_I FU4 quadratic", 37, kFu4, 200,
       1.03209 * 200 + 0.002227 * (200.0 * 200) + 1.776704},
      {"5VBUS_I FU3", 46, kFu3, 300, 0.933127 * 300 + 0.001635 * (300.0 * 300) - 2.301593},
      {"5VBUS_I FU4", 46, kFu4, 300, 0.94237 * 300 + 0.001365 * (300.0 * 300) - 2.437741},
      {"HIST_BATT_I at 0", 71, kFu3, 0, -64333},
      {"SOHRATE", 98, kFu3, 50, 2.5},
      {"SYS_5V_VMON raw", 83, kFu4, 1234, 1234},
      {"fire temperature", 85, kFu3, 1000, 0.165264422 * 1000 - 20.512821},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChannelAt(c.channel).ConversionFor(c.unit).Apply(c.x), c.expected);
  }
}

// At a raw value of 1000 the FU3 and FU4 formulas agree for every channel except 32 to 39 and 46.
// A new unit-specific row must be added to this condition.
TEST(ChannelTableTest, OnlyUnitSpecificRowsDiffer) {
  for (int i = 0; i < kChannelCount; ++i) {
    SCOPED_TRACE(i);
    const Channel& c = ChannelAt(i);
    const bool differs = c.fu3.Apply(1000) != c.fu4.Apply(1000);
    EXPECT_EQ(differs, (i >= 32 && i <= 39) || i == 46);
  }
}

TEST(ChannelTableTest, DisplayedTextsOfKnownValues) {
  // Formats the FU3 value with a point separator, as a user's display would show it.
  auto shown = [](int channel, double x) {
    const Channel& c = ChannelAt(channel);
    return FormatValue(c.fu3.Apply(x), c.display, '.');
  };
  EXPECT_EQ(shown(17, 95), "0.85");  // a fused multiply-add would give 0.84
  EXPECT_EQ(shown(83, 1234), "1234.00");
  // Channel 98 is displayed without fraction digits, so these rows check its whole-number text.
  EXPECT_EQ(shown(98, 50), "2");
  EXPECT_EQ(shown(98, 70), "4");
  EXPECT_EQ(shown(98, 11), "1");
  EXPECT_EQ(shown(39, 0), "0.70");
  // Channel 71's text turns from negative to non-negative between raw 32771 and 32772.
  EXPECT_EQ(shown(71, 32771).front(), '-');
  EXPECT_NE(shown(71, 32772).front(), '-');
}

}  // namespace
}  // namespace korvenix
