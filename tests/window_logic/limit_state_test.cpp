#include "window_logic/limit_state.h"

#include <gtest/gtest.h>

#include "support/store_fill.h"
#include "test_channels.h"

namespace korvenix {
namespace {

using testing::kCommands;
using testing::kMonitor;
using testing::kSa2V;

const ChannelLimits kVoltage{4.6, 4.8, 5.4, 5.6};
const ChannelLimits kCount{std::nullopt, std::nullopt, 100, std::nullopt};

TEST(LimitStateOf, AtJustInsideAndJustOutsideEachLimit) {
  struct Case {
    const char* name;
    double value;
    DisplayFormat display;
    ChannelLimits limits;  // a copy: a row may hold a temporary
    LimitState expected;
  };
  constexpr auto kFixed2 = DisplayFormat::kFixed2;
  constexpr auto kInteger = DisplayFormat::kInteger;
  constexpr auto kWithin = LimitState::kWithin;
  constexpr auto kYellow = LimitState::kYellow;
  constexpr auto kRed = LimitState::kRed;
  const Case cases[] = {
      {"mid range", 5.1, kFixed2, kVoltage, kWithin},
      {"at yellow low", 4.8, kFixed2, kVoltage, kWithin},
      {"shows 4.80: at yellow low", 4.7951, kFixed2, kVoltage, kWithin},
      {"shows 4.79: below yellow low", 4.795, kFixed2, kVoltage, kYellow},  // 4.79499...
      {"at red low", 4.6, kFixed2, kVoltage, kYellow},
      {"shows 4.60: at red low", 4.5951, kFixed2, kVoltage, kYellow},
      {"shows 4.59: below red low", 4.595, kFixed2, kVoltage, kRed},  // 4.59499...
      {"at yellow high", 5.4, kFixed2, kVoltage, kWithin},
      {"shows 5.40: at yellow high", 5.404, kFixed2, kVoltage, kWithin},
      {"shows 5.41: above yellow high", 5.405, kFixed2, kVoltage, kYellow},  // 5.40500...
      {"at red high", 5.6, kFixed2, kVoltage, kYellow},
      {"shows 5.61: above red high", 5.6051, kFixed2, kVoltage, kRed},
      {"far below", -3, kFixed2, kVoltage, kRed},
      {"at an integer limit", 100, kInteger, kCount, kWithin},
      {"shows 100: half rounds to even", 100.5, kInteger, kCount, kWithin},
      {"shows 101: above", 100.6, kInteger, kCount, kYellow},
      {"no limit below", -1e9, kInteger, kCount, kWithin},
      {"no limits at all", 1e9, kFixed2, ChannelLimits{}, kWithin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LimitStateOf(c.value, c.display, c.limits), c.expected);
  }
}

TEST(RecordLimitStates, EachChannelFromItsOwnSet) {
  RecordStore store(4);
  // SA2_V = 0.0148 x - 0.561 (FU3): raw 350 gives 4.619, raw 420 gives 5.655.
  testing::AppendRecord(store, {RecordSet::kPower, {{kSa2V, 350}}});
  testing::AppendRecord(store, {RecordSet::kPower, {{kSa2V, 420}}});
  testing::AppendRecord(store, {RecordSet::kTelemetry, {{kCommands, 101}, {kMonitor, 9}}});
  LimitsTable limits;
  limits[kSa2V] = kVoltage;
  limits[kCommands] = kCount;

  auto expected = std::array<LimitState, kChannelCount>{};
  expected[kSa2V] = LimitState::kYellow;
  expected[kCommands] = LimitState::kYellow;
  EXPECT_EQ(RecordLimitStates(store, 1, limits), expected);
  expected[kSa2V] = LimitState::kRed;
  expected[kCommands] = LimitState::kWithin;  // telemetry record 2 was never written: 0
  EXPECT_EQ(RecordLimitStates(store, 2, limits), expected);
  EXPECT_EQ(RecordLimitStates(store, 5, limits), (std::array<LimitState, kChannelCount>{}));
}

// A position beyond a set's count shows placeholders (zeros, or an earlier load's values), never
// an alarm: SYS_5V_VMON's "0.00" lies far below its red low limit.
TEST(RecordLimitStates, PlaceholdersBeyondASetsCountAreNeverColoured) {
  RecordStore store(8);
  for (int r = 0; r < 3; ++r) testing::AppendRecord(store, {RecordSet::kPower, {{kSa2V, 420}}});
  testing::AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 9}}});
  LimitsTable limits;
  limits[kSa2V] = kVoltage;
  limits[kMonitor] = ChannelLimits{4.5, 4.75, 5.25, 5.5};

  EXPECT_EQ(RecordLimitStates(store, 1, limits)[kMonitor], LimitState::kRed);  // a record
  for (const int position : {2, 3}) {
    SCOPED_TRACE(position);
    const auto states = RecordLimitStates(store, position, limits);
    EXPECT_EQ(states[kMonitor], LimitState::kWithin);
    EXPECT_EQ(states[kSa2V], LimitState::kRed);
  }
  // A new load starts its counts afresh; the records of the last one are placeholders now.
  store.ResetCounts();
  testing::AppendRecord(store, {RecordSet::kPower, {{kSa2V, 350}}});
  const auto states = RecordLimitStates(store, 1, limits);
  EXPECT_EQ(states[kMonitor], LimitState::kWithin);
  EXPECT_EQ(states[kSa2V], LimitState::kYellow);
  EXPECT_EQ(RecordLimitStates(store, 2, limits)[kSa2V], LimitState::kWithin);
}

TEST(LimitsNoteText, NamesFileAndLine) {
  EXPECT_EQ(LimitsNoteText("/opt/korvenix/limits.ini", {5, "unknown channel SA9_V"}),
            "/opt/korvenix/limits.ini line 5: unknown channel SA9_V");
}

TEST(LimitsFileNotes, NotedLinesThenTheCountOfTheRest) {
  LimitsFileOutcome outcome;
  outcome.notes = {{2, "'x' is no number"}, {7, "more than four limits"}};
  EXPECT_EQ(LimitsFileNotes("l.ini", outcome),
            (std::vector<std::string>{"l.ini line 2: 'x' is no number",
                                      "l.ini line 7: more than four limits"}));
  outcome.moreNotes = 499992;
  EXPECT_EQ(LimitsFileNotes("l.ini", outcome).back(), "l.ini: 499992 more lines cannot be used");
  outcome.moreNotes = 1;
  EXPECT_EQ(LimitsFileNotes("l.ini", outcome).back(), "l.ini: 1 more line cannot be used");
}

}  // namespace
}  // namespace korvenix
