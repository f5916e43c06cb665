#include "window_logic/history_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "archive/open_archive.h"
#include "support/temp_folder.h"

namespace korvenix {
namespace {

History Columns(std::int64_t from, double columnSeconds, std::vector<HistoryColumn> columns) {
  History history;
  history.from = from;
  history.columnSeconds = columnSeconds;
  history.columns = std::move(columns);
  return history;
}

// The band as "key:low..high" points, "gap" for a break.
std::vector<std::string> Points(const HistoryBand& band) {
  std::vector<std::string> points;
  for (std::size_t i = 0; i < band.keys.size(); ++i) {
    if (std::isnan(band.lows[i])) {
      points.push_back("gap");
      continue;
    }
    points.push_back(std::to_string(static_cast<int>(band.keys[i])) + ":" +
                     std::to_string(static_cast<int>(band.lows[i])) + ".." +
                     std::to_string(static_cast<int>(band.highs[i])));
  }
  return points;
}

TEST(BandOf, ColumnEdgesWithGapsOnlyBetweenPasses) {
  struct Case {
    const char* name;
    History history;
    std::vector<std::string> points;
  };
  const Case kCases[] = {
      {"neighbours join",
       Columns(0, 100, {{1, 5, 5}, {2, 3, 8}}),
       {"0:5..5", "100:5..5", "100:3..8", "200:3..8"}},
      {"empty columns within a pass join",
       Columns(0, 100, {{1, 1, 2}, {}, {}, {}, {}, {}, {1, 4, 4}}),
       {"0:1..2", "100:1..2", "600:4..4", "700:4..4"}},
      {"more than ten minutes without a record break the band",
       Columns(0, 100, {{1, 1, 2}, {}, {}, {}, {}, {}, {}, {}, {1, 4, 4}}),
       {"0:1..2", "100:1..2", "gap", "800:4..4", "900:4..4"}},
      {"wide columns: one empty column is a gap",
       Columns(0, 86400, {{9, 1, 2}, {}, {3, 4, 6}}),
       {"0:1..2", "86400:1..2", "gap", "172800:4..6", "259200:4..6"}},
      {"nothing", Columns(0, 10, {{}, {}}), {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Points(BandOf(c.history)), c.points);
  }
}

TEST(HistoryQueryFor, TheViewAndAViewEitherSideWithinTheArchive) {
  const std::pair<std::int64_t, std::int64_t> span{1000, 100000};
  // In the middle: three views, one column per pixel of the view's width.
  EXPECT_EQ(HistoryQueryFor(20000, 30000, 1000, span), (HistoryQuery{10000, 40000, 3000}));
  // At the start: cut to the first record, fewer columns of the same width.
  EXPECT_EQ(HistoryQueryFor(0, 10000, 1000, span), (HistoryQuery{1000, 20000, 1900}));
  // The whole archive in view.
  EXPECT_EQ(HistoryQueryFor(-1000, 102000, 500, span), (HistoryQuery{1000, 100001, 481}));
  // Far beyond the last record.
  EXPECT_EQ(HistoryQueryFor(300000, 400000, 1000, span), std::nullopt);
}

TEST(WholeHistoryView, AMarginEitherSide) {
  EXPECT_EQ(WholeHistoryView({1000, 101000}), (std::pair<double, double>{-1000, 103000}));
  EXPECT_EQ(WholeHistoryView({1000, 1000}), (std::pair<double, double>{970, 1030}));
}

// An archive whose roll-ups say 100 records of VBATT_V on each of five days, and no record.
class RecordsInViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ArchiveOpenOptions options;
    options.write = true;
    storage = OpenArchive(folder.File("a.kvxa"), options);
    storage->BeginWrite();
    std::vector<Rollup> rollups;
    for (std::int64_t day = kFirstDay; day < kFirstDay + 5; ++day) {
      rollups.push_back({kChannel, day, 100, 7.0, 7.5});
    }
    storage->MergeRollups(rollups);
    storage->Commit();
  }
  static constexpr int kChannel = 27;
  static constexpr std::int64_t kFirstDay = 16877;  // 2016-03-17
  static double Day(double day) { return day * static_cast<double>(kSecondsPerDay); }

  testing::TempFolder folder;
  std::unique_ptr<ArchiveStorage> storage;
};

TEST_F(RecordsInViewTest, ColumnsInViewOrTheRollupsOfTheDaysInView) {
  // Columns of a day and a half: a day counts in two of them, but once in the view.
  History rollups = Columns(static_cast<std::int64_t>(Day(kFirstDay)), Day(1.5),
                            {{200, 7, 7.5}, {200, 7, 7.5}, {200, 7, 7.5}, {100, 7, 7.5}});
  rollups.fromRollups = true;
  EXPECT_EQ(RecordsInView(*storage, rollups, kChannel, Day(kFirstDay), Day(kFirstDay + 5)), 500);
  EXPECT_EQ(RecordsInView(*storage, rollups, kChannel, Day(kFirstDay + 1.5), Day(kFirstDay + 2.5)),
            200);
  // From the records: the columns that reach into the view.
  const History records = Columns(0, 60, {{3, 1, 2}, {}, {1, 4, 4}, {2, 5, 6}});
  EXPECT_EQ(RecordsInView(*storage, records, kChannel, 0, 180), 4);
  EXPECT_EQ(RecordsInView(*storage, records, kChannel, 61, 100), 0);
  EXPECT_EQ(RecordsInView(*storage, records, kChannel, 150, 181), 3);
}

TEST(HistoryTexts, ChannelInfoAndReadout) {
  EXPECT_EQ(HistoryChannelText(19), "SA2_V (V)");
  EXPECT_EQ(HistoryChannelText(ChannelsNamed("CMD_CNT").front()).ends_with(" - power"), true);
  EXPECT_EQ(HistoryChannelText(ChannelsNamed("CMD_CNT").back()).ends_with(" - telemetry"), true);

  EXPECT_EQ(HistoryInfoText(4, false), "4 records in view");
  EXPECT_EQ(HistoryInfoText(1, true),
            "1 record in view; each column shows the extremes of whole UTC days");

  const History history = Columns(1458205200, 60, {{3, 7.125, 7.5}, {}, {1, 7.25, 7.25}});
  EXPECT_EQ(HistoryReadout(history, 19, 1458205200 + 30, ','),
            "2016-03-17 09:00:00 to 2016-03-17 09:01:00 UTC\nSA2_V  7,12 to 7,50 V\n3 records");
  EXPECT_EQ(HistoryReadout(history, 19, 1458205200 + 90, '.'), std::nullopt);
  EXPECT_EQ(HistoryReadout(history, 19, 1458205200 - 1, '.'), std::nullopt);
  EXPECT_EQ(HistoryReadout(history, 19, 1458205200 + 500, '.'), std::nullopt);
}

}  // namespace
}  // namespace korvenix
