/*
 * Runs the decoder against a station archive: it opens the archive, then either merges it into a
 * second archive, or removes one import and/or imports the inputs, then reads the records of the
 * --from/--to range and writes the tables and outputs from them. Run does the work and keeps in an
 * Undone what an ending error would leave undone. RunArchiveDecode catches ArchiveError and turns
 * it into a message and exit status using that note. A stop signal is checked after each writing
 * stage, so no later file is written once one arrived, and archives appear in messages through
 * Named.
 */
#include "archive_decode.h"

#include <cmath>

#include "archive/open_archive.h"
#include "batch_decode.h"
#include "capture/reading_order.h"
#include "io/message_text.h"
#include "io/stop_signals.h"

namespace korvenix {
namespace {

constexpr double kDefaultWaitSeconds = 600;

// EscapeControlCharacters takes a std::string, so the view is copied first; every user-given path,
// station and error text passes through here before reaching err.
std::string Escaped(std::string_view text) {
  return EscapeControlCharacters(std::string(text));
}

// The archive as messages name it: a URI without its password.
std::string Named(const std::string& location) {
  return Escaped(ArchiveLocationName(location));
}

// The onWait callback keeps a reference to err, so err must outlive the returned options; the
// archive's name is computed once and kept by value.
ArchiveOpenOptions OpenOptions(const DecodeOptions& options, const std::string& location,
                               bool write, std::ostream& err) {
  ArchiveOpenOptions open;
  open.write = write;
  const double seconds = options.waitSeconds.value_or(kDefaultWaitSeconds);
  // Seconds become whole milliseconds, rounded to nearest: --wait 2.5 gives 2500 ms, 0.0004 gives
  // 0 ms, and no --wait gives 600000 ms.
  open.wait = std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
  open.onWait = [&err, name = Named(location), seconds](const std::string& what) {
    err << kProgram << name << ": " << what << " (at most " << seconds << " s)" << std::endl;
  };
  // Lets the open give up its wait as soon as a stop signal has arrived.
  open.stopRequested = [] { return StopSignalReceived() != 0; };
  return open;
}

void ReportKnownInputs(const ArchiveImportOutcome& outcome, std::ostream& err) {
  for (const auto& known : outcome.alreadyImported) {
    err << kProgram << Escaped(known.path) << ": already imported (the same content) as "
        << Escaped(known.earlier.path) << " by station " << Escaped(known.earlier.station) << " on "
        << known.earlier.importedAt << " UTC; nothing added\n";
  }
}

void ReportImport(const ArchiveImportOutcome& outcome, const DecodeOptions& options,
                  std::ostream& err) {
  ReportKnownInputs(outcome, err);
  const ImportTally& tally = outcome.tally;
  // The summary is left out only when nothing was copied, some input was already known and no
  // frame was read: two inputs that were both imported before print just their two "already
  // imported" lines.
  if (tally.copies == 0 && !outcome.alreadyImported.empty() && outcome.framesRead == 0) return;
  err << kProgram << "imported " << tally.copies << " frames (of " << outcome.framesRead
      << " read) as station " << Escaped(options.station) << ": " << tally.newRecords
      << " new records, " << tally.copiesOfKnown << " copies of records already there";
  if (!tally.knownBy.empty()) {
    err << " (heard by";
    const char* separator = " ";
    // The separator starts as one space so the first station follows "by" directly: knownBy {A: 3,
    // B: 1} prints " (heard by A 3, B 1)".
    for (const auto& [station, count] : tally.knownBy) {
      err << separator << Escaped(station) << " " << count;
      separator = ", ";
    }
    err << ")";
  }
  err << ", " << tally.repeats << " repeated copies, " << tally.untimed
      << " frames without a usable time";
  if (outcome.tooLong > 0) err << "; " << outcome.tooLong << " frames too long to keep";
  err << '\n';
}

// Imports the inputs; an exit status when the run ends here.
std::optional<int> Import(Session& session, const DecodeOptions& options,
                          const std::string& importedAt, std::ostream& err) {
  ArchiveImportRequest request;
  request.inputs = InReadingOrder(options.inputs);
  request.serverLog = options.serverLog;
  request.station = options.station;
  request.importedAt = importedAt;
  request.input.dashMeansStandardInput = true;
  const ArchiveImportOutcome outcome = session.ImportIntoArchive(request);
  // An interrupted import ends the run with the signal's status and a failed input with
  // kExitFileError; only a completed import returns nullopt so that Run goes on to read the
  // archive.
  if (outcome.interrupted) {
    err << kProgram << "nothing imported\n";
    return StoppedBySignal(StopSignalReceived(), err);
  }
  if (outcome.failedInput) {
    err << kProgram << "cannot read " << Escaped(*outcome.failedInput) << ": " << outcome.failure
        << "; nothing imported\n";
    return kExitFileError;
  }
  ReportImport(outcome, options, err);
  return std::nullopt;
}

// One lambda serves all four table writers through a pointer to a const Session member; an empty
// path means the table was not asked for, and a failed table is reported without stopping the
// rest.
bool WriteArchiveTables(const Session& session, const DecodeOptions& options, std::ostream& err) {
  bool ok = true;
  const auto write = [&](const std::string& path,
                         WriteOutcome (Session::*writeTable)(const std::string&) const) {
    if (path.empty()) return;
    const WriteOutcome outcome = (session.*writeTable)(path);
    if (!outcome.ok) {
      err << kProgram << "cannot write " << Escaped(outcome.error) << '\n';
      ok = false;
    }
  };
  write(options.dumpPath, &Session::WriteDump);
  write(options.passesPath, &Session::WritePassTable);
  write(options.stationsPath, &Session::WriteStationTable);
  write(options.sourcesPath, &Session::WriteSourceList);
  return ok;
}

void ReportMerge(const ArchiveMergeOutcome& outcome, const DecodeOptions& options,
                 std::ostream& err) {
  // Imports the target archive already holds are named and skipped, so merging twice adds nothing.
  for (const SourceInfo& source : outcome.alreadyThere) {
    err << kProgram << Named(options.mergeInto) << " has import " << source.id << " ("
        << Escaped(source.path) << " by station " << Escaped(source.station) << " on "
        << source.importedAt << " UTC) already; left out\n";
  }
  const ImportTally& tally = outcome.tally;
  err << kProgram << "merged " << outcome.sources << " imports (" << tally.copies
      << " frames) into " << Named(options.mergeInto) << ": " << tally.newRecords
      << " new records, " << tally.copiesOfKnown << " copies of records already there, "
      << tally.repeats << " repeated copies, " << tally.untimed
      << " frames without a usable time\n";
}

// What an error that ends the run leaves undone, for its message.
struct Undone {
  const char* what = nullptr;  // "nothing imported"; none: nothing was being written
};

int Run(Session& session, const DecodeOptions& options, const std::string& importedAt,
        Undone& undone, std::ostream& err) {
  const bool write = !options.inputs.empty() || options.forget.has_value();
  // From the opening on: a server that cannot be reached says so with what was not done.
  undone.what = !options.mergeInto.empty() ? "nothing merged"
                : options.forget           ? "nothing removed"
                : write                    ? "nothing imported"
                                           : nullptr;
  // Opening comes first; if it throws, undone.what is already set, so the catch in
  // RunArchiveDecode can say what was not done.
  session.OpenArchive(options.archivePath, OpenOptions(options, options.archivePath, write, err));
  if (!options.mergeInto.empty()) {
    const ArchiveMergeOutcome outcome = session.MergeArchiveInto(
        options.mergeInto, OpenOptions(options, options.mergeInto, true, err));
    // Cleared once the merge has returned, so an error from here on no longer claims that nothing
    // was merged.
    undone.what = nullptr;
    ReportMerge(outcome, options, err);
    if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
    return kExitSuccess;
  }
  if (options.forget) {
    // An unknown source number ends the run with kExitFileError before any import or output.
    if (!session.ForgetArchiveSource(*options.forget)) {
      err << kProgram << Named(options.archivePath) << ": no source " << *options.forget
          << " (--sources lists them)\n";
      return kExitFileError;
    }
    // The command line refuses --forget together with inputs, so after a removal the run goes
    // straight to reading.
    undone.what = nullptr;
    err << kProgram << "removed source " << *options.forget << " and what it brought\n";
  }
  if (!options.inputs.empty()) {
    // A status from Import ends the run before the archive is read or any output written.
    if (const auto status = Import(session, options, importedAt, err)) return *status;
    undone.what = nullptr;
  }
  session.ReadArchiveRange(TimeRange{options.from, options.to});
  bool ok = WriteArchiveTables(session, options, err);
  // Checked between the archive tables and the outputs so that a signal leaves the outputs
  // untouched.
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ok &= WriteOutputs(session, options, err);
  if (const int signal = StopSignalReceived()) return StoppedBySignal(signal, err);
  ReportSummary(session, err);
  return ok ? kExitSuccess : kExitFileError;
}

}  // namespace

// The session is set up the same way as the file run's; only ArchiveError is caught here.
int RunArchiveDecode(const DecodeOptions& options, char decimalSeparator, std::ostream& err,
                     const std::string& importedAt) {
  Session session(BatchSessionOptions(decimalSeparator));
  Undone undone;
  try {
    return Run(session, options, importedAt, undone, err);
  } catch (const ArchiveError& error) {
    // kInterrupted counts as a stop only when a signal really arrived; otherwise it falls through
    // to the general message below. Without a pending write the message falls back to "nothing
    // imported".
    if (error.Kind() == ArchiveErrorKind::kInterrupted && StopSignalReceived() != 0) {
      err << kProgram << (undone.what != nullptr ? undone.what : "nothing imported") << '\n';
      return StoppedBySignal(StopSignalReceived(), err);
    }
    if (error.Kind() == ArchiveErrorKind::kBusy) {
      // A merge reports its target as the busy archive, every other run the archive given with
      // --archive.
      const std::string& busy = options.mergeInto.empty() ? options.archivePath : options.mergeInto;
      err << kProgram << Named(busy) << ": another writer held the archive for "
          << "longer than the wait (--wait " << options.waitSeconds.value_or(kDefaultWaitSeconds)
          << " s); gave up, nothing changed\n";
      return kExitFileError;
    }
    // The message names the archive without a password (the storage's name).
    err << kProgram << Escaped(error.what());
    // The "as it was" note is added only while a write was pending, i.e. while undone.what is set.
    if (undone.what != nullptr) err << "; " << undone.what << ", the archive is as it was";
    err << '\n';
    return kExitFileError;
  }
}

}  // namespace korvenix
