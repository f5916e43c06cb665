/*
 * Tests the reader of limits files, which map a channel, given by name or index, to up to four
 * bounds in rising order: red low, yellow low, yellow high, red high. ApplyLimitsIni parses text
 * line by line into a LimitsTable and returns notes giving the line number of each line it could
 * not use. ReadLimitsIni adds file reading, and two calls on one table lay the second file over
 * the first, channel by channel. The tests fix the note wording, the cap on kept notes, and the
 * outcome flags for a missing file and an unreadable path.
 */
#include "config/limits_ini.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace korvenix {
namespace {

// Index of SA2_V in the channel table, as the channel table test also checks.
constexpr int kSa2V = 19;
// Short name for an absent bound, so expected rows read like the limit lines they mirror.
constexpr std::nullopt_t kNone = std::nullopt;

// Arguments follow the order of a limits line. An empty field in the file becomes an absent bound.
ChannelLimits Limits(std::optional<double> redLow, std::optional<double> yellowLow,
                     std::optional<double> yellowHigh, std::optional<double> redHigh) {
  return {redLow, yellowLow, yellowHigh, redHigh};
}

// A file as users write it: good lines, a comment, lines that cannot be used.
TEST(ApplyLimitsIni, UsesGoodLinesAndNotesEveryOtherWithItsNumber) {
  // Lines end in CR LF except the last. Lines starting with # or ; and blank lines give no note.
  // Blanks and tabs around the name, the = and the numbers are skipped. The trailing comments
  // number the lines as the notes do, from 1.
  const std::string text =
      "# bus voltages\r\n"                     // 1
      "SA2_V = 4.6, 4.8, 5.4, 5.6\r\n"         // 2
      "\r\n"                                   // 3
      "VBATT_V=6.4,7,,8.6\r\n"                 // 4
      "SA9_V = 1, 2, 3, 4\r\n"                 // 5: no such channel
      "CMD_CNT = , , 100\r\n"                  // 6: a shared name
      "120 = , , 5000\r\n"                     // 7: that name's telemetry channel by index
      "33VBUS_V 3.0, 3.1\r\n"                  // 8: no "="
      "5VBUS_V = 4.6, 4.8, five, 5.6\r\n"      // 9
      "SA1_V = 1, 2, 3, 4, 5\r\n"              // 10
      "SA3_V = 5.6, 5.4, 4.8, 4.6\r\n"         // 11
      "\tBATT1_TEMP\t=\t-10 ,0, 40 , 50 \r\n"  // 12
      "; an ini comment\r\n"                   // 13
      "SA1_BOOST_V = 1e1, nan\r\n"             // 14
      "SA2_BOOST_V = 8, 9";                    // 15, no line end
  LimitsTable table;
  const LimitsNotes noted = ApplyLimitsIni(text, table);

  LimitsTable expected;
  expected[kSa2V] = Limits(4.6, 4.8, 5.4, 5.6);
  expected[27] = Limits(6.4, 7, kNone, 8.6);
  expected[120] = Limits(kNone, kNone, 5000, kNone);
  expected[23] = Limits(-10, 0, 40, 50);
  expected[18] = Limits(8, 9, kNone, kNone);
  EXPECT_EQ(table, expected);
  const std::vector<LimitsNote> expectedNotes = {
      {5, "unknown channel SA9_V"},
      {6, "CMD_CNT names channels 0 and 120: give one of them by its index"},
      {8, "no \"=\" between channel and limits"},
      {9, "'five' is no number"},
      {10, "more than four limits"},
      {11, "the limits are not in rising order"},
      {14, "'nan' is no number"},
  };
  EXPECT_EQ(noted.notes, expectedNotes);
  // more counts notes dropped past the cap; all seven notes were kept here.
  EXPECT_EQ(noted.more, 0);
}

// Half a million bad lines (a file of 1 MiB) keep a few notes and a count, not a note each.
TEST(ApplyLimitsIni, OfManyBadLinesTheFirstFewAreNotedAndTheRestCounted) {
  std::string text = "SA2_V = 4.6, 4.8, 5.4, 5.6\n";
  constexpr int kBadLines = 500000;
  for (int i = 0; i < kBadLines; ++i) text += "x\n";
  LimitsTable table;
  const LimitsNotes noted = ApplyLimitsIni(text, table);
  ASSERT_EQ(noted.notes.size(), kReportedLimitsNotes);
  EXPECT_EQ(noted.notes.front(), (LimitsNote{2, "no \"=\" between channel and limits"}));
  EXPECT_EQ(noted.notes.back().line, static_cast<int>(kReportedLimitsNotes) + 1);
  // Bad lines past the cap only raise more, so the notes stay bounded whatever the file's size,
  // and the good line is still applied.
  EXPECT_EQ(noted.more, kBadLines - static_cast<int>(kReportedLimitsNotes));
  EXPECT_EQ(table[kSa2V], Limits(4.6, 4.8, 5.4, 5.6));
}

// A later line for a channel replaces all four bounds instead of merging them, whether it gives
// the name or the index. A line that fails leaves the earlier bounds, and equal neighbours count
// as rising.
TEST(ApplyLimitsIni, ALaterLineReplacesTheChannelsLimits) {
  struct Case {
    const char* name;
    const char* text;
    ChannelLimits limits;
  };
  const Case cases[] = {
      {"replaced whole", "SA2_V = 1, 2, 3, 4\nSA2_V = , , 3.5", Limits(kNone, kNone, 3.5, kNone)},
      {"cleared by a line without numbers", "SA2_V = 1, 2, 3, 4\nSA2_V =", ChannelLimits{}},
      {"by index after name", "SA2_V = 1, 2, 3, 4\n19 = 0, , , 9", Limits(0, kNone, kNone, 9)},
      {"a bad line keeps what was there", "SA2_V = 1, 2, 3, 4\nSA2_V = 1, x", Limits(1, 2, 3, 4)},
      {"equal limits are in order", "SA2_V = 5, 5, 5, 5", Limits(5, 5, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LimitsTable table;
    ApplyLimitsIni(c.text, table);
    EXPECT_EQ(table[kSa2V], c.limits);
  }
}

// The program's file is read first and the user's second, so user lines win only for the channels
// they name. SA2_V takes the user's bounds whole, and channel 27 keeps the program's. A line with
// two numbers, like 27 = 6, 7, leaves the upper two bounds absent.
TEST(ReadLimitsIni, TheUsersFileOverridesTheProgramsForTheChannelsItNames) {
  testing::TempFolder folder;
  testing::WriteWholeFile(folder.File("program.ini"), "SA2_V = 4.6, 4.8, 5.4, 5.6\n27 = 6, 7\n");
  testing::WriteWholeFile(folder.File("user.ini"), "SA2_V = 4.5, , , 5.7\nbad line\n");
  LimitsTable table;
  const LimitsFileOutcome program = ReadLimitsIni(folder.File("program.ini"), table);
  const LimitsFileOutcome user = ReadLimitsIni(folder.File("user.ini"), table);
  EXPECT_TRUE(program.read.ok && program.notes.empty());
  EXPECT_TRUE(user.read.ok);
  EXPECT_EQ(user.notes, (std::vector<LimitsNote>{{2, "no \"=\" between channel and limits"}}));
  EXPECT_EQ(table[kSa2V], Limits(4.5, kNone, kNone, 5.7));
  EXPECT_EQ(table[27], Limits(6, 7, kNone, kNone));

  // No file is no fault; a folder in its place is one.
  const LimitsFileOutcome missing = ReadLimitsIni(folder.File("none.ini"), table);
  EXPECT_FALSE(missing.read.ok);
  EXPECT_TRUE(missing.read.missing);
  const LimitsFileOutcome folderInstead = ReadLimitsIni(folder.path().string(), table);
  EXPECT_FALSE(folderInstead.read.ok);
  EXPECT_FALSE(folderInstead.read.missing);
  EXPECT_EQ(table[kSa2V], Limits(4.5, kNone, kNone, 5.7));
}

TEST(ReadLimitsIni, TheExampleFileIsUsedWhole) {
  // The example file is found through KORVENIX_SOURCE_DIR, and the test asserts that the variable
  // is set instead of running without it.
  const char* source = std::getenv("KORVENIX_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  LimitsTable table;
  const LimitsFileOutcome example =
      ReadLimitsIni(std::string(source) + "/examples/limits.ini", table);
  EXPECT_TRUE(example.read.ok) << example.read.error;
  // gtest evaluates the streamed message only when the expectation fails, that is when notes is
  // not empty, so front() then has an element.
  EXPECT_TRUE(example.notes.empty())
      << example.notes.front().line << ": " << example.notes.front().what;
  EXPECT_EQ(table[27], Limits(6.4, 7.0, 8.3, 8.5));  // VBATT_V
  EXPECT_EQ(table[83], Limits(4, kNone, kNone, 6));  // SYS_5V_VMON
}

}  // namespace
}  // namespace korvenix
