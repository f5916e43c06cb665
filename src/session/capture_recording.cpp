/*
 * Creates the recording file, appends the gathered frames at each Flush and keeps the first
 * failure the file reports.
 */
#include "capture_recording.h"

#include <cstdio>
#include <filesystem>

#include "capture/utc_time.h"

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

}  // namespace

WriteOutcome CaptureRecording::Create(const std::string& place, std::int64_t startSeconds) {
  std::error_code ignored;
  if (std::filesystem::is_directory(place, ignored)) {
    // A folder gets a fresh unique name in it; any other place is created as the file itself.
    return file_.CreateUnique(place, RecordingStem(startSeconds), kRecordingExtension);
  }
  return file_.Create(place);
}

void CaptureRecording::Flush() {
  // Nothing gathered means nothing to write, and written_ stays false.
  if (frames_.empty()) return;
  file_.Append(frames_);
  frames_.clear();
  written_ = true;
  Note(file_.Flush());
}

WriteOutcome CaptureRecording::Close() {
  return Note(file_.Close());
}

bool CaptureRecording::RemoveIfEmpty() {
  // A file never opened, or one that got frames, is kept.
  if (written_ || !file_.IsOpen()) return false;
  file_.Remove();
  return true;
}

WriteOutcome CaptureRecording::Note(WriteOutcome outcome) {
  // Only the first failure is kept; later ones pass through unrecorded.
  if (!outcome.ok && error_.empty()) error_ = outcome.error;
  return outcome;
}

}  // namespace korvenix
