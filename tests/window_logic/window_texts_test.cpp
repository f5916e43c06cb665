/*
 * Tests the texts the record window shows: the counter and frame captions, chart row labels and
 * value texts per channel set. It also covers RTC and time-span captions, chart series, which rows
 * get axis labels, load notes and status-line shortening. The StoreTest fixture fills a 300-record
 * store with power and telemetry records whose raw values, clocks and time texts all derive from
 * the record number, so each expected text can be traced back to what was appended.
 */
#include "window_logic/window_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "io/message_text.h"
#include "support/store_fill.h"
#include "window_logic/record_view.h"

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

// The label is the text from its 12th character, at most eight characters. An empty text gives the
// row number instead; a nonempty text of 11 or fewer characters gives an empty label.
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

// Power records 1..240 and telemetry records 1..100 (the store holds 300 per set); each record's
// raw counters and texts tell which set and record they belong to.
class StoreTest : public ::testing::Test {
 protected:
  // Power records are appended first, then telemetry. The counts become 240 and 100 out of 300 per
  // set.
  void SetUp() override {
    for (int r = 1; r <= 240; ++r) Append(RecordSet::kPower, r, "P-time-" + std::to_string(r));
    for (int r = 1; r <= 100; ++r) Append(RecordSet::kTelemetry, r, "T-time-" + std::to_string(r));
  }

  // Raw channels: 0 (integer) and 24 (5VBUS_V, 0.005317 x, two decimals) in power records, 77,
  // 83 (raw with two decimals) and 152 in telemetry records.
  void Append(RecordSet set, int r, const std::string& time) {
    // Telemetry raw values are offset by 1000, so a value of 1005 shows that record 5 came from
    // the telemetry set, not the power set.
    const auto raw = static_cast<std::uint32_t>(set == RecordSet::kPower ? r : 1000 + r);
    // Year 16, month 3, day 17, hour 9, then minute r / 60 and second r % 60. Record 150 gives
    // 09:02:30 and record 65 gives 09:01:05.
    const RtcBytes clock{
        16, 3, 17, 9, static_cast<std::uint8_t>(r / 60), static_cast<std::uint8_t>(r % 60)};
    if (set == RecordSet::kPower) {
      // Channel 24 always holds raw 1000: 1000 x 0.005317 = 5.317, shown with two decimals as
      // 5.32.
      testing::AppendRecord(store, {set, {{0, raw}, {24, 1000}}, time, &clock});
    } else {
      testing::AppendRecord(store, {set, {{77, raw}, {83, raw}, {152, raw}}, time, &clock});
    }
  }

  // 300 is the per-set capacity, so record numbers 1 to 300 are inside the store.
  RecordStore store{300};
};

TEST_F(StoreTest, ValueTextsTakeEachChannelFromItsOwnSet) {
  // Record 5: channels 0 and 24 come from power record 5, and channels 77, 83 and 152 come from
  // telemetry record 5.
  const auto texts = RecordValueTexts(store, 5, ',');
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ((*texts)[0], "5");      // integer, power
  EXPECT_EQ((*texts)[24], "5,32");  // "0.00", power
  EXPECT_EQ((*texts)[77], "1005");  // first telemetry channel
  EXPECT_EQ((*texts)[83], "1005,00");
  EXPECT_EQ((*texts)[152], "1005");
}

TEST_F(StoreTest, ValueTextsOfRecordsAboveTheCountShowWhatTheRecordHolds) {
  // Counts drop to zero, but the records stay readable: record 150 is still inside the capacity of
  // 300.
  store.ResetCounts();
  const auto texts = RecordValueTexts(store, 150, '.');
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ((*texts)[0], "150");
  EXPECT_EQ((*texts)[152], "0");  // telemetry record 150 was never written
  EXPECT_EQ((*texts)[83], "0.00");
}

TEST_F(StoreTest, NoRecordOutsideTheStore) {
  // 0 and -1 lie below the first record and 301 lies above the capacity, while 300 itself is still
  // a record.
  for (int n : {0, -1, 301, 20000, 32767}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(RecordValueTexts(store, n, '.').has_value());
    EXPECT_FALSE(RtcCaptionOfRecord(store, 19, n).has_value());
  }
  EXPECT_TRUE(RecordValueTexts(store, 300, '.').has_value());
}

