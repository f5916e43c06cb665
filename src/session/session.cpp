/*
 * Holds what a load decoded: records in a bounded store, dump lines, the last unit and the
 * telemetry clock. Views and exports are answered from that, or from an archive range once
 * ReadArchiveRange has read one. KISS files, KISS bytes, server logs and archive ranges all decode
 * through Target(), and the exports here all go through Write, so '-' follows the options.
 * loadedInputs_ lists the files of the current load so that exports can refuse them. The archive
 * calls dereference archive_, which OpenArchive sets, so it must come first.
 */
#include "session/session.h"

#include <algorithm>

#include "archive/archive_tables.h"
#include "archive/open_archive.h"
#include "capture/kiss_reader.h"
#include "capture/server_log_reader.h"
#include "export/csv_builder.h"
#include "export/dump_text.h"
#include "export/record_list.h"
#include "io/output.h"
#include "io/path_identity.h"
#include "live_state.h"

namespace korvenix {

Session::Session(SessionOptions options)
    : options_(options), store_(options.recordCapacity), dump_(options.dumpLineBytes) {}

// Also forgets the load's input files, so each load lists its paths after calling this.
void Session::ResetCounts() {
  store_.ResetCounts();
  decoder_.ResetSkipped();
  loadedInputs_.clear();
}

// Compares with SameFile rather than by text, so another spelling of a loaded file's path still
// counts as loaded.
bool Session::IsLoadedInput(const std::string& path) const {
  return std::any_of(loadedInputs_.begin(), loadedInputs_.end(),
                     [&](const std::string& input) { return SameFile(input, path); });
}

DecodeTarget Session::Target() {
  // A dump stream being written takes precedence over the kept dump; without either, decoding
  // keeps no dump lines.
  DumpSink* dump = dumpStream_ != nullptr ? dumpStream_ : options_.keepDump ? &dump_ : nullptr;
  return DecodeTarget{decoder_, store_, dump};
}

// lastUnit_ is replaced only when the load found a unit, so a load without one keeps the earlier
// unit.
LoadResult Session::Note(LoadResult result) {
  if (result.lastUnit) lastUnit_ = result.lastUnit;
  return result;
}

// The path is listed before reading, so even a file that fails to read is guarded from exports.
LoadResult Session::LoadKissFile(const std::string& path) {
  loadedInputs_.push_back(path);
  return Note(ReadKissFile(Target(), path, options_.input));
}

LoadResult Session::LoadKissBytes(std::span<const std::uint8_t> bytes) {
  return Note(ReadKissBytes(Target(), bytes));
}

// Unlike a KISS file load, a server log starts a fresh dump.
LoadResult Session::LoadServerLog(const std::string& path) {
  dump_.Clear();
  loadedInputs_.push_back(path);
  return Note(ReadServerLogFile(Target(), path, options_.input));
}

LoadResult Session::LoadServerLogText(std::string_view text) {
  dump_.Clear();
  return Note(ReadServerLogText(Target(), text));
}

// An archive view, once read, decides the label; otherwise the last decoded unit does.
std::string_view Session::FlightUnitLabel() const {
  if (archiveRecords_) {
    const auto unit = archiveRecords_->LastUnit();
    return unit ? korvenix::FlightUnitLabel(*unit) : std::string_view{};
  }
  return lastUnit_ ? korvenix::FlightUnitLabel(*lastUnit_) : std::string_view{};
}

const RecordSource& Session::Records() const {
  if (archiveRecords_) return *archiveRecords_;
  return store_;
}

std::string Session::LastTelemetryRtcText() const {
  const auto& rtc = decoder_.LastTelemetryRtc();
  return rtc ? RtcText(*rtc) : std::string{};
}

WriteOutcome Session::WriteCsv(const std::string& path) const {
  return Write(path, [this](std::ostream& out) {
    korvenix::WriteCsv(out, Records(), options_.decimalSeparator);
  });
}

WriteOutcome Session::Write(const std::string& path,
                            const std::function<void(std::ostream&)>& write) const {
  return WriteOutput(path, options_.dashMeansStandardOutput, write);
}

GridTexts Session::GridTextsOf(int recordNumber) const {
  if (archiveRecords_) {
    return GridTextsOfRecord(*archiveRecords_, recordNumber, std::string(FlightUnitLabel()),
                             options_.decimalSeparator);
  }
  return GridTextsOfRecord(store_, recordNumber, std::string(FlightUnitLabel()),
                           options_.decimalSeparator);
}

WriteOutcome Session::WriteReport(const std::string& path, const GridTexts& grid) const {
  return Write(path, [&grid](std::ostream& out) { WriteTlmReport(out, grid); });
}

WriteOutcome Session::WriteDump(const std::string& path) const {
  return Write(path, [this](std::ostream& out) {
    if (archiveRecords_) {
      archiveRecords_->WriteDump(out);
    } else {
      korvenix::WriteDump(out, dump_);
    }
  });
}

WriteOutcome Session::WriteRecordList(const std::string& path) const {
  return Write(path, [this](std::ostream& out) { korvenix::WriteRecordList(out, Records()); });
}

WriteOutcome Session::WriteSeries(const std::string& path, std::span<const int> channels) const {
  return WriteSeries(path, channels, SeriesRecords(Records(), channels));
}

WriteOutcome Session::WriteSeries(const std::string& path, std::span<const int> channels,
                                  RecordRange rows) const {
  return Write(path, [&](std::ostream& out) {
    if (archiveRecords_) {
      // From an archive, only the series' channels are read.
      WriteSeriesCsv(out, archiveRecords_->Narrowed(channels), channels, options_.decimalSeparator,
                     rows);
    } else {
      WriteSeriesCsv(out, Records(), channels, options_.decimalSeparator, rows);
    }
  });
}

// The archive view is dropped first, since it was built on the archive being replaced.
void Session::OpenArchive(const std::string& location, const ArchiveOpenOptions& options) {
  archiveRecords_.reset();
  archive_ = korvenix::OpenArchive(location, options);
}

ArchiveImportOutcome Session::ImportIntoArchive(const ArchiveImportRequest& request) {
  return ImportInputs(*archive_, request);
}

ArchiveMergeOutcome Session::MergeArchiveInto(const std::string& destination,
                                              const ArchiveOpenOptions& options) {
  const auto into = korvenix::OpenArchive(destination, options);
  return MergeArchive(*archive_, *into);
}

// An unknown id returns false without starting a write; a known one is forgotten within one
// BeginWrite and Commit.
bool Session::ForgetArchiveSource(std::int64_t sourceId) {
  const auto sources = archive_->Sources();
  const bool known = std::any_of(sources.begin(), sources.end(),
                                 [&](const SourceInfo& source) { return source.id == sourceId; });
  if (!known) return false;
  archive_->BeginWrite();
  ArchiveImport(*archive_).Forget(sourceId);
  archive_->Commit();
  return true;
}

LoadResult Session::LoadArchiveRange(const TimeRange& range) {
  return LoadArchiveRanges(std::span(&range, 1));
}

// Each range reads power records, then telemetry records, into the store. last keeps the row with
// the greatest key across all ranges and supplies the unit. lastTime holds the latest record time
// taken in a range and bounds that range's dump.
LoadResult Session::LoadArchiveRanges(std::span<const TimeRange> ranges) {
  archiveRecords_.reset();
  ResetCounts();
  dump_.Clear();
  loadedInputs_.push_back(archive_->Name());
  LoadResult result;
  std::optional<DecodedRow> last;
  // Frames dumped so far for each set, power at 0 and telemetry at 1. The counts carry across
  // ranges, so the dump's cap covers all of them.
  std::array<int, 2> dumped{0, 0};
  for (const TimeRange& range : ranges) {
    std::optional<std::int64_t> lastTime;
    for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
      auto taken = TakeArchiveRecords(set, range, result);
      if (!taken) continue;
      lastTime = std::max(lastTime.value_or(taken->key.t), taken->key.t);
      if (!last || taken->key > last->key) last = std::move(taken);
    }
    if (lastTime) DumpArchiveRecords(range, *lastTime, dumped);
  }
  if (last) {
    lastUnit_ = last->record.unit;
    result.lastUnit = last->record.unit;
  }
  return result;
}

