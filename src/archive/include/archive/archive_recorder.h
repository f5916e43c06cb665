#pragma once
// Recording a live link into an archive while frames arrive: what arrives waits in memory and is
// committed at least once a second, as one more part of the link's source, so that a kill loses
// at most the last second. While another writer holds the archive (or a server cannot be
// reached), what arrives keeps waiting and is committed as soon as it can; past a bound it is
// written into a local archive file instead, to be merged later, and nothing is lost.
//
// The time is always given by the caller.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  ~ArchiveRecorder();

  // A frame received (AX.25 bytes), with the reception time its records show and its place in
  // the stream.
  void Add(std::span<const std::uint8_t> frame, std::string_view timeText, std::int64_t place);

  // Commits what waits when the last commit is at least commitEvery ago (or force); returns
  // whether the tally changed. Never throws for a busy or unreachable archive: the frames wait.
  bool Flush(std::chrono::steady_clock::time_point now, bool force = false);

  // When frames that wait are due to be committed; none while nothing waits.
  std::optional<std::chrono::steady_clock::time_point> Due() const;

  const RecorderTally& Tally() const { return tally_; }

 private:
  struct Held {
    std::vector<std::uint8_t> frame;
    std::string timeText;
    std::int64_t place;
  };

  bool Commit(ArchiveStorage& storage, std::optional<std::int64_t>& sourceId,
              std::int64_t& sourceFrames);
  void Spill();

  std::unique_ptr<ArchiveStorage> storage_;
  SourceInfo source_;
  SpillOpener openSpill_;
  RecorderLimits limits_;
  std::vector<Held> held_;
  std::optional<std::int64_t> sourceId_;
  std::int64_t sourceFrames_ = 0;
  std::unique_ptr<ArchiveStorage> spill_;
  std::optional<std::int64_t> spillSourceId_;
  std::int64_t spillFrames_ = 0;
  std::optional<std::chrono::steady_clock::time_point> lastCommit_;
  RecorderTally tally_;
};

}  // namespace korvenix
