// The live part of Session: a TNC's KISS stream decoded as it arrives and recorded as a capture.

#include <algorithm>

#include "live_state.h"

namespace korvenix {

Session::~Session() = default;

WriteOutcome Session::StartLive(const std::string& recordingPath, std::int64_t startSeconds) {
  auto live = std::make_unique<LiveState>();
  if (!recordingPath.empty()) {
    WriteOutcome created = live->recording.Create(recordingPath, startSeconds);
    if (!created.ok) return created;
  }
  if (live_) EndLive();
  live_ = std::move(live);
  live_->running = true;
  ResetCounts();
  dump_.Clear();
  inputPath_ = live_->recording.Path();
  // The recording is the file of this load: no export may replace it.
  if (!inputPath_.empty()) loadedInputs_.push_back(inputPath_);
  return {};
}

LoadResult Session::FeedLive(std::span<const std::uint8_t> bytes, std::int64_t arrivalSeconds) {
  LoadResult result;
  if (!IsLive()) return result;
  LiveState& live = *live_;
  live.receiver.Feed(bytes, arrivalSeconds, [&](const ReceivedFrame& frame) {
    live.capture.Read(Target(), frame, result, live.recording.Frames());
  });
  live.packetsDecoded += result.framesDecoded;
  live.recording.Flush();
  return Note(result);
}

void Session::LiveConnectionLost() {
  if (IsLive()) live_->receiver.Reset();
}

WriteOutcome Session::EndLive() {
  if (!IsLive()) return {};
  live_->receiver.Reset();
  live_->running = false;
  return live_->recording.Close();
}

void Session::AbandonLive() {
  if (!IsLive()) return;
  const bool removed = live_->recording.RemoveIfEmpty();
  EndLive();
  if (!removed) return;
  std::erase(loadedInputs_, inputPath_);
  inputPath_.clear();
}

bool Session::IsLive() const {
  return live_ && live_->running;
}

LiveTallies Session::Live() const {
  if (!live_) return {};
  const StreamTallies& stream = live_->receiver.Tallies();
  return LiveTallies{stream.framesReceived, stream.framesDropped, live_->packetsDecoded,
                     live_->recording.Error()};
}

LiveChanges Session::TakeLiveChanges() {
  if (!live_) return {};
  LiveMark now{store_.Count(RecordSet::kPower), store_.Count(RecordSet::kTelemetry),
               dump_.LineCount(), live_->receiver.Tallies(), !live_->recording.Error().empty()};
  const LiveMark& seen = live_->mark;
  // A count below the last one means an open command emptied the view: all of it is new.
  const auto added = [](auto current, auto before) {
    return current >= before ? current - before : current;
  };
  LiveChanges changes;
  changes.newPowerRecords = added(now.power, seen.power);
  changes.newTelemetryRecords = added(now.telemetry, seen.telemetry);
  changes.newDumpLines = added(now.dumpLines, seen.dumpLines);
  changes.talliesChanged =
      now.tallies != seen.tallies || now.recordingFailed != seen.recordingFailed;
  live_->mark = now;
  return changes;
}

}  // namespace korvenix
