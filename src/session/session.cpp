#include "session/session.h"

#include <algorithm>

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

void Session::ResetCounts() {
  store_.ResetCounts();
  decoder_.ResetSkipped();
  loadedInputs_.clear();
}

bool Session::IsLoadedInput(const std::string& path) const {
  return std::any_of(loadedInputs_.begin(), loadedInputs_.end(),
                     [&](const std::string& input) { return SameFile(input, path); });
}

DecodeTarget Session::Target() {
  DumpSink* dump = dumpStream_ != nullptr ? dumpStream_ : options_.keepDump ? &dump_ : nullptr;
  return DecodeTarget{decoder_, store_, dump};
}

LoadResult Session::Note(LoadResult result) {
  if (result.lastUnit) lastUnit_ = result.lastUnit;
  return result;
}

LoadResult Session::LoadKissFile(const std::string& path) {
  loadedInputs_.push_back(path);
  return Note(ReadKissFile(Target(), path, options_.input));
}

LoadResult Session::LoadKissBytes(std::span<const std::uint8_t> bytes) {
  return Note(ReadKissBytes(Target(), bytes));
}

LoadResult Session::LoadServerLog(const std::string& path) {
  dump_.Clear();
  loadedInputs_.push_back(path);
  return Note(ReadServerLogFile(Target(), path, options_.input));
}

LoadResult Session::LoadServerLogText(std::string_view text) {
  dump_.Clear();
  return Note(ReadServerLogText(Target(), text));
}

std::string_view Session::FlightUnitLabel() const {
  return lastUnit_ ? korvenix::FlightUnitLabel(*lastUnit_) : std::string_view{};
}

std::string Session::LastTelemetryRtcText() const {
  const auto& rtc = decoder_.LastTelemetryRtc();
  return rtc ? RtcText(*rtc) : std::string{};
}

WriteOutcome Session::WriteCsv(const std::string& path) const {
  return Write(path, [this](std::ostream& out) {
    korvenix::WriteCsv(out, store_, options_.decimalSeparator);
  });
}

WriteOutcome Session::Write(const std::string& path,
                            const std::function<void(std::ostream&)>& write) const {
  return WriteOutput(path, options_.dashMeansStandardOutput, write);
}

GridTexts Session::GridTextsOf(int recordNumber) const {
  return GridTextsOfRecord(store_, recordNumber, std::string(FlightUnitLabel()),
                           options_.decimalSeparator);
}

WriteOutcome Session::WriteReport(const std::string& path, const GridTexts& grid) const {
  return Write(path, [&grid](std::ostream& out) { WriteTlmReport(out, grid); });
}

WriteOutcome Session::WriteDump(const std::string& path) const {
  return Write(path, [this](std::ostream& out) { korvenix::WriteDump(out, dump_); });
}

WriteOutcome Session::WriteRecordList(const std::string& path) const {
  return Write(path, [this](std::ostream& out) { korvenix::WriteRecordList(out, store_); });
}

WriteOutcome Session::WriteSeries(const std::string& path, std::span<const int> channels) const {
  return WriteSeries(path, channels, SeriesRecords(store_, channels));
}

WriteOutcome Session::WriteSeries(const std::string& path, std::span<const int> channels,
                                  RecordRange rows) const {
  return Write(path, [&](std::ostream& out) {
    WriteSeriesCsv(out, store_, channels, options_.decimalSeparator, rows);
  });
}

}  // namespace korvenix
