#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture/kiss_encoder.h"
#include "session/session.h"
#include "support/temp_folder.h"
#include "tools/sample_generator.h"

namespace korvenix {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kStart = 1'704'164'645;  // 2024-01-02 03:04:05 UTC

Bytes Framed(std::uint8_t command, std::span<const std::uint8_t> frame) {
  Bytes out;
  AppendKissFrame(out, command, frame);
  return out;
}

Bytes Framed(std::uint8_t command, const std::string& text) {
  return Framed(command, Bytes(text.begin(), text.end()));
}

void Append(Bytes& stream, const Bytes& more) {
  stream.insert(stream.end(), more.begin(), more.end());
}

// Everything a user sees of a session, as its exports write it.
struct SessionView {
  std::string csv;
  std::string records;
  std::string dump;
  int skippedPower;
  int skippedTelemetry;
  std::string unit;
  std::string rtc;

  friend bool operator==(const SessionView&, const SessionView&) = default;
};

SessionView ViewOf(const Session& session, const TempFolder& folder, const std::string& name) {
  const std::string csv = folder.File(name + ".csv");
  const std::string records = folder.File(name + ".txt");
  const std::string dump = folder.File(name + ".dump");
  EXPECT_TRUE(session.WriteCsv(csv).ok);
  EXPECT_TRUE(session.WriteRecordList(records).ok);
  EXPECT_TRUE(session.WriteDump(dump).ok);
  return SessionView{ReadWholeFile(csv),
                     ReadWholeFile(records),
                     ReadWholeFile(dump),
                     session.Skipped(RecordSet::kPower),
                     session.Skipped(RecordSet::kTelemetry),
                     std::string(session.FlightUnitLabel()),
                     session.LastTelemetryRtcText()};
}

SessionOptions SmallStore(int capacity) {
  SessionOptions options;
  options.recordCapacity = capacity;
  return options;
}

// A pass as a TNC could send it, with everything a live stream may hold beside the satellites'
// packets: time stamps of both forms and none, other ports and commands, frames of other
// stations, short frames that read the rest of the frame buffer from earlier frames, a frame
// beyond the limit, escapes everywhere (random fields).
Bytes MixedStream() {
  SampleOptions options;
  options.powerPackets = 9;
  options.telemetryPackets = 3;
  options.randomFields = true;
  const std::vector<SamplePacket> pass = MakeSamplePass(options);
  Bytes stream;
  for (std::size_t i = 0; i < pass.size(); ++i) {
    const Bytes& frame = pass[i].frame;
    switch (i % 6) {
      case 0:
        Append(stream, Framed(9, "2016-03-17 09:05:0" + std::to_string(i % 10)));
        break;
      case 1:
        Append(stream, Framed(9, Bytes{0x00, 0x00, 0x01, 0x53, 0x83, 0xD2, 0x23, 0x5A}));
        break;
      case 2:
        // Too short to reach the flight unit: that byte comes from the frame before.
        Append(stream, Framed(0x00, std::span(frame).first(15)));
        break;
      case 3:
        Append(stream, Framed(0x06, Bytes(300, 0x77)));            // a TNC's own command: not data
        Append(stream, Framed(9, std::string(300, 'T')));          // its first 19 characters count
        Append(stream, Framed(0x00, std::span(frame).first(40)));  // fields from earlier frames
        break;
      case 4:
        Append(stream, Framed(0x00, MakeUiFrame(Bytes(30, 0x55))));  // no packet type
        Append(stream, Framed(0x00, Bytes(13, 0x41)));               // too short for a source
        break;
      default:
        Append(stream, Framed(0x00, Bytes(70'000, 0xAA)));  // beyond the limit: dropped
        break;
    }
    Append(stream, Framed(i % 2 == 0 ? 0x00 : 0x30, frame));
  }
  return stream;
}

TEST(LiveSessionTest, StartingIsAnOpenCommandWithANewRecordingNamedAfterTheStart) {
  TempFolder folder;
  Session session(SmallStore(2));
  session.LoadKissBytes(MakeKissCapture(SampleOptions{}));
  ASSERT_GT(session.Skipped(RecordSet::kPower), 0);
  ASSERT_FALSE(session.Dump().Empty());

  ASSERT_TRUE(session.StartLive(folder.path().string(), kStart).ok);
  EXPECT_TRUE(session.IsLive());
  EXPECT_EQ(session.Store().Count(RecordSet::kPower), 0);
  EXPECT_EQ(session.Store().Count(RecordSet::kTelemetry), 0);
  EXPECT_EQ(session.Skipped(RecordSet::kPower), 0);
  EXPECT_TRUE(session.Dump().Empty());
  EXPECT_EQ(session.InputPath(), folder.File("korvenix-20240102-030405.kss"));
  EXPECT_EQ(session.LoadedInputs(), std::vector<std::string>{session.InputPath()});
  EXPECT_EQ(ReadWholeFile(session.InputPath()), "");

  // A name already taken gets a number; a file given by name is never written over.
  Session second;
  ASSERT_TRUE(second.StartLive(folder.path().string() + "/", kStart).ok);
  EXPECT_EQ(second.InputPath(), folder.File("korvenix-20240102-030405-2.kss"));
  Session third;
  const WriteOutcome taken = third.StartLive(session.InputPath(), kStart);
  EXPECT_FALSE(taken.ok);
  EXPECT_EQ(taken.error, session.InputPath() + ": File exists");
  EXPECT_FALSE(third.IsLive());
  const WriteOutcome missing = third.StartLive(folder.File("no/such.kss"), kStart);
  EXPECT_EQ(missing.error, folder.File("no/such.kss") + ": No such file or directory");
}

TEST(LiveSessionTest, EveryFeedIsInTheRecordingWhenItReturns) {
  TempFolder folder;
  Session session;
  ASSERT_TRUE(session.StartLive(folder.File("pass.kss"), kStart).ok);
  EXPECT_EQ(session.InputPath(), folder.File("pass.kss"));
  const Bytes frame = MakeUiFrame(Bytes{0xC0, 0xDB, 0x01});
  const Bytes received = Framed(0x10, frame);
  // The frame arrives in two pieces; the recording holds it once it is whole.
  session.FeedLive(std::span(received).first(5), kStart);
  EXPECT_EQ(ReadWholeFile(folder.File("pass.kss")), "");
  session.FeedLive(std::span(received).subspan(5), kStart + 1);

  Bytes expected = Framed(9, "2024-01-02 03:04:06");
  Append(expected, received);
  const std::string recording = ReadWholeFile(folder.File("pass.kss"));
  EXPECT_EQ(Bytes(recording.begin(), recording.end()), expected);
  EXPECT_TRUE(session.EndLive().ok);
  EXPECT_FALSE(session.IsLive());
}

TEST(LiveSessionTest, TheRecordingReadsBackToWhatTheLiveSessionShowed) {
  TempFolder folder;
  const Bytes stream = MixedStream();
  Session live(SmallStore(5));
  ASSERT_TRUE(live.StartLive(folder.path().string(), kStart).ok);
  // Pieces of changing sizes arriving over time, and a connection lost within a frame.
  std::size_t at = 0;
  for (std::size_t piece = 1; at < stream.size(); piece = piece * 7 % 1000 + 1) {
    const std::size_t size = std::min(piece, stream.size() - at);
    live.FeedLive(std::span(stream).subspan(at, size),
                  kStart + static_cast<std::int64_t>(at / 500));
    at += size;
  }
  const Bytes cutOff = Framed(0x00, MakeUiFrame(Bytes(200, 0x01)));
  live.FeedLive(std::span(cutOff).first(100), kStart);
  live.LiveConnectionLost();
  live.FeedLive(stream, kStart + 99);
  ASSERT_TRUE(live.EndLive().ok);

  const LiveTallies tallies = live.Live();
  EXPECT_EQ(tallies.framesDropped, 5u);  // the two frames beyond the limit, twice, and the cut one
  EXPECT_GT(tallies.packetsDecoded, 0);
  EXPECT_GT(live.Skipped(RecordSet::kPower), 0);
  EXPECT_EQ(tallies.recordingError, "");

  Session readBack(SmallStore(5));
  ASSERT_TRUE(readBack.LoadKissFile(live.InputPath()).readable);
  EXPECT_EQ(ViewOf(readBack, folder, "file"), ViewOf(live, folder, "live"));
}

// A time stamp goes into the recording, and through the decoder, only when the time that the
// records show changes: a flood of small frames is recorded at the size it arrived.
TEST(LiveSessionTest, ATimeStampIsRecordedOnlyWhenTheReceptionTimeChanges) {
  TempFolder folder;
  Session live;
  ASSERT_TRUE(live.StartLive(folder.File("pass.kss"), kStart).ok);
  SampleOptions options;
  options.powerPackets = 5;
  options.telemetryPackets = 1;
  const std::vector<SamplePacket> pass = MakeSamplePass(options);
  std::vector<Bytes> frames;
  for (const SamplePacket& packet : pass) frames.push_back(Framed(0x00, packet.frame));

  live.FeedLive(frames[0], kStart);
  live.FeedLive(frames[1], kStart);  // the same second: no stamp
  live.FeedLive(frames[2], kStart + 1);
  Bytes stamped = Framed(9, "2024-01-02 03:04:06");  // the TNC's own stamp, the same time
  Append(stamped, frames[3]);
  Append(stamped, Framed(9, "2016-03-17 09:05:00 and more"));  // beyond 19 characters
  Append(stamped, frames[4]);
  Append(stamped, Framed(9, "2016-03-17 09:05:00"));  // the same 19 characters
  Append(stamped, frames[5]);
  live.FeedLive(stamped, kStart + 1);
  ASSERT_TRUE(live.EndLive().ok);

  Bytes expected = Framed(9, "2024-01-02 03:04:05");
  Append(expected, frames[0]);
  Append(expected, frames[1]);
  Append(expected, Framed(9, "2024-01-02 03:04:06"));
  Append(expected, frames[2]);
  Append(expected, frames[3]);
  Append(expected, Framed(9, "2016-03-17 09:05:00"));
  Append(expected, frames[4]);
  Append(expected, frames[5]);
  const std::string recording = ReadWholeFile(live.InputPath());
  EXPECT_EQ(Bytes(recording.begin(), recording.end()), expected);

  Session readBack;
  ASSERT_TRUE(readBack.LoadKissFile(live.InputPath()).readable);
  const SessionView view = ViewOf(live, folder, "live");
  EXPECT_EQ(ViewOf(readBack, folder, "file"), view);
  EXPECT_NE(view.records.find("2024-01-02 03:04:05"), std::string::npos);
  EXPECT_NE(view.records.find("2016-03-17 09:05:00"), std::string::npos);
}

TEST(LiveSessionTest, AFloodOfSmallFramesIsRecordedAtTheSizeItArrived) {
  TempFolder folder;
  Session live;
  ASSERT_TRUE(live.StartLive(folder.File("flood.kss"), kStart).ok);
  Bytes received;
  for (int i = 0; i < 1000; ++i) Append(received, Framed(0x00, Bytes(20, 0x41)));
  std::size_t at = 0;
  for (int second = 0; second < 4; ++second) {
    const std::size_t quarter = received.size() / 4;
    live.FeedLive(std::span(received).subspan(at, quarter), kStart + second);
    at += quarter;
  }
  ASSERT_TRUE(live.EndLive().ok);
  const std::size_t stamps = 4 * Framed(9, "2024-01-02 03:04:05").size();
  EXPECT_EQ(ReadWholeFile(live.InputPath()).size(), received.size() + stamps);
}

// A session whose link never connected leaves no recording behind, and no input file.
TEST(LiveSessionTest, AnAbandonedSessionRemovesItsRecordingOnlyWhenNothingWasRecorded) {
  TempFolder folder;
  Session never;
  ASSERT_TRUE(never.StartLive(folder.path().string(), kStart).ok);
  const std::string path = never.InputPath();
  ASSERT_TRUE(std::filesystem::exists(path));
  never.AbandonLive();
  EXPECT_FALSE(never.IsLive());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(never.InputPath(), "");
  EXPECT_TRUE(never.LoadedInputs().empty());

  Session fed;
  ASSERT_TRUE(fed.StartLive(folder.File("fed.kss"), kStart).ok);
  fed.FeedLive(Framed(0x00, MakeUiFrame(Bytes{0x01})), kStart);
  fed.AbandonLive();
  EXPECT_FALSE(fed.IsLive());
  EXPECT_EQ(fed.InputPath(), folder.File("fed.kss"));
  EXPECT_FALSE(ReadWholeFile(folder.File("fed.kss")).empty());
}

TEST(LiveSessionTest, ChangesAreToldOnceEach) {
  TempFolder folder;
  Session session;
  ASSERT_TRUE(session.StartLive("", kStart).ok);
  EXPECT_EQ(session.InputPath(), "");
  EXPECT_FALSE(session.TakeLiveChanges().Any());

  SampleOptions options;
  options.powerPackets = 3;
  options.telemetryPackets = 1;
  Bytes stream;
  for (const SamplePacket& packet : MakeSamplePass(options))
    Append(stream, Framed(0, packet.frame));
  session.FeedLive(stream, kStart);
  const LiveChanges changes = session.TakeLiveChanges();
  EXPECT_EQ(changes.newPowerRecords, 3);
  EXPECT_EQ(changes.newTelemetryRecords, 1);
  EXPECT_EQ(changes.newDumpLines, 4u);
  EXPECT_TRUE(changes.talliesChanged);
  EXPECT_FALSE(session.TakeLiveChanges().Any());

  session.FeedLive(Framed(0x06, Bytes{0x01}), kStart);
  const LiveChanges tallyOnly = session.TakeLiveChanges();
  EXPECT_TRUE(tallyOnly.Any());
  EXPECT_EQ(tallyOnly.newPowerRecords + tallyOnly.newTelemetryRecords, 0);
  EXPECT_EQ(session.Live().framesReceived, 5u);
}

}  // namespace
}  // namespace korvenix
