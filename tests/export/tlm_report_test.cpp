/*
 * Checks the plain-text telemetry report: PadRight pads text to a column width counted in UTF-8
 * characters, GridTextsOfRecord collects the name, unit and display text of every channel for one
 * record number, and WriteTlmReport lays those texts out as a title, a rule, a blank line and 76
 * lines that each hold two channels side by side. The tests fix the exact column widths and check
 * that a text wider than its column pushes only the rest of its own line.
 */
#include "export/tlm_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/store_fill.h"

namespace korvenix {
namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// Unlike a plain split, a last line without CR LF is reported as a failure and left out of the
// result.
std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Report(const GridTexts& grid) {
  std::ostringstream out;
  WriteTlmReport(out, grid);
  return out.str();
}

// Width counts UTF-8 characters, not bytes: "5 °C" is five bytes but four characters, so width 8
// adds four blanks. A text at or past its width, or a width of zero or less, is returned
// unchanged.
TEST(PadRightTest, AppendsBlanksUpToTheWidthAndNeverCuts) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    std::string expected;
  };
  const Case kCases[] = {
      {"short unit", "mA", 8, "mA" + Blanks(6)},
      {"empty text", "", 10, Blanks(10)},
      {"exact width", "0123456789", 10, "0123456789"},
      {"longer text stays whole", "123456789012", 10, "123456789012"},
      {"zero width", "ab", 0, "ab"},
      {"negative width", "ab", -3, "ab"},
      {"UTF-8 counts characters, not bytes",
       "5 \xC2\xB0"
       "C",
       8,
       "5 \xC2\xB0"
       "C" +
           Blanks(4)},
      {"three-byte character", "\xE2\x80\xA6", 3, "\xE2\x80\xA6" + Blanks(2)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PadRight(c.text, c.width), c.expected);
  }
}

using testing::AppendRecord;

class TlmReportTest : public ::testing::Test {
 protected:
  RecordStore store{3};
};

// Record 1 of both sets holds 99 as a filler; record 2 holds the values under test. After
// ResetCounts record 2 is above both counts and is still read.
TEST_F(TlmReportTest, GridTextsShowRecordNOfEachChannelsSetInItsDisplayFormat) {
  for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
    AppendRecord(store, {set, {{0, 99}, {83, 99}}});
  }
  AppendRecord(store, {RecordSet::kPower, {{0, 17}, {19, 272}}});  // 0.0148 x - 0.561
  AppendRecord(store, {RecordSet::kTelemetry, {{83, 1234}, {98, 50}, {99, 4294967295u}}});
  store.ResetCounts();  // the browser shows record n whatever the counts

  const GridTexts grid = GridTextsOfRecord(store, 2, "FU4", ',');
  EXPECT_EQ(grid.flightUnitLabel, "FU4");
  struct Case {
    int channel;
    const char* value;
  };
  // Trace for channel 19: 0.0148 * 272 - 0.561 = 3.4646, written as "3,46". Channels left unset
  // show their conversion of 0, in their own display format: "-0,56", "-64333,00", or "0" for
  // integer channels.
  static const Case kCases[] = {
      {0, "17"},       {19, "3,46"}, {20, "-0,56"},      {76, "-64333,00"}, {77, "0"},
      {83, "1234,00"}, {98, "2"},    {99, "4294967295"}, {152, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel));
    EXPECT_EQ(grid.values[static_cast<std::size_t>(c.channel)], c.value);
  }
  // Channels 0 and 120 share a name but not a unit.
  EXPECT_EQ(grid.names[0], "CMD_CNT");
  EXPECT_EQ(grid.units[0], "count");
  EXPECT_EQ(grid.names[120], "CMD_CNT");
  EXPECT_EQ(grid.units[120], "");
  EXPECT_EQ(grid.names[152], "FISCE_STATUS");
}

// Record 0 and the record past the capacity both lie outside the store, so every value text is
// empty while the names are still filled.
TEST_F(TlmReportTest, NoRecordOutsideTheStoreLeavesTheValuesEmpty) {
  AppendRecord(store, {RecordSet::kPower, {{0, 5}}});
  for (int n : {0, store.Capacity() + 1}) {
    SCOPED_TRACE(n);
    const GridTexts grid = GridTextsOfRecord(store, n, "", '.');
    EXPECT_EQ(grid.values[0], "");
    EXPECT_EQ(grid.values[152], "");
    EXPECT_EQ(grid.names[1], "INV_CMD_CNT");
  }
}

