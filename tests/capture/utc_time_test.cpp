/*
 * Tests UTC conversion between Unix seconds, CivilTime and the "YYYY-MM-DD hh:mm:ss" text, and
 * strict parsing of that text. Round trips cover negative seconds, the 2000 leap day, the non-leap
 * 2100, and every day from 1900 to 2200.
 */
#include "capture/utc_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvenix {
namespace {

// Each instant must format to its text and convert back to the same seconds. -1 must land on the
// previous day. For 951'782'400: 30 years to 2000 make 10957 days, plus 31 + 28 days is 11016,
// times 86400.
TEST(UtcTimeTest, KnownMoments) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "1970-01-01 00:00:00"},
      {-1, "1969-12-31 23:59:59"},
      {631'152'000, "1990-01-01 00:00:00"},
      {951'782'400, "2000-02-29 00:00:00"},
      {951'868'799, "2000-02-29 23:59:59"},
      {1'458'205'500, "2016-03-17 09:05:00"},
      {4'102'444'799, "2099-12-31 23:59:59"},
      {4'102'444'800, "2100-01-01 00:00:00"},
      {4'107'456'000, "2100-02-28 00:00:00"},
      {4'107'542'400, "2100-03-01 00:00:00"},  // 2100 is no leap year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CivilTime time = CivilFromUnixSeconds(c.seconds);
    EXPECT_EQ(FormatCivilTime(time), c.text);
    EXPECT_EQ(UnixSecondsFromCivil(time), c.seconds);
  }
}

// Steps a day at a time from 1899-12-31, at negative seconds, to 2200-12-31. Each day must
// round-trip through DaysFromCivil and be either the next day of the same month or day 1 of the
// next month. December wraps through previous.month % 12 + 1: 12 % 12 + 1 is 1.
TEST(UtcTimeTest, DaysRoundTripAndAdvanceByOne) {
  CivilTime previous = CivilFromUnixSeconds(DaysFromCivil(1899, 12, 31) * 86400);
  for (std::int64_t day = DaysFromCivil(1900, 1, 1); day <= DaysFromCivil(2200, 12, 31); ++day) {
    const CivilTime time = CivilFromUnixSeconds(day * 86400);
    ASSERT_EQ(DaysFromCivil(time.year, time.month, time.day), day);
    const bool nextDay = time.day == previous.day + 1 && time.month == previous.month;
    const bool nextMonth = time.day == 1 && (time.month == previous.month % 12 + 1);
    ASSERT_TRUE(nextDay || nextMonth) << FormatCivilTime(time);
    previous = time;
  }
}

// Only the exact "YYYY-MM-DD hh:mm:ss" shape with real calendar values parses. Anything else gives
// nullopt: hour 24, second 60, day 0, a T separator, signs, blanks, letters, bytes above 127.
TEST(UtcTimeTest, ParsesOnlyRealTimesOfTheRecordShape) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<CivilTime> time;
  };
  const Case cases[] = {
      {"a pass time", "2016-03-17 09:05:00", CivilTime{2016, 3, 17, 9, 5, 0}},
      {"last second of a leap day", "2000-02-29 23:59:59", CivilTime{2000, 2, 29, 23, 59, 59}},
      {"no leap day in 2100", "2100-02-29 00:00:00", std::nullopt},
      {"30 February", "2016-02-30 00:00:00", std::nullopt},
      {"31 April", "2016-04-31 00:00:00", std::nullopt},
      {"month 13", "2016-13-01 00:00:00", std::nullopt},
      {"month 0", "2016-00-01 00:00:00", std::nullopt},
      {"day 0", "2016-03-00 00:00:00", std::nullopt},
      {"hour 24", "2016-03-17 24:00:00", std::nullopt},
      {"leap second", "2016-12-31 23:59:60", std::nullopt},
      {"empty", "", std::nullopt},
      {"date only", "2016-03-17 ", std::nullopt},
      {"T between date and time", "2016-03-17T09:05:00", std::nullopt},
      {"sign in a field", "2016-03-17 09:-5:00", std::nullopt},
      {"blank in a field", "2016-03-17 09: 5:00", std::nullopt},
      {"a letter", "2016-03-17 09:05:0x", std::nullopt},
      {"a byte above 127", "2016-03-17 09:05:0\xb0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseCivilTime(c.text), c.time);
  }
}

}  // namespace
}  // namespace korvenix
