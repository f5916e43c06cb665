#pragma once
// One decoding session: the decoder, the record store and the dump, and every way to fill them
// and to write what they hold. Both front ends work through it, the window and korvenix-decode.
//
// A session is filled by loads: an open command resets the counts (ResetCounts), then reads one
// or several captures, or one server log, into the store. Records, the reception time and the
// last RTC carry on from load to load, as the decoder keeps them; a server-log load replaces the
// dump, a capture load adds to it.
//
// A live session is filled from a TNC's KISS stream as it arrives, through the same decoder and
// store, and recorded as a capture that reads back to the same records, texts and dump.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_recorder.h"
#include "archive/archive_records.h"
#include "archive/import_inputs.h"
#include "archive/merge_archives.h"
#include "archive/sqlite_archive.h"
#include "capture/load_result.h"
#include "decoding/decoder.h"
#include "decoding/dump_log.h"
#include "decoding/record_store.h"
#include "export/export_paths.h"
#include "export/series_csv.h"
#include "export/tlm_report.h"
#include "io/atomic_file.h"
#include "io/file_reader.h"

namespace korvenix {

struct SessionOptions {
  char decimalSeparator = '.';  // of the user's locale, for CSV and report values
  bool keepDump = true;         // false: no dump lines are made (the batch decoder without --dump)
  std::size_t dumpLineBytes = kDumpedFrameBytes;  // of each frame, kept for its dump line
  int recordCapacity = kRecordCapacity;
  InputOptions input;                    // how input files are opened
  bool dashMeansStandardOutput = false;  // an export to "-" goes to standard output
};

// What a live session has received and decoded since it started.
struct LiveTallies {
  std::uint64_t framesReceived = 0;  // whole KISS frames, of any command
  std::uint64_t framesDropped = 0;   // longer than 64 KiB, or cut off by a lost connection
  int packetsDecoded = 0;            // stored as records
  // The recording's first failure, "<path>: <reason>"; nothing is recorded after it.
  std::string recordingError;
};

// What a live session changed since the last TakeLiveChanges: what a window redraws.
struct LiveChanges {
  int newPowerRecords = 0;
  int newTelemetryRecords = 0;
  std::size_t newDumpLines = 0;
  bool talliesChanged = false;  // frames received or dropped, or the recording failed

  bool Any() const {
    return newPowerRecords > 0 || newTelemetryRecords > 0 || newDumpLines > 0 || talliesChanged;
  }
};

// What one file of an open command gave.
struct FileLoad {
  std::string path;
  LoadResult result;
};

// What an open command's caller does between its files: before(path) before a file is read (false
// ends the command there, as a stop does), after(load) once it has been read.
struct OpenSteps {
  std::function<bool(const std::string& path)> before;
  std::function<void(const FileLoad& load)> after;
};

class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- The open commands, as both front ends give them.

  // Opens capture files as one selection: counts and skip tallies to 0 once, then the files in
  // byte order of their paths into the one store, each the input path while it is read. A file
  // the system refuses memory for ends as unreadable ("out of memory") and the next is read.
  std::vector<FileLoad> OpenCaptures(std::vector<std::string> paths, const OpenSteps& steps = {});
  // Opens one server log: the log the input path, then counts to 0 and the dump replaced. When
  // before ends the command, the log stays the input path and nothing else changes (the window's
  // cancelled dialog gives an empty path: no input file, the records as they were).
  FileLoad OpenServerLog(const std::string& path, const OpenSteps& steps = {});
  // Runs read (an open command) with the dump lines it makes written straight into the file at
  // path, which replaces its predecessor only when written whole; the outcome of that file. The
  // read runs also when the file cannot even be started.
  WriteOutcome StreamDumpInto(const std::string& path, const std::function<void()>& read);

  // --- Where exports go: never onto a file of the load.

  // The export with this extension ("csv", "tlm") beside the input file.
  ExportTarget ExportPathFor(std::string_view extension) const;
  // A path chosen for an output (a chart's save): refused when it names a file of the load.
  ExportTarget ExportTargetAt(std::string path) const;
  // The name a save of a channel's chart suggests: beside the input, after it and the channel.
  std::string ChartSavePath(std::string_view channelName, std::string_view extension) const;

  // The open commands' reset: counts and skip tallies to 0; records, times and dump stay.
  void ResetCounts();

