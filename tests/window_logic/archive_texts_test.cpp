/*
 * Tests the text and choice helpers behind opening an archive and loading passes from it. They
 * cover how a typed location becomes a file path or a PostgreSQL URI, how passwords are removed
 * from locations and fault messages, and how a file's first bytes decide whether it opens as an
 * archive. They also cover how pass summaries become table rows, time ranges and status lines. Utc
 * and Pass let each test write its times as readable UTC text, and most tests are tables of cases
 * whose names reach the failure output through SCOPED_TRACE.
 */
#include "window_logic/archive_texts.h"

#include <gtest/gtest.h>

#include "archive/sqlite_archive.h"
#include "capture/utc_time.h"

namespace korvenix {
namespace {

// The parsed time is dereferenced without a check, so every text given here must parse; the result
// is seconds since the Unix epoch in UTC.
std::int64_t Utc(const char* text) {
  return UnixSecondsFromCivil(*ParseCivilTime(text));
}

// The station map, keyed by station name with a record count each, is moved into the summary and
// defaults to empty.
PassSummary Pass(const char* start, const char* end, std::int64_t power, std::int64_t telemetry,
                 std::map<std::string, std::int64_t> stations = {}) {
  PassSummary pass;
  pass.start = Utc(start);
  pass.end = Utc(end);
  pass.power = power;
  pass.telemetry = telemetry;
  pass.stations = std::move(stations);
  return pass;
}

// Blanks around the text are trimmed, and files and URIs are kept as typed. A bare name or a
// service= key becomes a service URI, and blank text gives an empty location.
TEST(ArchiveLocationOf, FilesUrisAndServiceNames) {
  struct Case {
    const char* name;
    const char* typed;
    const char* location;
  };
  const Case kCases[] = {
      {"a file", "/data/station.kvxa", "/data/station.kvxa"},
      {"blanks around", "  /data/station.sqlite \n", "/data/station.sqlite"},
      {"a relative file", "station.sqlite", "station.sqlite"},
      {"a URI", "postgresql://kim@db/korvenix", "postgresql://kim@db/korvenix"},
      {"the short scheme", "postgres://db/korvenix", "postgres://db/korvenix"},
      {"the Unix-socket form", "postgresql://%2Fvar%2Frun%2Fpostgresql/korvenix",
       "postgresql://%2Fvar%2Frun%2Fpostgresql/korvenix"},
      {"a service name", "station-archive", "postgresql://?service=station-archive"},
      {"a service as key", "service=ground_2", "postgresql://?service=ground_2"},
      {"nothing", "   ", ""},
  };
  // All cases run in one test, so the trace names the case that failed.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArchiveLocationOf(c.typed), c.location);
  }
}

// Only the password goes: the user part of the URI stays, other query parameters keep their order,
// and a query left empty loses its '?'. In the second case the host begins after the last '@', so
// both '@' and ':' inside the password go with it. The last case shows that a file path is left
// alone even though it holds ':' and '@'.
TEST(LocationWithoutPassword, LeavesOutEveryPassword) {
  struct Case {
    const char* name;
    const char* location;
    const char* shown;
  };
  const Case kCases[] = {
      {"user and password", "postgresql://kim:s3cret@db:5433/korvenix",
       "postgresql://kim@db:5433/korvenix"},
      {"password with @ and :", "postgresql://kim:p%40ss:w@rd@db/korvenix",
       "postgresql://kim@db/korvenix"},
      {"password parameter", "postgresql://db/korvenix?sslmode=require&password=s3cret&x=1",
       "postgresql://db/korvenix?sslmode=require&x=1"},
      {"encoded parameter name", "postgres://db/k?%70assword=s3cret", "postgres://db/k"},
      {"only a password parameter", "postgresql:///korvenix?password=s3cret",
       "postgresql:///korvenix"},
      {"Unix socket with user", "postgresql://kim:s3cret@%2Frun%2Fpg/korvenix",
       "postgresql://kim@%2Frun%2Fpg/korvenix"},
      {"no password", "postgresql://kim@db/korvenix", "postgresql://kim@db/korvenix"},
      {"a path keeps its colon and @", "/data/kim:s3cret@db/a.kvxa", "/data/kim:s3cret@db/a.kvxa"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocationWithoutPassword(c.location), c.shown);
  }
}

// The location, without its password, is put in front of the message once, and not again when the
// message already begins with it.
TEST(ArchiveFaultText, NamesTheArchiveOnceAndNeverItsPassword) {
  EXPECT_EQ(ArchiveFaultText("/d/a.kvxa", "/d/a.kvxa: not an archive"),
            "/d/a.kvxa: not an archive");
  // A server location with a password still appears in the message, with the user kept and the
  // password left out.
  EXPECT_EQ(ArchiveFaultText("postgresql://kim:s3cret@db/k",
                             "archives on a server are not supported by this build"),
            "postgresql://kim@db/k: archives on a server are not supported by this build");
  // A server's message that repeats the URI loses the password too.
  EXPECT_EQ(ArchiveFaultText("postgresql://kim:s3cret@db/k?password=t%40p",
                             "cannot reach postgresql://kim:s3cret@db/k (password t@p)"),
            "postgresql://kim@db/k: cannot reach postgresql://kim:***@db/k (password ***)");
  // A control byte in the location is written out as a \x1B escape in both places instead of being
  // copied raw into the text.
  EXPECT_EQ(ArchiveFaultText("/d/\x1b[2Ja.kvxa", "/d/\x1b[2Ja.kvxa: not an archive"),
            "/d/\\x1B[2Ja.kvxa: not an archive");
}

// For a file the content decides, whatever the extension; a server URI opens with no bytes at all.
TEST(OpensAsArchive, ByTheSqliteHeaderOrAsAServer) {
  const std::string header(kSqliteFileHeader);
  const auto bytes = [](const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  EXPECT_TRUE(OpensAsArchive("/d/station.sqlite", bytes(header + "more")));
  EXPECT_TRUE(OpensAsArchive("/d/pass.kss", bytes(header)));  // the content decides
  EXPECT_FALSE(OpensAsArchive("/d/station.sqlite", bytes("SQLite format 3")));
  EXPECT_FALSE(OpensAsArchive("/d/pass.kss", bytes("\xC0\x09"
                                                   "2016-03-17")));
  EXPECT_TRUE(OpensAsArchive("postgresql://db/korvenix", {}));
}

// Times come out as UTC civil text and counts as decimals. Stations are joined as name=count with
// ", " in the map's key order, uppercase before lowercase, and a control byte in a name is
// escaped.
TEST(PassRow, TimesCountsAndEscapedStations) {
  const PassRowTexts row = PassRow(Pass("2016-03-17 09:00:00", "2016-03-17 09:12:30", 120, 40,
                                        {{"DL0ABC", 150}, {"bad\x1b]0;x", 12}}));
  EXPECT_EQ(row, (PassRowTexts{"2016-03-17 09:00:00", "2016-03-17 09:12:30", "120", "40",
                               "DL0ABC=150, bad\\x1B]0;x=12"}));
}

// The chosen indices {2, 0, 2, 7} hold a duplicate 2 and an index 7 beyond the three passes. Only
// passes 0 and 2 give ranges, in time order. Each range ends one second after its pass's end,
// 09:10:00 becoming 09:10:01, so the last record falls inside.
TEST(PassRanges, ChosenPassesInTimeOrderEachToJustAfterItsLastRecord) {
  const std::vector<PassSummary> passes = {
      Pass("2016-03-17 09:00:00", "2016-03-17 09:10:00", 1, 1),
      Pass("2016-03-17 10:30:00", "2016-03-17 10:40:00", 1, 1),
      Pass("2016-03-17 12:00:00", "2016-03-17 12:10:00", 1, 1)};
  const std::vector<int> chosen = {2, 0, 2, 7};
  EXPECT_EQ(PassRanges(passes, chosen).size(), 2u);
  const auto ranges = PassRanges(passes, chosen);
  EXPECT_EQ(ranges[0].from, Utc("2016-03-17 09:00:00"));
  EXPECT_EQ(ranges[0].to, Utc("2016-03-17 09:10:01"));
  EXPECT_EQ(ranges[1].from, Utc("2016-03-17 12:00:00"));
  EXPECT_EQ(ranges[1].to, Utc("2016-03-17 12:10:01"));
}

TEST(ArchiveTexts, ListChoiceAndLoad) {
  const std::vector<PassSummary> passes = {
      Pass("2016-03-17 09:00:00", "2016-03-17 09:10:00", 1, 1),
      Pass("2016-05-02 23:55:00", "2016-05-03 00:05:00", 1, 1)};
  // The span runs from the first pass's start date to the last pass's end date, so a pass that
  // crosses midnight ends the span on 2016-05-03.
  EXPECT_EQ(PassListText(passes), "2 passes from 2016-03-17 to 2016-05-03");
  EXPECT_EQ(PassListText({}), "no passes: the archive holds no record with a time");
  EXPECT_EQ(DateRangeText(Utc("2016-03-17 00:00:00"), Utc("2016-03-18 00:00:00")),
            "2016-03-17 00:00:00 to 2016-03-18 00:00:00 UTC");
  EXPECT_EQ(ChoiceText("1 pass", 120, 40), "1 pass: 120 power and 40 telemetry records");

  LoadResult result;
  // framesDecoded is set to power plus telemetry records, 10000 + 400, and the text reports 10000
  // power and 400 telemetry.
  result.framesDecoded = 10000 + 400;
  result.telemetryDecoded = 400;
  EXPECT_EQ(ArchiveLoadedText("/d/a.kvxa", "3 passes", result, 10000),
            "/d/a.kvxa: 3 passes: 10000 power and 400 telemetry records");
  // With records skipped, the text adds how many were not loaded, the set's capacity taken from
  // the last argument, and a pointer to History; the server location loses its password.
  result.skippedBeyondCapacity = 2000;
  EXPECT_EQ(ArchiveLoadedText("postgresql://kim:pw@db/k", "3 passes", result, 10000),
            "postgresql://kim@db/k: 3 passes: 10000 power and 400 telemetry records; 2000 "
            "records not loaded, a record set holds at most 10000 records: File > History "
            "shows a channel over the whole span");
}

TEST(TooManyRecordsText, OnlyBeyondTheCapacityOfASet) {
  // Counts equal to the capacity give no text at all; 10001 power records are the first to produce
  // one.
  EXPECT_EQ(TooManyRecordsText(10000, 10000, 10000), std::nullopt);
  const std::string expectedPower =
      "More than 10000 power records: the window loads the first 10000 of a set. History shows "
      "a channel over the whole span; or choose a narrower range.";
  EXPECT_EQ(TooManyRecordsText(10001, 5, 10000), expectedPower);
  // When both sets are beyond the capacity, the text names power and telemetry together.
  EXPECT_EQ(TooManyRecordsText(20000, 10001, 10000)->substr(0, 46),
            "More than 10000 power and telemetry records: t");
}

}  // namespace
}  // namespace korvenix
