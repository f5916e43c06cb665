#pragma once
// Recording a live link into an archive while frames arrive: what arrives waits in memory and is
// committed at least once a second, as one more part of the link's source, so that a kill loses
// at most the last second. While another writer holds the archive (or a server cannot be
// reached), what arrives keeps waiting and is committed as soon as it can; past a bound, and at
// the end, it is written into a local archive file instead, to be merged later: nothing is lost.
//
// Commits run in a thread of the recorder's own, so that a slow or vanished server never holds
// up the caller (a window, a link's loop); the archive's connection is used by that thread alone
// once the recorder has it. The time is always given by the caller.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "archive/archive_storage.h"

namespace korvenix {

struct RecorderLimits {
  std::chrono::milliseconds commitEvery{1000};
  std::size_t mostHeldFrames = 200'000;  // beyond: into the spill archive
};

// Where the recorder puts frames that the archive at location cannot take in time: beside an
// archive file (in the current folder for a bare file name), in serverFolder for a server.
std::string LiveSpillFolder(std::string_view location, std::string_view serverFolder);

// What the recorder has done, for the summary and the status line.
struct RecorderTally {
  std::int64_t committed = 0;  // frames in the archive
  std::int64_t held = 0;       // waiting in memory
  std::int64_t spilled = 0;    // written into the spill archive instead
  std::string spillPath;       // where, once something was spilled
  std::string waitingFor;      // why frames wait, while they do: the archive's error text
};

class ArchiveRecorder {
 public:
  // Opens the spill archive when the bound is passed: a new local SQLite archive.
  using SpillOpener = std::function<std::unique_ptr<ArchiveStorage>(std::string& path)>;

  // source: the link's station, kind "live", path "HOST:PORT" and start time; its row is added by
  // the first commit.
  ArchiveRecorder(std::unique_ptr<ArchiveStorage> storage, SourceInfo source, SpillOpener openSpill,
                  RecorderLimits limits = {});
  // Commits what was handed over (see Finish), then ends the thread.
  ~ArchiveRecorder();
  ArchiveRecorder(const ArchiveRecorder&) = delete;
  ArchiveRecorder& operator=(const ArchiveRecorder&) = delete;

  // A frame received (AX.25 bytes), with the reception time its records show and its place in
  // the stream.
  void Add(std::span<const std::uint8_t> frame, std::string_view timeText, std::int64_t place);

  // Hands what waits to the commit thread when the last hand-over is at least commitEvery ago (or
  // last: the end of the recording, when what cannot be committed goes into the spill archive).
  // Never waits for the archive. Returns whether the tally changed since the last call.
  bool Flush(std::chrono::steady_clock::time_point now, bool last = false);

  // When frames that wait are due to be handed over; none while nothing waits.
  std::optional<std::chrono::steady_clock::time_point> Due() const;

  // Waits until everything handed over is committed, spilled or waits again.
  void Wait();

  // The end: hands over what waits as the last frames and waits for them.
  void Finish(std::chrono::steady_clock::time_point now);

  RecorderTally Tally() const;

 private:
  struct Held {
    std::vector<std::uint8_t> frame;
    std::string timeText;
    std::int64_t place;
  };
  // What the commit thread is given: the frames, and whether they are the last.
  struct Job {
    std::vector<Held> frames;
    bool last;  // value-initialized: false
  };
  // Where frames go: the archive or the spill archive, with the source they continue.
  struct Target {
    std::unique_ptr<ArchiveStorage> storage;
    std::optional<std::int64_t> sourceId;
    std::int64_t sourceFrames = 0;
  };

  void Run();
  void CommitWaiting(bool last);
  void Commit(Target& target);

  const SourceInfo source_;
  const RecorderLimits limits_;

  // The caller's thread alone.
  std::vector<Held> held_;
  std::optional<std::chrono::steady_clock::time_point> lastHandOver_;
  RecorderTally reported_;

  // The commit thread alone.
  Target archive_;
  Target spill_;
  SpillOpener openSpill_;
  std::vector<Held> waiting_;  // handed over and not committed yet

  // Shared, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a job or the end for the thread
  std::condition_variable idle_;  // the thread has nothing left to do
  std::optional<Job> job_;
  bool busy_ = false;
  bool ending_ = false;
  RecorderTally tally_;  // its held counts what the thread has (the job and waiting_)

  std::thread thread_;  // last: starts once everything above is there
};

}  // namespace korvenix
