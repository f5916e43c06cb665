/*
 * Checks the KISS stream receiver, which cuts frames from a live byte stream and hands over each
 * data frame with a reception time. The tests feed streams in pieces of several sizes and compare
 * the time and bytes of each frame handed over, together with the receiver's tallies. A time-stamp
 * frame supplies the time of the next data frame only; without one the frame takes the arrival
 * time given to Feed. Frames over the size limit are dropped and counted, and Reset discards a
 * half-received frame and a waiting stamp while the tallies carry on.
 */
#include "capture/kiss_stream_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "capture_test_support.h"

namespace korvenix {
namespace {

using testing::Bytes;
using testing::Joined;
using testing::KissWrapped;
using testing::TextBytes;
using testing::TimeStampFrame;

constexpr std::int64_t kArrival = 1'704'164'645;  // 2024-01-02 03:04:05 UTC
// The text that kArrival gives a data frame when no stamp came before it.
constexpr const char* kArrivalText = "2024-01-02 03:04:05";

using TimedFrame = std::pair<std::string, Bytes>;

struct Reception {
  std::vector<TimedFrame> frames;
  StreamTallies tallies;
};

// What the receiver hands over for a stream fed in pieces of chunkSize bytes.
Reception Receive(KissStreamReceiver& receiver, std::span<const std::uint8_t> stream,
                  std::size_t chunkSize) {
  Reception reception;
  for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
    receiver.Feed(stream.subspan(at, std::min(chunkSize, stream.size() - at)), kArrival,
                  [&](const ReceivedFrame& frame) {
                    reception.frames.emplace_back(std::string(frame.time),
                                                  Bytes(frame.frame.begin(), frame.frame.end()));
                  });
  }
  // The tallies are read once every piece has been fed.
  reception.tallies = receiver.Tallies();
  return reception;
}

// Prepends the command byte to the AX.25 bytes and wraps the result as one KISS frame.
Bytes Data(std::uint8_t command, Bytes ax25) {
  ax25.insert(ax25.begin(), command);
  return KissWrapped(ax25);
}

Bytes Stamp(const std::string& text, std::uint8_t command = 9) {
  Bytes frame = TimeStampFrame(TextBytes(text));
  // The command byte is overwritten so a test can send a stamp under another command value, such
  // as 0x29.
  frame[0] = command;
  return KissWrapped(frame);
}

TEST(KissStreamReceiverTest, HandsOverDataFramesWithTheirReceptionTime) {
  // These 8 bytes are a binary stamp whose rendered time the case below expects.
  const Bytes binaryStamp =
      KissWrapped(TimeStampFrame({0x00, 0x00, 0x01, 0x53, 0x83, 0xD2, 0x23, 0x5A}));
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<TimedFrame> frames;
    std::uint64_t received;
  };
  // received counts every frame cut, stamps and frames with other commands included, so it can
  // exceed the number of frames handed over.
  const Case kCases[] = {
      {"without a time stamp: the arrival time",
       Data(0x00, {0xAA, 0xBB}),
       {{kArrivalText, {0x00, 0xAA, 0xBB}}},
       1},
      {"a text time stamp before it",
       Joined({Stamp("2016-03-17 09:05:00"), Data(0x00, {0xAA})}),
       {{"2016-03-17 09:05:00", {0x00, 0xAA}}},
       2},
      {"a binary time stamp before it",
       Joined({binaryStamp, Data(0x00, {0xAA})}),
       {{"2016-03-17 09:05:00", {0x00, 0xAA}}},
       2},
      {"a time stamp serves one data frame only",
       Joined({Stamp("2016-03-17 09:05:00"), Data(0x00, {0x01}), Data(0x00, {0x02})}),
       {{"2016-03-17 09:05:00", {0x00, 0x01}}, {kArrivalText, {0x00, 0x02}}},
       3},
      {"of two time stamps the later",
       Joined({Stamp("first"), Stamp("second"), Data(0x00, {0x01})}),
       {{"second", {0x00, 0x01}}},
       3},
      {"a long text time stamp keeps its first 19 characters",
       Joined({Stamp("2016-03-17 09:05:00.250 UTC"), Data(0x00, {0x01})}),
       {{"2016-03-17 09:05:00", {0x00, 0x01}}},
       2},
      {"an empty time stamp gives an empty time",
       Joined({Stamp(""), Data(0x00, {0x01})}),
       {{"", {0x00, 0x01}}},
       2},
      {"the port nibble is not looked at",
       Joined({Stamp("port 2", 0x29), Data(0x10, {0x01}), Data(0xF0, {0x02})}),
       {{"port 2", {0x10, 0x01}}, {kArrivalText, {0xF0, 0x02}}},
       3},
      {"other commands are passed over and leave a time stamp waiting",
       Joined({Stamp("kept"), Data(0x01, {0x32}), Data(0x06, {0x00}), Data(0xFF, {}),
               Data(0x1F, {0x01}), Data(0x00, {0x03})}),
       {{"kept", {0x00, 0x03}}},
       6},
      {"escapes undone",
       Data(0x00, {0xC0, 0xDB, 0x41}),
       {{kArrivalText, {0x00, 0xC0, 0xDB, 0x41}}},
       1},
      {"bytes before the first FEND and empty frames are no frames",
       Joined({{0x41, 0x42}, {0xC0, 0xC0}, Data(0x00, {0x01})}),
       {{kArrivalText, {0x00, 0x01}}},
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.stream.size()}) {
      SCOPED_TRACE(chunk);
      KissStreamReceiver receiver;
      const Reception reception = Receive(receiver, c.stream, chunk);
      EXPECT_EQ(reception.frames, c.frames);
      EXPECT_EQ(reception.tallies, (StreamTallies{c.received, 0}));
    }
  }
}