  // Hands the dump lines of the following loads to sink instead of keeping them (nullptr: keep
  // them again, if the options ask for a dump). The batch decoder streams its dump file so.
  void StreamDumpTo(DumpSink* sink) { dumpStream_ = sink; }

  LoadResult LoadKissFile(const std::string& path);
  LoadResult LoadKissBytes(std::span<const std::uint8_t> bytes);
  // A server-log load empties the dump first, also when the file cannot be read.
  LoadResult LoadServerLog(const std::string& path);
  LoadResult LoadServerLogText(std::string_view text);

  // The files read since the last ResetCounts, in reading order.
  const std::vector<std::string>& LoadedInputs() const { return loadedInputs_; }
  // Whether path names one of them (after links, "." and ".."): no export may replace one.
  bool IsLoadedInput(const std::string& path) const;

  // Starts a live session, as an open command does (counts and skip tallies to 0, the dump
  // emptied), and its recording at recordingPath: a new file there, or, when recordingPath is a
  // folder, korvenix-YYYYMMDD-HHMMSS.kss of startSeconds (UTC) in it ("-2", "-3" ... when that
  // name is taken). InputPath() becomes the recording, and the load's one file (LoadedInputs).
  // An empty recordingPath records nothing.
  // When the recording cannot be created, nothing changes and the outcome says why.
  WriteOutcome StartLive(const std::string& recordingPath, std::int64_t startSeconds);
  // Decodes bytes that arrived at arrivalSeconds (since 1970, UTC) and returns what they decoded
  // (framesRead counts each data frame's time stamp too); their capture form is in the recording
  // when this returns, so a crash loses nothing fed before it.
  LoadResult FeedLive(std::span<const std::uint8_t> bytes, std::int64_t arrivalSeconds);
  // The connection ended: a half-received frame is dropped; the next bytes come from a new one.
  void LiveConnectionLost();
  // Ends the live session and closes its recording; records, dump and tallies stay.
  WriteOutcome EndLive();
  // Ends a live session whose link never connected: as EndLive, but a recording that nothing
  // was written into is removed, and the session is left without an input file.
  void AbandonLive();
  bool IsLive() const;
  // Of the running live session, or of the last one.
  LiveTallies Live() const;
  LiveChanges TakeLiveChanges();

  // Records the running live session into the archive at location too: the satellites' frames
  // as station received them over link ("HOST:PORT"), committed at least once a second by
  // TickLive in a thread of the recorder's own, and whatever waits when the session ends (EndLive
  // waits for that). The recorder's archive never waits for another writer: frames wait in
  // memory instead, and past a bound or at the end go into a new archive file in spillFolder
  // (korvenix-pending-YYYYMMDD-HHMMSS.sqlite), named in the tally, to be merged later. Throws
  // ArchiveError when the archive cannot be opened for writing.
  void RecordLiveIntoArchive(const std::string& location, const std::string& station,
                             const std::string& link, const std::string& spillFolder,
                             std::int64_t startSeconds);
  // The same into an archive already opened for writing (without waiting), as a window opens it
  // to try it before the session starts.
  void RecordLiveIntoArchive(std::unique_ptr<ArchiveStorage> archive, const std::string& station,
                             const std::string& link, const std::string& spillFolder,
                             std::int64_t startSeconds);
  // The options the live recorder opens its archive with: for writing, never waiting.
  static ArchiveOpenOptions LiveArchiveOptions();
  // When the archive recording has frames due to be committed.
  std::optional<std::chrono::steady_clock::time_point> LiveArchiveDue() const;
  // Hands what the archive recording holds to its commit thread when it is due; whether its
  // tally changed since the last tick.
  bool TickLive(std::chrono::steady_clock::time_point now);
  // Of the archive recording; none when the live session records into no archive.
  std::optional<RecorderTally> LiveArchive() const;

  // --- The station archive. Its commands throw ArchiveError for what the archive refuses.

