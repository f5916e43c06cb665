// Real packets through a real Dire Wolf: audio made by gen_packets goes in, and its KISS clients
// must receive exactly those frames, in order, across client reconnections and restarts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "capture/kiss_deframer.h"
#include "live/direwolf_harness.h"
#include "live/frame_audio.h"
#include "tools/sample_generator.h"

namespace korvenix::live {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Milliseconds kFramesTimeout(10'000);
constexpr Milliseconds kExitTimeout(5'000);

// Power and telemetry packets by turns, from both flight units, numbered from firstSequence.
// Telemetry has random fields: with the plausible ones it holds too many zero bytes for a line
// of gen_packets (see frame_audio.h).
std::vector<Bytes> SamplePackets(int count, int firstSequence) {
  SampleRandom random(static_cast<std::uint64_t>(firstSequence));
  std::vector<Bytes> informations;
  for (int i = 0; i < count; ++i) {
    const int sequence = firstSequence + i;
    const FlightUnit unit = i % 4 < 2 ? FlightUnit::kFu3 : FlightUnit::kFu4;
    informations.push_back(
        i % 2 == 0 ? MakePowerInformation(unit, sequence, random)
                   : MakeTelemetryInformation(unit, sequence,
                                              SampleStartSeconds() + sequence * kSampleSecondsApart,
                                              random, /*randomFields=*/true));
  }
  return informations;
}

// What a KISS client must receive for these packets: the data command, then the frame.
std::vector<Bytes> KissFramesOf(const std::vector<Bytes>& informations) {
  std::vector<Bytes> frames;
  for (const Bytes& information : informations) {
    Bytes frame{kKissDataCommand};
    const Bytes onAir = OnAirFrame(information);
    frame.insert(frame.end(), onAir.begin(), onAir.end());
    frames.push_back(frame);
  }
  return frames;
}

// The next count frames for a client that attached after the frame stale was decoded. Dire
// Wolf hands a frame to its clients one after another, and a client that attaches meanwhile gets
// it as well; here that frame is passed over.
std::vector<Bytes> ReadPassingOver(KissTcpClient& client, const Bytes& stale, std::size_t count) {
  std::vector<Bytes> frames = client.Read(count, kFramesTimeout).frames;
  if (!frames.empty() && frames.front() == stale) {
    frames.erase(frames.begin());
    const std::vector<Bytes> last = client.Read(1, kFramesTimeout).frames;
    frames.insert(frames.end(), last.begin(), last.end());
  }
  return frames;
}

bool Holds(const std::vector<Bytes>& frames, std::uint8_t byte) {
  return std::any_of(frames.begin(), frames.end(), [byte](const Bytes& frame) {
    return std::find(frame.begin(), frame.end(), byte) != frame.end();
  });
}

TEST(DireWolfLiveTest, StdinAudioReachesTheClientFrameForFrameAndItsEndClosesTheConnection) {
  if (const auto reason = DireWolfUnavailableReason()) GTEST_SKIP() << *reason;
  DireWolf direwolf(AudioInput::kStdin);
  // Sequence numbers 2 and 5 put FEND and FESC into the packets' spare byte, so Dire Wolf
  // has to escape them.
  const std::vector<Bytes> packets = SamplePackets(4, 2);
  const std::vector<Bytes> expected = KissFramesOf(packets);
  ASSERT_TRUE(Holds(expected, kFend) && Holds(expected, kFesc));
  const RawAudio audio = AudioForFrames(packets, direwolf.Folder());

  direwolf.Start();
  KissTcpClient client = direwolf.ConnectClient();
  direwolf.WriteAudio(audio);
  const KissReception reception = client.Read(expected.size(), kFramesTimeout);
  direwolf.EndAudio();
  const KissReception rest = client.ReadUntilClosed(kFramesTimeout);

  EXPECT_EQ(reception.frames, expected) << direwolf.Log();
  EXPECT_EQ(rest.frames, std::vector<Bytes>());
  EXPECT_TRUE(rest.closed);
  EXPECT_EQ(direwolf.WaitForExit(kExitTimeout), 0) << direwolf.Log();
}

TEST(DireWolfLiveTest, UdpBurstsReachTheClientAttachedAtTheTime) {
  if (const auto reason = DireWolfUnavailableReason()) GTEST_SKIP() << *reason;
  DireWolf direwolf(AudioInput::kUdp);
  const std::vector<Bytes> first = SamplePackets(2, 10);
  const std::vector<Bytes> second = SamplePackets(2, 20);
  direwolf.Start();

  {
    KissTcpClient client = direwolf.ConnectClient();
    direwolf.SendAudio(AudioForFrames(first, direwolf.Folder()));
    EXPECT_EQ(client.Read(first.size(), kFramesTimeout).frames, KissFramesOf(first));
  }
  KissTcpClient client = direwolf.ConnectClient();
  direwolf.SendAudio(AudioForFrames(second, direwolf.Folder()));
  EXPECT_EQ(ReadPassingOver(client, KissFramesOf(first).back(), second.size()),
            KissFramesOf(second))
      << direwolf.Log();

  // Stopping closes the connection; nothing beyond the bursts' frames has come.
  direwolf.Stop();
  const KissReception rest = client.ReadUntilClosed(kFramesTimeout);
  EXPECT_EQ(rest.frames, std::vector<Bytes>());
  EXPECT_TRUE(rest.closed);
}

TEST(DireWolfLiveTest, RestartedOnTheSamePortItServesANewClient) {
  if (const auto reason = DireWolfUnavailableReason()) GTEST_SKIP() << *reason;
  DireWolf direwolf(AudioInput::kUdp);
  const std::vector<Bytes> packets = SamplePackets(2, 30);
  direwolf.Start();
  KissTcpClient before = direwolf.ConnectClient();

  direwolf.Stop();
  EXPECT_TRUE(before.ReadUntilClosed(kFramesTimeout).closed);
  direwolf.Start();
  KissTcpClient after = direwolf.ConnectClient();
  direwolf.SendAudio(AudioForFrames(packets, direwolf.Folder()));

  EXPECT_EQ(after.Read(packets.size(), kFramesTimeout).frames, KissFramesOf(packets))
      << direwolf.Log();
}

}  // namespace
}  // namespace korvenix::live
