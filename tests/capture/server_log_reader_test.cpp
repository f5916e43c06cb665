#include "capture/server_log_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capture/kiss_reader.h"
#include "capture_test_support.h"

namespace korvenix {
namespace {

using testing::Bytes;
using testing::PowerTags;
using testing::PowerTimes;

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += ByteToHex(byte);
  return text;
}

// A log line as the ground station writes it: time, a blank, the escaped frame in hex.
std::string Line(const std::string& time, std::uint16_t tag, const char* end = "\r\n") {
  return time + " " + Hex(testing::KissEscaped(testing::PowerAx25Frame(tag))) + end;
}

TEST(SatelliteHeaderTest, EncodesTheCallsign) {
  EXPECT_EQ(SatelliteHeaderHex(), "886E92B48A4060886E92B48A40E103");
}

TEST(ParseHexNumberTest, ReadsHexDigitsUpToTheFirstOther) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"00", 0},
      {"0F", 15},
      {"ab", 171},
      {"FF", 255},
      {"0X", 0},
      {"0x", 0},
      {"&H", 0},
      {"&h", 0},
      {"0x1F", 31},
      {"0X1f", 31},
      {"&HFF", 255},
      {"&h10", 16},
      {"1G", 1},
      {"G1", 0},
      {"", 0},
      {"0", 0},
      {"12 34", 18},
      {" 12", 0},
      {"7FFFFFFF", 2147483647},
      {"80000000", 0},
      {"123456789", 0},
      {"000000000000001", 1},
      {"0x", 0},
      {"x1", 0},
      {"\xC0\x31", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseHexNumber(c.text), c.value);
  }
}

TEST(ParseHexNumberTest, PairValueAgreesForEveryTwoCharacters) {
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      const char text[2] = {static_cast<char>(high), static_cast<char>(low)};
      ASSERT_EQ(HexPairValue(text[0], text[1]), ParseHexNumber(std::string_view(text, 2)))
          << high << " " << low;
    }
  }
}

TEST(ServerLogReaderTest, DecodesLinesWithTheSatelliteHeader) {
  auto state = testing::NewState();
  state->view.dump = "from an earlier load\r\n";
  const std::string log = Line("2016-03-17 09:05:00", 1) + Line("2016-03-17 09:05:10", 2);
  const LoadResult result = LoadServerLogText(*state, log);

  EXPECT_EQ(result.framesRead, 2);
  EXPECT_EQ(result.framesDecoded, 2);
  EXPECT_EQ(PowerTags(*state), (std::vector<int>{1, 2}));
  EXPECT_EQ(PowerTimes(*state),
            (std::vector<std::string>{"2016-03-17 09:05:00", "2016-03-17 09:05:10"}));
  const TlmRecord& first = state->store.Record(RecordSet::kPower, 1);
  EXPECT_EQ(first.dumpText.substr(0, 12), "C0 88 6E 92 ");
  EXPECT_EQ(state->view.dump, first.dumpText + "\r\n" + state->dumpLine + "\r\n");
}

