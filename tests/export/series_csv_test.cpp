/*
 * Checks the per-channel series export. WriteSeriesCsv writes a header with each chosen channel's
 * name and unit, then one row per record number in the given range, with the time of the first
 * chosen channel's set and each value in its channel's display format. SeriesRecords gives the
 * range that covers the counted records of the chosen channels' sets. The fixture puts leftover
 * telemetry records above the count to check that such records never show. ParseChannelList turns
 * a comma-separated list of names and indexes into channel numbers or an error text.
 */
#include "export/series_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/store_fill.h"

namespace korvenix {
namespace {

using testing::AppendRecord;

constexpr int kCounter = 0;   // CMD_CNT (count), power, integer
constexpr int kBus = 24;      // 5VBUS_V (V), power, 0.005317 x, two decimals
constexpr int kMonitor = 83;  // SYS_5V_VMON (V), telemetry, raw, two decimals
constexpr int kNoUnit = 77;   // PIC_RES_FLAGS, telemetry, no unit

// Power records 1..4 (counter 10 + r, bus raw 1000 r) and telemetry records 1..2 (monitor 7 r).
// Telemetry records 3 and 4 are left over from an earlier load and must never show.
class SeriesCsvTest : public ::testing::Test {
 protected:
  // Four telemetry records holding 99 are reset away first, so after two fresh telemetry appends
  // records 3 and 4 still hold stale data above the count.
  void SetUp() override {
    for (int r = 1; r <= 4; ++r) AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 99}}});
    store.ResetCounts();
    const char* const powerTimes[] = {"2016-03-17 09:00:01", "2016-03-17 09:00:02", "bad;time",
                                      "2016-03-17 09:00:04"};
    for (std::uint32_t r = 1; r <= 4; ++r) {
      AppendRecord(store,
                   {RecordSet::kPower, {{kCounter, 10 + r}, {kBus, 1000 * r}}, powerTimes[r - 1]});
    }
    AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 7}}, "2016-03-17 10:00:01"});
    AppendRecord(store, {RecordSet::kTelemetry, {{kMonitor, 14}}, "2016-03-17 10:00:02"});
  }

  // Writes with a comma as the decimal separator, so the ';' field ends stay unambiguous.
  std::string Series(const std::vector<int>& channels, RecordRange rows) const {
    std::ostringstream out;
    WriteSeriesCsv(out, store, channels, ',', rows);
    return out.str();
  }

  RecordStore store{6};
};

TEST_F(SeriesCsvTest, RowsPairRecordNumbersAndLeaveFieldsBeyondACountEmpty) {
  const std::vector<int> channels{kCounter, kMonitor, kBus};
  // The range runs from record 1 to the largest count among the chosen channels' sets: 4 power
  // records against 2 telemetry records gives {1, 4}.
  EXPECT_EQ(SeriesRecords(store, channels), (RecordRange{1, 4}));
  // The counter uses the integer format with no decimals, and the bus is scaled: 0.005317 * 1000 =
  // 5.317 gives "5,32", and 3000 gives 15.951, so "15,95". Monitor fields past telemetry record 2
  // are left empty.
  EXPECT_EQ(Series(channels, SeriesRecords(store, channels)),
            "record;time;CMD_CNT (count);SYS_5V_VMON (V);5VBUS_V (V);\r\n"
            "1;2016-03-17 09:00:01;11;7,00;5,32;\r\n"
            "2;2016-03-17 09:00:02;12;14,00;10,63;\r\n"
            "3;bad\\x3Btime;13;;15,95;\r\n"
            "4;2016-03-17 09:00:04;14;;21,27;\r\n");
}

// The first channel is a telemetry channel, so rows 3 and 4, past the telemetry count, get an
// empty time and empty telemetry fields while the power counter still fills in.
TEST_F(SeriesCsvTest, TheTimeComesFromTheFirstChannelsSet) {
  EXPECT_EQ(Series({kMonitor, kNoUnit, kCounter}, {1, 4}),
            "record;time;SYS_5V_VMON (V);PIC_RES_FLAGS;CMD_CNT (count);\r\n"
            "1;2016-03-17 10:00:01;7,00;0;11;\r\n"
            "2;2016-03-17 10:00:02;14,00;0;12;\r\n"
            "3;;;;13;\r\n"
            "4;;;;14;\r\n");
}

// The range is cut to record 1 through the largest count, so any part outside it gives no rows,
// and a range whose first record is past its last gives only the header.
TEST_F(SeriesCsvTest, ARangeIsCutToTheRecordsThereAre) {
  const std::string header = "record;time;CMD_CNT (count);\r\n";
  const std::string rows[] = {"", "1;2016-03-17 09:00:01;11;\r\n", "2;2016-03-17 09:00:02;12;\r\n",
                              "3;bad\\x3Btime;13;\r\n", "4;2016-03-17 09:00:04;14;\r\n"};
  struct Case {
    const char* name;
    RecordRange range;
    std::string expected;
  };
  const Case cases[] = {
      {"inner rows", {2, 3}, header + rows[2] + rows[3]},
      {"past both ends", {-5, 9}, header + rows[1] + rows[2] + rows[3] + rows[4]},
      {"past the last record", {5, 6}, header},
      {"empty", {3, 2}, header},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Series({kCounter}, c.range), c.expected);
  }
}

// Entries may have blanks around them and may repeat. A name that belongs to two channels is
// rejected so that the index decides which one is meant. On any error the channel list is empty
// and the error text tells the reason.
TEST(ParseChannelList, NamesAndIndexesSeparatedByCommas) {
  struct Case {
    const char* name;
    const char* list;
    std::vector<int> channels;
    const char* error;
  };
  const Case cases[] = {
      {"one name", "SA2_V", {19}, ""},
      {"names, indexes and blanks", "SA2_V, 120 ,BATT1_TEMP", {19, 120, 23}, ""},
      {"a channel twice", "19,19", {19, 19}, ""},
      {"a shared name",
       "SA2_V,CMD_CNT",
       {},
       "CMD_CNT names channels 0 and 120: give one of them by its index"},
      {"an unknown name", "SA2_V,SA9_V", {}, "unknown channel SA9_V"},
      {"an index past the table", "153", {}, "unknown channel 153"},
      {"an empty entry", "19,,20", {}, "the channel list has an empty entry"},
      {"a trailing comma", "19,", {}, "the channel list has an empty entry"},
      {"nothing", "", {}, "the channel list has an empty entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChannelListResult result = ParseChannelList(c.list);
    EXPECT_EQ(result.channels, c.channels);
    EXPECT_EQ(result.error, c.error);
  }
}

}  // namespace
}  // namespace korvenix
