#include "export/csv_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korvenix {
namespace {

// The unit captions of channels 0..152 as the channel list gives them, checked by hand.
constexpr std::string_view kHeader =
    "count;count;cmd;bytes;bytes;bytes;packets;bytes;bytes;packets;packets;packets;count;none;"
    "none;Hours;V;V;V;V;V;V;C;C;V;V;V;V;V;C;C;V;mA;mA;mA;mA;mA;mA;mA;mA;C;C;C;C;C;mA;mA;W;W;W;W;"
    "W;W;W;W;W;W;W;W;W;W;W;W;W;W;V;V;V;V;V;V;mA;mA;mA;mA;mA;mA;;ticks;%;%;;;V;V;V;C;C;mA;V;mA;mA;"
    "mA;V;;;;;;;;;;;cmd;sec;;;;;;;;byte;;;;;;;;;;;;;cmd;cmd;cmd;cmd;;;;;;;;;;;;%;%;%;%;;;%;;;;;;"
    "\r\n";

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

std::string Csv(const TlmStore& store, char separator = '.') {
  std::ostringstream out;
  WriteCsv(out, store, separator);
  return out.str();
}

// Every value of a record is its channel number plus a tenth of the record number, so a field
// tells where it came from.
void FillRecord(TlmStore& store, RecordSet set, int n) {
  auto& values = store.Record(set, n).values;
  for (std::size_t channel = 0; channel < values.size(); ++channel) {
    values[channel] = static_cast<double>(channel) + n / 10.0;
  }
}

class CsvBuilderTest : public ::testing::Test {
 protected:
  std::unique_ptr<TlmStore> store = std::make_unique<TlmStore>();
};

TEST_F(CsvBuilderTest, EmptyStoreGivesTheHeaderOnly) {
  EXPECT_EQ(Csv(*store), kHeader);
}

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
  // Records 1..4 of both sets hold data; those above a count are an earlier load's leftovers.
  for (int n = 1; n <= 4; ++n) {
    FillRecord(*store, RecordSet::kPower, n);
    FillRecord(*store, RecordSet::kTelemetry, n);
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    store->powerCount = c.powerCount;
    store->telemetryCount = c.telemetryCount;
    const auto lines = SplitLines(Csv(*store));
    const int rows = std::max(c.powerCount, c.telemetryCount);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows) + 1);
    for (int n = 1; n <= rows; ++n) {
      SCOPED_TRACE("row " + std::to_string(n));
      const auto fields = SplitFields(lines[static_cast<std::size_t>(n)]);
      ASSERT_EQ(fields.size(), 153u);
      const std::string tenth = "." + std::to_string(n) + "0";
      // First and last channel of each set, and one in between.
      for (int channel : {0, 40, 76}) {
        const std::string expected =
            n <= c.powerCount ? std::to_string(channel) + tenth : std::string();
        EXPECT_EQ(fields[static_cast<std::size_t>(channel)], expected) << "channel " << channel;
      }
      for (int channel : {77, 100, 152}) {
        const std::string expected =
            n <= c.telemetryCount ? std::to_string(channel) + tenth : std::string();
        EXPECT_EQ(fields[static_cast<std::size_t>(channel)], expected) << "channel " << channel;
      }
    }
  }
}

TEST_F(CsvBuilderTest, WritesEveryValueWithTwoDecimalsAndTheGivenSeparator) {
  struct Case {
    const char* name;
    double value;
    char separator;
    const char* expected;
  };
  static const Case kCases[] = {
      {"half with point", 2.5, '.', "2.50"},
      {"half with comma", 2.5, ',', "2,50"},
      {"counter gets decimals", 17, ',', "17,00"},
      {"negative keeps its sign", -64333, '.', "-64333.00"},
      {"full 32-bit value, no grouping", 4294967295.0, ',', "4294967295,00"},
      {"rounded to hundredths", 0.698943, '.', "0.70"},
      {"zero", 0, ',', "0,00"},
  };
  store->powerCount = 1;
  store->telemetryCount = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    store->Record(RecordSet::kPower, 1).values[5] = c.value;
    store->Record(RecordSet::kTelemetry, 1).values[120] = c.value;
    const auto lines = SplitLines(Csv(*store, c.separator));
    ASSERT_EQ(lines.size(), 2u);
    const auto fields = SplitFields(lines[1]);
    ASSERT_EQ(fields.size(), 153u);  // the comma never splits a field
    EXPECT_EQ(fields[5], c.expected);
    EXPECT_EQ(fields[120], c.expected);
    EXPECT_EQ(fields[4], c.separator == ',' ? "0,00" : "0.00");
  }
}

TEST_F(CsvBuilderTest, EveryLineEndsInCrLf) {
  store->powerCount = 2;
  store->telemetryCount = 3;
  const std::string csv = Csv(*store);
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
  EXPECT_TRUE(csv.ends_with(";\r\n"));
}

TEST_F(CsvBuilderTest, FullStoreWritesTenThousandRows) {
  store->powerCount = kRecordCapacity;
  store->telemetryCount = kRecordCapacity;
  FillRecord(*store, RecordSet::kPower, kRecordCapacity);
  const auto lines = SplitLines(Csv(*store));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRecordCapacity) + 1);
  EXPECT_TRUE(lines.back().starts_with("1000.00;1001.00;")) << lines.back().substr(0, 40);
}

}  // namespace
}  // namespace korvenix
