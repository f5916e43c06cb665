/*
 * Checks the record list export: AppendEscapedField escapes a time text so it fits in one
 * ';'-separated field, and WriteRecordList writes a header followed by one line for each counted
 * power record and then each counted telemetry record, with the record number, escaped time and
 * optional RTC text.
 */
#include "export/record_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "support/store_fill.h"

namespace korvenix {
namespace {

// Bytes from space to '~' stay as they are, except ';' and '\', and every other byte becomes "\x"
// with two uppercase hex digits; this keeps each field on one line and lets it be split on ';'.
TEST(RecordListTest, EscapesSeparatorsBackslashesAndEverythingOutsidePrintableAscii) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  const Case kCases[] = {
      {"ordinary time", "2024-03-16 09:05:00", "2024-03-16 09:05:00"},
      {"rtc text", "RTC: 16/03/17 09:05:00", "RTC: 16/03/17 09:05:00"},
      {"empty", "", ""},
      {"semicolon", "a;b", "a\\x3Bb"},
      {"backslash", "a\\b", "a\\x5Cb"},
      {"line ends", "a\r\nb", "a\\x0D\\x0Ab"},
      {"tab and NUL", std::string("\t\0", 2), "\\x09\\x00"},
      {"DEL", "\x7F", "\\x7F"},
      {"latin-1 byte", "\xE9", "\\xE9"},
      {"high byte", "\xFF", "\\xFF"},
      {"printable edges", " ~", " ~"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    AppendEscapedField(out, c.text);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(RecordListTest, ListsCountedPowerThenTelemetryRecords) {
  using testing::AppendRecord;
  RecordStore store(3);
  const RtcBytes first{16, 3, 17, 9, 5, 0};
  const RtcBytes second{1, 2, 3, 4, 5, 6};
  // Three records are written and then the counts are reset, so after the two new power records
  // the third stale record sits above the power count.
  for (int n = 1; n <= 3; ++n) AppendRecord(store, {RecordSet::kPower, {}, "stale"});
  store.ResetCounts();  // the third record stays above the count: not listed
  AppendRecord(store, {RecordSet::kPower, {}, "2024-03-16 09:05:00"});
  // The six RTC bytes are printed as two-digit numbers in the order given, as "RTC: a/b/c d:e:f";
  // a record without RTC bytes leaves the last field empty.
  AppendRecord(store, {RecordSet::kPower, {}, "2024-03-16 09:05:10", &first});
  // The ';' in this time text is escaped so the line still has four fields.
  AppendRecord(store, {RecordSet::kTelemetry, {}, "t;1", &second});
  std::ostringstream out;
  WriteRecordList(out, store);
  EXPECT_EQ(out.str(),
            "set;record;time;rtc\r\n"
            "power;1;2024-03-16 09:05:00;\r\n"
            "power;2;2024-03-16 09:05:10;RTC: 16/03/17 09:05:00\r\n"
            "telemetry;1;t\\x3B1;RTC: 01/02/03 04:05:06\r\n");
}

// With no counted records only the header line is written.
TEST(RecordListTest, EmptyStoreGivesTheHeaderOnly) {
  RecordStore store(1);
  std::ostringstream out;
  WriteRecordList(out, store);
  EXPECT_EQ(out.str(), "set;record;time;rtc\r\n");
}

}  // namespace
}  // namespace korvenix
