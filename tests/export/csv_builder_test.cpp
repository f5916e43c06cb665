/*
 * Checks WriteCsv: the header of unit captions for channels 0..152, one row per record number that
 * pairs power record n with telemetry record n, and two-decimal values with the given separator.
 * SplitLines and SplitFields take a text apart on CR LF and on the ';' that ends each field, and
 * Csv writes a store into a string. Tagged records carry 100 n + 1 in one counter channel of each
 * set, so each row shows which record filled it. Several tests put records above the counts with
 * ResetCounts to check that leftovers of an earlier load never show.
 */
#include "export/csv_builder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/store_fill.h"

namespace korvenix {
namespace {

using testing::AppendRecord;

// The unit captions of channels 0..152 as the channel list gives them, checked by hand.
constexpr std::string_view kHeader =
    "count;count;cmd;bytes;bytes;bytes;packets;bytes;bytes;packets;packets;packets;count;none;"
    "none;Hours;V;V;V;V;V;V;C;C;V;V;V;V;V;C;C;V;mA;mA;mA;mA;mA;mA;mA;mA;C;C;C;C;C;mA;mA;W;W;W;W;"
    "W;W;W;W;W;W;W;W;W;W;W;W;W;W;V;V;V;V;V;V;mA;mA;mA;mA;mA;mA;;ticks;%;%;;;V;V;V;C;C;mA;V;mA;mA;"
    "mA;V;;;;;;;;;;;cmd;sec;;;;;;;;byte;;;;;;;;;;;;;cmd;cmd;cmd;cmd;;;;;;;;;;;;%;%;%;%;;;%;;;;;;"
    "\r\n";

// Splits on CR LF only, so a bare LF stays inside a line; an empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));  // an unterminated rest, which a test will reject
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Each field must be closed by ';': "a;b;" gives {"a", "b"}, while for "a;b" the text after the
// last ';' is dropped and the expectation fails.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (auto end = line.find(';'); end != std::string::npos; end = line.find(';', start)) {
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, line.size()) << "line does not end in ';': " << line;
  return fields;
}

// Writes to a string stream so the whole text can be compared; '.' is the separator unless a test
// gives one.
std::string Csv(const RecordStore& store, char separator = '.') {
  std::ostringstream out;
  WriteCsv(out, store, separator);
  return out.str();
}

// Record n of a set carries 100 n + 1 in a raw counter channel (0 in power records, 120 in
// telemetry records), so a row tells where its fields came from.
constexpr int kPowerTag = 0;
constexpr int kTelemetryTag = 120;
// Expected cell of a tagged counter: the CSV writes even raw counters with two decimals, so n = 3
// gives "301.00".
std::string TagText(int n) {
  return std::to_string(100 * n + 1) + ".00";
}

// Adds record n of both sets, each tagged with 100 n + 1 in its own counter channel.
void AppendTagged(RecordStore& store, int n) {
  AppendRecord(store, {RecordSet::kPower, {{kPowerTag, 100 * n + 1}}});
  AppendRecord(store, {RecordSet::kTelemetry, {{kTelemetryTag, 100 * n + 1}}});
}

class CsvBuilderTest : public ::testing::Test {
 protected:
  RecordStore store{5};
};

TEST_F(CsvBuilderTest, EmptyStoreGivesTheHeaderOnly) {
  EXPECT_EQ(Csv(store), kHeader);
}