  // Opens the archive at location (created when write and nothing is there).
  void OpenArchive(const std::string& location, const ArchiveOpenOptions& options);
  bool HasArchive() const { return archive_ != nullptr; }
  // Imports the inputs into the open archive, all or nothing.
  ArchiveImportOutcome ImportIntoArchive(const ArchiveImportRequest& request);
  // Copies every reception of the open archive into the archive at destination (created when
  // missing), all or nothing, de-duplicated as an import is.
  ArchiveMergeOutcome MergeArchiveInto(const std::string& destination,
                                       const ArchiveOpenOptions& options);
  // Removes what the source (by its number in the source list) brought; false: no such source.
  bool ForgetArchiveSource(std::int64_t sourceId);
  // Loads the archive's records within range into the store, as an open command loads a file:
  // counts and skip tallies to 0, the dump replaced by the records' lines (server-log style);
  // records beyond the store's capacity are counted as skipped. Exports read the store then, and
  // the archive counts as the load's input (LoadedInputs), which no export may replace.
  LoadResult LoadArchiveRange(const TimeRange& range);
  // The same for several ranges (the passes a user chose), in time order and apart: their
  // records one after the other, numbered on from range to range. Only the records the store
  // takes are read; the others are counted.
  LoadResult LoadArchiveRanges(std::span<const TimeRange> ranges);
  // The open command of an archive's ranges (the passes a user chose), as OpenCaptures is of
  // files: the archive, named without its password, becomes the input path the exports are named
  // after, then LoadArchiveRanges; memory refused ends it as an unreadable file ("out of memory").
  LoadResult OpenArchiveRanges(std::span<const TimeRange> ranges);
  // The exports, the report and the summary read the archive's records within range from now on,
  // numbered from 1 within it, instead of the store.
  void ReadArchiveRange(const TimeRange& range);
  WriteOutcome WritePassTable(const std::string& path) const;
  WriteOutcome WriteStationTable(const std::string& path) const;
  WriteOutcome WriteSourceList(const std::string& path) const;

  // What the exports read: the archive's range when one is read, else the store.
  const RecordSource& Records() const;

  // The file the exports are named after: the capture or log read last.
  const std::string& InputPath() const { return inputPath_; }
  // The open commands set it; this names one without reading it (tests of the export paths).
  void SetInputPath(std::string path) { inputPath_ = std::move(path); }

  const RecordStore& Store() const { return store_; }
  const DumpLog& Dump() const { return dump_; }
  const Decoder& DecoderState() const { return decoder_; }
  char DecimalSeparator() const { return options_.decimalSeparator; }

  // "FU3" or "FU4" of the last stored packet of any load; empty before the first.
  std::string_view FlightUnitLabel() const;
  // "RTC: ..." of the last telemetry packet of any load; empty before the first.
  std::string LastTelemetryRtcText() const;
  int Skipped(RecordSet set) const { return decoder_.Skipped(set); }

  // The exports, each replacing its file atomically.
  WriteOutcome WriteCsv(const std::string& path) const;
  // The texts the grid shows for record n: names, values in display format, units, and the
  // flight unit of the last packet (outside the store the values are empty).
  GridTexts GridTextsOf(int recordNumber) const;
  // The report of the grid's texts: the window passes what its boxes hold, which the user may
  // have typed over; the batch decoder passes GridTextsOf(n).
  WriteOutcome WriteReport(const std::string& path, const GridTexts& grid) const;
  WriteOutcome WriteDump(const std::string& path) const;
  WriteOutcome WriteRecordList(const std::string& path) const;
  // The series of the channels (WriteSeriesCsv) over the rows, by default all of them.
  WriteOutcome WriteSeries(const std::string& path, std::span<const int> channels) const;
  WriteOutcome WriteSeries(const std::string& path, std::span<const int> channels,
                           RecordRange rows) const;

 private:
  struct LiveState;

  DecodeTarget Target();
  WriteOutcome Write(const std::string& path,
                     const std::function<void(std::ostream&)>& write) const;
  LoadResult Note(LoadResult result);
  // Appends the range's records of the set up to the store's capacity; returns the last taken.
  std::optional<DecodedRow> TakeArchiveRecords(RecordSet set, const TimeRange& range,
                                               LoadResult& result);
  // The dump lines of the records taken from the range: those up to the last one taken.
  void DumpArchiveRecords(const TimeRange& range, std::int64_t lastTakenTime,
                          std::array<int, 2>& dumped);

  SessionOptions options_;
  Decoder decoder_;
  RecordStore store_;
  DumpLog dump_;
  DumpSink* dumpStream_ = nullptr;
  std::optional<FlightUnit> lastUnit_;
  std::string inputPath_;
  std::vector<std::string> loadedInputs_;
  std::unique_ptr<LiveState> live_;
  std::unique_ptr<ArchiveStorage> archive_;
  std::unique_ptr<ArchiveRecords> archiveRecords_;
};

}  // namespace korvenix
