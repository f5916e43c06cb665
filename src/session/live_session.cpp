// The live part of Session: a TNC's KISS stream decoded as it arrives and recorded as a capture.

#include <cstdio>
#include <filesystem>
#include <vector>

#include "capture/live_capture.h"
#include "capture/utc_time.h"
#include "live_state.h"

namespace korvenix {
namespace {

constexpr std::string_view kRecordingExtension = ".kss";

// "korvenix-20240102-030405": the start of a session, UTC, sorting in time order.
std::string RecordingStem(std::int64_t startSeconds) {
  const CivilTime t = CivilFromUnixSeconds(startSeconds);
  char stem[40];
  std::snprintf(stem, sizeof stem, "korvenix-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return stem;
}

WriteOutcome CreateRecording(AppendFile& file, const std::string& place,
                             std::int64_t startSeconds) {
  std::error_code ignored;
  if (std::filesystem::is_directory(place, ignored)) {
    return file.CreateUnique(place, RecordingStem(startSeconds), kRecordingExtension);
  }
  return file.Create(place);
}

}  // namespace

Session::~Session() = default;

WriteOutcome Session::StartLive(const std::string& recordingPath, std::int64_t startSeconds) {
  auto live = std::make_unique<LiveState>();
  if (!recordingPath.empty()) {
    WriteOutcome created = CreateRecording(live->recording, recordingPath, startSeconds);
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
  std::vector<std::uint8_t>* capture = live.recording.IsOpen() ? &live.captureBytes : nullptr;
  live.receiver.Feed(bytes, arrivalSeconds, [&](const ReceivedFrame& frame) {
    ReadReceivedFrame(Target(), frame, result, capture);
  });
  live.packetsDecoded += result.framesDecoded;
  if (capture != nullptr && !capture->empty()) {
    live.recording.Append(*capture);
    capture->clear();
    live.NoteRecordingFailure(live.recording.Flush());
  }
  return Note(result);
}

void Session::LiveConnectionLost() {
  if (IsLive()) live_->receiver.Reset();
}

WriteOutcome Session::EndLive() {
  if (!IsLive()) return {};
  live_->receiver.Reset();
  live_->running = false;
  const WriteOutcome closed = live_->recording.Close();
  live_->NoteRecordingFailure(closed);
  return closed;
}

bool Session::IsLive() const {
  return live_ && live_->running;
}

LiveTallies Session::Live() const {
  if (!live_) return {};
  const StreamTallies& stream = live_->receiver.Tallies();
  return LiveTallies{stream.framesReceived, stream.framesDropped, live_->packetsDecoded,
                     live_->recordingError};
}

LiveChanges Session::TakeLiveChanges() {
  if (!live_) return {};
  LiveMark now{store_.Count(RecordSet::kPower), store_.Count(RecordSet::kTelemetry),
               dump_.LineCount(), live_->receiver.Tallies(), !live_->recordingError.empty()};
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
