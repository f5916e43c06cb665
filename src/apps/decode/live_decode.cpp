#include "live_decode.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "archive/open_archive.h"
#include "batch_decode.h"
#include "io/file_reader.h"
#include "io/message_text.h"
#include "io/stop_signal_hold.h"
#include "io/stop_signals.h"
#include "session/session.h"
#include "session/tnc_link.h"

namespace korvenix {
namespace {

using std::chrono::milliseconds;

// The longest single wait when the link asks for no time; a stop still ends it at once.
constexpr milliseconds kLongestWait{3'600'000};

LinkOptions LinkOptionsOf(const DecodeOptions& options) {
  LinkOptions link;
  // Without a duration the run decodes one connection; with one it makes it again until then.
  link.endOnLoss = !options.duration;
  if (options.duration) {
    link.end = LinkClock::now() + std::chrono::ceil<milliseconds>(*options.duration);
  }
  return link;
}

// The batch decoder's side of the link (session/tnc_link.h): blocking calls on a TcpConnection,
// each bounded by the time the link asks for next and by the stop request. Link states go to err
// in the window's words.
class LiveRun {
 public:
  LiveRun(const DecodeOptions& options, Session& session, std::ostream& err,
          const LiveEnvironment& environment, const StopRequest& stop)
      : link_(session, *options.tnc, LinkOptionsOf(options)),
        err_(err),
        environment_(environment),
        stop_(stop),
        buffer_(kReadChunkBytes) {}

  // Starts the link and runs it until it has connected once; false when it ended before.
  bool UntilConnected() {
    Apply(link_.Start(LinkClock::now()));
    while (!link_.IsOver() && !link_.EverConnected()) Apply(Wait());
    return link_.EverConnected();
  }

  // Runs the link to its end: the end time, a stop, or a lost connection without a duration.
  void UntilOver() {
    while (!link_.IsOver()) Apply(Wait());
  }

 private:
  void Apply(LinkActions actions) {
    for (;;) {
      if (actions.showStatus) Say();
      if (actions.close) connection_.Close();
      if (!actions.connect) return;
      actions = Attempt();
    }
  }

  // A host name is the user's text: control characters in it must not reach the terminal.
  void Say() {
    const std::string text = LinkStatusText(link_.Status());
    if (!text.empty()) err_ << kProgram << EscapeControlCharacters(text) << '\n';
  }

  milliseconds UntilWake() const {
    const std::optional<LinkTime> wake = link_.WakeAt();
    if (!wake) return kLongestWait;
    return std::max(milliseconds::zero(),
                    std::chrono::ceil<milliseconds>(*wake - LinkClock::now()));
  }

  LinkActions Attempt() {
    const TncAddress& tnc = link_.Address();
    const ConnectOutcome outcome = connection_.Connect(tnc.host, tnc.port, UntilWake(), stop_);
    link_.AddressesFound(outcome.addresses);
    const LinkTime now = LinkClock::now();
    if (outcome.ok) return link_.Connected(now);
    if (outcome.stopped) return link_.Stop(now);
    if (outcome.permanent) return link_.Failed(LinkFailure::kNameUnknown, outcome.error, now);
    // Out of time: the link says what that means, no answer or the end of the run.
    if (link_.WakeAt() && now >= *link_.WakeAt()) return link_.TimeReached(now);
    return link_.Failed(LinkFailure::kError, outcome.error, now);
  }

  // Waits for bytes while connected, otherwise for the time the link asked for.
  LinkActions Wait() {
    if (link_.Phase() != LinkPhase::kConnected) {
      const bool waited = WaitUnlessStopped(UntilWake(), stop_);
      return waited ? link_.TimeReached(LinkClock::now()) : link_.Stop(LinkClock::now());
    }
    const Reception got = connection_.Receive(buffer_, UntilWake(), stop_);
    const LinkTime now = LinkClock::now();
    switch (got.kind) {
      case Reception::Kind::kBytes:
        link_.Received(std::span(buffer_.data(), got.size), environment_.utcSeconds());
        return {};
      case Reception::Kind::kWaitOver:
        return link_.TimeReached(now);
      case Reception::Kind::kStopped:
        return link_.Stop(now);
      case Reception::Kind::kClosed:
        return link_.Failed(LinkFailure::kPeerClosed, {}, now);
      case Reception::Kind::kFailed:
        return link_.Failed(LinkFailure::kError, got.error, now);
    }
    return {};
  }

  TncLink link_;
  std::ostream& err_;
  const LiveEnvironment& environment_;
  const StopRequest& stop_;
  TcpConnection connection_;
  std::vector<std::uint8_t> buffer_;
};

// The reception, with the stop signals held back unless the environment brings its own stop; a
// signal taken ends it as the end time does.
class LiveReception {
 public:
  LiveReception(const DecodeOptions& options, Session& session, std::ostream& err,
                const LiveEnvironment& environment)
      : stop_(environment.stop ? environment.stop : HeldSignals()),
        run_(options, session, err, environment, stop_) {}

  bool UntilConnected() { return run_.UntilConnected(); }
  void UntilOver() { run_.UntilOver(); }

  // Ends the hold, saying "reception ended by signal N" when one did: a further signal then
  // interrupts the writes that follow, as usual.
  void Finish(std::ostream& err) {
    if (hold_ && hold_->Take() != 0) {
      err << kProgram << "reception ended by signal " << hold_->Take() << '\n';
    }
    hold_.reset();
  }

 private:
  StopRequest HeldSignals() {
    hold_.emplace();
    return [this] { return hold_->Take() != 0; };
  }

  std::optional<StopSignalHold> hold_;
  StopRequest stop_;
  LiveRun run_;
};

// What the archive recording did; false when frames could not go into the archive.
bool ReportArchiveRecording(const Session& session, const DecodeOptions& options,
                            std::ostream& err) {
  const auto tally = session.LiveArchive();
  if (!tally) return true;
  err << kProgram << "archived " << tally->committed << " frames into "
      << EscapeControlCharacters(options.archivePath) << '\n';
  if (tally->spilled > 0) {
    err << kProgram << tally->spilled << " frames the archive could not take are in "
        << EscapeControlCharacters(tally->spillPath) << "; merge them with --merge-into\n";
  }
  if (tally->held > 0) {
    err << kProgram << "not archived, " << tally->held
        << " frames: " << EscapeControlCharacters(tally->waitingFor) << '\n';
  }
  return tally->held == 0 && tally->spilled == 0;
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
  if (!options.archivePath.empty()) {
    try {
      session.RecordLiveIntoArchive(
          options.archivePath, options.station, TncAddressText(*options.tnc),
          LiveSpillFolder(options.archivePath, "."), environment.utcSeconds());
    } catch (const ArchiveError& error) {
      err << kProgram << EscapeControlCharacters(error.what()) << '\n';
      session.AbandonLive();
      return kExitFileError;
    }
    err << kProgram << "recording into the archive " << EscapeControlCharacters(options.archivePath)
        << " as station " << EscapeControlCharacters(options.station) << '\n';
  }

  LiveReception reception(options, session, err, environment);
  // A run that never connected is a failed input: nothing is written, nothing recorded.
  if (!reception.UntilConnected()) {
    reception.Finish(err);
    session.AbandonLive();
    return kExitFileError;
  }
  bool dumpWritten = true;
  bool ok = ReadAndDump(session, options, err, dumpWritten, [&] {
    reception.UntilOver();
    reception.Finish(err);
    session.EndLive();
    return true;
  });
  ok &= dumpWritten;
  ok &= ReportArchiveRecording(session, options, err);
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
