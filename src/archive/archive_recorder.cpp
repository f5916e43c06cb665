#include "archive/archive_recorder.h"

#include <filesystem>

#include "archive/archive_import.h"
#include "archive/open_archive.h"

namespace korvenix {

std::string LiveSpillFolder(std::string_view location, std::string_view serverFolder) {
  if (IsServerLocation(location)) return std::string(serverFolder);
  const std::filesystem::path folder = std::filesystem::path(location).parent_path();
  return folder.empty() ? "." : folder.string();
}

ArchiveRecorder::ArchiveRecorder(std::unique_ptr<ArchiveStorage> storage, SourceInfo source,
                                 SpillOpener openSpill, RecorderLimits limits)
    : storage_(std::move(storage)),
      source_(std::move(source)),
      openSpill_(std::move(openSpill)),
      limits_(limits) {}

ArchiveRecorder::~ArchiveRecorder() = default;

void ArchiveRecorder::Add(std::span<const std::uint8_t> frame, std::string_view timeText,
                          std::int64_t place) {
  held_.push_back({{frame.begin(), frame.end()}, std::string(timeText), place});
  tally_.held = static_cast<std::int64_t>(held_.size());
}

std::optional<std::chrono::steady_clock::time_point> ArchiveRecorder::Due() const {
  if (held_.empty()) return std::nullopt;
  if (!lastCommit_) return std::chrono::steady_clock::time_point{};
  return *lastCommit_ + limits_.commitEvery;
}

bool ArchiveRecorder::Flush(std::chrono::steady_clock::time_point now, bool force) {
  if (held_.empty()) return false;
  if (!force && lastCommit_ && now - *lastCommit_ < limits_.commitEvery) return false;
  lastCommit_ = now;
  const RecorderTally before = tally_;
  try {
    const auto count = static_cast<std::int64_t>(held_.size());
    Commit(*storage_, sourceId_, sourceFrames_);
    tally_.committed += count;
    tally_.waitingFor.clear();
  } catch (const ArchiveError& error) {
    // Busy, unreachable or full: the frames wait for the next try.
    tally_.waitingFor = error.what();
  }
  if (held_.size() > limits_.mostHeldFrames) Spill();
  tally_.held = static_cast<std::int64_t>(held_.size());
  return tally_.committed != before.committed || tally_.spilled != before.spilled ||
         tally_.waitingFor != before.waitingFor;
}

bool ArchiveRecorder::Commit(ArchiveStorage& storage, std::optional<std::int64_t>& sourceId,
                             std::int64_t& sourceFrames) {
  storage.BeginWrite();
  try {
    ArchiveImport import(storage);
    SourceInfo source = source_;
    source.frames = sourceFrames;
    if (sourceId) {
      source.id = *sourceId;
      import.ContinueSource(source);
    } else {
      import.BeginSource(source);
    }
    for (const Held& copy : held_) import.Add({copy.frame, copy.timeText, copy.place});
    import.EndSource(std::nullopt);
    import.Finish();
    storage.Commit();
    sourceId = import.SourceId();
    sourceFrames += static_cast<std::int64_t>(held_.size());
    held_.clear();
    return true;
  } catch (const ArchiveError&) {
    try {
      storage.Rollback();
    } catch (const ArchiveError&) {
      // A connection that is gone has rolled back by itself.
    }
    throw;
  }
}

void ArchiveRecorder::Spill() {
  try {
    if (!spill_) spill_ = openSpill_(tally_.spillPath);
    const auto count = static_cast<std::int64_t>(held_.size());
    Commit(*spill_, spillSourceId_, spillFrames_);
    tally_.spilled += count;
  } catch (const ArchiveError& error) {
    tally_.waitingFor = error.what();
  }
}

}  // namespace korvenix