// Each case gives a power count and a telemetry count; rows run to the larger one, and the set
// with fewer records leaves its fields empty in the later rows.
TEST_F(CsvBuilderTest, RowsPairRecordsOfTheSameNumberAndLeaveUncountedSetsEmpty) {
  struct Case {
    const char* name;
    int powerCount;
    int telemetryCount;
  };
  static const Case kCases[] = {
      {"more power records", 3, 1}, {"more telemetry records", 1, 3}, {"equal counts", 2, 2},
      {"no power records", 0, 2},   {"no telemetry records", 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Records 1..4 of both sets hold data; those above a count are an earlier load's leftovers.
    RecordStore tagged(4);
    // Records 1..4 are filled before ResetCounts, so later appends write from record 1 again and
    // the records above each new count still hold data that must not be exported.
    for (int n = 1; n <= 4; ++n) AppendTagged(tagged, n);
    tagged.ResetCounts();
    for (int n = 1; n <= c.powerCount; ++n)
      AppendRecord(tagged, {RecordSet::kPower, {{kPowerTag, 100 * n + 1}}});
    for (int n = 1; n <= c.telemetryCount; ++n) {
      AppendRecord(tagged, {RecordSet::kTelemetry, {{kTelemetryTag, 100 * n + 1}}});
    }
    const auto lines = SplitLines(Csv(tagged));
    // One row per record number up to the larger count: counts 3 and 1 give 3 rows, which with the
    // header makes 4 lines.
    const int rows = std::max(c.powerCount, c.telemetryCount);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows) + 1);
    for (int n = 1; n <= rows; ++n) {
      SCOPED_TRACE("row " + std::to_string(n));
      const auto fields = SplitFields(lines[static_cast<std::size_t>(n)]);
      // One field per channel, 0 to 152, whether its set is counted in this row or not.
      ASSERT_EQ(fields.size(), 153u);
      const bool power = n <= c.powerCount;
      const bool telemetry = n <= c.telemetryCount;
      EXPECT_EQ(fields[kPowerTag], power ? TagText(n) : "");
      EXPECT_EQ(fields[kTelemetryTag], telemetry ? TagText(n) : "");
      // First and last channel of each set, and one in between: filled exactly when counted.
      for (int channel : {1, 40, 76}) EXPECT_EQ(fields[channel].empty(), !power) << channel;
      for (int channel : {77, 100, 152}) EXPECT_EQ(fields[channel].empty(), !telemetry) << channel;
    }
  }
}

TEST_F(CsvBuilderTest, WritesEveryValueWithTwoDecimalsAndTheGivenSeparator) {
  struct Case {
    const char* name;
    int channel;
    std::uint32_t raw;
    char separator;
    const char* expected;
  };
  // Quadratic trace: 0.0144 * 556 = 8.0064, minus 0.309136 for the square term, minus 0.0008,
  // gives 7.696464, which is written as 7.70.
  static const Case kCases[] = {
      {"counter gets decimals", 0, 17, ',', "17,00"},
      {"full 32-bit value, no grouping", 3, 4294967295u, ',', "4294967295,00"},
      {"scaled, point", 15, 90, '.', "1.06"},  // 0.011805556 * 90
      {"negative keeps its sign", 17, 0, '.', "-0.56"},
      {"negative with comma", 17, 0, ',', "-0,56"},
      {"quadratic", 27, 556, '.', "7.70"},  // 0.0144 x - 0.000001 x^2 - 0.0008
      {"telemetry channel", 98, 50, ',', "2,50"},
      {"zero", 1, 0, ',', "0,00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordStore one(1);
    // RecordSetOf picks the set that holds the channel, so a single record of that set fills the
    // field under test.
    AppendRecord(one, {RecordSetOf(c.channel), {{c.channel, c.raw}}});
    const auto lines = SplitLines(Csv(one, c.separator));
    ASSERT_EQ(lines.size(), 2u);
    const auto fields = SplitFields(lines[1]);
    ASSERT_EQ(fields.size(), 153u);  // the comma never splits a field
    EXPECT_EQ(fields[static_cast<std::size_t>(c.channel)], c.expected);
  }
}

// Two tagged pairs and a third, empty telemetry record give three rows; with the header that makes
// four CR LF line ends and no bare LF.
TEST_F(CsvBuilderTest, EveryLineEndsInCrLf) {
  AppendTagged(store, 1);
  AppendTagged(store, 2);
  AppendRecord(store, {RecordSet::kTelemetry});
  const std::string csv = Csv(store);
  ASSERT_TRUE(csv.starts_with(kHeader));
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    if (csv[i] == '\n') {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(csv[i - 1], '\r') << "bare LF at " << i;
      ++lineEnds;
    }
  }
  EXPECT_EQ(lineEnds, 4u);
  // The last field of the last row is also closed by ';', followed by the line end.
  EXPECT_TRUE(csv.ends_with(";\r\n"));
}

// Each power record n carries n in channel 0; the last row shows the capacity as its first field,
// and channel 1, which is never set, shows 0.00.
TEST_F(CsvBuilderTest, FullStoreWritesTenThousandRows) {
  RecordStore full;
  for (int n = 1; n <= kRecordCapacity; ++n)
    AppendRecord(full, {RecordSet::kPower, {{kPowerTag, n}}});
  const auto lines = SplitLines(Csv(full));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRecordCapacity) + 1);
  EXPECT_TRUE(lines.back().starts_with("10000.00;0.00;")) << lines.back().substr(0, 40);
}

}  // namespace
}  // namespace korvenix
