// The live part of Session: a TNC's KISS stream decoded as it arrives and recorded as a capture.

#include <algorithm>
#include <filesystem>

#include "archive/open_archive.h"
#include "capture/kiss_reader.h"
#include "capture/utc_time.h"
#include "live_state.h"

namespace korvenix {

Session::~Session() = default;

// The recording is created before the running live state is touched. A failing Create returns its
// outcome and leaves any earlier live session running; only after it succeeds is that earlier
// session ended.
WriteOutcome Session::StartLive(const std::string& recordingPath, std::int64_t startSeconds) {
  auto live = std::make_unique<LiveState>();
  if (!recordingPath.empty()) {
    WriteOutcome created = live->recording.Create(recordingPath, startSeconds);
    if (!created.ok) return created;
  }
  if (live_) EndLive();
  live_ = std::move(live);
  live_->running = true;
  // ResetCounts empties loadedInputs_, so the recording's path can only be listed after it.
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
  // Called once for each complete frame the receiver finds, and the capture decodes it into the
  // session's target. A satellite data frame also goes to the archive, when one is set, without
  // its first byte and with its time text cut to kTimeTextCapacity. framesArchived is raised
  // before the call, so the first archived frame gets 1.
  live.receiver.Feed(bytes, arrivalSeconds, [&](const ReceivedFrame& frame) {
    live.capture.Read(Target(), frame, result, live.recording.Frames());
    if (live.archive && IsSatelliteDataFrame(KissFrame{frame.frame, frame.frame.size()})) {
      live.archive->Add(frame.frame.subspan(1), frame.time.substr(0, kTimeTextCapacity),
                        ++live.framesArchived);
    }
  });
  // The recording is flushed once per call, after all the frames these bytes held.
  live.packetsDecoded += result.framesDecoded;
  live.recording.Flush();
  return Note(result);
}

// Drops the partial frame of the lost connection, so the next connection's bytes do not continue
// it.
void Session::LiveConnectionLost() {
  if (IsLive()) live_->receiver.Reset();
}

// live_ is kept with running set to false, so Live() and LiveArchive() stay readable after the
// end. A second call does nothing and returns an empty outcome.
WriteOutcome Session::EndLive() {
  if (!IsLive()) return {};
  live_->receiver.Reset();
  live_->running = false;
  if (live_->archive) live_->archive->Finish(std::chrono::steady_clock::now());
  return live_->recording.Close();
}

// Removal is asked for before EndLive closes the recording. Only a file that was actually removed
// is taken out of loadedInputs_ and inputPath_, so exports stop aiming at it.
void Session::AbandonLive() {
  if (!IsLive()) return;
  const bool removed = live_->recording.RemoveIfEmpty();
  EndLive();
  if (!removed) return;
  std::erase(loadedInputs_, inputPath_);
  inputPath_.clear();
}

ArchiveOpenOptions Session::LiveArchiveOptions() {
  ArchiveOpenOptions options;
  options.write = true;
  options.wait = std::chrono::milliseconds(0);  // frames wait in memory, the link never does
  return options;
}

void Session::RecordLiveIntoArchive(const std::string& location, const std::string& station,
                                    const std::string& link, const std::string& spillFolder,
                                    std::int64_t startSeconds) {
  if (!IsLive()) return;
  RecordLiveIntoArchive(korvenix::OpenArchive(location, LiveArchiveOptions()), station, link,
                        spillFolder, startSeconds);
}

void Session::RecordLiveIntoArchive(std::unique_ptr<ArchiveStorage> archive,
                                    const std::string& station, const std::string& link,
                                    const std::string& spillFolder, std::int64_t startSeconds) {
  if (!IsLive() || !archive) return;
  SourceInfo source;
  source.station = station;
  source.kind = "live";
  source.path = link;
  const std::string start = FormatCivilTime(CivilFromUnixSeconds(startSeconds));
  source.importedAt = start;
  // Captures the folder and the start text by value, so the function stays usable once it is
  // stored in the recorder. It names the spill file after the start time, with '-' and ':' dropped
  // and blanks turned into '-'. It then sets path to that name and opens the file for writing.
  const auto openSpill = [spillFolder, start](std::string& path) {
    std::string stamp = start;
    std::erase_if(stamp, [](char c) { return c == '-' || c == ':'; });
    std::replace(stamp.begin(), stamp.end(), ' ', '-');
    path =
        (std::filesystem::path(spillFolder) / ("korvenix-pending-" + stamp + ".sqlite")).string();
    ArchiveOpenOptions spill;
    spill.write = true;
    return korvenix::OpenArchive(path, spill);
  };
  live_->archive = std::make_unique<ArchiveRecorder>(std::move(archive), source, openSpill);
}

std::optional<std::chrono::steady_clock::time_point> Session::LiveArchiveDue() const {
  if (!IsLive() || !live_->archive) return std::nullopt;
  return live_->archive->Due();
}

// Needs only live state with an archive, not a running session, as does LiveArchive below.
bool Session::TickLive(std::chrono::steady_clock::time_point now) {
  if (!live_ || !live_->archive) return false;
  return live_->archive->Flush(now);
}

std::optional<RecorderTally> Session::LiveArchive() const {
  if (!live_ || !live_->archive) return std::nullopt;
  return live_->archive->Tally();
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

// Counts what came since the last call and then moves the mark. For example, 8 power records seen
// and 11 now gives 3 new. 5 now, after an open command emptied the view, gives all 5.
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
