// Fuzz target: the live path as both front ends drive it, without a socket: a TNC's stream fed
// through the link machine (session/tnc_link.h) into a live session that records it, in pieces
// whose sizes the input chooses, with the reception clock moving on between pieces and the
// connection lost (by an error or by the TNC closing it) and made again, after refused attempts,
// at input-chosen points. Then:
// - the live session equals its recording read back: records, reception and RTC times, skip
//   tallies, dump lines, flight unit and the count of packets;
// - the recording holds a time-stamp frame only before a data frame, and only when the time
//   changes: no two stamps in a row with the same text, none without its data frame;
// - the link is connected after each reconnection, and waits no longer than its longest delay.
//
// Input layout:
//   byte 0      the count of steps less one (its low four bits: 1 to 16 steps)
//   then        the steps, two bytes each, taken in turn and over again until the stream is used:
//               a piece size: its low six bits times 1, 16, 256 or 4096 (its high two bits),
//               0 an empty piece;
//               what follows the piece: bits 0-1 the seconds the reception clock moves on,
//               bit 2 the connection is lost, bit 3 by the TNC closing it (else by an error),
//               bits 4-5 the refused attempts before the next connection
//   the rest    the stream as the TNC sends it
// The store holds three records per set for odd-length inputs, the program's capacity for even.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/kiss_deframer.h"
#include "capture/kiss_reader.h"
#include "capture/kiss_stream_receiver.h"
#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "load_checks.h"
#include "session/session.h"
#include "session/tnc_link.h"

namespace korvenix::fuzz_live_link {

using korvenix::LinkActions;
using korvenix::LinkClock;
using korvenix::LinkFailure;
using korvenix::LinkPhase;
using korvenix::LinkTime;
using korvenix::LoadResult;
using korvenix::Session;
using korvenix::TncLink;
using korvenix::fuzzing::Require;

constexpr std::int64_t kStartUtc = 1'704'164'645;  // 2024-01-02 03:04:05 UTC
constexpr std::size_t kPieceUnits[] = {1, 16, 256, 4096};

struct Step {
  std::size_t pieceSize;
  std::uint8_t then;

  int ClockSeconds() const { return then & 0x03; }
  bool Lost() const { return (then & 0x04) != 0; }
  bool ClosedByTnc() const { return (then & 0x08) != 0; }
  int RefusedAttempts() const { return (then >> 4) & 0x03; }
};

struct Plan {
  std::vector<Step> steps;
  std::span<const std::uint8_t> stream;
};

std::optional<Plan> PlanOf(std::span<const std::uint8_t> input) {
  if (input.empty()) return std::nullopt;
  const std::size_t count = (input[0] & 0x0F) + 1u;
  if (input.size() < 1 + 2 * count) return std::nullopt;
  Plan plan;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t size = input[1 + 2 * i];
    plan.steps.push_back(Step{(size & 0x3Fu) * kPieceUnits[size >> 6], input[2 + 2 * i]});
  }
  plan.stream = input.subspan(1 + 2 * count);
  // Only empty pieces would never end: then the last step takes the rest.
  if (std::all_of(plan.steps.begin(), plan.steps.end(),
                  [](const Step& s) { return s.pieceSize == 0; })) {
    plan.steps.back().pieceSize = plan.stream.size();
  }
  return plan;
}

// The link and the session it feeds, with the clocks the input moves.
class LiveRun {
 public:
  explicit LiveRun(Session& session) : link_(session, {"tnc", 8001}) {
    Require(link_.Start(now_).connect, "a link starts with an attempt");
    link_.Connected(now_);
  }

  void Run(const Plan& plan) {
    std::span<const std::uint8_t> rest = plan.stream;
    for (std::size_t i = 0; !rest.empty(); i = (i + 1) % plan.steps.size()) {
      const Step& step = plan.steps[i];
      const std::size_t size = std::min(step.pieceSize, rest.size());
      link_.Received(rest.first(size), utc_);
      rest = rest.subspan(size);
      utc_ += step.ClockSeconds();
      if (step.Lost()) Reconnect(step);
    }
    link_.Stop(now_);
    Require(link_.Phase() == LinkPhase::kClosed, "a link that connected closes on Stop");
  }

