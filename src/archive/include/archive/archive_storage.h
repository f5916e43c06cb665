#pragma once
// The storage of a station archive: the narrow interface that the archive's logic (what a copy of
// a record is, how records are decoded in timeline order, what a pass is) works through, and that
// each database implements. Reads and writes go in batches, so that a server a network away
// costs a round trip per batch, never one per frame.
//
// Failures are thrown as ArchiveError; a write transaction that was not committed is rolled back
// when the storage is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_error.h"
#include "archive/archive_types.h"

namespace korvenix {

// A record of the timeline with what is kept of its decoding.
struct TimelineEntry {
  ArchiveRecord record;
  std::optional<DerivedRecord> derived;
};

// Reads rows in order, a batch at a time; none after the last.
template <typename Row>
class RowCursor {
 public:
  virtual ~RowCursor() = default;
  virtual std::optional<Row> Next() = 0;
};

// What the archive has heard of one record, for the pass and station tables.
struct RecordHearing {
  std::int64_t recordId = 0;
  std::int64_t t = 0;
  std::optional<RecordSet> set;  // none: a frame that is no packet
  FlightUnit unit = FlightUnit::kFu3;
  struct Copy {
    std::int64_t stationId;
    std::int64_t t;
  };
  std::vector<Copy> copies;  // the timed copies
};

// How often a station received frames without a usable time.
struct UntimedTally {
  std::int64_t stationId = 0;
  std::int64_t frames = 0;
};

class ArchiveStorage {
 public:
  virtual ~ArchiveStorage() = default;

  // The location as messages name it: the file's path, or the server without a password.
  virtual std::string Name() const = 0;

  // --- Writing: everything below happens between BeginWrite and Commit, which makes it visible
  // to readers at once, or Rollback, which leaves the archive as it was.

  // Waits for other writers up to the storage's wait limit; throws kBusy beyond it.
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  virtual std::int64_t StationId(std::string_view name) = 0;  // a new station is added
  virtual std::optional<SourceInfo> SourceWithHash(std::string_view sha256) = 0;
  virtual std::int64_t AddSource(const SourceInfo& source) = 0;
  virtual void SetSourceFrames(std::int64_t sourceId, std::int64_t frames,
                               std::optional<std::int64_t> size) = 0;
  // Removes a source (its receptions must be gone), and its station when no other source has it.
  virtual void DeleteSource(std::int64_t sourceId) = 0;

  // The timed records whose frames have one of the hashes.
  virtual std::vector<ArchiveRecord> RecordsWithHashes(std::span<const std::int64_t> hashes) = 0;
  // Adds records and sets their ids.
  virtual void InsertRecords(std::span<ArchiveRecord> records) = 0;
  // Sets t, seq and lastT of records by id.
  virtual void UpdateRecordTimes(std::span<const ArchiveRecord> records) = 0;
  // Removes records with their decoded rows; their receptions must be gone or moved.
  virtual void DeleteRecords(std::span<const std::int64_t> ids) = 0;
  virtual void InsertReceptions(std::span<const FrameReception> receptions) = 0;
  virtual void MoveReceptions(std::int64_t fromRecord, std::int64_t toRecord) = 0;
  // The stations that received each of the records, a station once per record, leaving out the
  // receptions of one source: (record, station) pairs.
  virtual std::vector<std::pair<std::int64_t, std::int64_t>> StationsOfRecords(
      std::span<const std::int64_t> recordIds, std::int64_t exceptSource) = 0;
  // The ids of the records that a source's receptions belong to, each once.
  virtual std::vector<std::int64_t> RecordsOfSource(std::int64_t sourceId) = 0;
  virtual void DeleteReceptionsOfSource(std::int64_t sourceId) = 0;
  virtual std::vector<ArchiveRecord> RecordsWithIds(std::span<const std::int64_t> ids) = 0;
  // The receptions of a record, with their ids.
  virtual std::vector<FrameReception> ReceptionsOfRecord(std::int64_t recordId) = 0;
  // Hands receptions (by id) to other records: (reception, record) pairs.
  virtual void MoveReceptionsTo(
      std::span<const std::pair<std::int64_t, std::int64_t>> receptionToRecord) = 0;

