// korvenix-decode --tnc against peers that are no TNC at all: plain test sockets that refuse,
// never answer, stay silent, send noise, send one endless frame or vanish within a frame. The
// run must end as the options say, with the outputs written and its memory bounded.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "capture/kiss_encoder.h"
#include "capture/kiss_stream_receiver.h"
#include "live/decoder_run.h"
#include "support/temp_folder.h"
#include "support/test_peer.h"
#include "tools/sample_generator.h"

namespace korvenix::live {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::TestPeer;

constexpr Milliseconds kRunTimeout(20'000);
constexpr const char* kCsvHeaderStart = "count;count;cm";

struct Finished {
  int exitCode;
  std::string log;
};

Finished RunDecoder(const TempFolder& folder, const std::vector<std::string>& arguments) {
  DecoderRun decoder(folder.path(), arguments);
  const auto exitCode = decoder.WaitForExit(kRunTimeout);
  return {exitCode.value_or(-1), decoder.Log()};
}

std::string Tnc(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

Bytes PowerPacket(int sequence) {
  SampleRandom random(static_cast<std::uint64_t>(sequence));
  Bytes frame;
  AppendKissFrame(frame, kKissDataCommand,
                  MakeUiFrame(MakePowerInformation(FlightUnit::kFu3, sequence, random)));
  return frame;
}

// A run that never connected is a failed input: the outputs of an earlier run stay as they were,
// and no recording is left behind.
TEST(HostilePeerTest, APeerThatNeverAnswersIsTriedAgainUntilTheTimeIsOverAndNothingIsWritten) {
  TempFolder folder;
  const std::filesystem::path recordings = folder.path() / "passes";
  std::filesystem::create_directory(recordings);
  for (const char* output : {"keep.csv", "keep.dump"}) {
    testing::WriteWholeFile(folder.File(output), "an earlier run's\n");
  }
  const std::string tnc = Tnc(testing::UnusedPort());
  const Finished refused =
      RunDecoder(folder, {"--tnc", tnc, "--duration", "1.2", "--csv", "keep.csv", "--dump",
                          "keep.dump", "--save-capture", "passes"});
  EXPECT_EQ(refused.exitCode, 1) << refused.log;
  EXPECT_EQ(CountOf(refused.log, "connecting to " + tnc), 2u) << refused.log;
  EXPECT_NE(refused.log.find("cannot connect to " + tnc + ": Connection refused; retrying in 1 s"),
            std::string::npos);
  EXPECT_NE(refused.log.find("cannot connect to " + tnc + ": Connection refused\n"),
            std::string::npos);
  for (const char* output : {"keep.csv", "keep.dump"}) {
    EXPECT_EQ(ReadWholeFile(folder.File(output)), "an earlier run's\n") << output;
  }
  EXPECT_TRUE(std::filesystem::is_empty(recordings));

  const Finished unknown = RunDecoder(folder, {"--tnc", "nosuch.invalid:8001", "--duration", "1",
                                               "--csv", "keep.csv", "--save-capture", "new.kss"});
  EXPECT_EQ(unknown.exitCode, 1) << unknown.log;
  EXPECT_NE(unknown.log.find("cannot connect to nosuch.invalid:8001: "), std::string::npos);
  EXPECT_EQ(ReadWholeFile(folder.File("keep.csv")), "an earlier run's\n");
  EXPECT_FALSE(std::filesystem::exists(folder.File("new.kss")));
}

TEST(HostilePeerTest, ASilentPeerKeepsTheRunUntilTheTimeIsOverOrAStopSignal) {
  TestPeer silent([](const TestPeer& peer, int fd, int) { peer.WaitForClientToClose(fd); });
  TempFolder folder;
  const Finished timed = RunDecoder(folder, {"--tnc", Tnc(silent.Port()), "--duration", "0.3"});
  EXPECT_EQ(timed.exitCode, 0) << timed.log;
  EXPECT_NE(timed.log.find("records: 0 power, 0 telemetry; frames received: 0, dropped: 0"),
            std::string::npos)
      << timed.log;

  // A run that connected writes its outputs, over those of an earlier run, though empty.
  testing::WriteWholeFile(folder.File("out.csv"), "an earlier run's\n");
  DecoderRun endless(folder.path(), {"--tnc", Tnc(silent.Port()), "--csv", "out.csv",
                                     "--save-capture", "pass.kss"});
  ASSERT_TRUE(endless.WaitForLog("connected to", 1, kRunTimeout)) << endless.Log();
  ::kill(endless.Pid(), SIGINT);
  EXPECT_EQ(endless.WaitForExit(kRunTimeout), 0) << endless.Log();
  EXPECT_NE(endless.Log().find("reception ended by signal 2"), std::string::npos);
  EXPECT_TRUE(ReadWholeFile(folder.File("out.csv")).starts_with(kCsvHeaderStart));
  EXPECT_TRUE(std::filesystem::exists(folder.File("pass.kss")));
}

TEST(HostilePeerTest, NoiseIsFramedAsTheReceiverFramesIt) {
  Bytes noise(1 << 20);
  std::mt19937 random(7);
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
  KissStreamReceiver expected;
  expected.Feed(noise, 0, [](const ReceivedFrame&) {});
  expected.Reset();

  TestPeer peer([&](const TestPeer&, int fd, int) { TestPeer::SendAll(fd, noise); });
  TempFolder folder;
  const Finished run = RunDecoder(folder, {"--tnc", Tnc(peer.Port()), "--csv", "out.csv"});
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("connection lost: closed by the TNC\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("; frames received: " + std::to_string(expected.Tallies().framesReceived) +
                         ", dropped: " + std::to_string(expected.Tallies().framesDropped) + "\n"),
            std::string::npos)
      << run.log;
}

TEST(HostilePeerTest, AHundredMegabytesWithoutAFendTakeNoMemory) {
  const Bytes chunk(1 << 20, 0x41);
  const Bytes packet = PowerPacket(1);
  TestPeer peer([&](const TestPeer&, int fd, int) {
    TestPeer::SendAll(fd, Bytes{0xC0, 0x00});
    for (int i = 0; i < 100; ++i) {
      if (!TestPeer::SendAll(fd, chunk)) return;
    }
    TestPeer::SendAll(fd, packet);
  });
  TempFolder folder;
  const Finished run = RunDecoder(folder, {"--tnc", Tnc(peer.Port()), "--csv", "out.csv"});
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("records: 1 power, 0 telemetry; frames received: 1, dropped: 1\n"),
            std::string::npos)
      << run.log;
  // The program stays far below the 100 MB it was sent: of the endless frame at most 64 KiB were
  // ever held. (A child's peak counts this process's pages it shared until its exec.)
  const long peakKib = PeakResidentKibOfReapedChildren();
  EXPECT_LT(peakKib, PeakResidentKibOfThisProcess() + 16 * 1024);
  RecordProperty("peak_resident_kib", static_cast<int>(peakKib));
}

TEST(HostilePeerTest, AConnectionLostWithinAFrameDropsItAndTheNextStartsClean) {
  const Bytes first = PowerPacket(1);
  const Bytes second = PowerPacket(2);
  const std::size_t half = first.size() / 2;
  TestPeer peer([&](const TestPeer&, int fd, int connection) {
    if (connection == 0) {
      TestPeer::SendAll(fd, first);
      TestPeer::SendAll(fd, std::span(second).first(half));
    } else if (connection == 1) {
      // The rest of the frame cut off before: no frame of its own on a new connection.
      TestPeer::SendAll(fd, std::span(second).subspan(half));
      TestPeer::SendAll(fd, second);
    }
  });
  TempFolder folder;
  const Finished run = RunDecoder(folder, {"--tnc", Tnc(peer.Port()), "--duration", "1.5",
                                           "--records", "live.txt", "--save-capture", "pass.kss"});
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("connection lost: closed by the TNC; retrying in 1 s"), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("records: 2 power, 0 telemetry; frames received: 2, dropped: 1\n"),
            std::string::npos)
      << run.log;

  // The recording holds what was decoded, and nothing of the frame cut off.
  const Finished readBack = RunDecoder(folder, {"pass.kss", "--records", "file.txt"});
  EXPECT_EQ(readBack.exitCode, 0) << readBack.log;
  EXPECT_EQ(ReadWholeFile(folder.File("file.txt")), ReadWholeFile(folder.File("live.txt")));
}

}  // namespace
}  // namespace korvenix::live