// 79 lines: title, rule, blank, then 76 lines where line k + 3 pairs channels 2k and 2k + 1, from
// channels 0 and 1 down to 150 and 151. Channel 152 has no partner and is not printed.
TEST_F(TlmReportTest, ReportHasTitleRuleAndSeventySixChannelLines) {
  AppendRecord(store, {RecordSet::kPower, {{0, 17}, {1, 3}}});
  AppendRecord(store, {RecordSet::kTelemetry, {{150, 12}, {151, 9}}});
  const auto lines = SplitCrLfLines(Report(GridTextsOfRecord(store, 1, "FU3", '.')));
  ASSERT_EQ(lines.size(), 79u);
  EXPECT_EQ(lines[0], "KORVENIX FU3 Telemetry Decoder   (QX7ZZ)");
  EXPECT_EQ(lines[1], std::string(61, '='));
  EXPECT_EQ(lines[2], "");
  // Columns 1-42 name, 43-52 value, 53-62 unit, " |  ", 67-108 name, 109-118 value, 119-126 unit.
  EXPECT_EQ(lines[3], "CMD_CNT" + Blanks(35) + "17" + Blanks(8) + "count" + Blanks(5) + " |  " +
                          "INV_CMD_CNT" + Blanks(31) + "3" + Blanks(9) + "count" + Blanks(3));
  EXPECT_EQ(lines[78], "PL_ON_CNT" + Blanks(33) + "12" + Blanks(8) + Blanks(10) + " |  " +
                           "PL_OFF_CNT" + Blanks(32) + "9" + Blanks(9) + Blanks(8));
  for (std::size_t i = 3; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    // 42 + 10 + 10 for the first channel, 4 for " |  ", and 42 + 10 + 8 for the second channel
    // make 126 characters.
    EXPECT_EQ(lines[i].size(), 126u);
    EXPECT_EQ(lines[i].substr(62, 4), " |  ");
    EXPECT_EQ(lines[i].find("FISCE_STATUS"), std::string::npos);
  }
}

// The label is put between single blanks, so an empty label leaves two blanks in a row.
TEST_F(TlmReportTest, EmptyFlightUnitLabelLeavesTwoBlanksInTheTitle) {
  const auto lines = SplitCrLfLines(Report(GridTextsOfRecord(store, 1, "", '.')));
  ASSERT_EQ(lines.size(), 79u);
  EXPECT_EQ(lines[0], "KORVENIX  Telemetry Decoder   (QX7ZZ)");
}

// Record 0 gives empty value texts, which are padded to ten blanks; names and units still print.
TEST_F(TlmReportTest, EmptyValueBoxesGiveBlankFieldsWithNamesAndUnits) {
  GridTexts grid = GridTextsOfRecord(store, 0, "FU3", '.');
  const auto lines = SplitCrLfLines(Report(grid));
  ASSERT_EQ(lines.size(), 79u);
  EXPECT_EQ(lines[3], "CMD_CNT" + Blanks(35) + Blanks(10) + "count" + Blanks(5) + " |  " +
                          "INV_CMD_CNT" + Blanks(31) + Blanks(10) + "count" + Blanks(3));
}

TEST_F(TlmReportTest, LongTextPushesOnlyTheRestOfItsOwnLine) {
  GridTexts grid = GridTextsOfRecord(store, 1, "FU3", '.');
  grid.values[2] = "123456789012";  // 12 characters in a 10-wide field
  const auto lines = SplitCrLfLines(Report(grid));
  ASSERT_EQ(lines.size(), 79u);
  EXPECT_EQ(lines[4].size(), 128u);
  EXPECT_EQ(lines[4].substr(42, 12), "123456789012");
  EXPECT_EQ(lines[4].substr(54, 10), "cmd" + Blanks(7));
  EXPECT_EQ(lines[4].substr(64, 4), " |  ");
  EXPECT_EQ(lines[3].size(), 126u);
  EXPECT_EQ(lines[5].size(), 126u);
}

// The window hands what its boxes hold as UTF-8; a typed "5 °C" is four characters in the
// ten-wide field, so the unit and the second channel stay in their columns.
TEST_F(TlmReportTest, TypedTextBeyondAsciiKeepsTheColumns) {
  // The value takes four of its ten characters and so gets six blanks; the two-character unit "µA"
  // gets six blanks in its eight-wide column.
  GridTexts grid = GridTextsOfRecord(store, 1, "FU3", '.');
  grid.values[2] =
      "5 \xC2\xB0"
      "C";
  grid.units[3] =
      "\xC2\xB5"
      "A";
  const auto lines = SplitCrLfLines(Report(grid));
  ASSERT_EQ(lines.size(), 79u);
  EXPECT_EQ(lines[4], "LAST_CMD_ID" + Blanks(31) +
                          "5 \xC2\xB0"
                          "C" +
                          Blanks(6) + "cmd" + Blanks(7) + " |  " + std::string(grid.names[3]) +
                          Blanks(42 - grid.names[3].size()) + grid.values[3] +
                          Blanks(10 - grid.values[3].size()) +
                          "\xC2\xB5"
                          "A" +
                          Blanks(6));
}

}  // namespace
}  // namespace korvenix
