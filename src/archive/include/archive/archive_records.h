#pragma once
// A range of an archive as the outputs read it: the decoded records of each set in timeline order,
// numbered from 1 within the range, with what decoding carried into them from the whole archive;
// and the dump of their frames, one line per decoded record in the style of a server log's dump.
// The outputs equal those of a server log holding the range's frames, read by a record store
// without a capacity.

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "archive/archive_storage.h"
#include "decoding/dump_log.h"
#include "decoding/record_store.h"

namespace korvenix {

class ArchiveRecords final : public RecordSource {
 public:
  ArchiveRecords(ArchiveStorage& storage, TimeRange range);

  // The same records, of which only the channels given are read (the other fields are zero):
  // for outputs that show those channels alone.
  ArchiveRecords Narrowed(std::span<const int> channels) const;

  int Count(RecordSet set) const override;
  std::unique_ptr<RecordReader> Read(RecordSet set, int first) const override;

  // The flight unit of the range's last decoded record; none when the range holds none.
  std::optional<FlightUnit> LastUnit() const;

  void WriteDump(std::ostream& out) const;

  const TimeRange& Range() const { return range_; }

 private:
  ArchiveStorage& storage_;
  TimeRange range_;
  int counts_[2];
  std::vector<int> channels_;  // the channels read; none: all
};

// Adds the dump line of an archived frame, as a server log's line of it shows it: the bytes that
// reach the frame buffer.
void AddArchivedFrameToDump(DumpSink& dump, std::span<const std::uint8_t> frame);

}  // namespace korvenix
