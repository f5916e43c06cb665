/*
 * Tests BuildChartData and ToggleChartChannel. BuildChartData turns a record store and an ordered
 * list of channels into chart lines, each holding its caption, its record set and its scaled
 * values. It also builds a table of each set's records with time labels and UTC seconds.
 * ToggleChartChannel applies a click on a channel to the plotted list and keeps at most two units
 * and six channels, returning a note when it refuses or replaces channels.
 */
#include "window_logic/chart_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/store_fill.h"
#include "test_channels.h"

namespace korvenix {
namespace {

using testing::AppendRecord;

using testing::kBus;
using testing::kCounter;
using testing::kMonitor;

TEST(BuildChartData, EachLineOverItsOwnSetWithTheSetsTimes) {
  RecordStore store(8);
  const char* const times[] = {"2016-03-17 09:00:00", "2016-03-17 09:00:10", "garbled",
                               "2016-03-17 09:20:00"};
  for (std::uint32_t r = 1; r <= 4; ++r) {
    // Power record r holds counter r and a raw bus value of 1000 r. The third record's time cannot
    // be read.
    AppendRecord(store, {RecordSet::kPower, {{kCounter, r}, {kBus, 1000 * r}}, times[r - 1]});
  }
  AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 7}}, "2016-03-17 10:00:00"});

  const std::vector<int> channels{kBus, kMonitor, kCounter};
  // Lines keep the order of the channel list, not the order of the sets in the store.
  const ChartData data = BuildChartData(store, channels, ',');
  ASSERT_EQ(data.lines.size(), 3u);
  EXPECT_EQ(data.Channels(), channels);
  EXPECT_EQ(data.RecordCount(), 4);
  EXPECT_EQ(data.decimalSeparator, ',');

  const ChartLine& bus = data.lines[0];
  EXPECT_EQ(bus.caption, "5VBUS_V (V)");
  EXPECT_EQ(bus.set, RecordSet::kPower);
  // Bus values are the raw values times 0.005317, so 1000 becomes 5.317 V.
  EXPECT_EQ(bus.values, (std::vector<double>{0.005317 * 1000, 0.005317 * 2000, 0.005317 * 3000,
                                             0.005317 * 4000}));
  // The monitor line is built over the single telemetry record, not over the four power records.
  EXPECT_EQ(data.lines[1].values, std::vector<double>{7});
  EXPECT_EQ(data.lines[2].caption, "CMD_CNT (count)");

  // Same unit as the first line: left axis; another unit: right axis.
  EXPECT_FALSE(data.OnRightAxis(data.lines[0]));
  // The monitor shares V with the first line and stays on the left; the counter's unit differs, so
  // it goes right.
  EXPECT_FALSE(data.OnRightAxis(data.lines[1]));
  EXPECT_TRUE(data.OnRightAxis(data.lines[2]));

  const ChartRecords& power = data.RecordsOf(RecordSet::kPower);
  // An unreadable time gives an empty label but keeps its text, a NaN second and one count in
  // unreadableTimes.
  EXPECT_EQ(power.labels, (std::vector<std::string>{"09:00:00", "09:00:10", "", "09:20:00"}));
  EXPECT_EQ(power.timeTexts[2], "garbled");
  EXPECT_EQ(power.utcSeconds[0], 1458205200.0);  // 2016-03-17 09:00:00 UTC
  EXPECT_EQ(power.utcSeconds[3] - power.utcSeconds[0], 1200.0);
  EXPECT_TRUE(std::isnan(power.utcSeconds[2]));
  EXPECT_EQ(power.unreadableTimes, 1);
  EXPECT_EQ(data.RecordsOf(RecordSet::kTelemetry).Count(), 1);

  // A set no line needs is not read at all.
  EXPECT_EQ(BuildChartData(store, std::vector<int>{kBus}, '.').telemetry.Count(), 0);
}

TEST(ToggleChartChannel, AddsRemovesAndKeepsTwoUnits) {
  // V: 16 17 19 20 24 25; mA: 32 33 34; count: 0 12.
  struct Case {
    const char* name;
    std::vector<int> channels;
    int clicked;
    std::vector<int> expected;
    const char* note;
  };
  // Clicking the first plotted channel keeps it. A third unit removes every channel of the
  // right-axis unit and appends the clicked one with a note. At six channels a channel of a
  // plotted unit is refused, but a replacement that frees room goes through. A plain add or remove
  // gives an empty note.
  const Case cases[] = {
      {"the first channel of an empty chart", {}, 19, {19}, ""},
      {"the same unit is added", {19}, 24, {19, 24}, ""},
      {"a second unit is added for the right axis", {19, 24}, 32, {19, 24, 32}, ""},
      {"a plotted channel is removed", {19, 24, 32}, 24, {19, 32}, ""},
      {"the selected channel stays", {19, 24}, 19, {19, 24}, ""},
      {"a third unit takes the right axis over",
       {19, 32, 24, 33},
       0,
       {19, 24, 0},
       "CMD_CNT (count) takes the right axis over from the channels in mA"},
      {"the first unit is never replaced",
       {32, 19},
       0,
       {32, 0},
       "CMD_CNT (count) takes the right axis over from the channels in V"},
      {"at most six",
       {16, 17, 19, 20, 24, 25},
       32,
       {16, 17, 19, 20, 24, 25},
       "the chart shows at most 6 channels"},
      {"a replacement makes room",
       {16, 17, 19, 32, 33, 34},
       12,
       {16, 17, 19, 12},
       "CRC_FAILS (count) takes the right axis over from the channels in mA"},
      {"a channel without unit is a unit of its own",
       {19, 32},
       77,
       {19, 77},
       "PIC_RES_FLAGS takes the right axis over from the channels in mA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartChannelChange change = ToggleChartChannel(c.channels, c.clicked);
    EXPECT_EQ(change.channels, c.expected);
    EXPECT_EQ(change.note, c.note);
  }
}

}  // namespace
}  // namespace korvenix
