/*
 * Presents the archive's decoded records of one time range as record sets. Counts per set are read
 * once at construction, readers stream decoded rows from storage, and a dump writes each decoded
 * frame as a server log line.
 */
#include "archive/archive_records.h"

#include <algorithm>

#include "decoding/dump_log.h"
#include "decoding/frame_buffer.h"
#include "export/dump_text.h"

namespace korvenix {
namespace {

constexpr std::size_t kStoredFrameBytes = kFrameBufferSize - 1;  // from buffer position 2 on

// Power takes slot 0 of counts_, any other set slot 1.
std::size_t SetIndex(RecordSet set) {
  return set == RecordSet::kPower ? 0 : 1;
}

class ArchiveReader final : public RecordReader {
 public:
  explicit ArchiveReader(std::unique_ptr<RowCursor<DecodedRow>> rows) : rows_(std::move(rows)) {}

  std::optional<Record> Next() override {
    const auto row = rows_->Next();
    if (!row) return std::nullopt;
    // The reader keeps the stored form of the current row, from which the returned Record is made.
    current_ = StoredFromDecoded(*row);
    return Record(current_);
  }

 private:
  std::unique_ptr<RowCursor<DecodedRow>> rows_;
  detail::StoredRecord current_{};
};

}  // namespace

ArchiveRecords::ArchiveRecords(ArchiveStorage& storage, TimeRange range)
    : storage_(storage), range_(range) {
  for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
    // Counted once here; later reads do not refresh them.
    counts_[SetIndex(set)] = static_cast<int>(storage_.CountDecoded(set, range_));
  }
}

ArchiveRecords ArchiveRecords::Narrowed(std::span<const int> channels) const {
  ArchiveRecords narrowed = *this;
  narrowed.channels_.assign(channels.begin(), channels.end());
  return narrowed;
}

int ArchiveRecords::Count(RecordSet set) const {
  return counts_[SetIndex(set)];
}

// first is one-based, and values below one start at the beginning: first = 3 skips two rows.
std::unique_ptr<RecordReader> ArchiveRecords::Read(RecordSet set, int first) const {
  return std::make_unique<ArchiveReader>(
      storage_.Decoded(set, range_, std::max(first, 1) - 1, channels_));
}

// Reads the last row of each non-empty set and keeps the one with the greater key; empty when both
// sets are empty.
std::optional<FlightUnit> ArchiveRecords::LastUnit() const {
  std::optional<DecodedRow> last;
  for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
    const int count = Count(set);
    if (count == 0) continue;
    auto row = storage_.Decoded(set, range_, count - 1, {})->Next();
    if (row && (!last || row->key > last->key)) last = std::move(row);
  }
  if (!last) return std::nullopt;
  return last->record.unit;
}

void ArchiveRecords::WriteDump(std::ostream& out) const {
  DumpWriter writer(out);
  auto frames = storage_.DecodedFrames(range_);
  while (const auto decoded = frames->Next()) AddArchivedFrameToDump(writer, decoded->frame);
}

void AddArchivedFrameToDump(DumpSink& dump, std::span<const std::uint8_t> frame) {
  // Frames are cut to the stored frame length; a shorter frame is written whole.
  dump.Add(DumpStyle::kServerLogLine, frame.first(std::min(frame.size(), kStoredFrameBytes)), 0);
}

}  // namespace korvenix