 private:
  void Reconnect(const Step& step) {
    const LinkFailure failure = step.ClosedByTnc() ? LinkFailure::kPeerClosed : LinkFailure::kError;
    LinkActions actions = link_.Failed(failure, "Connection reset by peer", now_);
    Require(actions.close && link_.Phase() == LinkPhase::kLost, "a failure loses the connection");
    for (int attempt = 0; attempt <= step.RefusedAttempts(); ++attempt) {
      Require(actions.wakeAt.has_value() && *actions.wakeAt - now_ <= korvenix::kFarRetryCap,
              "a lost link is tried again within the longest delay");
      now_ = *actions.wakeAt;
      actions = link_.TimeReached(now_);
      Require(actions.connect, "the retry time brings an attempt");
      if (attempt < step.RefusedAttempts()) {
        actions = link_.Failed(LinkFailure::kError, "Connection refused", now_);
      }
    }
    link_.Connected(now_);
    Require(link_.Phase() == LinkPhase::kConnected, "connected again");
  }

  TncLink link_;
  LinkTime now_{};
  std::int64_t utc_ = kStartUtc;
};

// Time stamps only before a data frame, and only when the time changed.
KORVENIX_NO_COVERAGE void RequireStampsOnlyWhenTheTimeChanges(const std::string& recording) {
  korvenix::KissDeframer deframer(korvenix::kMaxStreamFrameBytes);
  std::optional<std::string> lastStamp;
  bool stampWaits = false;
  const auto onFrame = [&](const korvenix::KissFrame& frame) {
    Require(!frame.Cut(), "the recording holds whole frames");
    if (frame.bytes[0] != korvenix::kTimeStampCommand) {
      stampWaits = false;
      return;
    }
    const std::string text(frame.bytes.begin() + 1, frame.bytes.end());
    Require(!stampWaits, "a time stamp is followed by its data frame");
    Require(lastStamp != text, "a time stamp only when the time changes");
    lastStamp = text;
    stampWaits = true;
  };
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(recording.data());
  deframer.Feed(std::span(bytes, recording.size()), onFrame);
  deframer.Finish(onFrame);
  Require(!stampWaits, "the recording ends with a data frame");
}

KORVENIX_NO_COVERAGE void RequireSameSession(const Session& live, const Session& readBack,
                                             const LoadResult& read) {
  using korvenix::fuzzing::Require;
  Require(read.readable && read.error.empty(), "the recording reads back");
  Require(live.Live().packetsDecoded == read.framesDecoded, "the same packets read back");
  Require(korvenix::fuzzing::SameRecords(live.Store(), readBack.Store()),
          "the same records read back");
  Require(korvenix::fuzzing::SameDump(live.Dump(), readBack.Dump()), "the same dump read back");
  Require(live.DecoderState().FrameTime() == readBack.DecoderState().FrameTime() &&
              live.LastTelemetryRtcText() == readBack.LastTelemetryRtcText(),
          "the same reception time and RTC read back");
  for (const korvenix::RecordSet set : korvenix::fuzzing::kSets) {
    Require(live.Skipped(set) == readBack.Skipped(set), "the same skip tallies read back");
  }
  Require(live.FlightUnitLabel() == readBack.FlightUnitLabel(), "the same flight unit read back");
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  static const korvenix::fuzzing::ProcessFolder folder("live_link");
  const std::optional<Plan> plan = PlanOf(std::span(data, size));
  if (!plan) return 0;
  const std::string recording = (folder.path() / "live.kss").string();
  std::filesystem::remove(recording);

  korvenix::SessionOptions options;
  options.recordCapacity = korvenix::fuzzing::CapacityFor(size);
  Session live(options);
  Require(live.StartLive(recording, kStartUtc).ok, "the recording can be made");
  LiveRun(live).Run(*plan);
  Require(live.EndLive().ok && live.Live().recordingError.empty(), "the recording is whole");

  RequireStampsOnlyWhenTheTimeChanges(korvenix::fuzzing::ReadWholeFile(recording));
  Session readBack(options);
  RequireSameSession(live, readBack, readBack.LoadKissFile(recording));
  return 0;
}

}  // namespace korvenix::fuzz_live_link
