/*
 * Tests the chart's view helpers over one fixture. In the time view, records without a time are
 * left out and lines break between passes. A visible row or time range is mapped back to record
 * numbers, and readouts are given at a record or at an instant. The tests also check value axis
 * spans, when a limit line is near enough to draw, round UTC tick steps and labels, and the image
 * format chosen by extension. The fixture's six power and two telemetry records include a garbled
 * time, a new pass and a record earlier than the one before it.
 */
#include "window_logic/chart_views.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/store_fill.h"
#include "test_channels.h"
#include "window_logic/image_format.h"

namespace korvenix {
namespace {

using testing::AppendRecord;

using testing::kBus;
using testing::kCounter;
using testing::kMonitor;

constexpr double kNine = 1458205200;  // 2016-03-17 09:00:00 UTC

// Power records 1..6 over two passes, one record without a time; telemetry records 1..2.
//   power      1 09:00:00  2 09:00:10  3 garbled  4 09:10:10 (600 s on: same pass)
//              5 09:30:00 (a new pass)  6 09:29:50 (read from a later capture, back in time)
//   telemetry  1 09:00:05  2 09:30:05
class ChartViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* const times[] = {
        "2016-03-17 09:00:00", "2016-03-17 09:00:10", "garbled",
        "2016-03-17 09:10:10", "2016-03-17 09:30:00", "2016-03-17 09:29:50"};
    for (std::uint32_t r = 1; r <= 6; ++r) {
      AppendRecord(store, {RecordSet::kPower, {{kCounter, r}, {kBus, 1000 * r}}, times[r - 1]});
    }
    AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 7}}, "2016-03-17 09:00:05"});
    AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 14}}, "2016-03-17 09:30:05"});
    // The comma given as the decimal separator is the one the readouts below use.
    data = BuildChartData(store, std::vector<int>{kCounter, kBus, kMonitor}, ',');
  }

  RecordStore store{8};
  ChartData data;
};

TEST_F(ChartViewsTest, TheTimeViewLeavesOutRecordsWithoutTimeAndBreaksLinesBetweenPasses) {
  // Points are sorted by time, so record 6 (09:29:50) comes before record 5, and the garbled
  // record 3 is missing. A NaN point halfway between kNine + 610 and kNine + 1790 breaks the line
  // between the passes, which are 1180 s apart.
  const std::vector<TimePoint> line = TimeViewPoints(data, data.lines[0], true);
  ASSERT_EQ(line.size(), 6u);
  const double gap = (kNine + 610 + kNine + 1790) / 2;
  const double seconds[] = {kNine, kNine + 10, kNine + 610, gap, kNine + 1790, kNine + 1800};
  const double values[] = {1, 2, 4, NAN, 6, 5};
  for (std::size_t i = 0; i < line.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line[i].seconds, seconds[i]);
    if (std::isnan(values[i])) {
      EXPECT_TRUE(std::isnan(line[i].value));
    } else {
      EXPECT_EQ(line[i].value, values[i]);
    }
  }
  // Bars never join, so they need no gap points.
  const std::vector<TimePoint> bars = TimeViewPoints(data, data.lines[0], false);
  // Five points: the six records less the garbled one, with no gap point.
  EXPECT_EQ(bars.size(), 5u);
  // The span covers both sets, from the first power record to telemetry record 2 at kNine + 1805.
  EXPECT_EQ(TimeSpan(data), std::make_pair(kNine, kNine + 1805));
}

