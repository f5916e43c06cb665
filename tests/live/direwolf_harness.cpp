#include "live/direwolf_harness.h"

#include <stdexcept>
#include <vector>

#include "live/frame_audio.h"
#include "live/local_ports.h"
#include "live/udp_audio.h"

namespace korvenix::live {
namespace {

namespace fs = std::filesystem;

constexpr Milliseconds kStartTimeout(10'000);
constexpr Milliseconds kAttachTimeout(5'000);
constexpr const char* kConfigName = "dw.conf";
constexpr std::string_view kAttachedLine = "Attached to KISS TCP client application";
// Lines after which Dire Wolf will not serve the KISS port it was given: a KISS port out of its
// range (it then serves 8001), or a port taken by another program (it runs on without the KISS
// port, or gives up on its audio after a pause of some seconds).
constexpr std::string_view kFatalLines[] = {"Invalid port number", "Bind failed",
                                            "Pointless to continue"};

std::string ConfigText(AudioInput input, int kissPort, int udpPort) {
  const std::string audioIn =
      input == AudioInput::kStdin ? "stdin" : "UDP:" + std::to_string(udpPort);
  const std::string lines[] = {
      "ADEVICE " + audioIn + " null",  // transmit audio goes nowhere
      "ARATE " + std::to_string(kAudioSampleRate),
      "ACHANNELS 1",
      "CHANNEL 0",
      "MODEM " + std::to_string(kBaud),
      "AGWPORT 0",  // no AGW network server
      "KISSPORT " + std::to_string(kissPort),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::size_t CountOf(const std::string& text, std::string_view line) {
  std::size_t count = 0;
  for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

std::optional<std::string> FindUnavailableReason() {
  for (const char* program : {"direwolf", "gen_packets"}) {
    if (!FindProgram(program)) {
      return std::string(program) + " is not installed (scripts/setup.sh installs direwolf)";
    }
  }
  try {
    DireWolf probe(AudioInput::kUdp);
    probe.Start();
  } catch (const std::exception& error) {
    return std::string("Dire Wolf does not start: ") + error.what();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DireWolfUnavailableReason() {
  static const std::optional<std::string> reason = FindUnavailableReason();
  return reason;
}

DireWolf::DireWolf(AudioInput input)
    : input_(input), kissPort_(FreeTcpPort()), udpPort_(FreeUdpPort()) {
  testing::WriteWholeFile(folder_.File(kConfigName), ConfigText(input, kissPort_, udpPort_));
}

void DireWolf::Start() {
  if (Running()) throw std::logic_error("Dire Wolf is running already");
  ++starts_;
  // -t 0: no colour escapes in the log; -q hd: no audio level line and no APRS reading after each
  // frame it prints.
  const std::vector<std::string> arguments = {"direwolf", "-c", kConfigName, "-t", "0", "-q", "hd"};
  process_.emplace(ChildOptions{arguments, Folder(), LogPath(), input_ == AudioInput::kStdin});
  StartState state = StartState::kStarting;
  WaitUntil(kStartTimeout, [&] { return (state = CheckStart()) != StartState::kStarting; });
  if (state == StartState::kReady) return;
  const auto exitCode = process_->ExitCode();
  Stop();
  throw std::runtime_error("Dire Wolf " +
                           (exitCode ? "exited with code " + std::to_string(*exitCode)
                                     : "did not serve KISS port " + std::to_string(kissPort_)) +
                           "; its output:\n" + Log());
}

// Its own line tells, not a connection that succeeds: when another program holds the port,
// Dire Wolf reports the failed bind and runs on, and a connection would reach that program.
DireWolf::StartState DireWolf::CheckStart() {
  const std::string log = Log();
  const std::string ready =
      "Ready to accept KISS TCP client application 0 on port " + std::to_string(kissPort_);
  if (log.find(ready) != std::string::npos) return StartState::kReady;
  if (process_->ExitCode()) return StartState::kFailed;
  for (const std::string_view fatal : kFatalLines) {
    if (log.find(fatal) != std::string::npos) return StartState::kFailed;
  }
  return StartState::kStarting;
}

void DireWolf::Stop() {
  if (process_) process_->Stop();
}

bool DireWolf::Running() {
  return process_ && !process_->ExitCode();
}

std::optional<int> DireWolf::WaitForExit(Milliseconds timeout) {
  return Started().WaitForExit(timeout);
}

KissTcpClient DireWolf::ConnectClient() {
  const std::size_t attachedBefore = CountOf(Log(), kAttachedLine);
  KissTcpClient client(kissPort_);
  if (!WaitUntil(kAttachTimeout, [&] { return CountOf(Log(), kAttachedLine) > attachedBefore; })) {
    throw std::runtime_error("Dire Wolf did not attach a KISS client in time; its output:\n" +
                             Log());
  }
  return client;
}

void DireWolf::WriteAudio(std::span<const std::uint8_t> audio) {
  if (input_ != AudioInput::kStdin) throw std::logic_error("this Dire Wolf reads UDP audio");
  Started().WriteStdin(audio);
}

void DireWolf::EndAudio() {
  if (input_ != AudioInput::kStdin) throw std::logic_error("this Dire Wolf reads UDP audio");
  Started().CloseStdin();
}

void DireWolf::SendAudio(std::span<const std::uint8_t> audio) {
  if (input_ != AudioInput::kUdp) throw std::logic_error("this Dire Wolf reads standard input");
  SendAudioDatagrams(udpPort_, audio, kAudioSampleRate);
}

ChildProcess& DireWolf::Started() {
  if (!process_) throw std::logic_error("Dire Wolf has not been started");
  return *process_;
}

std::string DireWolf::Log() const {
  return testing::ReadWholeFile(LogPath().string());
}

fs::path DireWolf::LogPath() const {
  return Folder() / ("direwolf-" + std::to_string(starts_) + ".log");
}

}  // namespace korvenix::live