TEST(ValueTexts, RoundHalvesToEvenAndKeepAllDigits) {
  RecordStore store(2);
  // 50 x 0.05 = 2.5 rounds down to the even 2, and 70 x 0.05 = 3.5 rounds up to the even 4.
  testing::AppendRecord(store, {RecordSet::kTelemetry, {{98, 50}}});      // SYS_SOHRATE 0.05 x: 2.5
  testing::AppendRecord(store, {RecordSet::kTelemetry, {{98, 70}}});      // 3.5
  // The largest 32-bit raw value must print all ten digits.
  testing::AppendRecord(store, {RecordSet::kPower, {{3, 4294967295u}}});  // CDH_BYTES_TX, 32 bit
  EXPECT_EQ((*RecordValueTexts(store, 1, '.'))[98], "2");
  EXPECT_EQ((*RecordValueTexts(store, 2, '.'))[98], "4");
  EXPECT_EQ((*RecordValueTexts(store, 1, '.'))[3], "4294967295");
}

TEST_F(StoreTest, CaptionsFollowTheSelectedChannelsSet) {
  // Channels 19 and 76 take the power set's first and last time texts, and channel 77 takes the
  // telemetry set's.
  EXPECT_EQ(TimeSpanCaption(store, 19), "time span: P-time-1 -> P-time-240");
  EXPECT_EQ(TimeSpanCaption(store, 76), "time span: P-time-1 -> P-time-240");
  EXPECT_EQ(TimeSpanCaption(store, 77), "time span: T-time-1 -> T-time-100");
  // Record 65 is minute 1, second 5; record 80 is minute 1, second 20.
  EXPECT_EQ(RtcCaptionOfRecord(store, 19, 65), "RTC: 16/03/17 09:01:05");
  EXPECT_EQ(RtcCaptionOfRecord(store, 100, 80), "RTC: 16/03/17 09:01:20");
  // The scroll maximum is the record count of the channel's set: 240 power and 100 telemetry.
  EXPECT_EQ(ScrollMaximumFor(store, 0), 240);
  EXPECT_EQ(ScrollMaximumFor(store, 152), 100);
}

TEST_F(StoreTest, AnEmptySetHasNoTimeSpanButStillAnRtcText) {
  store.ResetCounts();
  // With a zero count there is no span to show, yet record 3 still holds its clock bytes.
  EXPECT_FALSE(TimeSpanCaption(store, 100).has_value());
  EXPECT_EQ(RtcCaptionOfRecord(store, 100, 3), "RTC: 16/03/17 09:00:03");
  // A record inside the store that was never written gives an empty text, not the absent value
  // returned for positions outside the store.
  EXPECT_EQ(RtcCaptionOfRecord(store, 100, 250), "");  // never written
  EXPECT_EQ(ScrollMaximumFor(store, 100), 0);
}

// The window's one look at a record: values, limit states and captions of the same record and
// channel, and nothing for a position that is no record number.
TEST_F(StoreTest, ViewOfARecordTakesValuesStatesAndCaptionsTogether) {
  LimitsTable limits;
  // Only the third of the four limits is set, at 100, and channel 0's value of 150 then yields
  // yellow.
  limits[0] = ChannelLimits{std::nullopt, std::nullopt, 100, std::nullopt};
  const RecordView view = ViewOfRecord(store, 150, 19, limits, ',');
  ASSERT_TRUE(view.values.has_value());
  EXPECT_EQ((*view.values)[0], "150");
  EXPECT_EQ((*view.values)[24], "5,32");
  EXPECT_EQ(view.limitStates[0], LimitState::kYellow);
  EXPECT_EQ(view.timeSpan, "time span: P-time-1 -> P-time-240");
  EXPECT_EQ(view.rtc, "RTC: 16/03/17 09:02:30");

  // Position 0 is not a record, so values and RTC are absent and every limit state keeps its
  // default. The time span still follows channel 100's telemetry set.
  const RecordView outside = ViewOfRecord(store, 0, 100, limits, '.');
  EXPECT_FALSE(outside.values.has_value());
  EXPECT_EQ(outside.limitStates, (std::array<LimitState, kChannelCount>{}));
  EXPECT_FALSE(outside.rtc.has_value());
  EXPECT_EQ(outside.timeSpan, "time span: T-time-1 -> T-time-100");
}

TEST(ChartSeries, OneRowPerRecordOfTheSet) {
  RecordStore store(10);
  for (int r = 1; r <= 8; ++r) {
    // Record r's text ends in "1r", so record 8 reads 09:05:18. Record 7 has an empty text and is
    // labelled by its row number.
    const std::string time = r == 7 ? "" : "2016-03-17 09:05:1" + std::to_string(r);
    testing::AppendRecord(store, {RecordSet::kTelemetry, {{100, 1000 + r}}, time});
  }
  // One empty power record gives channel 19 a one-row series, while the telemetry channel keeps
  // its eight rows.
  testing::AppendRecord(store, {RecordSet::kPower});
  const ChartSeries series = BuildChartSeries(store, 100);
  ASSERT_EQ(series.values.size(), 8u);
  ASSERT_EQ(series.labels.size(), 8u);
  EXPECT_EQ(series.values[0], 1001);
  EXPECT_EQ(series.values[7], 1008);
  EXPECT_EQ(series.labels[6], "7");
  EXPECT_EQ(series.labels[7], "09:05:18");
  EXPECT_EQ(BuildChartSeries(store, 19).values.size(), 1u);

  store.ResetCounts();
  EXPECT_TRUE(BuildChartSeries(store, 19).values.empty());
}

