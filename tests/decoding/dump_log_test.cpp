/*
 * Checks DumpLog, which keeps one hex text line per received frame, in one of two styles, and
 * limits how many bytes of each frame it keeps. From the cases, a capture frame prints each byte
 * as two hex digits and a blank. A server-log line prints C0 and then each byte after a blank. A
 * cut frame ends with an ellipsis and the count of bytes left out.
 */
#include "decoding/dump_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvenix {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DumpLogTest, LinesInTheReadersWording) {
  struct Case {
    const char* name;
    DumpStyle style;
    Bytes bytes;
    std::uint64_t moreBytes;
    std::string line;
  };
  const Case cases[] = {
      {"capture frame", DumpStyle::kCaptureFrame, {0x00, 0x96, 0x6E}, 0, "00 96 6E "},
      {"server-log line", DumpStyle::kServerLogLine, {0x88, 0x0A}, 0, "C0 88 0A"},
      {"empty server-log line", DumpStyle::kServerLogLine, {}, 0, "C0"},
      {"cut frame", DumpStyle::kCaptureFrame, {0xAB}, 12, "AB  \xE2\x80\xA6 (12 more bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DumpLog dump;
    dump.Add(c.style, c.bytes, c.moreBytes);
    ASSERT_EQ(dump.LineCount(), 1u);
    EXPECT_EQ(dump.Line(0), c.line);
    // The ellipsis is one character of three UTF-8 bytes.
    EXPECT_EQ(dump.LineLength(0), c.line.size() - (c.moreBytes > 0 ? 2 : 0));
  }
}

TEST(DumpLogTest, KeepsTheFirstBytesOfALongFrame) {
  DumpLog dump;
  // Five bytes past kDumpedFrameBytes, with the last kept byte marked, so the check can find where
  // the cut falls.
  Bytes frame(kDumpedFrameBytes + 5, 0x11);
  frame[kDumpedFrameBytes - 1] = 0x22;
  dump.Add(DumpStyle::kCaptureFrame, frame);
  const std::string line = dump.Line(0);
  // Each kept byte takes three characters, so the last one starts at 3 * kDumpedFrameBytes - 3.
  EXPECT_EQ(line.substr(3 * kDumpedFrameBytes - 3), "22  \xE2\x80\xA6 (5 more bytes)");
}

// The memory of a dump is bounded by its line count whatever its frames' size: each line keeps at
// most keptBytes of its frame and the count of the rest.
TEST(DumpLogTest, AKeptByteBoundHoldsTheMemoryToTheLineCount) {
  constexpr std::size_t kKept = 512;
  constexpr std::size_t kLines = 100;
  DumpLog dump(kKept);
  Bytes frame(kDumpedFrameBytes, 0x33);
  frame[kKept - 1] = 0x44;
  for (std::size_t i = 0; i < kLines; ++i) dump.Add(DumpStyle::kCaptureFrame, frame);
  // HeldBytes is checked against twice the kept bytes plus 32 per line, so memory grows with the
  // line count and not with frame size.
  EXPECT_LE(dump.HeldBytes(), 2 * kLines * (kKept + 32));
  EXPECT_EQ(dump.MoreBytes(0), kDumpedFrameBytes - kKept);
  const std::string line = dump.Line(kLines - 1);
  // MoreBytes is kDumpedFrameBytes - 512, and the text says 65024, so kDumpedFrameBytes is 65536
  // here.
  EXPECT_EQ(line.substr(3 * kKept - 3), "44  \xE2\x80\xA6 (65024 more bytes)");
  // LineLength counts the ellipsis as one character. The line has 3 * 512 characters of hex, then
  // 21 more: a blank, the ellipsis and " (65024 more bytes)".
  EXPECT_EQ(dump.LineLength(kLines - 1), 3 * kKept + 21);
  dump.Clear();
  EXPECT_EQ(dump.HeldBytes(), 0u);
}

TEST(DumpLogTest, ClearStartsAfresh) {
  DumpLog dump;
  dump.Add(DumpStyle::kCaptureFrame, Bytes{0x01});
  dump.Add(DumpStyle::kServerLogLine, Bytes{0x02});
  EXPECT_EQ(dump.Line(1), "C0 02");
  dump.Clear();
  EXPECT_TRUE(dump.Empty());
  dump.Add(DumpStyle::kServerLogLine, Bytes{0x03});
  EXPECT_EQ(dump.Line(0), "C0 03");
}

}  // namespace
}  // namespace korvenix
