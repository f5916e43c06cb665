/*
 * Tests the server-log reader. It takes lines holding a time, a blank and a KISS-escaped frame in
 * hex, and hands the unescaped bytes to the decoder's frame buffer. Helpers build such lines from
 * test frames. They also read the buffer directly: it is filled with a sentinel first, so the
 * bytes a line wrote can be told from the rest. The cases cover the header match, hex-pair
 * parsing, escapes, line splitting across any feed chunk size, short lines, the 511-byte cap and
 * file errors.
 */
#include "capture/server_log_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capture/kiss_reader.h"
#include "capture_test_support.h"

namespace korvenix {
namespace {

using testing::Bytes;
using testing::Decoding;
using testing::PowerTags;
using testing::PowerTimes;

// Two digits per byte with no separator. ByteToHex must give upper case, because lower-case header
// hex is not decoded yet frames written through Hex are.
std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += ByteToHex(byte);
  return text;
}

// The bytes a line stored from frame buffer position 2 on, up to a sentinel value the frame
// buffer was filled with before.
constexpr std::uint8_t kSentinel = 0x77;
// Buffer positions run from 1 to kFrameBufferSize inclusive. A genuine 0x77 among the stored bytes
// would end the result early.
Bytes StoredFromPositionTwo(const Decoding& decoding) {
  Bytes bytes;
  for (int p = 2; p <= kFrameBufferSize && decoding.decoder.Buffer()[p] != kSentinel; ++p) {
    bytes.push_back(decoding.decoder.Buffer()[p]);
  }
  return bytes;
}

// Covers positions 1 to kFrameBufferSize, so both position 1 and the end of the buffer can be
// checked for untouched bytes.
void FillBuffer(Decoding& decoding) {
  for (int p = 1; p <= kFrameBufferSize; ++p) decoding.decoder.Buffer()[p] = kSentinel;
}

// A log line as the ground station writes it: time, a blank, the escaped frame in hex.
std::string Line(const std::string& time, std::uint16_t tag, const char* end = "\r\n") {
  // tag goes to PowerAx25Frame. An empty end gives a line without its terminator.
  return time + " " + Hex(testing::KissEscaped(testing::PowerAx25Frame(tag))) + end;
}

// The header the reader requires is 30 upper-case hex characters, that is 15 bytes.
TEST(SatelliteHeaderTest, EncodesTheCallsign) {
  EXPECT_EQ(SatelliteHeaderHex(), "886E92B48A4060886E92B48A40E103");
}

// Two hex digits give their byte: "ab" and "AB" both give 171. If the second character is not a
// hex digit, the first is read alone: "A " gives 10 and "9G" gives 9. If the first is not a hex
// digit, the result is 0 whatever follows, including bytes above 127.
TEST(HexPairValueTest, ReadsTwoHexDigitsOrTheFirstAlone) {
  struct Case {
    const char* text;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"00", 0},   {"0F", 15}, {"ab", 171}, {"AB", 171}, {"fF", 255}, {"90", 144}, {"A ", 10},
      {"A\r", 10}, {"9G", 9},  {"0x", 0},   {"G1", 0},   {" 1", 0},   {"&H", 0},   {"\xC0\x31", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexPairValue(c.text[0], c.text[1]), c.value);
  }
}

// Each record takes its line's time. The dump line is "C0" and then a blank and two digits for
// each frame byte, so a frame of n bytes gives 2 + 3n characters.
TEST(ServerLogReaderTest, DecodesLinesWithTheSatelliteHeader) {
  Decoding decoding;
  const std::string log = Line("2016-03-17 09:05:00", 1) + Line("2016-03-17 09:05:10", 2);
  const LoadResult result = ReadServerLogText(decoding.Target(), log);

  EXPECT_EQ(result.framesRead, 2);
  EXPECT_EQ(result.framesDecoded, 2);
  EXPECT_EQ(PowerTags(decoding.store), (std::vector<int>{1, 2}));
  EXPECT_EQ(PowerTimes(decoding.store),
            (std::vector<std::string>{"2016-03-17 09:05:00", "2016-03-17 09:05:10"}));
  ASSERT_EQ(decoding.dump.LineCount(), 2u);
  const std::string first = decoding.dump.Line(0);
  EXPECT_EQ(first.substr(0, 12), "C0 88 6E 92 ");
  EXPECT_EQ(first.size(), 2 + 3 * testing::PowerAx25Frame(1).size());
  EXPECT_EQ(first.back(), '1');  // " XX" per byte: no blank at the end
}

