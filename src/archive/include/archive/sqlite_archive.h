#pragma once
// The archive in one SQLite file: the embedded default, no server.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "archive/archive_storage.h"

namespace korvenix {

// The first bytes of every SQLite file.
inline constexpr std::string_view kSqliteFileHeader{"SQLite format 3\0", 16};

struct ArchiveOpenOptions {
  bool write = false;                       // import into it; a missing file is then created
  std::chrono::milliseconds wait{600'000};  // how long a writer waits for another one
  // Told once when a writer starts to wait for another one (what it waits for).
  std::function<void(const std::string&)> onWait;
  // Asked while waiting and during long statements: true ends the work (kInterrupted).
  std::function<bool()> stopRequested;
};

// Opens the archive at path, or creates it (write, no file there). An existing file that is no
// archive, or of a newer format, is refused with an ArchiveError naming the path; one of an
// older format is brought up to date when it is opened for writing.
std::unique_ptr<ArchiveStorage> OpenSqliteArchive(const std::string& path,
                                                  const ArchiveOpenOptions& options);

// The archive formats this version knows: the newest, which new archives get.
inline constexpr int kArchiveFormat = 2;

}  // namespace korvenix
