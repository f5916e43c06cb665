/*
 * Records a live frame stream into an archive from a background thread. The caller adds frames,
 * and Flush hands them to the thread no more often than the commit interval, or at once at the
 * end. The thread commits them as one import per try, continuing the same source across commits.
 * After a failed try they wait; at the end, or past the holding limit, they go to a spill archive
 * instead. The job, the tallies and the thread's state are shared under the mutex.
 */
#include "archive/archive_recorder.h"

#include <filesystem>
#include <iterator>

#include "archive/archive_import.h"
#include "archive/open_archive.h"

namespace korvenix {

// A server archive spills to the given folder; a file archive spills beside its file, or into the
// working folder when the location has no directory part.
std::string LiveSpillFolder(std::string_view location, std::string_view serverFolder) {
  if (IsServerLocation(location)) return std::string(serverFolder);
  const std::filesystem::path folder = std::filesystem::path(location).parent_path();
  return folder.empty() ? "." : folder.string();
}

ArchiveRecorder::ArchiveRecorder(std::unique_ptr<ArchiveStorage> storage, SourceInfo source,
                                 SpillOpener openSpill, RecorderLimits limits)
    : source_(std::move(source)),
      limits_(limits),
      archive_{std::move(storage), std::nullopt, 0},
      openSpill_(std::move(openSpill)),
      thread_([this] { Run(); }) {}

// What still waits is the last of the recording: committed, or else spilled.
ArchiveRecorder::~ArchiveRecorder() {
  Finish(std::chrono::steady_clock::now());
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ArchiveRecorder::Add(std::span<const std::uint8_t> frame, std::string_view timeText,
                          std::int64_t place) {
  // Only the caller's thread touches held_, without the lock; frames leave it at the next due
  // Flush.
  held_.push_back({{frame.begin(), frame.end()}, std::string(timeText), place});
}

// A zero time point means due at once, as nothing was handed over yet.
std::optional<std::chrono::steady_clock::time_point> ArchiveRecorder::Due() const {
  if (Tally().held == 0) return std::nullopt;  // in the caller's hands or the thread's
  if (!lastHandOver_) return std::chrono::steady_clock::time_point{};
  return *lastHandOver_ + limits_.commitEvery;
}

bool ArchiveRecorder::Flush(std::chrono::steady_clock::time_point now, bool last) {
  // With commitEvery of 10 s and the last hand-over at 0 s, a call at 7 s only reports, while one
  // at 12 s hands frames over.
  const bool due = last || !lastHandOver_ || now - *lastHandOver_ >= limits_.commitEvery;
  if (due) {
    std::lock_guard lock(mutex_);
    // Frames the thread holds after a failed commit are tried again at the same pace.
    if (!held_.empty() || tally_.held > 0 || last) {
      // A job not yet taken by the thread gains the new frames, and last stays set once asked for.
      if (!job_) job_.emplace();
      job_->last = job_->last || last;
      tally_.held += static_cast<std::int64_t>(held_.size());
      std::move(held_.begin(), held_.end(), std::back_inserter(job_->frames));
      held_.clear();
      lastHandOver_ = now;
      wake_.notify_one();
    }
  }
  const RecorderTally tally = Tally();
  // True only when the thread's outcome changed since the previous call, so the caller reports
  // each change once.
  const bool changed = tally.committed != reported_.committed ||
                       tally.spilled != reported_.spilled ||
                       tally.waitingFor != reported_.waitingFor;
  reported_ = tally;
  return changed;
}

void ArchiveRecorder::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_ && !job_; });
}

void ArchiveRecorder::Finish(std::chrono::steady_clock::time_point now) {
  Flush(now, true);
  Wait();
}

RecorderTally ArchiveRecorder::Tally() const {
  RecorderTally tally;
  {
    std::lock_guard lock(mutex_);
    tally = tally_;
  }
  tally.held += static_cast<std::int64_t>(held_.size());
  return tally;
}

void ArchiveRecorder::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    // Woken without a job only when ending, which ends the thread; frames are committed with the
    // lock released so the caller can keep handing over.
    wake_.wait(lock, [this] { return job_ || ending_; });
    if (!job_) return;
    Job job = std::move(*job_);
    job_.reset();
    busy_ = true;
    lock.unlock();
    std::move(job.frames.begin(), job.frames.end(), std::back_inserter(waiting_));
    CommitWaiting(job.last);
    lock.lock();
    busy_ = false;
    // Waiters are woken only when no further job was queued meanwhile.
    if (!job_) idle_.notify_all();
  }
}

// In the commit thread: the tally is updated once what was tried is known.
void ArchiveRecorder::CommitWaiting(bool last) {
  if (waiting_.empty()) return;
  // Counted before Commit, which empties waiting_ when it succeeds.
  const auto count = static_cast<std::int64_t>(waiting_.size());
  std::int64_t committed = 0;
  std::string waitingFor;
  try {
    Commit(archive_);
    committed = count;
  } catch (const ArchiveError& error) {
    // Busy, unreachable or full: the frames wait for the next try.
    waitingFor = error.what();
  }
  std::int64_t spilled = 0;
  std::string spillPath;
  // Skipped after a successful commit, since waiting_ is then empty; spilling covers the end of
  // recording and a backlog past mostHeldFrames.
  if (!waiting_.empty() && (last || waiting_.size() > limits_.mostHeldFrames)) {
    try {
      // Opened on first need; openSpill_ reports its path.
      if (!spill_.storage) spill_.storage = openSpill_(spillPath);
      Commit(spill_);
      spilled = count;
    } catch (const ArchiveError& error) {
      waitingFor = error.what();
    }
  }
  std::lock_guard lock(mutex_);
  tally_.committed += committed;
  tally_.spilled += spilled;
  if (!spillPath.empty()) tally_.spillPath = spillPath;
  // An empty text after a successful try clears the last reason shown.
  tally_.waitingFor = waitingFor;
  // Frames still waiting here plus those queued in a job meanwhile.
  tally_.held = static_cast<std::int64_t>(waiting_.size()) +
                (job_ ? static_cast<std::int64_t>(job_->frames.size()) : 0);
}

// One write transaction per try: a new source at the target's first commit, the same source
// continued with its frame count after that; waiting_ and the target's counts change only once the
// transaction commits.
void ArchiveRecorder::Commit(Target& target) {
  ArchiveStorage& storage = *target.storage;
  storage.BeginWrite();
  try {
    ArchiveImport import(storage);
    SourceInfo source = source_;
    source.frames = target.sourceFrames;
    if (target.sourceId) {
      source.id = *target.sourceId;
      import.ContinueSource(source);
    } else {
      import.BeginSource(source);
    }
    for (const Held& copy : waiting_) import.Add({copy.frame, copy.timeText, copy.place});
    import.EndSource(std::nullopt);
    import.Finish();
    storage.Commit();
    target.sourceId = import.SourceId();
    target.sourceFrames += static_cast<std::int64_t>(waiting_.size());
    waiting_.clear();
  } catch (const ArchiveError&) {
    try {
      storage.Rollback();
    } catch (const ArchiveError&) {
      // A connection that is gone has rolled back by itself.
    }
    throw;
  }
}

}  // namespace korvenix