  // Replaces what is kept of the records' decoding (none: the frame is no packet); fresh: the
  // records have none kept yet.
  using DerivedWrite = std::pair<std::int64_t, std::optional<DerivedRecord>>;
  virtual void WriteDerived(std::span<const DerivedWrite> rows, bool fresh) = 0;
  // Adds the roll-ups to those kept (counts added, extremes widened).
  virtual void MergeRollups(std::span<const Rollup> rollups) = 0;
  // Replaces the roll-ups of whole days.
  virtual void ReplaceRollups(std::span<const std::int64_t> days,
                              std::span<const Rollup> rollups) = 0;

  // --- Reading, also inside a write transaction (it then sees what it wrote).

  // The timeline from key on (with it when inclusive), in key order.
  virtual std::unique_ptr<RowCursor<TimelineEntry>> Timeline(const TimelineKey& key,
                                                             bool inclusive) = 0;
  // Up to count records before key, latest first (without their decoding).
  virtual std::vector<ArchiveRecord> RecordsBefore(const TimelineKey& key, int count) = 0;
  virtual std::optional<TimelineKey> LastKey() = 0;
  // The greatest record id; records added later get greater ones.
  virtual std::int64_t MaxRecordId() = 0;
  // The RTC of the last telemetry packet before key.
  virtual std::optional<RtcBytes> TelemetryRtcBefore(const TimelineKey& key) = 0;

  // The decoded records of a set in timeline order, from the skip+1-th of the range on. With
  // channels given, only their fields are read, the others left zero (a series of a few channels
  // reads a few columns); none given: all.
  virtual std::unique_ptr<RowCursor<DecodedRow>> Decoded(RecordSet set, const TimeRange& range,
                                                         std::int64_t skip,
                                                         std::span<const int> channels) = 0;
  virtual std::int64_t CountDecoded(RecordSet set, const TimeRange& range) = 0;
  // The frames of the decoded records of both sets in timeline order.
  struct DecodedFrame {
    RecordSet set;
    std::vector<std::uint8_t> frame;
  };
  virtual std::unique_ptr<RowCursor<DecodedFrame>> DecodedFrames(const TimeRange& range) = 0;
  // Every record of the range with its copies, in timeline order.
  virtual std::unique_ptr<RowCursor<RecordHearing>> Hearings(const TimeRange& range) = 0;
  // The copies that a source brought, in the order it brought them: what merging archives copies.
  struct SourceCopy {
    std::vector<std::uint8_t> frame;
    std::string timeText;
    std::int64_t place = 0;
  };
  virtual std::unique_ptr<RowCursor<SourceCopy>> CopiesOfSource(std::int64_t sourceId) = 0;
  virtual std::vector<UntimedTally> UntimedTallies() = 0;
  // Station names by id.
  virtual std::vector<std::pair<std::int64_t, std::string>> Stations() = 0;
  virtual std::vector<SourceInfo> Sources() = 0;
  // Roll-ups of a channel over whole days first..last.
  virtual std::vector<Rollup> Rollups(int channel, std::int64_t firstDay, std::int64_t lastDay) = 0;
  // (t, value) of a channel's decoded records within the range, in time order.
  virtual void ForEachValue(int channel, const TimeRange& range,
                            const std::function<void(std::int64_t, double)>& onValue) = 0;
  // Counts of frames, records and decoded records, for summaries.
  struct Totals {
    std::int64_t receptions = 0;
    std::int64_t records = 0;
    std::int64_t untimed = 0;
    std::int64_t power = 0;
    std::int64_t telemetry = 0;
  };
  virtual Totals CountAll() = 0;
  // The first and last record time; none when the timeline is empty.
  virtual std::optional<std::pair<std::int64_t, std::int64_t>> TimeSpan() = 0;
};

}  // namespace korvenix
