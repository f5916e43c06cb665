#pragma once
// Copies of one frame as records: a copy within kCopyWindowSeconds of another copy belongs to its
// record, so that a record is a chain of copies each close to the one before it, and a gap of
// more than kCopyWindowSeconds starts a new record (a satellite sends a stored packet again).
// The records therefore depend on the set of copies alone, whatever order they arrive in: a new
// copy may join a record, start one, or bridge two records into one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvenix {

// A record of the frame already kept: its earliest copy's time and place, and its latest time.
struct ChainRecord {
  std::int64_t id = 0;
  std::int64_t t = 0;
  std::int64_t seq = 0;
  std::int64_t lastT = 0;
};

// A new copy with a usable time; index is the caller's, handed back in the groups.
struct ChainCopy {
  std::int64_t t = 0;
  std::int64_t seq = 0;
  std::size_t index = 0;
};

// One record after the new copies joined: held by an existing record (the earliest of those it
// covers, the survivor) or new; the other existing records it covers are absorbed into it.
struct ChainGroup {
  std::optional<std::int64_t> survivor;
  std::vector<std::int64_t> absorbed;
  std::vector<std::size_t> copies;  // indexes of the new copies
  std::int64_t t = 0;               // of the earliest copy
  std::int64_t seq = 0;             // its place: the least among the copies at time t
  std::int64_t lastT = 0;
};

// The groups that the new copies of one frame form with that frame's records. Records that no
// new copy reaches are left out.
std::vector<ChainGroup> ChainCopies(std::span<const ChainRecord> records,
                                    std::span<const ChainCopy> copies);

}  // namespace korvenix