// Each log is fed whole, in 7-byte pieces and byte by byte, and must give the same result, so a
// partial line has to carry over between Feed calls. Only a line ended by LF is read, and Finish
// does not read text after the last LF. framesRead counts blank lines as well: two frame lines
// plus "\r\n" and "\n" make 4.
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
    const auto check = [&](std::size_t chunk) {
      SCOPED_TRACE(chunk);
      Decoding decoding;
      ServerLogReader reader(decoding.Target());
      const auto bytes =
          std::span(reinterpret_cast<const std::uint8_t*>(c.log.data()), c.log.size());
      for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        reader.Feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
      }
      reader.Finish();
      EXPECT_EQ(PowerTags(decoding.store), c.decoded);
      EXPECT_EQ(reader.Result().framesRead, c.lines);
    };
    // A chunk of size + 1 feeds the text in one piece. For the empty text nothing is fed and only
    // Finish runs.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, c.log.size() + 1}) check(chunk);
  }
}

// Lines too short for a frame store nothing from position 2 and decode nothing. FrameTime is the
// line without its LF, cut to 19 characters: in "2016-03-17 09:05:00 \r" the blank and the CR fall
// past 19, while the 6-character "09:05\r" keeps its CR.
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
    Decoding decoding;
    FillBuffer(decoding);
    ReadServerLogText(decoding.Target(), c.line + "\n");
    EXPECT_EQ(decoding.decoder.FrameTime(), c.frameTime);
    EXPECT_EQ(StoredFromPositionTwo(decoding), Bytes{});
    EXPECT_EQ(decoding.store.Count(RecordSet::kPower), 0);
  }
}

// Escapes are recognised only as upper-case DB followed by DC or DD at a pair boundary, and a DB
// they produce is not examined again. An odd last character is dropped, so "DBD" leaves DB.
// Non-hex pairs follow HexPairValue: "4G G4 " splits into "4G", " G", "4 " and gives 04 00 04.
TEST(ServerLogReaderTest, UnescapesHexPairs) {
  struct Case {
    const char* name;
    std::string hex;
    Bytes stored;
  };
  const Case cases[] = {
      {"DBDC", "DBDC", {0xC0}},
      {"DBDD", "DBDD", {0xDB}},
      {"yielded DB is not examined again", "DBDDDC", {0xDB, 0xDC}},
      {"not on a byte boundary", "0DBDD1", {0x0D, 0xBD, 0xD1}},
      {"lower case is no escape", "dbdc", {0xDB, 0xDC}},
      {"mixed case is no escape", "DBdd", {0xDB, 0xDD}},
      {"DB before another pair", "DBDB", {0xDB, 0xDB}},
      {"DB at the end", "41DB", {0x41, 0xDB}},
      {"escapes in a row", "DBDCDBDD41", {0xC0, 0xDB, 0x41}},
      {"odd last character not read", "DBDC4", {0xC0}},
      {"escape cut by the end", "DBD", {0xDB}},
      {"non-hex characters", "4G G4 ", {0x04, 0x00, 0x04}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoding decoding;
    FillBuffer(decoding);
    ReadServerLogText(decoding.Target(), "2016-03-17 09:05:00 " + c.hex + "\n");
    EXPECT_EQ(StoredFromPositionTwo(decoding), c.stored);
  }
}

TEST(ServerLogReaderTest, StoresFromPositionTwoAndLeavesPositionOne) {
  // Tag 0x12C0 puts a C0 into the frame. KissEscaped writes it as DBDC, and it must come back as
  // C0.
  Bytes frame = testing::PowerAx25Frame(0x12C0);  // 0xC0 in the frame: written as DBDC
  Decoding decoding;
  FillBuffer(decoding);
  ReadServerLogText(decoding.Target(),
                    "2016-03-17 09:05:00 " + Hex(testing::KissEscaped(frame)) + "\r\n");

  // The reader writes from position 2 on, so position 1 keeps the sentinel.
  EXPECT_EQ(decoding.decoder.Buffer()[1], kSentinel);
  EXPECT_EQ(StoredFromPositionTwo(decoding), frame);
  EXPECT_EQ(PowerTags(decoding.store), std::vector<int>{0x12C0});
}

// The frame's first 15 bytes (hex indices 0 to 14) must equal the satellite header exactly and in
// upper case, while byte 15 is not compared. A line holding only those 30 characters, or fewer, is
// not decoded.
TEST(ServerLogReaderTest, HeaderMustMatchExactly) {
  const std::string frameHex = Hex(testing::PowerAx25Frame(5));
  // Replaces the two hex characters of frame byte index.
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
    Decoding decoding;
    ReadServerLogText(decoding.Target(), "2016-03-17 09:05:00 " + c.hex + "\r\n");
    EXPECT_EQ(decoding.store.Count(RecordSet::kPower), c.decoded ? 1 : 0);
  }
}

