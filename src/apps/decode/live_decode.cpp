#include "live_decode.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "batch_decode.h"
#include "io/file_reader.h"
#include "io/message_text.h"
#include "io/stop_signal_hold.h"
#include "io/stop_signals.h"
#include "session/reconnect_delay.h"
#include "session/session.h"
#include "window_logic/link_texts.h"

namespace korvenix {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kProgram = "korvenix-decode: ";
constexpr milliseconds kConnectTimeout{10'000};
// The longest single wait when no duration bounds the run; a stop still ends it at once.
constexpr milliseconds kLongestWait{3'600'000};

enum class Ending : std::uint8_t { kClosed, kLost, kTimeOver, kStopped };

// One reception: connections made and lost until the run ends.
class LiveRun {
 public:
  LiveRun(const DecodeOptions& options, Session& session, std::ostream& err,
          const LiveEnvironment& environment, const StopRequest& stop)
      : options_(options),
        session_(session),
        err_(err),
        environment_(environment),
        stop_(stop),
        address_(TncAddressText(*options.tnc)),
        end_(options.duration ? Clock::now() + std::chrono::ceil<milliseconds>(*options.duration)
                              : Clock::time_point::max()) {}

  // Connects, decodes and connects again as the options say; false when it never connected.
  bool Run() {
    while (Connect()) {
      const Ending ending = Receive();
      session_.LiveConnectionLost();
      if (ending == Ending::kTimeOver || ending == Ending::kStopped) break;
      if (!options_.duration) {
        Say(Status(LinkPhase::kLost));
        break;
      }
      const auto wait = delay_.Next();
      Say(Status(LinkPhase::kLost, wait));
      if (!Pause(wait)) break;
    }
    return connected_;
  }

  // The link in phase, with a retry after retry (0: none).
  LinkStatus Status(LinkPhase phase, std::chrono::seconds retry = {}) const {
    LinkStatus status;
    status.phase = phase;
    status.address = address_;
    status.packets = session_.Live().packetsDecoded;
    status.reason = lastError_;
    status.retrySeconds = static_cast<int>(retry.count());
    return status;
  }

 private:
  milliseconds Left() const {
    if (end_ == Clock::time_point::max()) return kLongestWait;
    return std::max(milliseconds::zero(), std::chrono::ceil<milliseconds>(end_ - Clock::now()));
  }

  // A host name is the user's text: control characters in it must not reach the terminal.
  void Say(const LinkStatus& status) {
    err_ << kProgram << EscapeControlCharacters(LinkStatusText(status)) << '\n';
  }

  // Waits before the next attempt; false when the run ends meanwhile.
  bool Pause(std::chrono::seconds wait) {
    return WaitUnlessStopped(std::min<milliseconds>(wait, Left()), stop_) &&
           Left() > milliseconds::zero();
  }

  // Tries until connected; false when the run ends first or the name does not exist.
  bool Connect() {
    while (!stop_() && Left() > milliseconds::zero()) {
      Say(Status(LinkPhase::kConnecting));
      const ConnectOutcome outcome = connection_.Connect(options_.tnc->host, options_.tnc->port,
                                                         std::min(kConnectTimeout, Left()), stop_);
      if (outcome.ok) {
        connected_ = true;
        delay_.Reset();
        Say(Status(LinkPhase::kConnected));
        return true;
      }
      if (outcome.stopped) return false;
      lastError_ = outcome.error;
      if (outcome.permanent) return false;
      const auto wait = delay_.Next();
      Say(Status(LinkPhase::kCannotConnect, wait));
      if (!Pause(wait)) return false;
    }
    return false;
  }

  Ending Receive() {
    std::vector<std::uint8_t> buffer(kReadChunkBytes);
    for (;;) {
      const Reception got = connection_.Receive(buffer, Left(), stop_);
      switch (got.kind) {
        case Reception::Kind::kBytes:
          session_.FeedLive(std::span(buffer.data(), got.size), environment_.utcSeconds());
          break;
        case Reception::Kind::kWaitOver:
          if (Left() == milliseconds::zero()) return Ending::kTimeOver;
          break;
        case Reception::Kind::kStopped:
          return Ending::kStopped;
        case Reception::Kind::kClosed:
          lastError_ = "closed by the TNC";
          return Ending::kClosed;
        case Reception::Kind::kFailed:
          lastError_ = got.error;
          return Ending::kLost;
      }
    }
  }

  const DecodeOptions& options_;
  Session& session_;
  std::ostream& err_;
  const LiveEnvironment& environment_;
  const StopRequest& stop_;
  const std::string address_;
  const Clock::time_point end_;
  TcpConnection connection_;
  ReconnectDelay delay_;
  bool connected_ = false;
  std::string lastError_ = "stopped before an answer";
};

// The reception, with the stop signals held back unless the environment brings its own stop.
bool ReceiveLive(const DecodeOptions& options, Session& session, std::ostream& err,
                 const LiveEnvironment& environment) {
  std::optional<StopSignalHold> hold;
  if (!environment.stop) hold.emplace();
  const StopRequest stop =
      environment.stop ? environment.stop : [&hold] { return hold->Take() != 0; };
  LiveRun run(options, session, err, environment, stop);
  const bool connected = run.Run();
  if (hold && hold->Take() != 0) {
    err << kProgram << "reception ended by signal " << hold->Take() << '\n';
  }
  if (!connected) {
    err << kProgram
        << EscapeControlCharacters(LinkStatusText(run.Status(LinkPhase::kCannotConnect))) << '\n';
  }
  return connected;
}

std::string TalliesText(const LiveTallies& tallies) {
  return "; frames received: " + std::to_string(tallies.framesReceived) +
         ", dropped: " + std::to_string(tallies.framesDropped);
}

}  // namespace

LiveEnvironment SystemLiveEnvironment() {
  const auto utcSeconds = [] {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::int64_t>(std::chrono::floor<std::chrono::seconds>(now).count());
  };
  return LiveEnvironment{utcSeconds, {}};
}

int RunLiveDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err,
                  const LiveEnvironment& environment) {
  Session session(BatchSessionOptions(decimalSeparator));
  const WriteOutcome started = session.StartLive(options.capturePath, environment.utcSeconds());
  if (!started.ok) {
    err << kProgram << "cannot write " << EscapeControlCharacters(started.error) << '\n';
    return kExitFileError;
  }
  if (!session.InputPath().empty()) {
    err << kProgram << "recording to " << EscapeControlCharacters(session.InputPath()) << '\n';
  }

  bool dumpWritten = true;
  bool ok = ReadAndDump(session, options, err, dumpWritten, [&] {
    const bool connected = ReceiveLive(options, session, err, environment);
    session.EndLive();
    return connected;
  });
  ok &= dumpWritten;
  const LiveTallies tallies = session.Live();
  if (!tallies.recordingError.empty()) {
    err << kProgram << "cannot write " << EscapeControlCharacters(tallies.recordingError) << '\n';
    ok = false;
  }
  // A stop signal after the reception ends the run as it ends a file run.
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ok &= WriteOutputs(session, options, err);
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ReportSummary(session, err, TalliesText(tallies));
  return ok ? kExitSuccess : kExitFileError;
}

}  // namespace korvenix