TEST(ServerLogReaderTest, LineCutting) {
  const std::string a = "2016-03-17 09:05:00";
  const std::string b = "2016-03-17 09:05:10";
  struct Case {
    const char* name;
    std::string log;
    std::vector<int> decoded;
    int lines;
  };
  const Case cases[] = {
      {"CR LF", Line(a, 1) + Line(b, 2), {1, 2}, 2},
      {"LF alone", Line(a, 1, "\n") + Line(b, 2, "\n"), {1, 2}, 2},
      {"last line without a line feed", Line(a, 1) + Line(b, 2, ""), {1}, 1},
      {"no line feed at all", Line(a, 1, ""), {}, 0},
      {"empty text", "", {}, 0},
      {"blank lines between", Line(a, 1) + "\r\n\n" + Line(b, 2), {1, 2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::NewState();
    const LoadResult result = LoadServerLogText(*state, c.log);
    EXPECT_EQ(PowerTags(*state), c.decoded);
    EXPECT_EQ(result.framesRead, c.lines);
  }
}

TEST(ServerLogReaderTest, ShortLines) {
  struct Case {
    const char* name;
    std::string line;
    std::string frameTime;
  };
  const Case cases[] = {
      {"19 characters", "2016-03-17 09:05:00", "2016-03-17 09:05:00"},
      {"20 characters", "2016-03-17 09:05:00 ", "2016-03-17 09:05:00"},
      {"time and CR", "2016-03-17 09:05:00 \r", "2016-03-17 09:05:00"},
      {"5 characters", "09:05", "09:05"},
      {"5 characters and CR", "09:05\r", "09:05\r"},
      {"empty line", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::NewState();
    state->frameBuffer[2] = 0x77;
    LoadServerLogText(*state, c.line + "\n");
    EXPECT_EQ(state->frameTime, c.frameTime);
    EXPECT_EQ(state->dumpLine, "C0");
    EXPECT_EQ(state->frameBuffer[2], 0x77);
    EXPECT_EQ(state->store.powerCount, 0);
  }
}

TEST(ServerLogReaderTest, UnescapesHexPairs) {
  struct Case {
    const char* name;
    std::string hex;
    std::string dumpLine;
  };
  const Case cases[] = {
      {"DBDC", "DBDC", "C0 C0"},
      {"DBDD", "DBDD", "C0 DB"},
      {"yielded DB is not examined again", "DBDDDC", "C0 DB DC"},
      {"not on a byte boundary", "0DBDD1", "C0 0D BD D1"},
      {"lower case is no escape", "dbdc", "C0 DB DC"},
      {"mixed case is no escape", "DBdd", "C0 DB DD"},
      {"DB before another pair", "DBDB", "C0 DB DB"},
      {"DB at the end", "41DB", "C0 41 DB"},
      {"escapes in a row", "DBDCDBDD41", "C0 C0 DB 41"},
      {"odd last character not read", "DBDC4", "C0 C0"},
      {"escape cut by the end", "DBD", "C0 DB"},
      {"non-hex characters", "4G G4 ", "C0 04 00 04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::NewState();
    LoadServerLogText(*state, "2016-03-17 09:05:00 " + c.hex + "\n");
    EXPECT_EQ(state->dumpLine, c.dumpLine);
  }
}

TEST(ServerLogReaderTest, StoresFromPositionTwoAndLeavesPositionOne) {
  Bytes frame = testing::PowerAx25Frame(0x12C0);  // 0xC0 in the frame: written as DBDC
  auto state = testing::NewState();
  state->frameBuffer[1] = 0x77;
  LoadServerLogText(*state, "2016-03-17 09:05:00 " + Hex(testing::KissEscaped(frame)) + "\r\n");

  EXPECT_EQ(state->frameBuffer[1], 0x77);
  Bytes stored;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    stored.push_back(state->frameBuffer[static_cast<int>(i) + 2]);
  }
  EXPECT_EQ(stored, frame);
  EXPECT_EQ(PowerTags(*state), std::vector<int>{0x12C0});
}

TEST(ServerLogReaderTest, HeaderMustMatchExactly) {
  const std::string frameHex = Hex(testing::PowerAx25Frame(5));
  auto withByte = [&](std::size_t index, const char* hex) {
    std::string text = frameHex;
    text.replace(2 * index, 2, hex);
    return text;
  };
  auto lowerCase = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  struct Case {
    const char* name;
    std::string hex;
    bool decoded;
  };
  const Case cases[] = {
      {"satellite header", frameHex, true},
      {"source SSID E3", withByte(13, "E3"), false},
      {"destination SSID 62", withByte(6, "62"), false},
      {"other control byte", withByte(14, "13"), false},
      {"another PID is not examined", withByte(15, "CC"), true},
      {"lower-case hex", lowerCase(frameHex), false},
      {"header alone", frameHex.substr(0, 30), false},  // unit and type bytes missing
      {"header cut short", frameHex.substr(0, 29), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::NewState();
    LoadServerLogText(*state, "2016-03-17 09:05:00 " + c.hex + "\r\n");
    EXPECT_EQ(state->store.powerCount, c.decoded ? 1 : 0);
  }
}

TEST(ServerLogReaderTest, KeepsAtMost511Bytes) {
  std::string hex;
  for (int i = 0; i < 550; ++i) hex += ByteToHex(static_cast<std::uint8_t>(i % 200));
  ASSERT_EQ(hex.size(), 1100u);
  auto state = testing::NewState();
  LoadServerLogText(*state, "2016-03-17 09:05:00 " + hex + "\n");

  ASSERT_EQ(state->dumpLine.size(), 2u + 511 * 3);
  EXPECT_EQ(state->dumpLine.substr(0, 9), "C0 00 01 ");
  EXPECT_EQ(state->dumpLine.substr(state->dumpLine.size() - 3), " " + ByteToHex(510 % 200));
  for (int p = 2; p <= kFrameBufferSize; ++p) {
    ASSERT_EQ(state->frameBuffer[p], (p - 2) % 200) << p;
  }
}

TEST(ServerLogReaderTest, UnreadablePathEmptiesTheDump) {
  const auto folder = std::filesystem::temp_directory_path();
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {"missing file", (folder / "korvenix_no_such_server.log").string(),
       "No such file or directory"},
      {"a directory", folder.string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = testing::NewState();
    state->view.dump = "from an earlier load\r\n";
    const LoadResult result = LoadServerLog(*state, c.path);
    EXPECT_FALSE(result.readable);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(state->view.dump, "");
  }
}

TEST(ServerLogReaderTest, ReadsTheWholeFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("korvenix_server_" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".log");
  const std::string log = Line("2016-03-17 09:05:00", 1) + Line("2016-03-17 09:05:10", 2);
  std::ofstream(path, std::ios::binary) << log;
  auto state = testing::NewState();
  const LoadResult result = LoadServerLog(*state, path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(result.readable);
  EXPECT_EQ(PowerTags(*state), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace korvenix