// The cap counts unescaped frame bytes: the C0 at 300 takes four hex characters, yet frame[510] is
// still the last byte kept. Each dump line is 2 + 511 × 3 = 1535 characters.
TEST(ServerLogReaderTest, KeepsAtMost511Bytes) {
  // A satellite frame of 600 bytes; the second line has a hundred thousand characters more, and
  // escapes in its first bytes, which must not shift what is kept.
  Bytes frame = testing::PowerAx25Frame(9);
  for (std::size_t i = frame.size(); i < 600; ++i)
    frame.push_back(static_cast<std::uint8_t>(i % 200));
  frame[300] = 0xC0;
  const std::string hex = Hex(testing::KissEscaped(frame));
  const std::string log = "2016-03-17 09:05:00 " + hex + "\n" + "2016-03-17 09:05:10 " + hex +
                          std::string(100000, 'A') + "\n";
  Decoding decoding;
  ReadServerLogText(decoding.Target(), log);

  ASSERT_EQ(decoding.dump.LineCount(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string line = decoding.dump.Line(i);
    ASSERT_EQ(line.size(), 2u + 511 * 3);
    EXPECT_EQ(line.substr(0, 9), "C0 88 6E ");
    EXPECT_EQ(line.substr(line.size() - 3), " " + ByteToHex(frame[510]));
  }
  const Bytes buffer = decoding.BufferBytes(kFrameBufferSize);
  // Past the first byte BufferBytes returns, the buffer must hold exactly the frame's first 511
  // bytes.
  EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end()), Bytes(frame.begin(), frame.begin() + 511));
  // Both lines still decode with tag 9, because the cut leaves the header and tag intact.
  EXPECT_EQ(PowerTags(decoding.store), (std::vector<int>{9, 9}));
}

// A missing file and a directory both give readable false, the system's message for the failure,
// and no frames.
TEST(ServerLogReaderTest, UnreadablePathsSayWhy) {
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
    Decoding decoding;
    const LoadResult result = ReadServerLogFile(decoding.Target(), c.path);
    EXPECT_FALSE(result.readable);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.framesRead, 0);
  }
}

TEST(ServerLogReaderTest, ReadsTheWholeFile) {
  // The file name carries gtest's random seed, so runs with different seeds write different files.
  const auto path = std::filesystem::temp_directory_path() /
                    ("korvenix_server_" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".log");
  const std::string log = Line("2016-03-17 09:05:00", 1) + Line("2016-03-17 09:05:10", 2);
  std::ofstream(path, std::ios::binary) << log;
  Decoding decoding;
  const LoadResult result = ReadServerLogFile(decoding.Target(), path.string());
  // Removed right after reading, before any expectation is checked.
  std::filesystem::remove(path);
  EXPECT_TRUE(result.readable);
  EXPECT_EQ(PowerTags(decoding.store), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace korvenix
