/*
 * Tests ParseCommandLine for the batch decoder. The cases cover accepted option forms (separate or
 * joined values, any order, "--" ending the options), range checks on --record and --duration, and
 * the exact usage error text for each wrong combination. They also check that help and version
 * need no input and that leaving an option out leaves its output path empty.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvenix {
namespace {

// Lets each test write its arguments as a braced list of string literals.
CommandLine Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

TEST(CommandLineTest, ReadsOptionsAndInputsInAnyOrder) {
  // Both "--opt value" and "--opt=value" forms are mixed with inputs, and the inputs keep their
  // given order.
  const CommandLine line = Parse({"b.kss", "--csv", "out.csv", "a.kss", "--tlm=r.tlm", "--record",
                                  "17", "--dump", "d.txt", "--records=list.txt"});
  ASSERT_EQ(line.kind, CommandKind::kRun) << line.error;
  const DecodeOptions& o = line.options;
  EXPECT_FALSE(o.serverLog);
  EXPECT_EQ(o.csvPath, "out.csv");
  EXPECT_EQ(o.tlmPath, "r.tlm");
  EXPECT_EQ(o.dumpPath, "d.txt");
  EXPECT_EQ(o.recordsPath, "list.txt");
  EXPECT_EQ(o.recordNumber, 17);
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"b.kss", "a.kss"}));
}

TEST(CommandLineTest, DefaultsWriteNothingAndReportRecordOne) {
  const CommandLine line = Parse({"capture.kss"});
  ASSERT_EQ(line.kind, CommandKind::kRun);
  EXPECT_EQ(line.options.recordNumber, 1);
  EXPECT_TRUE(line.options.csvPath.empty());
  EXPECT_TRUE(line.options.tlmPath.empty());
  EXPECT_TRUE(line.options.dumpPath.empty());
  EXPECT_TRUE(line.options.recordsPath.empty());
}

TEST(CommandLineTest, ServerLogTakesExactlyOneInput) {
  const CommandLine one = Parse({"--serverlog", "orbit.log"});
  ASSERT_EQ(one.kind, CommandKind::kRun);
  EXPECT_TRUE(one.options.serverLog);
  EXPECT_EQ(Parse({"a.log", "--serverlog", "b.log"}).kind, CommandKind::kUsageError);
}

TEST(CommandLineTest, DoubleDashEndsTheOptions) {
  // After "--", even a name starting with dashes and a lone "-" are inputs.
  const CommandLine line = Parse({"--csv", "o.csv", "--", "--odd.kss", "-"});
  ASSERT_EQ(line.kind, CommandKind::kRun) << line.error;
  EXPECT_EQ(line.options.inputs, (std::vector<std::string>{"--odd.kss", "-"}));
}

TEST(CommandLineTest, RecordNumberFromOneToTenThousand) {
  struct Case {
    const char* value;
    bool valid;
  };
  // Leading zeros are accepted. A sign, a fraction, trailing letters, an empty value, a number
  // that overflows, and numbers outside 1 to 10000 are refused.
  static const Case kCases[] = {
      {"1", true},      {"10000", true},        {"0042", true}, {"0", false},
      {"10001", false}, {"-1", false},          {"+5", false},  {"5x", false},
      {"", false},      {"99999999999", false}, {"2.0", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("--record ") + c.value);
    const CommandLine line = Parse({"--record", c.value, "in.kss"});
    EXPECT_EQ(line.kind, c.valid ? CommandKind::kRun : CommandKind::kUsageError) << line.error;
  }
  // The joined form accepts the upper bound too.
  EXPECT_EQ(Parse({"--record=10000", "in.kss"}).options.recordNumber, 10000);
}

TEST(CommandLineTest, UsageErrorsSayWhatWasWrong) {
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* error;
  };
  // Each case also fixes the exact error wording, so changing a message means changing its case
  // here.
  const Case kCases[] = {
      {"no input", {"--csv", "out.csv"}, "no input file"},
      {"nothing at all", {}, "no input file"},
      {"unknown option", {"--cvs", "out.csv", "in.kss"}, "unknown option --cvs"},
      {"unknown short option", {"-x", "in.kss"}, "unknown option -x"},
      {"value missing at the end", {"in.kss", "--tlm"}, "--tlm needs a value"},
      {"empty path", {"--csv=", "in.kss"}, "--csv needs a path"},
      {"path given twice", {"--dump", "a", "--dump", "b", "in.kss"}, "--dump given twice"},
      {"record given twice", {"--record", "2", "--record", "3", "in"}, "--record given twice"},
      {"several server logs",
       {"--serverlog", "a", "b"},
       "--serverlog reads exactly one input file"},
      {"record out of range",
       {"--record", "0", "in.kss"},
       "--record needs a number from 1 to 10000, not '0'"},
      {"a name three channels share",
       {"--channels=LAST_CMD_ID", "--series", "s.csv", "in.kss"},
       "--channels: LAST_CMD_ID names channels 2, 104 and 126: give one of them by its index"},
      {"channels given twice",
       {"--channels", "19", "--channels", "20", "--series", "s.csv", "in.kss"},
       "--channels given twice"},
      {"channels without series",
       {"--channels", "19", "in.kss"},
       "--series and --channels go together"},
      {"series without channels",
       {"--series", "s.csv", "in.kss"},
       "--series and --channels go together"},
      {"TNC and inputs", {"--tnc", "localhost", "in.kss"}, "--tnc reads no INPUT files"},
      {"TNC and server log",
       {"--serverlog", "--tnc", "localhost"},
       "--serverlog and --tnc exclude each other"},
      {"TNC given twice", {"--tnc", "a", "--tnc=b"}, "--tnc given twice"},
      {"TNC without a port number", {"--tnc", "host:"}, "--tnc needs HOST:PORT, not 'host:'"},
      {"duration without TNC", {"--duration", "5", "in.kss"}, "--duration needs --tnc"},
      {"recording without TNC",
       {"--save-capture", "a.kss", "in.kss"},
       "--save-capture needs --tnc"},
      {"recording to standard output",
       {"--tnc", "localhost", "--save-capture", "-"},
       "--save-capture needs a file or a folder, not '-'"},
      {"empty recording path",
       {"--tnc", "localhost", "--save-capture="},
       "--save-capture needs a path"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.kind, CommandKind::kUsageError);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLineTest, SeriesChannelsByNameOrIndexInTheOrderGiven) {
  const CommandLine line =
      Parse({"--channels", "BATT1_TEMP, 120,SA2_V", "in.kss", "--series=s.csv"});
  ASSERT_EQ(line.kind, CommandKind::kRun) << line.error;
  EXPECT_EQ(line.options.seriesPath, "s.csv");
  // The order given is kept: BATT1_TEMP resolves to 23 and SA2_V to 19.
  EXPECT_EQ(line.options.seriesChannels, (std::vector<int>{23, 120, 19}));
  EXPECT_TRUE(Parse({"in.kss"}).options.seriesChannels.empty());
}
TEST(CommandLineTest, ALiveRunNeedsATncAndNoInput) {
  // A bracketed IPv6 host is split from its port, and a fractional duration is accepted.
  const CommandLine line = Parse({"--csv", "pass.csv", "--tnc", "[::1]:8100", "--duration=0.5",
                                  "--save-capture", "recordings"});
  ASSERT_EQ(line.kind, CommandKind::kRun) << line.error;
  EXPECT_EQ(line.options.tnc, (TncAddress{"::1", 8100}));
  EXPECT_EQ(line.options.duration, std::chrono::duration<double>(0.5));
  EXPECT_EQ(line.options.capturePath, "recordings");
  EXPECT_EQ(line.options.csvPath, "pass.csv");
  EXPECT_TRUE(line.options.inputs.empty());
  // Without --duration, the duration stays empty rather than taking a default.
  EXPECT_FALSE(Parse({"--tnc", "localhost"}).options.duration);
}

TEST(CommandLineTest, DurationInSecondsAboveZeroAndAtMostAYear) {
  struct Case {
    const char* value;
    bool valid;
  };
  // The upper bound, 31622400 seconds, is 366 days. Exponents, inf, nan, hexadecimal, units, signs
  // and empty values are refused.
  static const Case kCases[] = {
      {"1", true},   {"0.25", true}, {"31622400", true}, {"0", false},
      {"-1", false}, {"1e9", false}, {"inf", false},     {"nan", false},
      {"5s", false}, {"", false},    {"+5", false},      {"0x10", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("--duration ") + c.value);
    const CommandLine line = Parse({"--tnc", "localhost", "--duration", c.value});
    EXPECT_EQ(line.kind, c.valid ? CommandKind::kRun : CommandKind::kUsageError) << line.error;
  }
}

TEST(CommandLineTest, HelpAndVersionNeedNoInput) {
  EXPECT_EQ(Parse({"--help"}).kind, CommandKind::kHelp);
  EXPECT_EQ(Parse({"-h"}).kind, CommandKind::kHelp);
  // --version wins even after an input file.
  EXPECT_EQ(Parse({"in.kss", "--version"}).kind, CommandKind::kVersion);
  EXPECT_TRUE(VersionText().starts_with("korvenix-decode ")) << VersionText();
}

}  // namespace
}  // namespace korvenix
