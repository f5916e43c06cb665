#include "decoding/frame_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvenix {
namespace {

struct BytesCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // array with indices lowerBound, lowerBound + 1, ...
  int lowerBound;
  int first;
  int last;
  bool isUnsigned;
  double expected;
  bool expectRangeError;
};

TEST(BytesToNumberTest, AssemblesLeastSignificantFirst) {
  static const BytesCase kCases[] = {
      {"two 0xFF unsigned", {0xFF, 0xFF}, 1, 1, 2, true, 65535, false},
      {"two 0xFF signed", {0xFF, 0xFF}, 1, 1, 2, false, -1, false},
      {"0x01 0x80 unsigned", {0x01, 0x80}, 1, 1, 2, true, 32769, false},
      {"0x01 0x80 signed", {0x01, 0x80}, 1, 1, 2, false, -32767, false},
      {"single byte unsigned", {0xFF}, 1, 1, 1, true, 255, false},
      {"single byte signed stays unsigned", {0xFF}, 1, 1, 1, false, 255, false},
      {"last 0 runs to the upper bound", {1, 2, 3, 4}, 1, 1, 0, true, 0x04030201, false},
      {"negative last runs to the upper bound", {1, 2, 3, 4}, 1, 2, -5, true, 0x040302, false},
      {"sub-range", {1, 2, 3, 4}, 1, 2, 3, true, 0x0302, false},
      {"zero lower bound", {7, 1}, 0, 0, 1, true, 263, false},
      {"four bytes signed", {0, 0, 0, 0x80}, 1, 1, 4, false, -2147483648.0, false},
      {"first above last", {1, 2, 3, 4}, 1, 3, 2, true, -1, true},
      {"negative first", {1, 2, 3, 4}, 1, -1, 2, true, -1, true},
      {"range leaves the array", {1, 2}, 1, 1, 5, true, 0, false},
      {"first below the lower bound", {1, 2}, 1, 0, 2, true, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const AssembledNumber number =
        BytesToNumber(c.bytes, c.lowerBound, c.first, c.last, c.isUnsigned);
    EXPECT_EQ(number.value, c.expected);
    EXPECT_EQ(number.rangeError, c.expectRangeError);
  }
}

TEST(FieldReaderTest, ReadsBigEndianFields) {
  FrameBuffer buffer;
  buffer.Store(100, std::vector<std::uint8_t>{0x12, 0x34});
  buffer.Store(200, std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF});
  buffer.Store(300, std::vector<std::uint8_t>{0x80, 0x00, 0x00, 0x00});
  EXPECT_EQ(ReadU16BE(buffer, 100), 4660);
  EXPECT_EQ(ReadU32BE(buffer, 200), 4294967295u);
  EXPECT_EQ(ReadU32BE(buffer, 300), 2147483648u);
  EXPECT_EQ(ReadU16BE(buffer, 511), 0);  // never written: zeros
}

TEST(FrameBufferTest, ShorterFrameLeavesEarlierBytesBehind) {
  FrameBuffer buffer;
  buffer.Store(1, std::vector<std::uint8_t>(20, 0xAB));
  buffer.Store(1, std::vector<std::uint8_t>(10, 0x01));
  EXPECT_EQ(buffer[10], 0x01);
  EXPECT_EQ(buffer[11], 0xAB);
  EXPECT_EQ(ReadU16BE(buffer, 10), 0x01AB);
}

TEST(FrameBufferTest, DropsBytesBeyondPosition512) {
  FrameBuffer buffer;
  std::vector<std::uint8_t> frame(600);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i + 1);
  buffer.Store(1, frame);
  EXPECT_EQ(buffer[1], 1);
  EXPECT_EQ(buffer[512], static_cast<std::uint8_t>(512));
  buffer.Store(512, std::vector<std::uint8_t>{9, 9, 9});
  EXPECT_EQ(buffer[512], 9);
  EXPECT_EQ(buffer[511], static_cast<std::uint8_t>(511));
}

}  // namespace
}  // namespace korvenix
