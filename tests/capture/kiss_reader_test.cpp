/*
 * Checks the KISS capture reader and its deframer against streams built by hand. Most tests wrap
 * frames with the support helpers, read them with ReadKissBytes into a fresh Decoding, and compare
 * the stored power tags, the frame time, the dump lines or the LoadResult counts. Many also feed
 * the same stream in pieces of several sizes to a KissDeframer or a KissCaptureReader and expect
 * the same frames as from one piece. The frames are checked both as the deframer cuts them and as
 * the decoder stores them. File reading uses a fixture that makes and removes a temporary folder
 * for each test.
 */
#include "capture/kiss_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capture/kiss_deframer.h"
#include "capture_test_support.h"

namespace korvenix {
namespace {

using testing::Bytes;
using testing::Decoding;
using testing::Joined;
using testing::KissEscaped;
using testing::KissWrapped;
using testing::PowerKissFrame;
using testing::PowerTags;
using testing::TextBytes;
using testing::TimeStampFrame;

// A lone frame delimiter, to be joined between escaped frames so a case can place delimiters
// exactly.
const Bytes kFend{testing::kFendByte};

// The unescaped frames of a stream fed in pieces of chunkSize bytes.
std::vector<Bytes> Deframe(std::span<const std::uint8_t> stream, std::size_t chunkSize,
                           std::size_t keptBytes = 1024) {
  // keptBytes is handed to the deframer, so a smaller value shows how it cuts a long frame; the
  // default of 1024 keeps every frame these tests build.
  std::vector<Bytes> frames;
  auto collect = [&](const KissFrame& frame) {
    // The bytes are copied into a vector, so the result holds its own bytes after the callback
    // returns.
    frames.emplace_back(frame.bytes.begin(), frame.bytes.end());
  };
  KissDeframer deframer(keptBytes);
  // The last piece is shorter when chunkSize does not divide the stream, which std::min takes care
  // of.
  for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
    deframer.Feed(stream.subspan(at, std::min(chunkSize, stream.size() - at)), collect);
  }
  // Finish hands over a frame that the end of the stream cut off; the case "last frame cut off by
  // the end" expects both tags, so without this call the second frame would be lost.
  deframer.Finish(collect);
  return frames;
}

TEST(ByteToHexTest, TwoUpperCaseDigits) {
  EXPECT_EQ(ByteToHex(0), "00");
  EXPECT_EQ(ByteToHex(5), "05");
  EXPECT_EQ(ByteToHex(171), "AB");
  EXPECT_EQ(ByteToHex(255), "FF");
}

// Each case gives the power tags that must be stored and how many frames the reader counts,
// decoded or not.
TEST(KissFramingTest, FramesBetweenFends) {
  const Bytes a = KissEscaped(PowerKissFrame(1));
  const Bytes b = KissEscaped(PowerKissFrame(2));
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<int> decoded;
    int framesRead;
  };
  // In the last case the two bytes after the final FEND count as a second frame read, yet nothing
  // is decoded from them, so framesRead is 2 while only tag 1 is stored.
  const Case cases[] = {
      {"each frame with its own FENDs", Joined({kFend, a, kFend, kFend, b, kFend}), {1, 2}, 2},
      {"neighbours share one FEND", Joined({kFend, a, kFend, b, kFend}), {1, 2}, 2},
      {"stray bytes before the first FEND",
       Joined({{0x01, 0x02, 0x03}, kFend, a, kFend, kFend, b, kFend}),
       {1, 2},
       2},
      {"empty frames passed over", Joined({kFend, kFend, a, kFend, kFend, b, kFend}), {1, 2}, 2},
      {"last frame cut off by the end", Joined({kFend, a, kFend, b}), {1, 2}, 2},
      {"no FEND at all", a, {}, 0},
      {"only FENDs", Joined({kFend, kFend, kFend}), {}, 0},
      {"empty stream", {}, {}, 0},
      {"short tail after the last frame", Joined({kFend, a, kFend, {0x00, 0x41}}), {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoding decoding;
    const LoadResult result = ReadKissBytes(decoding.Target(), c.stream);
    EXPECT_EQ(PowerTags(decoding.store), c.decoded);
    EXPECT_EQ(result.framesRead, c.framesRead);
    EXPECT_EQ(result.framesDecoded, static_cast<int>(c.decoded.size()));
    EXPECT_TRUE(result.readable);

    // Fed in pieces of any size, the receiver cuts the same frames, and so does the reader.
    const auto whole = Deframe(c.stream, c.stream.size() + 1);
    for (const std::size_t chunk : {1, 2, 3, 7}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(Deframe(c.stream, chunk), whole);
      Decoding pieces;
      KissCaptureReader reader(pieces.Target());
      for (std::size_t at = 0; at < c.stream.size(); at += chunk) {
        reader.Feed(std::span(c.stream).subspan(at, std::min(chunk, c.stream.size() - at)));
      }
      reader.Finish();
      EXPECT_EQ(PowerTags(pieces.store), c.decoded);
    }
  }
}

// The escapes FESC TFEND and FESC TFESC are undone; any other byte after FESC, or a FESC at the
// end, is kept as it stands.
TEST(KissFramingTest, UnescapesEachFrame) {
  struct Case {
    const char* name;
    Bytes escaped;
    Bytes unescaped;
  };
  const Case cases[] = {
      {"FESC TFEND", {0xDB, 0xDC}, {0xC0}},
      {"FESC TFESC", {0xDB, 0xDD}, {0xDB}},
      {"yielded FESC is not examined again", {0xDB, 0xDD, 0xDC}, {0xDB, 0xDC}},
      {"FESC before FESC TFEND", {0xDB, 0xDB, 0xDC}, {0xDB, 0xC0}},
      {"FESC before another byte", {0xDB, 0x41}, {0xDB, 0x41}},
      {"FESC at the end", {0x41, 0xDB}, {0x41, 0xDB}},
      {"lone TFEND", {0xDC}, {0xDC}},
      {"lone TFESC", {0x00, 0xDD}, {0x00, 0xDD}},
      {"plain bytes", {0x00, 0x96, 0x6E}, {0x00, 0x96, 0x6E}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A frame before it leaves its bytes behind in the receiver, which must not leak into it.
    const Bytes stream = Joined({kFend, {0x99, 0x98, 0xDB}, kFend, c.escaped, kFend});
    // An empty frame is not handed over, so the "empty" case expects the first frame alone.
    const auto expected = c.unescaped.empty() ? std::vector<Bytes>{{0x99, 0x98, 0xDB}}
                                              : std::vector<Bytes>{{0x99, 0x98, 0xDB}, c.unescaped};
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, stream.size()}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(Deframe(stream, chunk), expected);
    }
  }
}

// The deframer built with 5 keeps only the first 5 bytes of a frame but still reports the full
// unescaped length, 40 here.
TEST(KissFramingTest, KeepsTheFirstBytesOfALongFrameAndCountsTheRest) {
  Bytes frame;
  // The values 0xBE to 0xE5 include 0xC0 and 0xDB, so the frame is escaped; its reported length of
  // 40 counts unescaped bytes.
  for (int value = 0; value < 40; ++value) frame.push_back(static_cast<std::uint8_t>(0xBE + value));
  const Bytes stream = Joined({KissWrapped(frame), KissWrapped(Bytes{0x01, 0x02})});
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, stream.size()}) {
    SCOPED_TRACE(chunk);
    std::vector<std::pair<Bytes, std::uint64_t>> frames;
    KissDeframer deframer(5);
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      deframer.Feed(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)),
                    [&](const KissFrame& f) {
                      frames.emplace_back(Bytes(f.bytes.begin(), f.bytes.end()), f.length);
                    });
    }
    const std::vector<std::pair<Bytes, std::uint64_t>> expected{
        {Bytes(frame.begin(), frame.begin() + 5), 40}, {{0x01, 0x02}, 2}};
    EXPECT_EQ(frames, expected);
  }
}