std::optional<DecodedRow> Session::TakeArchiveRecords(RecordSet set, const TimeRange& range,
                                                      LoadResult& result) {
  std::optional<DecodedRow> last;
  int taken = 0;
  auto rows = archive_->Decoded(set, range, 0, {});
  // Reading stops at the end of the rows or when the set's store is full.
  while (!store_.IsFull(set)) {
    auto row = rows->Next();
    if (!row) break;
    const detail::StoredRecord stored = StoredFromDecoded(*row);
    PacketRecord packet;
    packet.unit = row->record.unit;
    const std::string time(Record(stored).TimeText());
    packet.timeText = time;
    packet.clock = row->record.clock ? &*row->record.clock : nullptr;
    packet.fields = &row->record.fields;
    store_.Append(set, packet);
    ++taken;
    if (set == RecordSet::kTelemetry) decoder_.SetLastTelemetryRtc(row->record.clock);
    last = std::move(row);
  }
  // A full store stopped the reading: the rest of the range is counted, not read.
  const std::int64_t all =
      store_.IsFull(set) ? archive_->CountDecoded(set, range) : static_cast<std::int64_t>(taken);
  result.framesRead += static_cast<int>(all);
  result.framesDecoded += taken;
  if (set == RecordSet::kTelemetry) result.telemetryDecoded += taken;
  result.skippedBeyondCapacity += static_cast<int>(all - taken);
  return last;
}

void Session::DumpArchiveRecords(const TimeRange& range, std::int64_t lastTakenTime,
                                 std::array<int, 2>& dumped) {
  if (!options_.keepDump) return;
  // Records after the last one taken are beyond the capacity: their frames need not be read.
  TimeRange taken = range;
  // For example, with a last taken time of 500, a range with no end or with an end of 1000 is cut
  // to end at 501.
  taken.to = std::min(range.to.value_or(lastTakenTime + 1), lastTakenTime + 1);
  auto frames = archive_->DecodedFrames(taken);
  while (const auto decoded = frames->Next()) {
    const std::size_t set = decoded->set == RecordSet::kPower ? 0 : 1;
    // The counter rises for every frame, so once a set passes the store's capacity its frames are
    // still read but no longer added.
    if (dumped[set]++ < store_.Capacity()) AddArchivedFrameToDump(dump_, decoded->frame);
  }
}

// Records() and the exports then read this range from the archive, and the store stays as it is.
void Session::ReadArchiveRange(const TimeRange& range) {
  archiveRecords_ = std::make_unique<ArchiveRecords>(*archive_, range);
}

// Needs ReadArchiveRange first, since the range comes from archiveRecords_.
WriteOutcome Session::WritePassTable(const std::string& path) const {
  return Write(path, [this](std::ostream& out) {
    korvenix::WritePassTable(out, *archive_, archiveRecords_->Range());
  });
}

WriteOutcome Session::WriteStationTable(const std::string& path) const {
  return Write(path, [this](std::ostream& out) {
    korvenix::WriteStationTable(out, *archive_, archiveRecords_->Range());
  });
}

WriteOutcome Session::WriteSourceList(const std::string& path) const {
  return Write(path, [this](std::ostream& out) { korvenix::WriteSourceList(out, *archive_); });
}

}  // namespace korvenix
