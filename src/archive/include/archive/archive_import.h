#pragma once
// Adding received copies to an archive inside one write transaction: copies of a frame join its
// records (chains.h), new records are decoded in their place on the timeline, and whatever a
// record inserted into the middle of the timeline changes in the records after it (a short frame
// reads the bytes the frame before it left; a power record shows the RTC of the telemetry packet
// before it) is decoded again, up to where nothing differs any more. The decoded records' daily
// roll-ups follow.
//
// Memory stays bounded: copies are taken in chunks, and records that extend the timeline at its
// end (the usual import of a pass) are decoded as they come.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_storage.h"
#include "archive/timeline_decoder.h"

namespace korvenix {

// A received copy as the import takes it.
struct ReceivedCopy {
  std::span<const std::uint8_t> frame;
  std::string_view timeText;
  std::int64_t place = 0;
};

// What one import did, for its summary.
struct ImportTally {
  std::int64_t copies = 0;
  std::int64_t newRecords = 0;
  std::int64_t copiesOfKnown = 0;               // of records that were in the archive before
  std::int64_t repeats = 0;                     // further copies of records this import added
  std::int64_t untimed = 0;                     // without a usable reception time
  std::map<std::string, std::int64_t> knownBy;  // stations of those records: how many each had
};

// The UTC instant of a reception time text: exactly "YYYY-MM-DD HH:MM:SS" with a real date.
std::optional<std::int64_t> ReceptionInstant(std::string_view timeText);

class ArchiveImport {
 public:
  // storage is in a write transaction, which the caller commits after Finish.
  explicit ArchiveImport(ArchiveStorage& storage);
  ~ArchiveImport();

  // The copies added from now on belong to this source (its station is added when new).
  void BeginSource(const SourceInfo& source);
  void Add(const ReceivedCopy& copy);
  // The copies added from now on belong to a source that an earlier transaction added (source.id,
  // its frames so far in source.frames): a live link committed second by second.
  void ContinueSource(const SourceInfo& source);
  std::int64_t SourceId() const { return sourceId_; }
  // The source's count of frames and its size, once all of it is read.
  void EndSource(std::optional<std::int64_t> size);

  // Takes the rest, decodes what changed and brings the roll-ups up to date.
  void Finish();

  // Removes the receptions of a source and the records left without one, and decodes what that
  // changes (a record may lose its earliest copy, or break in two where a copy bridged a gap).
  void Forget(std::int64_t sourceId);

  const ImportTally& Tally() const { return tally_; }

 private:
  struct Pending;
  struct Dirty;

  void Flush();
  void Rederive();
  void NoteDirty(const TimelineKey& key, std::optional<std::int64_t> day);
  void RecomputeDays();

  ArchiveStorage& storage_;
  std::unique_ptr<Pending> pending_;
  std::unique_ptr<Dirty> dirty_;
  std::int64_t sourceId_ = 0;
  std::int64_t stationId_ = 0;
  std::int64_t sourceFrames_ = 0;
  std::int64_t firstNewId_ = 0;
  ImportTally tally_;
};

}  // namespace korvenix