// A command byte followed by all 256 byte values, 257 bytes in all, passes through escaping and
// deframing unchanged.
TEST(KissFramingTest, AllByteValuesSurviveTheRoundTrip) {
  Bytes frame{0x00};
  for (int value = 0; value < 256; ++value) frame.push_back(static_cast<std::uint8_t>(value));
  const Bytes stream = Joined({KissWrapped(frame), KissWrapped(frame)});

  for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, stream.size()}) {
    SCOPED_TRACE(chunk);
    const auto frames = Deframe(stream, chunk);
    EXPECT_EQ(frames, (std::vector<Bytes>{frame, frame}));
  }

  Decoding decoding;
  ReadKissBytes(decoding.Target(), stream);
  // The frame buffer is read from position 1, so positions 1 to 257 hold the command byte followed
  // by all 256 values.
  EXPECT_EQ(decoding.BufferBytes(257), frame);
}

TEST(KissReaderTest, TimeStampFrames) {
  // Milliseconds since 1970 as the 8 big-endian bytes of a binary stamp.
  auto binary = [](std::uint64_t ms) {
    Bytes bytes(8);
    for (int i = 7; i >= 0; --i, ms >>= 8) bytes[static_cast<std::size_t>(i)] = ms & 0xFF;
    return bytes;
  };
  const Bytes before1990 = binary(631'151'999'999);
  const Bytes from2100 = binary(4'102'444'800'000);
  const Bytes nineBytes = Joined({binary(1'458'205'500'123), {0x41}});
  struct Case {
    const char* name;
    Bytes stamp;
    std::string frameTime;
  };
  // Per the case names, text stamps are cut to their first 19 characters, an 8-byte binary stamp
  // from 1990 up to the end of 2099 is rendered as a date and time, and other binary stamps or 9
  // bytes are kept as raw text.
  const Case cases[] = {
      {"23 characters give the first 19", TextBytes("2016-03-17 09:05:00.123"),
       "2016-03-17 09:05:00"},
      {"5 characters", TextBytes("09:05"), "09:05"},
      {"only the command byte", {}, ""},
      {"bytes above 127 kept", {0x41, 0xE9}, "A\xE9"},
      {"8 text characters", TextBytes("09:05:00"), "09:05:00"},
      {"binary stamp", binary(1'458'205'500'123), "2016-03-17 09:05:00"},
      {"binary, first moment of 1990", binary(631'152'000'000), "1990-01-01 00:00:00"},
      {"binary, leap day", binary(951'782'400'000), "2000-02-29 00:00:00"},
      {"binary, last moment before 2100", binary(4'102'444'799'999), "2099-12-31 23:59:59"},
      {"binary before 1990 is text", before1990, std::string(before1990.begin(), before1990.end())},
      {"binary from 2100 on is text", from2100, std::string(from2100.begin(), from2100.end())},
      {"9 bytes are text", nineBytes, std::string(nineBytes.begin(), nineBytes.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoding decoding;
    // A time set beforehand shows that a stamp replaces it, even with an empty time when the frame
    // has only its command byte.
    decoding.decoder.SetFrameTime("earlier");
    ReadKissBytes(decoding.Target(), KissWrapped(TimeStampFrame(c.stamp)));
    EXPECT_EQ(decoding.decoder.FrameTime(), c.frameTime);
    // A time-stamp frame sets the frame time and is never decoded as a packet.
    EXPECT_EQ(decoding.store.Count(RecordSet::kPower), 0);
  }
}

TEST(KissReaderTest, SourceCallsignAndLength) {
  auto withSource = [](Bytes source, std::size_t length) {
    Bytes frame = PowerKissFrame(7);
    std::copy(source.begin(), source.end(), frame.begin() + 8);  // positions 9 to 14
    // The length cuts the frame short or pads it with zeros; 14 bytes is the least that still
    // holds the whole source field.
    frame.resize(length);
    return frame;
  };
  struct Case {
    const char* name;
    Bytes source;
    std::size_t length;
    bool decoded;
  };
  const Case cases[] = {
      {"D7IZE and a blank", {0x88, 0x6E, 0x92, 0xB4, 0x8A, 0x40}, 188, true},
      {"65 at position 14 halves to a blank", {0x88, 0x6E, 0x92, 0xB4, 0x8A, 65}, 188, true},
      {"odd octets round to even codes", {0x89, 0x6E, 0x92, 0xB5, 0x8A, 63}, 188, true},
      {"111 halves to 56, not 55", {0x88, 0x6F, 0x92, 0xB4, 0x8A, 0x40}, 188, false},
      {"139 halves to 70, not 69", {0x88, 0x6E, 0x92, 0xB4, 0x8B, 0x40}, 188, false},
      {"leading blank trimmed", {0x40, 0x88, 0x6E, 0x92, 0xB4, 0x8A}, 188, true},
      {"other letter", {0x88, 0x6E, 0x92, 0xB4, 0x8C, 0x40}, 188, false},
      {"lower case", {0xC8, 0x6E, 0xD2, 0xF4, 0xCA, 0x40}, 188, false},
      {"callsign with a suffix", {0x88, 0x6E, 0x92, 0xB4, 0x8A, 0x82}, 188, false},
      {"14 bytes are enough to test", {0x88, 0x6E, 0x92, 0xB4, 0x8A, 0x40}, 14, true},
      {"13 bytes are passed over", {0x88, 0x6E, 0x92, 0xB4, 0x8A, 0x40}, 13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoding decoding;
    // A long frame first leaves a power packet's unit and type bytes in the buffer, so that a
    // short frame that got through would be decoded.
    ReadKissBytes(decoding.Target(), KissWrapped(PowerKissFrame(0)));
    // The counts are cleared so that the next read alone decides whether a power record is stored.
    decoding.store.ResetCounts();
    ReadKissBytes(decoding.Target(), KissWrapped(withSource(c.source, c.length)));
    EXPECT_EQ(decoding.store.Count(RecordSet::kPower), c.decoded ? 1 : 0);
  }
}

TEST(KissReaderTest, FrameLongerThanTheBuffer) {
  Bytes frame = PowerKissFrame(3);
  // Values past 255 wrap on the cast, so the frame holds arbitrary bytes up to 600 in all.
  for (std::size_t i = frame.size(); i < 600; ++i) frame.push_back(static_cast<std::uint8_t>(i));
  Decoding decoding;
  ReadKissBytes(decoding.Target(), KissWrapped(frame));

  ASSERT_EQ(decoding.dump.LineCount(), 1u);
  const std::string line = decoding.dump.Line(0);
  // 600 bytes at three characters each make 1800 characters, and the last byte's hex digits and
  // blank start at index 1797.
  ASSERT_EQ(line.size(), 1800u);
  EXPECT_EQ(line.substr(1797), ByteToHex(frame[599]) + " ");
  // The buffer takes only the first 512 bytes, enough for the power packet to be decoded.
  EXPECT_EQ(decoding.BufferBytes(kFrameBufferSize), Bytes(frame.begin(), frame.begin() + 512));
  EXPECT_EQ(PowerTags(decoding.store), std::vector<int>{3});  // decoded from its first 512 bytes
}

TEST(KissReaderTest, FrameBeyondTheDumpLimitKeepsItsFirstBytes) {
  Bytes frame = PowerKissFrame(5);
  const std::size_t length = kDumpedFrameBytes + 1000;
  for (std::size_t i = frame.size(); i < length; ++i) frame.push_back(static_cast<std::uint8_t>(i));
  for (const bool keepDump : {true, false}) {
    SCOPED_TRACE(keepDump);
    Decoding decoding;
    DecodeTarget target = decoding.Target();
    // Without a dump the reader must still decode the frame and count it.
    if (!keepDump) target.dump = nullptr;
    const LoadResult result = ReadKissBytes(target, KissWrapped(frame));
    EXPECT_EQ(PowerTags(decoding.store), std::vector<int>{5});
    EXPECT_EQ(result.framesRead, 1);
    if (!keepDump) continue;
    const std::string line = decoding.dump.Line(0);
    // The dump keeps three characters for each of the first kDumpedFrameBytes bytes, then a marker
    // and the count of the 1000 bytes left out.
    EXPECT_EQ(line.substr(3 * kDumpedFrameBytes), " \xE2\x80\xA6 (1000 more bytes)");
    EXPECT_EQ(line.substr(3 * kDumpedFrameBytes - 3, 3),
              ByteToHex(frame[kDumpedFrameBytes - 1]) + " ");
  }
}

TEST(KissReaderTest, DumpLineHasThreeCharactersPerByte) {
  Bytes frame = PowerKissFrame(4);
  ASSERT_EQ(frame[1], 0x88);
  // 150 and 110 are 0x96 and 0x6E, so the line starts with the command byte 00 and then these two
  // in upper-case hex.
  frame[1] = 150;
  frame[2] = 110;
  Decoding decoding;
  ReadKissBytes(decoding.Target(), KissWrapped(frame));
  ASSERT_EQ(decoding.dump.LineCount(), 1u);
  EXPECT_EQ(decoding.dump.Line(0).substr(0, 9), "00 96 6E ");
  EXPECT_EQ(decoding.dump.Line(0).size(), 3 * frame.size());
}

TEST(KissReaderTest, FrameTimeCarriesOverToTheNextFile) {
  const Bytes first = Joined({KissWrapped(TimeStampFrame(TextBytes("2016-03-17 09:05:00"))),
                              KissWrapped(PowerKissFrame(1))});
  // The frame time is kept in the decoder between reads: tag 2 comes before any stamp in the
  // second stream and still takes the first file's time.
  const Bytes second = Joined({KissWrapped(PowerKissFrame(2)),
                               KissWrapped(TimeStampFrame(TextBytes("2016-03-17 09:05:10"))),
                               KissWrapped(PowerKissFrame(3))});
  Decoding decoding;
  ReadKissBytes(decoding.Target(), first);
  ReadKissBytes(decoding.Target(), second);
  EXPECT_EQ(PowerTags(decoding.store), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(testing::PowerTimes(decoding.store),
            (std::vector<std::string>{"2016-03-17 09:05:00", "2016-03-17 09:05:00",
                                      "2016-03-17 09:05:10"}));
}

TEST(KissReaderTest, CountsPacketsBeyondCapacity) {
  // The store holds two power records; the first read fills one place.
  Decoding decoding(2);
  ReadKissBytes(decoding.Target(), KissWrapped(PowerKissFrame(1)));
  const Bytes stream = Joined({KissWrapped(PowerKissFrame(2)), KissWrapped(PowerKissFrame(3)),
                               KissWrapped(PowerKissFrame(4))});
  const LoadResult result = ReadKissBytes(decoding.Target(), stream);
  EXPECT_EQ(result.framesRead, 3);
  // framesDecoded counts only this read, so tag 2 gives 1, while tags 3 and 4 find the store full
  // and are counted as skipped.
  EXPECT_EQ(result.framesDecoded, 1);
  EXPECT_EQ(result.skippedBeyondCapacity, 2);
  EXPECT_EQ(PowerTags(decoding.store), (std::vector<int>{1, 2}));
  EXPECT_EQ(decoding.decoder.Skipped(RecordSet::kPower), 2);
  EXPECT_EQ(decoding.dump.LineCount(), 2u);  // a skipped packet leaves no dump line
}

class KissFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test's name, so each test gets a folder
    // of its own; TearDown removes it with all its files.
    folder = std::filesystem::temp_directory_path() /
             ("korvenix_kiss_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
};

TEST_F(KissFileTest, ReadsTheWholeFile) {
  const Bytes stream = Joined({KissWrapped(PowerKissFrame(1)), KissWrapped(PowerKissFrame(2))});
  const auto path = folder / "pass.kss";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()),
             static_cast<std::streamsize>(stream.size()));

  Decoding decoding;
  const LoadResult result = ReadKissFile(decoding.Target(), path.string());
  EXPECT_TRUE(result.readable);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.framesDecoded, 2);
  EXPECT_EQ(PowerTags(decoding.store), (std::vector<int>{1, 2}));
}

TEST_F(KissFileTest, UnreadablePathsSayWhy) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string error;
  };
  // The error texts are the system's messages for a missing path and for a directory; an empty
  // path is reported as missing.
  const Case cases[] = {
      {"missing file", folder / "missing.kss", "No such file or directory"},
      {"a directory", folder, "Is a directory"},
      {"empty path", "", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoding decoding;
    decoding.decoder.SetFrameTime("kept");
    const LoadResult result = ReadKissFile(decoding.Target(), c.path.string());
    EXPECT_FALSE(result.readable);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.framesRead, 0);
    // A path that cannot be read leaves the decoder's frame time as it was.
    EXPECT_EQ(decoding.decoder.FrameTime(), "kept");
  }
}

}  // namespace
}  // namespace korvenix