TEST(LabelledRows, EveryRowWhenTheyFitElseAnEvenSubsetFromRowOne) {
  // Rows that fit are all labelled. Otherwise the expected rows step from row 1 by the rounded-up
  // quotient of rows over labels: 10 rows in 4 labels step by 3, giving 1, 4, 7, 10.
  EXPECT_EQ(LabelledRows(5, 10), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(LabelledRows(10, 4), (std::vector<int>{1, 4, 7, 10}));
  EXPECT_TRUE(LabelledRows(0, 10).empty());
  const std::vector<int> many = LabelledRows(10000, 9);
  EXPECT_LE(many.size(), 9u);
  // 10000 rows in 9 labels step by 1112, reaching 8897 with the ninth label; the bounds allow 8 or
  // 9 labels.
  EXPECT_GE(many.size(), 8u);
  EXPECT_EQ(many.front(), 1);
}

TEST(LabelledRows, AZoomedViewKeepsItsLabelsOnTheirRowsWhilePanning) {
  // Labels sit on a grid anchored at row 1, not at the view's first row. Panning from 101..200 to
  // 104..203 keeps 111 to 191 in place, drops 101 and adds 201.
  EXPECT_EQ(LabelledRowsIn(101, 200, 10),
            (std::vector<int>{101, 111, 121, 131, 141, 151, 161, 171, 181, 191}));
  EXPECT_EQ(LabelledRowsIn(104, 203, 10),
            (std::vector<int>{111, 121, 131, 141, 151, 161, 171, 181, 191, 201}));
  // Rows below 1 are dropped, and a range whose first row is past its last row gives no labels.
  EXPECT_EQ(LabelledRowsIn(-3, 2, 10), (std::vector<int>{1, 2}));
  EXPECT_TRUE(LabelledRowsIn(5, 4, 10).empty());
  EXPECT_EQ(LeftOutOfTimeAxisText(1),
            "1 record without a readable time is left out of the time axis");
  EXPECT_EQ(LeftOutOfTimeAxisText(3),
            "3 records without a readable time are left out of the time axis");
}

TEST(LabelledRows, RowCountsNearTheLargestNumberDoNotOverflow) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  // The step is 1073741824, the rounded-up half of INT_MAX, so the second label is 1073741825; the
  // rounding must not overflow int.
  EXPECT_EQ(LabelledRows(kLargest, 2), (std::vector<int>{1, 1073741825}));
  EXPECT_EQ(LabelledRows(kLargest, 1), (std::vector<int>{1}));
  // The step is 715827882, and the third label is 1 + 2 x 715827882.
  EXPECT_EQ(LabelledRows(kLargest - 1, 3).back(), 1431655765);
}

TEST(LoadNote, SaysWhatWentWrongWithThePath) {
  LoadResult fine;
  // A default LoadResult is readable with nothing skipped, so there is nothing to report.
  EXPECT_FALSE(LoadNote("/d/a.kss", fine).has_value());

  LoadResult unreadable;
  unreadable.readable = false;
  unreadable.error = "No such file or directory";
  EXPECT_EQ(LoadNote("/d/a.kss", unreadable),
            "/d/a.kss could not be read: No such file or directory");

  LoadResult full;
  full.skippedBeyondCapacity = 12;
  // The note gives the count of skipped packets and the per-set capacity of 10000 records.
  EXPECT_EQ(LoadNote("/d/a.kss", full),
            "/d/a.kss - 12 packets skipped, a record set holds at most 10000 records");
  EXPECT_EQ(JoinNotes({"a", "b"}), "a; b");
}

// Status-line texts hold file names of any length and any bytes: they stay one short line, their
// middle shortened to "…" without cutting a character in two.
// Live records arrive several a second and share their time text: the axis prints each once.
TEST(RowsWithNewLabels, ALabelTheSameAsTheOneBeforeIsLeftOut) {
  const std::vector<std::string> labels = {"15:33:54", "15:33:54", "15:33:54", "15:33:55",
                                           "15:33:55", "15:33:56", "",         ""};
  // Row numbers are 1-based indexes into the labels. Each listed row is compared with the previous
  // listed row, not the row just before it. So 8's empty label matches 7's and is dropped, while
  // in {2, 5, 8} each label differs from the one listed before.
  EXPECT_EQ(RowsWithNewLabels({1, 2, 3, 4, 5, 6, 7, 8}, labels), (std::vector<int>{1, 4, 6, 7}));
  EXPECT_EQ(RowsWithNewLabels({2, 5, 8}, labels), (std::vector<int>{2, 5, 8}));
  // Row 3 repeats row 1's label, and row 9 lies past the eight labels, so only row 1 is kept.
  EXPECT_EQ(RowsWithNewLabels({1, 3, 9}, labels), (std::vector<int>{1}));  // 9: no such row
  EXPECT_EQ(RowsWithNewLabels({}, labels), std::vector<int>{});
}