TEST(KissStreamReceiverTest, DropsAFrameLongerThanTheLimitWithoutHoldingIt) {
  // With its command byte this frame is exactly kMaxStreamFrameBytes long and is handed over;
  // tooLong is one byte more and is dropped.
  const Bytes longest(kMaxStreamFrameBytes - 1, 0x41);  // with the command byte: the limit
  const Bytes tooLong(kMaxStreamFrameBytes, 0x42);
  const Bytes stream =
      Joined({Data(0x00, longest), Data(0x00, tooLong), Stamp("after"), Data(0x00, {0x01})});
  for (const std::size_t chunk : {std::size_t{4096}, stream.size()}) {
    SCOPED_TRACE(chunk);
    KissStreamReceiver receiver;
    const Reception reception = Receive(receiver, stream, chunk);
    ASSERT_EQ(reception.frames.size(), 2u);
    EXPECT_EQ(reception.frames[0].second.size(), kMaxStreamFrameBytes);
    EXPECT_EQ(reception.frames[1], (TimedFrame{"after", {0x00, 0x01}}));
    // The second tally counts the one frame dropped; the first counts the longest frame, the stamp
    // and the last data frame. The stamp after the dropped frame still reaches the next data
    // frame.
    EXPECT_EQ(reception.tallies, (StreamTallies{3, 1}));
  }
}

TEST(KissStreamReceiverTest, ANewConnectionDropsTheHalfFrameAndTheWaitingTimeStamp) {
  KissStreamReceiver receiver;
  const Bytes cutOff = Joined({Stamp("old"), {0xC0, 0x00, 0xAA, 0xBB}});
  // The half frame and the stamp "old" stay waiting, so nothing is handed over yet.
  EXPECT_TRUE(Receive(receiver, cutOff, cutOff.size()).frames.empty());
  receiver.Reset();
  // The new connection's first bytes before a FEND are no frame's end.
  const Bytes next = Joined({{0xCC, 0xDD}, Data(0x00, {0x01})});
  const Reception reception = Receive(receiver, next, next.size());
  EXPECT_EQ(reception.frames, (std::vector<TimedFrame>{{kArrivalText, {0x00, 0x01}}}));
  // The half frame discarded by Reset is counted in the second tally, and the tallies carry on
  // across Reset rather than starting again.
  EXPECT_EQ(reception.tallies, (StreamTallies{2, 1}));

  // A connection that ended between frames drops nothing.
  receiver.Reset();
  EXPECT_EQ(receiver.Tallies(), (StreamTallies{2, 1}));
}

}  // namespace
}  // namespace korvenix
