// korvenix-decode --tnc on what a real Dire Wolf serves: packets turned into audio by
// gen_packets, demodulated by Dire Wolf and decoded live must give the same CSV as the same
// frames read from a capture file; the recording of the run must read back to what the run wrote;
// a Dire Wolf restarted during the run must be found again and decoding go on.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "capture/kiss_encoder.h"
#include "live/decoder_run.h"
#include "live/direwolf_harness.h"
#include "live/frame_audio.h"
#include "session/session.h"
#include "support/temp_folder.h"
#include "tools/sample_generator.h"

namespace korvenix::live {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

constexpr Milliseconds kTimeout(20'000);
constexpr std::string_view kAttached = "Attached to KISS TCP client application";

// Power and telemetry packets of both units. Telemetry with random fields: the plausible ones
// hold too many zero bytes for a line of gen_packets (see frame_audio.h).
std::vector<Bytes> Packets(int count, int firstSequence) {
  SampleRandom random(static_cast<std::uint64_t>(firstSequence));
  std::vector<Bytes> informations;
  for (int i = 0; i < count; ++i) {
    const int sequence = firstSequence + i;
    const FlightUnit unit = i % 4 < 2 ? FlightUnit::kFu3 : FlightUnit::kFu4;
    const std::int64_t rtc = SampleStartSeconds() + sequence * kSampleSecondsApart;
    informations.push_back(i % 3 == 2 ? MakeTelemetryInformation(unit, sequence, rtc, random, true)
                                      : MakePowerInformation(unit, sequence, random));
  }
  return informations;
}

// The capture of the frames Dire Wolf hands over for these packets, without time stamps.
void WriteCapture(const std::string& path, const std::vector<Bytes>& informations) {
  Bytes capture;
  for (const Bytes& information : informations) {
    AppendKissFrame(capture, kKissDataCommand, OnAirFrame(information));
  }
  WriteWholeFile(path, std::string(capture.begin(), capture.end()));
}

// Packets decoded so far from the recording, which the run flushes at every piece it receives.
int RecordedPackets(const std::string& path) {
  Session session;
  session.LoadKissFile(path);
  return session.Store().Count(RecordSet::kPower) + session.Store().Count(RecordSet::kTelemetry);
}

bool WaitForRecordedPackets(const std::string& path, std::size_t count) {
  return WaitUntil(kTimeout, [&] { return RecordedPackets(path) == static_cast<int>(count); });
}

int DecodeFile(const TempFolder& folder, const std::vector<std::string>& arguments) {
  DecoderRun decoder(folder.path(), arguments);
  return decoder.WaitForExit(kTimeout).value_or(-1);
}

TEST(DireWolfDecodeTest, LiveDecodingGivesTheCsvOfTheSameFramesFromAFileAndItsRecordingReadsBack) {
  if (const auto reason = DireWolfUnavailableReason()) GTEST_SKIP() << *reason;
  TempFolder folder;
  const std::vector<Bytes> packets = Packets(6, 2);
  DireWolf direwolf(AudioInput::kStdin);
  const RawAudio audio = AudioForFrames(packets, direwolf.Folder());
  direwolf.Start();

  DecoderRun live(folder.path(),
                  {"--tnc", "127.0.0.1:" + std::to_string(direwolf.KissPort()), "--csv", "live.csv",
                   "--records", "live.txt", "--dump", "live.dump", "--save-capture", "pass.kss",
                   "--archive", "station.sqlite", "--station", "north"});
  ASSERT_TRUE(WaitUntil(kTimeout, [&] { return CountOf(direwolf.Log(), kAttached) == 1; }))
      << live.Log() << direwolf.Log();
  direwolf.WriteAudio(audio);
  // Dire Wolf may exit at the end of its audio before it has handed the last frames over.
  ASSERT_TRUE(WaitForRecordedPackets(folder.File("pass.kss"), packets.size())) << live.Log();
  direwolf.EndAudio();
  ASSERT_EQ(live.WaitForExit(kTimeout), 0) << live.Log() << direwolf.Log();
  EXPECT_NE(live.Log().find("connection lost: closed by the TNC\n"), std::string::npos);
  EXPECT_NE(live.Log().find("archived " + std::to_string(packets.size()) + " frames into"),
            std::string::npos)
      << live.Log();

  WriteCapture(folder.File("sent.kss"), packets);
  ASSERT_EQ(DecodeFile(folder, {"sent.kss", "--csv", "file.csv"}), 0);
  EXPECT_EQ(ReadWholeFile(folder.File("live.csv")), ReadWholeFile(folder.File("file.csv")));

  ASSERT_EQ(DecodeFile(folder, {"pass.kss", "--csv", "back.csv", "--records", "back.txt", "--dump",
                                "back.dump"}),
            0);
  for (const char* output : {"csv", "txt", "dump"}) {
    SCOPED_TRACE(output);
    const std::string written = ReadWholeFile(folder.File(std::string("live.") + output));
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(ReadWholeFile(folder.File(std::string("back.") + output)), written);
  }

  // The archive recorded the same frames, as one live source of the station.
  ASSERT_EQ(DecodeFile(folder, {"--archive", "station.sqlite", "--csv", "archive.csv", "--sources",
                                "sources.csv"}),
            0);
  EXPECT_EQ(ReadWholeFile(folder.File("archive.csv")), ReadWholeFile(folder.File("live.csv")));
  EXPECT_NE(ReadWholeFile(folder.File("sources.csv"))
                .find(";north;live;127.0.0.1:" + std::to_string(direwolf.KissPort()) + ";;;"),
            std::string::npos);
}

TEST(DireWolfDecodeTest, ARestartedDireWolfIsFoundAgainAndDecodingGoesOn) {
  if (const auto reason = DireWolfUnavailableReason()) GTEST_SKIP() << *reason;
  TempFolder folder;
  const std::vector<Bytes> first = Packets(3, 10);
  const std::vector<Bytes> second = Packets(3, 20);
  DireWolf direwolf(AudioInput::kUdp);
  direwolf.Start();

  DecoderRun live(folder.path(),
                  {"--tnc", "127.0.0.1:" + std::to_string(direwolf.KissPort()), "--duration", "60",
                   "--csv", "live.csv", "--save-capture", "pass.kss"});
  ASSERT_TRUE(WaitUntil(kTimeout, [&] { return CountOf(direwolf.Log(), kAttached) == 1; }))
      << live.Log();
  direwolf.SendAudio(AudioForFrames(first, direwolf.Folder()));
  ASSERT_TRUE(WaitForRecordedPackets(folder.File("pass.kss"), first.size())) << live.Log();

  direwolf.Stop();
  ASSERT_TRUE(live.WaitForLog("connection lost: closed by the TNC; retrying in 1 s", 1, kTimeout))
      << live.Log();
  direwolf.Start();
  ASSERT_TRUE(WaitUntil(kTimeout, [&] { return CountOf(direwolf.Log(), kAttached) == 1; }))
      << live.Log() << direwolf.Log();
  direwolf.SendAudio(AudioForFrames(second, direwolf.Folder()));
  ASSERT_TRUE(WaitForRecordedPackets(folder.File("pass.kss"), first.size() + second.size()))
      << live.Log();
  ::kill(live.Pid(), SIGINT);
  ASSERT_EQ(live.WaitForExit(kTimeout), 0) << live.Log();

  std::vector<Bytes> both = first;
  both.insert(both.end(), second.begin(), second.end());
  WriteCapture(folder.File("sent.kss"), both);
  ASSERT_EQ(DecodeFile(folder, {"sent.kss", "--csv", "file.csv"}), 0);
  EXPECT_EQ(ReadWholeFile(folder.File("live.csv")), ReadWholeFile(folder.File("file.csv")));
}

}  // namespace
}  // namespace korvenix::live