TEST_F(ChartViewsTest, RecordsInsideTheVisibleRange) {
  struct Case {
    const char* name;
    bool time;
    double lower;
    double upper;
    RecordRange expected;
  };
  // Row positions are counted from 1, and fractional bounds round inward to whole records. In
  // time, the span 1795–1805 holds record 5 at kNine + 1800 but not record 6 at kNine + 1790,
  // giving {5, 5}.
  const Case cases[] = {
      {"rows between fractions", false, 2.6, 5.4, {3, 5}},
      {"rows on the range's ends", false, 2, 5, {2, 5}},
      {"the whole view", false, 0.5, 6.5, {1, 6}},
      {"zoomed out past the records", false, -100, 100, {1, 6}},
      {"between two rows", false, 3.2, 3.8, {}},
      {"a pass in time", true, kNine - 1, kNine + 700, {1, 4}},
      {"a record out of time order", true, kNine + 1795, kNine + 1805, {5, 5}},
      {"the last pass", true, kNine + 1700, kNine + 1900, {5, 6}},
      {"the gap", true, kNine + 700, kNine + 1700, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordRange range = c.time ? RecordsInTimeRange(data, c.lower, c.upper)
                                     : RecordsInRowRange(data, c.lower, c.upper);
    // Any empty range is compared as a default RecordRange, so its bounds do not matter.
    EXPECT_EQ(range.IsEmpty() ? RecordRange{} : range, c.expected);
  }
}

TEST_F(ChartViewsTest, TheReadoutShowsEveryChannelAtTheRecord) {
  // The readout at a row uses that row in each set, so telemetry row 2 shows 14. The bus shows
  // 2000 × 0.005317 = 10.634 as 10,63, with two decimals and a comma.
  EXPECT_EQ(RecordReadout(data, 2),
            "record 2  2016-03-17 09:00:10\n"
            "CMD_CNT (count)  2\n"
            "5VBUS_V (V)  10,63\n"
            "SYS_5V_VMON (V)  14,00");
  // Telemetry has no row 3, so its channel shows "-".
  EXPECT_EQ(RecordReadout(data, 3),
            "record 3  garbled\nCMD_CNT (count)  3\n5VBUS_V (V)  15,95\nSYS_5V_VMON (V)  -");
  // Nearest in time: power record 5 for the first two channels, telemetry record 2 for the third.
  EXPECT_EQ(TimeReadout(data, kNine + 1798),
            "record 5  2016-03-17 09:30:00\n"
            "CMD_CNT (count)  5\n"
            "5VBUS_V (V)  26,58\n"  // 26.58499... in binary
            "SYS_5V_VMON (V)  14,00  (record 2)");
  // At kNine + 4, record 1 is 4 s away and record 2 is 6 s away; at kNine + 1794, record 6 (4 s)
  // beats record 5 (6 s).
  EXPECT_EQ(NearestRecordInTime(data.power, kNine + 4), 1);
  EXPECT_EQ(NearestRecordInTime(data.power, kNine + 1794), 6);
}

TEST(ValueAxisSpan, AMarginAroundTheValuesAndBarsFromZero) {
  // Lines get a margin of a twentieth of the span: 10..30 becomes 9..31. Bars start from zero and
  // take 1.5 beyond 30, and a negative span also gets 1.5 above zero. Equal values widen by 1 on
  // each side.
  EXPECT_EQ(ValueAxisSpan(10, 30, false), (ValueSpan{9, 31}));
  EXPECT_EQ(ValueAxisSpan(10, 30, true), (ValueSpan{0, 31.5}));
  EXPECT_EQ(ValueAxisSpan(-30, -10, true), (ValueSpan{-31.5, 1.5}));
  EXPECT_EQ(ValueAxisSpan(5, 5, false), (ValueSpan{4, 6}));
}

TEST(LimitNearData, LimitsFarBeyondTheDataStayOffTheChart) {
  struct Case {
    const char* name;
    double limit;
    double lowest;
    double highest;
    bool near;
  };
  // With data from 4 to 6, limits from -56 to 66 are drawn: 60 on either side. Near zero the
  // allowance is 10. A lowest value above the highest means no data, so no limit is drawn.
  const Case cases[] = {
      {"within the data", 5, 4, 6, true},
      {"ten times the data's size above", 66, 4, 6, true},
      {"beyond that", 66.1, 4, 6, false},
      {"ten times below", -56, 4, 6, true},
      {"a wide span counts", 2000, 0, 200, true},
      {"near zero: ten times 1", 9.5, -0.5, -0.3, true},
      {"near zero: beyond", 11, -0.5, -0.3, false},
      {"plus 1e300", 1e300, 0, 10000, false},
      {"minus 1e300", -1e300, 0, 10000, false},
      {"no data", 5, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LimitNearData(c.limit, c.lowest, c.highest), c.near);
  }
}

TEST(UtcTicks, RoundStepsAndLabelsInUtc) {
  struct StepCase {
    double range;
    int ticks;
    double step;
  };
  // 3600 s in 8 ticks gives 600 s, while 5 ticks need 900. 86400 × 3000 in 5 ticks gives 1000
  // days.
  const StepCase steps[] = {{50, 10, 5},
                            {50, 100, 1},
                            {3600, 8, 600},
                            {3600, 5, 900},
                            {86400, 8, 10800},
                            {86400 * 3, 6, 43200},
                            {86400 * 30, 8, 5 * 86400},
                            {86400 * 3000, 5, 1000 * 86400}};
  for (const StepCase& c : steps) {
    SCOPED_TRACE(std::to_string(c.range) + " s in " + std::to_string(c.ticks) + " ticks");
    EXPECT_EQ(UtcTickStep(c.range, c.ticks), c.step);
  }

  const double noon = kNine + 3 * 3600;
  const double sixHours[] = {noon, noon + 21600, noon + 43200, noon + 64800};
  // The first label, and any label on a new UTC day, carry the date on a second line. Steps under
  // a minute show seconds, and day steps show the date alone.
  EXPECT_EQ(UtcTickLabels(sixHours, 21600),
            (std::vector<std::string>{"12:00\n2016-03-17", "18:00", "00:00\n2016-03-18", "06:00"}));
  const double seconds[] = {kNine + 310, kNine + 320};
  EXPECT_EQ(UtcTickLabels(seconds, 10),
            (std::vector<std::string>{"09:05:10\n2016-03-17", "09:05:20"}));
  const double days[] = {kNine - 9 * 3600, kNine + 15 * 3600};
  EXPECT_EQ(UtcTickLabels(days, 86400), (std::vector<std::string>{"2016-03-17", "2016-03-18"}));
}

TEST(ImageFormatOf, ByTheExtensionInAnyCase) {
  EXPECT_EQ(ImageFormatOf("/tmp/chart.pdf"), ImageFormat::kPdf);
  EXPECT_EQ(ImageFormatOf("/tmp/chart.SVG"), ImageFormat::kSvg);
  EXPECT_EQ(ImageFormatOf("/tmp/chart.png"), ImageFormat::kPng);
  // A name with no extension is PNG, and so is a last path part that is only "pdf" with no dot.
  EXPECT_EQ(ImageFormatOf("/tmp/chart"), ImageFormat::kPng);
  EXPECT_EQ(ImageFormatOf("/tmp/pdf"), ImageFormat::kPng);
}

}  // namespace
}  // namespace korvenix
