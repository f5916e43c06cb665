#pragma once
// A real Dire Wolf for the live tests: the software TNC that demodulates the radio signal and
// serves every decoded AX.25 frame to up to three KISS clients over TCP.
//
// It needs no sound card: it demodulates the audio the test gives it (see frame_audio.h), taken
// in one of two ways:
//   kStdin  written to its standard input; at the end of it Dire Wolf exits, and so closes its
//           clients' connections. It exits as soon as it reads the end, now and then before it
//           has handed the last frames over: end the audio once the frames have arrived;
//   kUdp    sent in UDP datagrams; Dire Wolf keeps running between bursts until it is stopped.
// Each instance has a temporary folder of its own with the configuration and a log of Dire
// Wolf's output per start, and free ports picked once, so that a restart reuses them. No process
// outlives the instance, nor the test program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "live/bounded_wait.h"
#include "live/child_process.h"
#include "live/kiss_tcp_client.h"
#include "support/temp_folder.h"

namespace korvenix::live {

// Why Dire Wolf cannot run here (a program missing, or it does not start), or nothing when it
// can. Live tests begin with:
//   if (const auto reason = DireWolfUnavailableReason()) GTEST_SKIP() << *reason;
std::optional<std::string> DireWolfUnavailableReason();

enum class AudioInput { kStdin, kUdp };

class DireWolf {
 public:
  // Picks the ports and writes the configuration; does not start Dire Wolf.
  explicit DireWolf(AudioInput input);

  // Starts Dire Wolf and waits until it serves its KISS port. Throws std::runtime_error, with
  // Dire Wolf's output, when it does not within a few seconds (the port taken meanwhile, say).
  // It reads audio from about half a second later on; audio given before waits for it.
  void Start();
  // SIGTERM, then SIGKILL if it lingers; it is reaped either way. Start() brings it back on the
  // same ports.
  void Stop();
  bool Running();
  // Its exit code (128 + the signal's number after a signal), or nothing while it runs.
  std::optional<int> WaitForExit(Milliseconds timeout);

  int KissPort() const { return kissPort_; }
  // A client of the KISS port, once Dire Wolf has attached it: frames decoded before that do not
  // reach it, save one that Dire Wolf is handing to its other clients just then. Throws when it
  // is not attached in time (three clients attached already, say).
  KissTcpClient ConnectClient();

  // kStdin: audio to its standard input, and the end of that input.
  void WriteAudio(std::span<const std::uint8_t> audio);
  void EndAudio();
  // kUdp: audio in datagrams, in real time; returns when the last one is sent.
  void SendAudio(std::span<const std::uint8_t> audio);

  // Dire Wolf's output since its last start, for diagnostics.
  std::string Log() const;
  const std::filesystem::path& Folder() const { return folder_.path(); }

 private:
  enum class StartState { kStarting, kReady, kFailed };

  StartState CheckStart();
  ChildProcess& Started();
  std::filesystem::path LogPath() const;

  testing::TempFolder folder_;
  AudioInput input_;
  int kissPort_;
  int udpPort_;
  int starts_ = 0;
  std::optional<ChildProcess> process_;  // declared last: stopped before the folder goes
};

}  // namespace korvenix::live
