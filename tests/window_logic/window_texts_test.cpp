#include "window_logic/window_texts.h"

#include <memory>

#include <gtest/gtest.h>

namespace korvenix {
namespace {

TEST(RecordCounterText, JoinsPositionAndMaximum) {
  EXPECT_EQ(RecordCounterText(12, 240), "#12 / 240");
  EXPECT_EQ(RecordCounterText(0, 0), "#0 / 0");
  EXPECT_EQ(RecordCounterText(20000, 32767), "#20000 / 32767");
}

TEST(FrameCaption, AddsTheUnitOnlyWhenThereIsOne) {
  EXPECT_EQ(FrameCaption("SA2_V", "V"), "SA2_V (V)");
  EXPECT_EQ(FrameCaption("CMD_CNT", "count"), "CMD_CNT (count)");
  EXPECT_EQ(FrameCaption("PIC_RES_FLAGS", ""), "PIC_RES_FLAGS");
}

TEST(ChartRowLabel, TakesCharactersTwelveToNineteenOrTheRecordNumber) {
  struct Case {
    const char* name;
    const char* timeText;
    int row;
    const char* label;
  };
  const Case cases[] = {
      {"empty time text gives the row number", "", 7, "7"},
      {"19 characters give the last eight", "2016-03-17 09:05:10", 1, "09:05:10"},
      {"11 characters give nothing", "2016-03-17 ", 3, ""},
      {"fewer than 11 give nothing", "09:05", 3, ""},
      {"12 characters give one", "2016-03-17 0", 3, "0"},
      {"longer texts are cut after character 19", "2016-03-17 09:05:10.250", 2, "09:05:10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChartRowLabel(c.timeText, c.row), c.label);
  }
}

class StoreTest : public ::testing::Test {
 protected:
  // Power records 1..240 and telemetry records 1..100; each record's values and texts tell
  // which set and record they belong to.
  void SetUp() override {
    for (int r = 1; r <= 240; ++r) Fill(RecordSet::kPower, r);
    for (int r = 1; r <= 100; ++r) Fill(RecordSet::kTelemetry, r);
    store->powerCount = 240;
    store->telemetryCount = 100;
  }

  void Fill(RecordSet set, int r) {
    TlmRecord& record = store->Record(set, r);
    const std::string tag = set == RecordSet::kPower ? "P" : "T";
    record.timeText = tag + "-time-" + std::to_string(r);
    record.clockText = tag + "-rtc-" + std::to_string(r);
    record.values.fill(set == RecordSet::kPower ? r : 1000 + r);
  }

  std::unique_ptr<TlmStore> store = std::make_unique<TlmStore>();
};

TEST_F(StoreTest, ValueTextsTakeEachChannelFromItsOwnSet) {
  const auto texts = RecordValueTexts(*store, 5, ',');
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ((*texts)[0], "5");      // integer, power
  EXPECT_EQ((*texts)[19], "5,00");  // "0.00", power
  EXPECT_EQ((*texts)[76], "5,00");  // last power channel
  EXPECT_EQ((*texts)[77], "1005");  // first telemetry channel
  EXPECT_EQ((*texts)[152], "1005");
}

TEST_F(StoreTest, ValueTextsOfRecordsAboveTheCountShowWhatTheRecordHolds) {
  const auto texts = RecordValueTexts(*store, 150, '.');
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ((*texts)[19], "150.00");
  EXPECT_EQ((*texts)[100], "0");  // telemetry record 150 was never filled
}

TEST_F(StoreTest, NoRecordOutsideOneToTenThousand) {
  for (int n : {0, -1, 10001, 20000, 32767}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(RecordValueTexts(*store, n, '.').has_value());
    EXPECT_FALSE(RtcCaptionOfRecord(*store, 19, n).has_value());
  }
  EXPECT_TRUE(RecordValueTexts(*store, 10000, '.').has_value());
}

TEST_F(StoreTest, ValueTextsRoundHalvesToEvenAndKeepAllDigits) {
  store->Record(RecordSet::kTelemetry, 1).values[98] = 2.5;  // SYS_SOHRATE, integer
  store->Record(RecordSet::kTelemetry, 2).values[98] = 3.5;
  store->Record(RecordSet::kPower, 1).values[3] = 4294967295.0;  // CDH_BYTES_TX, 32 bit
  EXPECT_EQ((*RecordValueTexts(*store, 1, '.'))[98], "2");
  EXPECT_EQ((*RecordValueTexts(*store, 2, '.'))[98], "4");
  EXPECT_EQ((*RecordValueTexts(*store, 1, '.'))[3], "4294967295");
}

TEST_F(StoreTest, CaptionsFollowTheSelectedChannelsSet) {
  EXPECT_EQ(TimeSpanCaption(*store, 19), "time span: P-time-1 -> P-time-240");
  EXPECT_EQ(TimeSpanCaption(*store, 76), "time span: P-time-1 -> P-time-240");
  EXPECT_EQ(TimeSpanCaption(*store, 77), "time span: T-time-1 -> T-time-100");
  EXPECT_EQ(RtcCaptionOfRecord(*store, 19, 5), "P-rtc-5");
  EXPECT_EQ(RtcCaptionOfRecord(*store, 100, 80), "T-rtc-80");
  EXPECT_EQ(ScrollMaximumFor(*store, 0), 240);
  EXPECT_EQ(ScrollMaximumFor(*store, 152), 100);
}

TEST_F(StoreTest, AnEmptySetHasNoTimeSpanButStillAnRtcText) {
  store->telemetryCount = 0;
  EXPECT_FALSE(TimeSpanCaption(*store, 100).has_value());
  EXPECT_EQ(RtcCaptionOfRecord(*store, 100, 3), "T-rtc-3");
  EXPECT_EQ(ScrollMaximumFor(*store, 100), 0);
}

TEST_F(StoreTest, ChartSeriesHasOneRowPerRecordOfTheSet) {
  store->Record(RecordSet::kTelemetry, 7).timeText.clear();
  store->Record(RecordSet::kTelemetry, 8).timeText = "2016-03-17 09:05:10";
  const ChartSeries series = BuildChartSeries(*store, 100);
  ASSERT_EQ(series.values.size(), 100u);
  ASSERT_EQ(series.labels.size(), 100u);
  EXPECT_EQ(series.values[0], 1001);
  EXPECT_EQ(series.values[99], 1100);
  EXPECT_EQ(series.labels[6], "7");
  EXPECT_EQ(series.labels[7], "09:05:10");
  EXPECT_EQ(BuildChartSeries(*store, 19).values.size(), 240u);

  store->powerCount = 0;
  EXPECT_TRUE(BuildChartSeries(*store, 19).values.empty());
}

TEST(LabelledRows, EveryRowWhenTheyFitElseAnEvenSubsetFromRowOne) {
  EXPECT_EQ(LabelledRows(5, 10), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(LabelledRows(10, 4), (std::vector<int>{1, 4, 7, 10}));
  EXPECT_TRUE(LabelledRows(0, 10).empty());
  const std::vector<int> many = LabelledRows(10000, 9);
  EXPECT_LE(many.size(), 9u);
  EXPECT_GE(many.size(), 8u);
  EXPECT_EQ(many.front(), 1);
}

TEST(LoadNote, SaysWhatWentWrongWithThePath) {
  LoadResult fine;
  EXPECT_FALSE(LoadNote("/d/a.kss", fine).has_value());

  LoadResult unreadable;
  unreadable.readable = false;
  unreadable.error = "No such file or directory";
  EXPECT_EQ(LoadNote("/d/a.kss", unreadable),
            "/d/a.kss could not be read: No such file or directory");

  LoadResult full;
  full.skippedBeyondCapacity = 12;
  EXPECT_EQ(LoadNote("/d/a.kss", full),
            "/d/a.kss - 12 packets skipped, a record set holds at most 10000 records");
  EXPECT_EQ(JoinNotes({"a", "b"}), "a; b");
}

}  // namespace
}  // namespace korvenix
