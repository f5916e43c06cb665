/*
 * Checks FrameBuffer, a byte area addressed from position 1 to 512 that frames are stored into,
 * and the big-endian readers over it. Store copies bytes from a start position and leaves all
 * others as they were, so a shorter frame keeps the tail of a longer earlier one, and bytes past
 * 512 are dropped.
 */
#include "decoding/frame_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvenix {
namespace {

TEST(FieldReaderTest, ReadsBigEndianFields) {
  FrameBuffer buffer;
  buffer.Store(100, std::vector<std::uint8_t>{0x12, 0x34});
  buffer.Store(200, std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF});
  buffer.Store(300, std::vector<std::uint8_t>{0x80, 0x00, 0x00, 0x00});
  // 0x12 then 0x34, read high byte first, give 0x1234, that is 4660.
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
  // Position 10 from the new frame and position 11 from the old one combine into 0x01AB.
  EXPECT_EQ(ReadU16BE(buffer, 10), 0x01AB);
}

TEST(FrameBufferTest, DropsBytesBeyondPosition512) {
  FrameBuffer buffer;
  std::vector<std::uint8_t> frame(600);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i + 1);
  buffer.Store(1, frame);
  EXPECT_EQ(buffer[1], 1);
  // Position 512 takes the frame's 512th byte, whose value i + 1 is 512 and wraps to 0 as a byte.
  // The 88 bytes after it are dropped.
  EXPECT_EQ(buffer[512], static_cast<std::uint8_t>(512));
  // A store that starts at 512 writes one byte and drops the other two, leaving 511 as it was.
  buffer.Store(512, std::vector<std::uint8_t>{9, 9, 9});
  EXPECT_EQ(buffer[512], 9);
  EXPECT_EQ(buffer[511], static_cast<std::uint8_t>(511));
}

}  // namespace
}  // namespace korvenix