TEST(StatusText, LongTextsKeepTheirStartAndEnd) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  std::string euros;
  for (int i = 0; i < 1000; ++i) euros += euro;
  struct Case {
    const char* name;
    std::string text;
    std::string start;
    std::string end;
    bool whole = false;
  };
  const Case cases[] = {
      {"a text that fits stays whole", std::string(kStatusTextLimit, 'a'),
       std::string(kStatusTextLimit, 'a'), "", true},
      {"a byte more is shortened", "[" + std::string(kStatusTextLimit, 'a') + "]", "[aaa", "aaa]"},
      {"characters at the cuts stay whole", "x" + euros, "x" + euro, euro},
      {"bytes that are no UTF-8 are escaped and shortened", std::string(5000, '\xFF'), "\\xFF",
       "\\xFF"},
      {"a character cut by the limit is neither split nor escaped", std::string(1000, 'a') + euros,
       "aaa", euro},
      {"control characters at the cuts are escaped first", "\x1B[" + std::string(3000, 'a') + "\a",
       "\\x1B[aaa", "aaa\\x07"},
      {"escapes can take a short text over the limit", std::string(300, '\x01'), "\\x01\\x01",
       "\\x01\\x01"},
      // The cut falls on the "x" of a backslash and an "x" of the name, before a character of
      // four bytes.
      {"a backslash and an x of the name are no escape to cut after",
       std::string(2000, 'a') + "\\x\xF0\x9F\x9F\x9B" + std::string(126, '\x01') + "b", "aaa",
       "\\x01b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = StatusText(c.text);
    EXPECT_LE(shown.size(), kStatusTextLimit);
    EXPECT_TRUE(shown.starts_with(c.start));
    EXPECT_TRUE(shown.ends_with(c.end));
    // Reading the output character by character proves that no cut split a multi-byte sequence.
    for (std::string_view rest = shown; !rest.empty();) {
      const Utf8Character character = ReadUtf8Character(rest);
      ASSERT_NE(character.length, 0u) << "no UTF-8 at byte " << shown.size() - rest.size();
      rest.remove_prefix(character.length);
    }
    if (c.whole) {
      EXPECT_EQ(shown, c.text);
      continue;
    }
    const std::size_t cut = shown.find(ellipsis);
    ASSERT_NE(cut, std::string::npos);
    // The "x" comes first, so the ellipsis must be preceded by one byte plus whole three-byte euro
    // signs and followed only by whole euro signs.
    if (c.text.starts_with("x" + euro)) {
      EXPECT_EQ((cut - 1) % 3, 0u);                 // "x" and whole euro signs before it
      EXPECT_EQ((shown.size() - cut - 3) % 3, 0u);  // whole euro signs after it
    }
  }
}

TEST(StatusText, NotesOfLongNamesAndManyFilesStayOneShortLine) {
  const std::string path = "/data/" + std::string(5000, 'n') + ".kss";
  LoadResult unreadable;
  unreadable.readable = false;
  unreadable.error = "No such file or directory";
  // The 5000-character name is shortened in its middle: the path's start and the error at its end
  // both survive.
  const auto note = LoadNote(path, unreadable);
  ASSERT_TRUE(note.has_value());
  EXPECT_LE(note->size(), kStatusTextLimit);
  EXPECT_TRUE(note->starts_with("/data/nnn"));
  EXPECT_TRUE(note->ends_with("n.kss could not be read: No such file or directory"));

  const std::vector<std::string> notes(2000, "/data/a.kss could not be read: Permission denied");
  // Joining 2000 notes keeps the first and last notes whole, with their separators, and shortens
  // only the middle.
  const std::string joined = JoinNotes(notes);
  EXPECT_LE(joined.size(), kStatusTextLimit);
  EXPECT_TRUE(joined.starts_with(notes.front() + "; "));
  EXPECT_TRUE(joined.ends_with("; " + notes.back()));

  // Texts built from the long path stay within the limit as well.
  EXPECT_LE(NotWrittenText(path + ": No space left on device").size(), kStatusTextLimit);
  EXPECT_LE(NotSavedText(path + ": Permission denied").size(), kStatusTextLimit);
}

}  // namespace
}  // namespace korvenix
